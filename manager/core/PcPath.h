#pragma once

#include <QString>
#include <QStringList>

// Paths of PC-tree nodes. A node holds only its own name; its path is rebuilt from the chain of ancestors:
// the drive's text (a path ending with "/"), the folders between drive and node each followed by "/", then
// the node's name. Names and paths are nativename texts: they give back the exact bytes of the disk.
namespace pcpath {

// `chain` runs from the drive's text down to the node; a chain of the drive alone is the drive's path.
QString pathOf(const QStringList& chain);

// A folder a transfer may write into as it is: a directory that is not a symbolic link, not hidden (its name
// does not start with "."), and writable by its owner class for this user by its permission bits (so a
// read-only folder stays read-only even for root).
bool isPlainFolder(const QString& path);

// The path the selection stores: pathOf(chain), with a "/" added for a plain folder below a drive.
QString selectionPath(const QStringList& chain);

// The folder whose content a double-click on the node lists: the node's path ending with "/".
QString listingFolder(const QStringList& chain);

} // namespace pcpath

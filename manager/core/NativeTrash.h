#pragma once

#include <QByteArray>
#include <QString>

// The desktop's trash for a path given as its exact bytes (QFile::moveToTrash takes a QString and re-encodes
// it, which loses a name that is not UTF-8). Follows the freedesktop trash rules: the home trash
// $XDG_DATA_HOME/Trash (default ~/.local/share/Trash) for a path on the same volume, else $topdir/.Trash-UID
// of the path's volume; the file goes to files/NAME and info/NAME.trashinfo records its original path,
// percent-encoded byte by byte, and the time of deletion.
namespace nativetrash {

// Moves the file, link or folder at `path` (absolute) into the trash. On failure nothing was moved and
// `reason` says why.
bool moveToTrash(const QByteArray& path, QString* reason);

} // namespace nativetrash

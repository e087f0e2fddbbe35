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

// The home trash, $XDG_DATA_HOME/Trash (default ~/.local/share/Trash), with its files/ and info/ folders,
// each missing folder made with mode 0700. Returns its path, or an empty array and `reason` when it cannot be
// made or is no folder of this user (a link, another owner's folder).
QByteArray ensureHomeTrash(QString* reason);

// True when `pathInTrash` lies in the files/ folder of a trash: the home trash, or a volume's
// $topdir/.Trash-UID or $topdir/.Trash/UID of this user.
bool isInATrash(const QByteArray& pathInTrash);

} // namespace nativetrash

#pragma once

#include <QString>
#include <QStringList>

// Deleting a PC-tree node's file or folder. Delete moves to the desktop's trash, which loses nothing; only
// where the trash cannot take a path does the window ask once and then delete it for good. A symbolic link is
// removed itself, never its target, and nothing is ever followed through a link.
namespace pcdelete {

enum class Outcome {
    Trashed,     // moved to the trash
    Missing,     // nothing at the path any more
    NotDeleted,  // left on disk on purpose (a hidden or read-only folder); `reason` says why
    TrashFailed, // the trash cannot take it; `reason` says why; deletePermanently may follow
};

struct Result {
    Outcome outcome;
    QString reason;
};

// Moves a file, a link or a plain folder (see pcpath::isPlainFolder) to the trash. A folder that is hidden or
// read-only is kept, as a delete has always kept it.
Result moveToTrash(const QString& path);

// Deletes for good: a plain folder with everything below it (links inside are removed, not followed), or a
// file or link. Goes on after a failure; returns one line "path: reason" for everything left on disk.
QStringList deletePermanently(const QString& path);

} // namespace pcdelete

#pragma once

#include "IoStatus.h"
#include "WorkProgress.h"

#include <QIODevice>
#include <QString>

#include <functional>

// Every file the editor, the converter and vorlix-cli write goes through replaceFile, so a failed write never
// leaves half a file:
// - the new content goes into a temporary file in the target's folder, synced to disk, and is then renamed
//   over the target in one step: until then the old file is there as it was;
// - the temporary name is the target's name, ".vorlix-" and six random letters, the name cut short where the
//   whole would pass the folder's name limit, so a target whose name is 250 to 255 bytes long is replaced
//   too; such files of the target that a killed write left behind are removed once they are a day old;
// - only a regular file is replaced, checked before writing and again before the rename: renaming over a
//   device such as /dev/null, or a pipe, would replace the device itself. A symbolic link is followed: the
//   file it names is replaced and the link stays; not so a link of another user in a sticky folder that
//   everyone may write to (LinkFollowing.h). A file that is not writable is not replaced; the new
//   file keeps the permission bits of the old one;
// - when writing fails, or the content writer reports a failure, the temporary file is removed and the
//   target stays as it was.
// A writable file in a folder that takes no new file (a read-only folder) is refused with that reason rather
// than written in place: in place, a full disk or a crash halfway would leave half a file, and a copy of the
// old content kept elsewhere could itself fail or be lost. Whoever saves can choose another folder.

// Writes the content into the device it is given; a failure (with its reason) abandons the replacement. On
// success replaceFile returns the writer's status, notes included.
using ContentWriter = std::function<IoStatus(QIODevice& out)>;

// With `progress` (work on a worker thread, whose writer stops at its next chunk once cancelled, for example
// through a ProgressDevice), a cancel that comes before the rename removes the temporary file and returns
// IoStatus::cancellation(): the target is never touched. A cancel after the rename comes too late and
// changes nothing.
IoStatus replaceFile(const QString& path, const ContentWriter& writeContent,
                     WorkProgress* progress = nullptr);

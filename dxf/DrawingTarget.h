#pragma once

#include <QString>

// Where a drawing may go. A drawing is never written over the GSI file it is made from, whatever the name
// typed for it: another spelling, a symbolic link or a hard link to the same file.
namespace drawingtarget {

// The GSI file's path with ".dxf" in place of its extension ("job.gsi" -> "job.dxf", "job" -> "job.dxf");
// empty for an empty path.
QString proposedPath(const QString& gsiPath);

// Whether both paths name one file on disk (links followed, same device and inode). False when either does
// not exist or cannot be examined.
bool isSameFile(const QString& first, const QString& second);

} // namespace drawingtarget

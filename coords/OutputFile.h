#pragma once

#include <QString>

// Files are replaced through a temporary file beside them and a rename, so a failed write never leaves half a
// file. That must only ever replace a regular file: renaming over a device such as /dev/null, or a pipe,
// would replace the device itself. True when nothing is at `path` yet or it is (a link to) a regular file.
bool canReplaceFile(const QString& path, QString* why);

#pragma once

#include <QString>

class QFile;

// Opening a file for reading that must be a regular file. Opening a FIFO waits for a writer, a device may
// never end and a folder has no lines: each reader of the system (the coordinate files, the drawing's input,
// the upload, Language.txt) takes its file through here, so all of them refuse those in the same words and
// none of them can hang. The path is decoded as nativename::decodeName gives it, so a name that is not
// UTF-8 opens the very file it came from.
namespace regularfile {

// Opens `path` read-only into `file` (which must be closed): the file is opened without waiting
// (O_NONBLOCK), checked with fstat, and only then handed over in blocking mode. On failure `file` stays
// closed and `reason` (when given) says why: notRegularReason() / folderReason() or the system's text.
bool openForReading(QFile& file, const QString& path, QString* reason = nullptr);

// The refusal of a FIFO, a device or a socket: "it is not a regular file".
QString notRegularReason();
// The refusal of a folder: "it is a folder".
QString folderReason();

} // namespace regularfile

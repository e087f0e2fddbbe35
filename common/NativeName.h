#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the file system has them. Linux names are bytes; most are UTF-8, but a name written by an
// older system or another locale (Latin-1 "caf\xE9.gsi", GBK) is not. QFile::decodeName turns such bytes into
// U+FFFD and encodeName cannot give them back, so a path that went through them names another file, or none.
//
// decodeName keeps every name: valid UTF-8 is decoded, and each byte of an invalid sequence becomes the lone
// surrogate U+DC80 + (byte - 0x80), which no valid UTF-8 can produce. encodeName gives exactly the bytes
// back. A path decoded this way is still a QString (it can be joined, cut at "/" and stored), but every
// access to the file system must go through encodeName and POSIX calls: QFile, QDir and QFileInfo would
// re-encode it lossily.
namespace nativename {

QString decodeName(QByteArrayView bytes);
QByteArray encodeName(QStringView name);
// Whether the name holds bytes that are not UTF-8 (and so cannot be given to QFile and its kin).
bool hasRawBytes(QStringView name);
// The name for people: every byte that is not UTF-8 shown as "\xE9".
QString displayName(QStringView name);

} // namespace nativename

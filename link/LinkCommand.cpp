/*
 * Builds instrument commands as bytes, the text plus CR or CR LF, and job numbers as decimal text.
 */
#include "LinkCommand.h"

QByteArray encodeCommand(QByteArrayView text, int endMarkIndex) {
    // Only index 1 means CR alone; any other index, not just 0, gets CR LF.
    const bool crOnly = endMarkIndex == 1;
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(text);
    bytes.append('\r');
    if (!crOnly)
        bytes.append('\n');
    return bytes;
}

QByteArray formatJobNumber(int jobNumber) {
    if (!isJobNumber(jobNumber))
        return {};
    return QByteArray::number(jobNumber);
}

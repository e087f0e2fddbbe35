#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Commands to the instrument: the command's bytes followed by the end mark, CR LF (endMarkIndex 0) or CR
// (endMarkIndex 1), in one array of exactly that length. Records and the end-of-upload byte go the same way.
QByteArray encodeCommand(QByteArrayView text, int endMarkIndex);

// A job list number 1..17 as decimal text. Outside that range there is no job list: the result is empty
// and callers refuse to send the command.
QByteArray formatJobNumber(int jobNumber);

inline bool isJobNumber(int n) {
    return n >= 1 && n <= 17;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Bytes of the wire as one line of readable text: printable ASCII stays, a backslash doubles, carriage
// return, line feed and zero become \r, \n and \0, every other byte \xHH (two lower-case hex digits).
QByteArray wireText(QByteArrayView bytes);

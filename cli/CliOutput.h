#pragma once

#include <QByteArrayView>
#include <QString>

// Text for the terminal: UTF-8, one call per line.
void printOut(const QString& line);
void printError(const QString& line);
// Bytes for the terminal as they are, for output already built in a large buffer.
void printBytes(QByteArrayView bytes);

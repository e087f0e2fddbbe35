/*
 * Writes UTF-8 text lines to stdout, and error lines with the program-name prefix to stderr.
 * printBytes writes raw bytes with no newline added, so its callers end their own lines.
 */
#include "CliOutput.h"

#include <cstdio>

void printOut(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite("vorlix-cli: ", 1, 12, stderr);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

void printBytes(QByteArrayView bytes) {
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
}

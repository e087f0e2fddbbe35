#pragma once

#include "ChunkWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

// A DXF drawing is a sequence of group pairs: the group code on one line, its value on the next, both ended
// by CR LF. Numbers are built by the caller, locale-free.
class DxfWriter {
public:
    explicit DxfWriter(QIODevice& out)
        : m_writer(out) {}

    void group(int code, QByteArrayView value) {
        beginGroup(code).append(value);
        endGroup();
    }
    // The output buffer, positioned for the value of group `code`; the caller appends the value, then
    // endGroup().
    QByteArray& beginGroup(int code);
    void endGroup();

    IoStatus finish() { return m_writer.finish(); }

private:
    ChunkWriter m_writer;
};

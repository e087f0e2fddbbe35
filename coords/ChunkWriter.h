#pragma once

#include "IoStatus.h"

#include <QByteArray>
#include <QIODevice>

// Collects output bytes and hands them to the device in large chunks. The first failed write is remembered
// with its reason and reported by finish(), which also flushes a file's own buffer, so "disk full" is never
// mistaken for success.
class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& out);

    QByteArray& buffer() { return m_buffer; }
    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // Room for `size` more bytes at the end of the buffer, for the caller to fill; valid until the next
    // change of the buffer.
    char* extend(qsizetype size) {
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + size);
        return m_buffer.data() + at;
    }
    // Call after each record; writes once the buffer is full.
    void recordDone() {
        if (m_buffer.size() >= chunkSize)
            writeBuffer();
    }
    IoStatus finish();

private:
    static constexpr qsizetype chunkSize = 256 * 1024;
    void writeBuffer();
    void fail(int systemError);

    QIODevice& m_out;
    QByteArray m_buffer;
    bool m_failed = false;
    QString m_error;
};

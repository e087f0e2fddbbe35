#pragma once

#include "IoStatus.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QIODevice>

// Collects output bytes and hands them to the device in large chunks. The first failed write is remembered
// with its reason and reported by finish(), which also flushes a file's own buffer, so "disk full" is never
// mistaken for success. Written into a ProgressDevice, it reports the records done as the work's progress
// before each chunk; once a write fails (or the work is cancelled) recordDone() says so, and the writer
// stops.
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
    // Call after each record; writes once the buffer is full. False once writing has failed: nothing more
    // will be written, so the caller may stop.
    bool recordDone() {
        ++m_records;
        if (m_buffer.size() >= chunkSize)
            writeBuffer();
        return !m_failed;
    }
    IoStatus finish();

private:
    static constexpr qsizetype chunkSize = 256 * 1024;
    void writeBuffer();
    void fail(int systemError);

    QIODevice& m_out;
    WorkProgress* m_progress; // of the work the device belongs to, if any
    qint64 m_records = 0;
    QByteArray m_buffer;
    bool m_failed = false;
    QString m_error;
};

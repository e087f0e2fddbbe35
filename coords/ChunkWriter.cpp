/*
 * Buffers output and writes it in chunks of at least 256 KiB. The first failure sets m_failed with
 * its text and stops every later write, and finish() writes the rest and flushes a file, so its
 * status covers every byte.
 */
#include "ChunkWriter.h"

#include "DeviceError.h"
#include "ProgressDevice.h"

#include <QFileDevice>

#include <cerrno>

ChunkWriter::ChunkWriter(QIODevice& out)
    : m_out(out)
    , m_progress(ProgressDevice::progressOf(out)) {
    m_buffer.reserve(chunkSize + 1024);
}

void ChunkWriter::writeBuffer() {
    if (!m_failed && !m_buffer.isEmpty()) {
        if (m_progress)
            m_progress->setDone(m_records);
        // errno is cleared so a short write that sets no error does not report a stale one.
        errno = 0;
        if (m_out.write(m_buffer) != m_buffer.size())
            fail(errno);
    }
    m_buffer.resize(0); // keeps the room, unlike clear(): a fresh buffer per chunk costs page faults
}

void ChunkWriter::fail(int systemError) {
    m_failed = true;
    m_error = deviceErrorText(m_out, systemError, QStringLiteral("write failed"));
}

IoStatus ChunkWriter::finish() {
    writeBuffer();
    if (auto* file = qobject_cast<QFileDevice*>(&m_out); file && !m_failed) {
        errno = 0;
        if (!file->flush())
            fail(errno);
    }
    return m_failed ? IoStatus::failure(m_error) : IoStatus::success();
}

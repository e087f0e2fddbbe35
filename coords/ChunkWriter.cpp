#include "ChunkWriter.h"

#include <QFileDevice>

ChunkWriter::ChunkWriter(QIODevice& out)
    : m_out(out) {
    m_buffer.reserve(chunkSize + 1024);
}

void ChunkWriter::writeBuffer() {
    if (!m_failed && !m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

IoStatus ChunkWriter::finish() {
    writeBuffer();
    if (auto* file = qobject_cast<QFileDevice*>(&m_out); file && !m_failed && !file->flush())
        m_failed = true;
    if (m_failed) {
        const QString why = m_out.errorString();
        return IoStatus::failure(why.isEmpty() ? QStringLiteral("write failed") : why);
    }
    return IoStatus::success();
}

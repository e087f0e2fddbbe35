#include "DxfWriter.h"

namespace {
constexpr qsizetype flushSize = 256 * 1024;
}

DxfWriter::DxfWriter(QIODevice& out)
    : m_out(out) {
    m_buffer.reserve(flushSize + 1024);
}

void DxfWriter::group(int code, QByteArrayView value) {
    beginGroup(code).append(value);
    endGroup();
}

QByteArray& DxfWriter::beginGroup(int code) {
    m_buffer.append(QByteArray::number(code));
    m_buffer.append("\r\n");
    return m_buffer;
}

void DxfWriter::endGroup() {
    m_buffer.append("\r\n");
    flushIfFull();
}

void DxfWriter::flushIfFull() {
    if (m_buffer.size() >= flushSize) {
        if (!m_failed && m_out.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
}

bool DxfWriter::finish() {
    if (!m_failed && !m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

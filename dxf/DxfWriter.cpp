#include "DxfWriter.h"

QByteArray& DxfWriter::beginGroup(int code) {
    QByteArray& buffer = m_writer.buffer();
    buffer.append(QByteArray::number(code));
    buffer.append("\r\n");
    return buffer;
}

void DxfWriter::endGroup() {
    m_writer.append("\r\n");
    m_writer.recordDone();
}

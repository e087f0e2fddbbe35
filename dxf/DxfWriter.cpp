/*
 * Group codes become decimal text ended by CR LF, and the buffer goes to the chunked writer as one
 * record whenever the next bytes would not fit, and once more at finish.
 */
#include "DxfWriter.h"

#include <charconv>

DxfWriter::DxfWriter(QIODevice& out)
    : m_writer(out)
    , m_pending(new char[pendingSize]) {}

void DxfWriter::putCode(int code) {
    char text[16];
    // Two bytes are held back so CR LF always fit.
    char* end = std::to_chars(text, text + sizeof text - 2, code).ptr;
    *end++ = '\r';
    *end++ = '\n';
    put(QByteArrayView(text, end - text));
}

void DxfWriter::handOver() {
    if (m_used == 0)
        return;
    m_writer.append(QByteArrayView(m_pending.get(), m_used));
    m_writer.recordDone();
    m_used = 0;
}

IoStatus DxfWriter::finish() {
    handOver();
    return m_writer.finish();
}

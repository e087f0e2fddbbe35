#pragma once

#include "ChunkWriter.h"

#include <QByteArrayView>
#include <QIODevice>

#include <cstring>
#include <initializer_list>
#include <memory>

// A DXF drawing is a sequence of group pairs: the group code on one line, its value on the next, both ended
// by CR LF. Numbers are built by the caller, locale-free.
//
// A drawing of a million points has tens of millions of groups, so the lines are first copied into a small
// buffer of our own with plain memcpy and handed to the chunked writer in blocks.
class DxfWriter {
public:
    explicit DxfWriter(QIODevice& out);

    void group(int code, QByteArrayView value) {
        putCode(code);
        put(value);
        put("\r\n");
    }
    // A group whose value is made of pieces written one after the other, like a label "<name>  <elevation>".
    void group(int code, std::initializer_list<QByteArrayView> pieces) {
        putCode(code);
        for (QByteArrayView piece : pieces)
            put(piece);
        put("\r\n");
    }

    // Bytes composed by the caller. room(size) gives space for up to size bytes straight in the buffer, or
    // nullptr when the buffer has not that much left; done(end) takes the bytes written up to end. raw()
    // copies bytes of any length. The buffer goes to the device only when it is full, so the device always
    // gets blocks of the same size.
    char* room(qsizetype size) { return size <= pendingSize - m_used ? m_pending.get() + m_used : nullptr; }
    void done(const char* end) { m_used = end - m_pending.get(); }
    void raw(QByteArrayView bytes) { put(bytes); }

    IoStatus finish();

private:
    static constexpr qsizetype pendingSize = 64 * 1024;

    void putCode(int code);
    void put(QByteArrayView bytes) {
        if (bytes.size() > pendingSize - m_used) {
            handOver();
            if (bytes.size() > pendingSize) {
                m_writer.append(bytes);
                m_writer.recordDone();
                return;
            }
        }
        if (!bytes.isEmpty())
            std::memcpy(m_pending.get() + m_used, bytes.data(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    void handOver();

    ChunkWriter m_writer;
    std::unique_ptr<char[]> m_pending;
    qsizetype m_used = 0;
};

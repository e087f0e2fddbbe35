#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

// A DXF drawing is a sequence of group pairs: the group code on one line, its value on the next, both ended
// by CR LF. The writer buffers and remembers the first failed write, so a caller checks once at the end.
class DxfWriter {
public:
    explicit DxfWriter(QIODevice& out);

    void group(int code, QByteArrayView value);
    // The line buffer for a value that the caller builds in place; finish it with endGroup().
    QByteArray& beginGroup(int code);
    void endGroup();

    bool finish(); // flushes; false if any write failed
    QString errorString() const { return m_out.errorString(); }

private:
    void flushIfFull();

    QIODevice& m_out;
    QByteArray m_buffer;
    bool m_failed = false;
};

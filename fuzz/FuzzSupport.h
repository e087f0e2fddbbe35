#pragma once

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A buffer that hands out at most `piece` bytes per read, as a pipe or a slow device would. Reading the same
// bytes whole and in pieces must give the same result.
class PieceBuffer : public QBuffer {
public:
    PieceBuffer(const QByteArray& bytes, qint64 piece)
        : m_piece(piece) {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        return QBuffer::readData(data, m_piece > 0 ? qMin(maxSize, m_piece) : maxSize);
    }

private:
    qint64 m_piece;
};

// The fuzzer's bytes as a QByteArray, without a copy.
inline QByteArray fuzzBytes(const std::uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A small piece size that changes with the input, so line ends fall at every position of a read.
inline qint64 pieceSizeFor(qsizetype size) {
    return 1 + size % 31;
}

// A broken promise of the code under test: report it and stop, so libFuzzer keeps the input.
inline void fuzzCheck(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <deque>

// Bytes that become due one after another: byte i of a pushed block is due at first + i * interval
// (all at once when interval is 0). Times are nanoseconds of the monotonic clock.
class PacedQueue {
public:
    void push(QByteArray bytes, std::int64_t first, std::int64_t interval);

    bool isEmpty() const { return m_blocks.empty(); }
    // The bytes of the head block that are due at now and not yet taken; empty if none.
    QByteArrayView due(std::int64_t now) const;
    // Due time of byte offset of what due() returns.
    std::int64_t dueTime(qsizetype offset) const;
    void consume(qsizetype count);
    // When the next byte becomes due; -1 when the queue is empty.
    std::int64_t nextDue() const;

private:
    struct Block {
        QByteArray bytes;
        std::int64_t first;
        std::int64_t interval;
        qsizetype taken = 0;
    };
    qsizetype dueCount(const Block& block, std::int64_t now) const;

    std::deque<Block> m_blocks;
};

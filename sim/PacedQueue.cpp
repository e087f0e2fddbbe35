/*
 * Holds byte blocks in a deque and releases only the head block's bytes as their times pass. due()
 * shows what may be sent now, and the caller passes consume() the count it actually sent. A block
 * is removed once all its bytes are taken.
 */
#include "PacedQueue.h"

#include <algorithm>
#include <utility>

void PacedQueue::push(QByteArray bytes, std::int64_t first, std::int64_t interval) {
    if (!bytes.isEmpty())
        m_blocks.push_back(Block{std::move(bytes), first, interval});
}

qsizetype PacedQueue::dueCount(const Block& block, std::int64_t now) const {
    if (now < block.first)
        return 0;
    if (block.interval == 0)
        return block.bytes.size();
    // Example: first 100, interval 10 and now 125 give (25 / 10) + 1 = 3 due bytes, capped at the
    // block size.
    return std::min<qsizetype>(block.bytes.size(), (now - block.first) / block.interval + 1);
}

QByteArrayView PacedQueue::due(std::int64_t now) const {
    if (m_blocks.empty())
        return {};
    const Block& head = m_blocks.front();
    const qsizetype count = dueCount(head, now);
    // Empty when nothing has fallen due beyond what was already taken.
    if (count <= head.taken)
        return {};
    return QByteArrayView(head.bytes).sliced(head.taken, count - head.taken);
}

std::int64_t PacedQueue::dueTime(qsizetype offset) const {
    const Block& head = m_blocks.front();
    return head.first + (head.taken + offset) * head.interval;
}

void PacedQueue::consume(qsizetype count) {
    Block& head = m_blocks.front();
    head.taken += count;
    // push never stores an empty block, so each head has at least one byte left to take.
    if (head.taken >= head.bytes.size())
        m_blocks.pop_front();
}

std::int64_t PacedQueue::nextDue() const {
    if (m_blocks.empty())
        return -1;
    const Block& head = m_blocks.front();
    return head.first + head.taken * head.interval;
}

/*
 * Tracks whether a reply is owed to the last command and holds at most one deferred start, which
 * runs once the reply is received (runWaitingStartIfFree) or when the single-shot timer reaches
 * the owed-reply limit. commandSent restarts the clock.
 */
#include "ReplyGate.h"

#include <algorithm>
#include <utility>

ReplyGate::ReplyGate(QObject* parent)
    : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReplyGate::runWaitingStart);
}

void ReplyGate::commandSent() {
    m_owed = true;
    m_owedSince.start();
}

void ReplyGate::replyReceived() {
    m_owed = false;
}

void ReplyGate::runWaitingStartIfFree() {
    if (m_waitingStart && !m_owed)
        runWaitingStart();
}

bool ReplyGate::owed() const {
    // A reply older than the limit no longer counts as owed, e.g. limit 1000 ms, elapsed 1200 ms:
    // not owed.
    return m_owed && m_owedSince.isValid() && m_owedSince.elapsed() < m_limit;
}

bool ReplyGate::startWhenFree(std::function<void()> start) {
    if (!owed()) {
        m_waitingStart = nullptr;
        m_timer.stop();
        start();
        return true;
    }
    m_waitingStart = std::move(start);
    // Fires at the time left, at least 1 ms: limit 1000, elapsed 400 gives 600 ms.
    m_timer.start(int(std::max<qint64>(1, m_limit - m_owedSince.elapsed())));
    return false;
}

std::function<void()> ReplyGate::takeWaitingStart() {
    m_timer.stop();
    return std::exchange(m_waitingStart, nullptr);
}

void ReplyGate::dropWaitingStart() {
    m_timer.stop();
    m_waitingStart = nullptr;
}

void ReplyGate::clear() {
    m_owed = false;
    m_waitingStart = nullptr;
    m_timer.stop();
}

void ReplyGate::runWaitingStart() {
    m_timer.stop();
    if (!m_waitingStart)
        return;
    m_owed = false; // came, or counts as lost
    // Taken out before the call, so a start that queues a new one keeps it.
    const std::function<void()> start = std::move(m_waitingStart);
    m_waitingStart = nullptr;
    start();
}

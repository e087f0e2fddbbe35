#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Keeps track of the reply still owed to the engine's last command, and holds a new exchange back until that
// reply has come: a late reply (the one to the final "?" of a reading) must never be taken for the first
// reply of the next exchange. A reply that does not come within the limit counts as lost, and a start held
// back then goes ahead.
class ReplyGate : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultLimit = 1500; // ms

    explicit ReplyGate(QObject* parent = nullptr);

    // Hosts and tests may shorten the limit.
    void setLimit(int ms) { m_limit = ms; }
    int limit() const { return m_limit; }

    // A command has gone out: its reply is owed from now on.
    void commandSent();
    // A complete reply line has come. Runs a start that waited for it (after the caller has handled the line,
    // so call this once the line is dealt with), unless a command sent meanwhile owes a reply again.
    void replyReceived();
    void runWaitingStartIfFree();
    // Whether the reply to the last command has not arrived yet (and is not yet counted as lost).
    bool owed() const;
    // Runs `start` now when no reply is owed, else once it has come or counts as lost. True when it ran now.
    bool startWhenFree(std::function<void()> start);
    // Whether a start waits for an owed reply.
    bool startWaiting() const { return bool(m_waitingStart); }
    // Hands over the start that waits (nothing when none does), so that another can be queued behind it.
    std::function<void()> takeWaitingStart();
    // Forgets the start that waits; the owed reply stays owed.
    void dropWaitingStart();
    // Forgets the owed reply and any waiting start (the port was reopened, or the link given up).
    void clear();

private:
    void runWaitingStart();

    int m_limit = defaultLimit;
    bool m_owed = false;
    QElapsedTimer m_owedSince;
    std::function<void()> m_waitingStart;
    QTimer m_timer;
};

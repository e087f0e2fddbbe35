#pragma once

#include "Instrument.h"
#include "PacedQueue.h"
#include "SimOptions.h"

#include <QByteArray>

#include <csignal>
#include <cstdint>

// The instrument on the master side of a pseudo-terminal.
//
// Received bytes are framed into lines by the end mark (line feed for CR LF, carriage return for CR);
// each line is answered by the instrument, and the reply goes out in its chunks. With pacing, every byte
// in either direction takes 10 bit times: a line counts as received when its last byte would have
// arrived over the wire, and reply bytes are released at the times they would leave a UART running
// back to back from that moment. Nothing else delays a reply.
//
// The simulator keeps its own descriptor of the slave side open, so the master never sees a hang-up
// when the PC closes the port, and the PC can open it again. It watches the PC open and close the slave:
// when the last PC descriptor closes, whatever the PC has not read is discarded, and lines that arrive
// while no PC has the port open are acted on but not answered. A new connection thus starts clean, as it
// would on a real serial line.
class PtyServer {
public:
    explicit PtyServer(SimOptions options);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pseudo-terminal, the log file and the link. Returns an error text, empty on success.
    QString open();
    const QByteArray& slavePath() const { return m_slavePath; }

    // Serves until stopRequested becomes non-zero, standard input (a pipe) is closed, the idle time
    // runs out or the device hangs up. Signals blocked by the caller are let through only while
    // waiting, with waitMask. Returns an error text, empty on a normal end.
    QString run(const volatile std::sig_atomic_t& stopRequested, const sigset_t* waitMask);

    const Instrument& instrument() const { return m_instrument; }

private:
    void takeInput(std::int64_t now);
    void handleLine(QByteArray line, std::int64_t arrival);
    void queueReply(const QByteArray& reply, std::int64_t start);
    QString readMaster(std::int64_t now);
    void takeOpenings();
    void discardUnread();
    QString writeOutput(std::int64_t now);
    bool replyDelivered(std::int64_t now) const;
    void hangUp();
    void trace(const char* direction, QByteArrayView bytes) const;

    SimOptions m_options;
    Instrument m_instrument;
    int m_master = -1;
    int m_slave = -1;
    int m_log = -1;
    int m_watch = -1;    // inotify descriptor watching the slave device, -1 without
    int m_peerOpens = 0; // descriptors of the slave the PC holds open
    QByteArray m_slavePath;
    bool m_linkMade = false;
    char m_terminator = '\n';
    QByteArray m_endMark;
    std::int64_t m_byteTime = 0; // nanoseconds per byte on the wire; 0 without pacing
    std::int64_t m_rxFree = 0;   // when the receiving wire is free again
    std::int64_t m_txFree = 0;   // when the sending wire is free again
    PacedQueue m_input;
    PacedQueue m_output;
    QByteArray m_line;
    long m_replies = 0;
    bool m_outputBlocked = false;
    bool m_hangUpPending = false;
    std::int64_t m_hangUpAt = 0; // when the last reply before the hang-up had been written
    std::int64_t m_lastInput = 0;
};

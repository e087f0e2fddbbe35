/*
 * Simulates the instrument behind a pseudo-terminal. open() creates the pair, makes the slave raw,
 * and adds a watch, log and link. run() then loops on ppoll until stopped. Bytes read from the
 * master pass through an input PacedQueue, are cut into lines at the terminator and answered by
 * the Instrument. Replies go into an output PacedQueue that writeOutput drains as bytes fall due,
 * one byte time apart when paceBaud is set. An inotify watch counts the PC's opens, so replies go
 * only to an open port and a last close drops pending output.
 */
#include "PtyServer.h"

#include "WireText.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Longest line kept before it is taken as complete anyway, so a peer that never sends the end mark
// cannot grow the buffer without bound.
constexpr qsizetype maxLineBytes = 65536;

// Nanoseconds of CLOCK_MONOTONIC, the time base shared by both paced queues and all deadlines.
std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1StringView(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// Standard input is watched only when it is a pipe or socket; end of file there then stops run().
bool stdinIsPipe() {
    struct stat info {};
    return fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

} // namespace

PtyServer::PtyServer(SimOptions options)
    : m_options(std::move(options))
    , m_instrument(m_options.jobs) {
    // With endMarkCr, lines end at CR and replies carry CR; otherwise lines end at LF and replies
    // carry CR LF.
    m_terminator = m_options.endMarkCr ? '\r' : '\n';
    m_endMark = m_options.endMarkCr ? QByteArray("\r") : QByteArray("\r\n");
    if (m_options.paceBaud > 0) {
        // Ten bit times per byte: at 9600 baud, 10 * 1e9 / 9600 = 1041666 ns.
        m_byteTime = 10 * std::int64_t(1000000000) / m_options.paceBaud;
        // The default 50 us of timer slack would show up in every paced byte's release time.
        ::prctl(PR_SET_TIMERSLACK, 1UL);
    }
}

PtyServer::~PtyServer() {
    // Only a link this object made is removed.
    if (m_linkMade)
        ::unlink(QFile::encodeName(m_options.linkPath).constData());
    hangUp();
    if (m_log >= 0)
        ::close(m_log);
    if (m_watch >= 0)
        ::close(m_watch);
}

QString PtyServer::open() {
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
        return systemError("openpty");
    termios raw{};
    if (tcgetattr(m_slave, &raw) != 0)
        return systemError("tcgetattr");
    // Raw mode passes every byte unchanged, without echo or line editing, so the PC sees exactly
    // the queued replies.
    cfmakeraw(&raw);
    cfsetispeed(&raw, B19200);
    cfsetospeed(&raw, B19200);
    if (tcsetattr(m_slave, TCSANOW, &raw) != 0)
        return systemError("tcsetattr");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // The slave's path is what the PC opens, and both the watch and the link use it.
    const char* name = ::ttyname(m_slave);
    if (!name)
        return systemError("ttyname");
    m_slavePath = name;
    // Opens and closes of the slave by the PC; without the watch every reply is sent.
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If the watch cannot be set up, m_watch stays -1 and every reply counts as heard.
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, m_slavePath.constData(),
                                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }

    if (!m_options.logPath.isEmpty()) {
        m_log = ::open(QFile::encodeName(m_options.logPath).constData(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_log < 0)
            return systemError("cannot open the log file");
    }
    if (!m_options.linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_options.linkPath);
        struct stat info {};
        // An existing symlink at the path is replaced; any other file there makes symlink fail and
        // open() report it.
        if (::lstat(link.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            ::unlink(link.constData());
        if (::symlink(m_slavePath.constData(), link.constData()) != 0)
            return systemError("cannot make the link");
        m_linkMade = true;
    }
    return {};
}

QString PtyServer::run(const volatile std::sig_atomic_t& stopRequested, const sigset_t* waitMask) {
    const bool watchStdin = stdinIsPipe();
    // An idle limit of zero or less never ends the run.
    const std::int64_t idleLimit = std::int64_t(m_options.exitAfterIdle * 1e9);
    m_lastInput = monotonicNs();
    while (!stopRequested) {
        const std::int64_t now = monotonicNs();
        takeInput(now);
        if (QString error = writeOutput(now); !error.isEmpty())
            return error;
        // wake is the earliest deadline in nanoseconds; -1 means there is none, and ppoll may then
        // wait without a timeout.
        std::int64_t wake = m_input.nextDue();
        // Hang-up waits until all output is written, records when that happened, and then checks
        // delivery again every 1 ms.
        if (m_hangUpPending && m_output.isEmpty()) {
            if (m_hangUpAt == 0)
                m_hangUpAt = now;
            if (replyDelivered(now)) {
                hangUp();
                return {};
            }
            wake = now + 1000000;
        }
        // Blocked output waits for POLLOUT rather than for a timer.
        if (!m_outputBlocked && !m_output.isEmpty()) {
            const std::int64_t due = m_output.nextDue();
            wake = wake < 0 ? due : std::min(wake, due);
        }
        if (idleLimit > 0) {
            // The idle exit waits for both queues to drain, so a reply that is still due is sent
            // first.
            if (now - m_lastInput >= idleLimit && m_output.isEmpty() && m_input.isEmpty())
                return {};
            const std::int64_t idleEnd = m_lastInput + idleLimit;
            wake = wake < 0 ? idleEnd : std::min(wake, idleEnd);
        }

        // When m_watch is -1, poll ignores that entry.
        pollfd fds[3] = {{m_master, short(POLLIN | (m_outputBlocked ? POLLOUT : 0)), 0},
                         {m_watch, POLLIN, 0},
                         {STDIN_FILENO, POLLIN, 0}};
        timespec timeout{};
        if (wake >= 0) {
            const std::int64_t wait = std::max<std::int64_t>(0, wake - now);
            timeout.tv_sec = wait / 1000000000;
            timeout.tv_nsec = wait % 1000000000;
        }
        // ppoll installs waitMask only while it waits, so a signal can arrive during the wait and
        // stopRequested is checked right after.
        const int ready = ::ppoll(fds, watchStdin ? 3 : 2, wake >= 0 ? &timeout : nullptr, waitMask);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return systemError("poll");
        }
        // Opening and closing come first: a command written just before the port was closed is then
        // answered into the void, as it would be on a real line.
        if (fds[1].revents & POLLIN)
            takeOpenings();
        if (fds[0].revents & POLLOUT)
            m_outputBlocked = false;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // A fresh time is taken because ppoll may have slept well past now.
            if (QString error = readMaster(monotonicNs()); !error.isEmpty())
                return error;
        }
        if (watchStdin && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            char scratch[256];
            const ssize_t count = ::read(STDIN_FILENO, scratch, sizeof scratch);
            // End of file or a hard error on standard input ends the run without an error.
            if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
                return {};
        }
    }
    return {};
}

void PtyServer::takeOpenings() {
    alignas(inotify_event) char buffer[4096];
    const ssize_t count = ::read(m_watch, buffer, sizeof buffer);
    // Events vary in length: each one is the fixed header followed by len name bytes.
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN)
            ++m_peerOpens;
        // The count is kept from dropping below zero, and unread data is discarded only when the
        // last open handle closes.
        if ((event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) && m_peerOpens > 0 && --m_peerOpens == 0)
            discardUnread();
        at += ssize_t(sizeof(inotify_event)) + event->len;
    }
}

// The PC has closed the port: what it has not read, and what is still to be sent, is lost.
void PtyServer::discardUnread() {
    ::tcflush(m_slave, TCIFLUSH);
    // A new queue drops all pending replies, and setting m_txFree to 0 lets the next reply start
    // from its own arrival.
    m_output = PacedQueue();
    m_outputBlocked = false;
    m_txFree = 0;
}

QString PtyServer::readMaster(std::int64_t now) {
    char buffer[4096];
    const ssize_t count = ::read(m_master, buffer, sizeof buffer);
    if (count < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return {};
        return systemError("read from the pseudo-terminal");
    }
    if (count == 0)
        return {};
    m_lastInput = now;
    if (m_byteTime == 0) {
        // Unpaced, every byte read is due at once.
        m_input.push(QByteArray(buffer, count), now, 0);
        return {};
    }
    // The PC wrote these bytes just now; over the wire they would trickle in one byte time apart, after
    // whatever was still on its way.
    const std::int64_t start = std::max(now, m_rxFree);
    // Example: with a 1 ms byte time, now 0, nothing in flight and 3 bytes read, the bytes fall
    // due at 1, 2 and 3 ms, and m_rxFree becomes 3 ms.
    m_input.push(QByteArray(buffer, count), start + m_byteTime, m_byteTime);
    m_rxFree = start + count * m_byteTime;
    return {};
}

void PtyServer::takeInput(std::int64_t now) {
    for (;;) {
        const QByteArrayView due = m_input.due(now);
        if (due.isEmpty())
            return;
        const qsizetype end = due.indexOf(m_terminator);
        if (end < 0) {
            m_line += due;
            m_input.consume(due.size());
            // An overlong line is answered with the current time as its arrival.
            if (m_line.size() >= maxLineBytes)
                handleLine(std::exchange(m_line, {}), now);
            continue;
        }
        m_line += due.first(end + 1);
        // The arrival is the due time of the terminator, the moment the line's last byte would
        // have come in.
        const std::int64_t arrival = m_input.dueTime(end);
        m_input.consume(end + 1);
        handleLine(std::exchange(m_line, {}), arrival);
    }
}

void PtyServer::handleLine(QByteArray line, std::int64_t arrival) {
    if (m_log >= 0) {
        const QByteArray text = wireText(line) + '\n';
        // A failing log must not stop the instrument.
        [[maybe_unused]] const ssize_t written = ::write(m_log, text.constData(), size_t(text.size()));
    }
    trace("<", line);
    // A reply sent while nobody has the port open would greet the next connection as a stale line.
    const bool heard = m_watch < 0 || m_peerOpens > 0;
    // After a pending hang-up, or once the stopAfter count is reached, lines are still logged and
    // traced but get no reply and are not counted.
    if (m_hangUpPending || (m_options.stopAfter >= 0 && m_replies >= m_options.stopAfter))
        return;
    if (line.endsWith(m_terminator))
        line.chop(1);
    // In LF mode a CR before the LF is dropped too, so CR LF lines and bare LF lines reach the
    // instrument alike.
    if (!m_options.endMarkCr && line.endsWith('\r'))
        line.chop(1);
    // Lines are answered even when nobody hears, so the instrument's state and the reply count
    // advance as they would on a real line.
    const QByteArray reply = m_instrument.answer(line) + m_endMark;
    if (heard)
        queueReply(reply, arrival);
    ++m_replies;
    if (m_options.hangupAfter >= 0 && m_replies >= m_options.hangupAfter)
        m_hangUpPending = true;
}

void PtyServer::queueReply(const QByteArray& reply, std::int64_t start) {
    // Example: a 10-byte reply with split 3 gives bounds 0, 3, 6 and 10, so chunks of 3, 3 and 4
    // bytes; chunk j goes no earlier than start + j * gap.
    const qsizetype chunks = std::min<qsizetype>(m_options.split, reply.size());
    const std::int64_t gap = std::int64_t(m_options.splitGapMs) * 1000000;
    for (qsizetype j = 0; j < chunks; ++j) {
        const qsizetype from = j * reply.size() / chunks;
        const qsizetype to = (j + 1) * reply.size() / chunks;
        const QByteArray chunk = reply.sliced(from, to - from);
        const std::int64_t earliest = start + j * gap;
        if (m_byteTime == 0) {
            m_output.push(chunk, earliest, 0);
            continue;
        }
        // Paced chunks also wait behind whatever is still being sent, which m_txFree tracks.
        const std::int64_t begin = std::max(earliest, m_txFree);
        m_output.push(chunk, begin + m_byteTime, m_byteTime);
        m_txFree = begin + chunk.size() * m_byteTime;
    }
}

QString PtyServer::writeOutput(std::int64_t now) {
    while (!m_outputBlocked) {
        const QByteArrayView due = m_output.due(now);
        if (due.isEmpty())
            return {};
        // A partial write consumes only what was written; the loop retries the rest.
        const ssize_t count = ::write(m_master, due.data(), size_t(due.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                m_outputBlocked = true;
                return {};
            }
            return systemError("write to the pseudo-terminal");
        }
        trace(">", due.first(count));
        m_output.consume(count);
    }
    return {};
}

// Closing the master discards what the PC has not read yet, so the last reply is given time to be read:
// at least 10 ms for the kernel to move it to the slave side, at most 2 s for the PC to take it.
bool PtyServer::replyDelivered(std::int64_t now) const {
    int unread = 0;
    // Example: 5 ms after the hang-up began this is always false; at 3 s it is true even with
    // unread bytes.
    if (now - m_hangUpAt < 10000000)
        return false;
    // A failing FIONREAD counts as delivered.
    return ::ioctl(m_slave, FIONREAD, &unread) != 0 || unread == 0 || now - m_hangUpAt > 2000000000;
}

void PtyServer::hangUp() {
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // The descriptors are set to -1, so a second hangUp, such as the one in the destructor, closes
    // nothing.
    m_master = -1;
    m_slave = -1;
}

void PtyServer::trace(const char* direction, QByteArrayView bytes) const {
    if (!m_options.verbose)
        return;
    // Tracing goes to standard error only when verbose is set, with one entry per received line
    // and per write.
    const QByteArray text = "kpl-sim: " + QByteArray(direction) + ' ' + wireText(bytes) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
}

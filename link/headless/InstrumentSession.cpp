/*
 * Runs the protocol engine from blocking calls. Each operation starts an engine step, then spins a
 * local event loop in waitUntil until a condition holds on state fed by engine and session
 * signals. The signal handlers only count handled lines, finished transfers and directory
 * refreshes, or note directory readiness, errors and notices. Operations compare those counts with
 * snapshots taken before the step. Most operations end by waiting for the reply still owed to the
 * last command. The first error is kept, and while it is set every later wait fails at once.
 */
#include "InstrumentSession.h"

#include "ExchangeSettings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace {

const char communicationError[] = "Communication Err,Please Check Port!";

// A positive number of milliseconds from the environment, or `fallback`.
int millisecondsFromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

InstrumentSession::InstrumentSession()
    : m_engine(m_port, m_session) {
    // Each handled line is a sign of life; waitUntil restarts its reply clock whenever this count
    // moves.
    QObject::connect(&m_engine, &ProtocolEngine::lineHandled, this, [this] { ++m_lines; });
    QObject::connect(&m_engine, &ProtocolEngine::directoryReady, this, [this] { m_directoryReady = true; });
    QObject::connect(&m_engine, &ProtocolEngine::directoryRefreshed, this, [this] { ++m_refreshed; });
    QObject::connect(&m_session, &TransferSession::finished, this, [this] { ++m_finished; });
    QObject::connect(&m_engine, &ProtocolEngine::linkError, this,
                     [this](LinkErrorKind kind, const QString& message) { fail(kind, message); });
    QObject::connect(&m_engine, &ProtocolEngine::transferNotice, this,
                     [this](const QString& message) { m_notice = message; });
}

InstrumentSession::~InstrumentSession() {
    close();
}

bool InstrumentSession::fail(LinkErrorKind kind, const QString& message) {
    // Only the first error is kept, so a follow-up failure does not hide its cause. Returning
    // false lets callers end with return fail(...).
    if (m_error.isEmpty()) {
        m_error = message;
        m_errorKind = kind;
    }
    return false;
}

QString InstrumentSession::noReplyMessage() const {
    // 10000 ms reads as 10 s and 2500 ms as 2.5 s.
    return QStringLiteral("No reply from the instrument within %1 s.").arg(m_replyTimeoutMs / 1000.0);
}

bool InstrumentSession::waitUntil(const std::function<bool()>& done, const QString& timeoutMessage,
                                  int limitMs) {
    QEventLoop loop;
    QElapsedTimer sinceReply;
    QElapsedTimer total;
    sinceReply.start();
    total.start();
    long long lines = m_lines;
    bool timedOut = false;
    bool interrupted = false;
    QTimer check;
    // Polling every 2 ms lets one check cover completion, engine errors, both limits and the
    // interrupt.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (m_lines != lines) {
            lines = m_lines;
            sinceReply.restart();
        }
        const bool overLimit =
            limitMs >= 0 ? total.elapsed() > limitMs : sinceReply.elapsed() > m_replyTimeoutMs;
        interrupted = m_interruptCheck && m_interruptCheck();
        if (done() || !m_error.isEmpty() || overLimit || interrupted) {
            // Completion or an engine error seen in the same tick wins over the time-out.
            timedOut = overLimit && !done() && m_error.isEmpty();
            loop.quit();
        }
    });
    check.start(2);
    // There is nothing to wait for when the wait is already done or already failed.
    if (!done() && m_error.isEmpty())
        loop.exec();
    if (interrupted && !done() && m_error.isEmpty()) {
        m_interrupted = true;
        m_notice.clear();
        const bool running = m_engine.transferStatus().running();
        const QString kept = m_engine.cancelTransfer();
        // Clearing the check for the nested wait keeps it from seeing the same interrupt and
        // cancelling again; the check is restored afterwards.
        if (running && m_engine.transferStatus().running()) {
            // An upload ends its job list and the directory is read again; a second signal ends the program.
            const std::function<bool()> check = std::exchange(m_interruptCheck, nullptr);
            waitUntil([this] { return !m_engine.transferStatus().running(); }, noReplyMessage());
            m_interruptCheck = check;
        }
        // A notice the engine gave while cancelling describes the outcome better than the generic
        // text.
        if (!m_notice.isEmpty())
            return fail(LinkErrorKind::Refused, m_notice);
        return fail(LinkErrorKind::Refused,
                    kept.isEmpty()
                        ? QStringLiteral("interrupted")
                        : QStringLiteral("interrupted; what was received is kept in %1").arg(kept));
    }
    if (timedOut) {
        // A transfer under way fails with its counts and the reason (the engine's linkError comes first).
        const QString kept = m_engine.failTransfer(timeoutMessage);
        return fail(LinkErrorKind::TimeOut,
                    kept.isEmpty()
                        ? timeoutMessage
                        : QStringLiteral("%1 What was received is kept in %2.").arg(timeoutMessage, kept));
    }
    // True only when no error was recorded, even if interrupted or over the limit once done()
    // held.
    return m_error.isEmpty();
}

bool InstrumentSession::connect(const LinkOptions& options) {
    ExchangeSettings& settings = m_session.settings;
    settings.portNumber = options.portNumber;
    settings.baudIndex = options.baudIndex;
    settings.setEndMark(options.endMarkIndex);
    m_replyTimeoutMs = options.replyTimeoutMs;
    m_engine.setOwedReplyLimit(
        millisecondsFromEnvironment("VORLIX_OWED_REPLY_LIMIT_MS", options.owedReplyLimitMs));
    // This host keeps its own reply limit (--timeout).
    m_engine.setTransferReplyLimit(0);
    const int connectionLimitMs =
        millisecondsFromEnvironment("VORLIX_CONNECTION_LIMIT_MS", options.connectionLimitMs);
    m_port.setDevicePath(options.devicePath);
    // Resetting the engine and the ready flag keeps a directory from an earlier connection from
    // ending this wait.
    m_engine.reset();
    m_directoryReady = false;
    if (!m_engine.connectInstrument())
        return fail(LinkErrorKind::Port, QStringLiteral("Open Port Fail!"));
    // This wait uses a total limit rather than the reply clock, so it ends after connectionLimitMs
    // even while lines keep arriving.
    if (!waitUntil([this] { return m_directoryReady; }, QString::fromLatin1(communicationError),
                   connectionLimitMs))
        return false;
    // The reply to the last "?" of the reading is still on its way; it arrives in Idle and is dropped.
    return waitForLastReply();
}

bool InstrumentSession::wake(const std::function<bool()>& start) {
    if (!start())
        return fail(LinkErrorKind::Refused, QStringLiteral("The transfer could not be started."));
    // The instrument has answered "a" (the engine answers with "c") and "c".
    return waitUntil([this] { return m_engine.awaitingConfirmation(); }, noReplyMessage());
}

bool InstrumentSession::download(int k, PointKind kind, DataType type, const QString& name,
                                 const QString& folder, const std::function<void(int)>& progress) {
    m_session.selection.jobNumber = k;
    m_session.selection.jobName = name;
    // k is 1-based: job list 1 reads entry 0 of the counts.
    m_session.selection.pointCount = kind == PointKind::Fixed ? directory().fixPointCounts[size_t(k - 1)]
                                                              : directory().measPointCounts[size_t(k - 1)];
    m_engine.setSelectedPointKind(kind);
    if (!wake([this] {
            m_engine.beginDownload();
            return true;
        }))
        return false;

    // Snapshots are taken before the step starts, so a signal emitted during the call is not
    // missed.
    const int finished = m_finished;
    QMetaObject::Connection reporter;
    if (progress)
        reporter = QObject::connect(&m_session, &TransferSession::progress, this,
                                    [&](long long done, long long) { progress(int(done)); });
    // "/data" becomes "/data/"; a folder already ending in a slash is used as it is.
    m_engine.confirmDownload(folder.endsWith(u'/') ? folder : folder + u'/', name, type);
    const bool ok = waitUntil([&] { return m_finished > finished; }, noReplyMessage());
    QObject::disconnect(reporter);
    if (!ok)
        return false;
    // Coordinates end with one more "?", whose reply arrives in Idle.
    return waitForLastReply();
}

bool InstrumentSession::upload(int k, const QString& file, const QString& newName, int* records) {
    m_session.selection.pcPath = file;
    m_session.selection.jobNumber = k;
    UploadFileCheck check = UploadFileCheck::Ignored;
    if (!wake([&] {
            check = m_engine.beginUpload(FirstLineTest::Gsi8StartsWith1);
            return check == UploadFileCheck::Accepted;
        })) {
        // Assigned directly rather than through fail, this overwrites the message held, including
        // the generic one wake just recorded.
        if (check == UploadFileCheck::Refused) {
            m_error = QStringLiteral("Please Sellect Right File!");
        } else if (check == UploadFileCheck::Ignored) {
            m_error = QStringLiteral("%1: only a GSI file (extension gsi) can be uploaded.").arg(file);
        }
        return false;
    }

    const int finished = m_finished;
    const int refreshed = m_refreshed;
    m_engine.confirmUpload(k, newName);
    if (!waitUntil([&] { return m_finished > finished; }, noReplyMessage()))
        return false;
    *records = m_session.control.recordsDone;
    // After the end of the records the directory is read again.
    if (!waitUntil([&] { return m_refreshed > refreshed; }, noReplyMessage()))
        return false;
    return waitForLastReply();
}

bool InstrumentSession::erase(int k) {
    m_session.selection.jobNumber = k;
    const int refreshed = m_refreshed;
    if (!m_engine.confirmErase(k))
        return fail(LinkErrorKind::Refused, QStringLiteral("The erase could not be started."));
    if (!waitUntil([&] { return m_refreshed > refreshed; }, noReplyMessage()))
        return false;
    return waitForLastReply();
}

bool InstrumentSession::waitForLastReply() {
    return waitUntil([this] { return !m_engine.replyOwed(); }, noReplyMessage());
}

void InstrumentSession::close() {
    // The port is closed only when open, so close can run again from the destructor.
    if (m_port.portOpen())
        m_port.setPortOpen(false);
}

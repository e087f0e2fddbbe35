/*
 * Drives a ProtocolEngine over the session's own port in a synchronous way. Each operation fills
 * the shared exchange settings, transfer selection and transfer control, starts the engine, then
 * runs a local event loop in waitUntil until a condition on the counters fed by the engine's
 * signals holds, an error arrives or the time runs out. download reads the directory that connect
 * received, so connect comes first. Only the first error is kept, and nothing here clears it, so
 * after a failure each later wait returns false at once.
 */
#include "InstrumentSession.h"

#include "ExchangeSettings.h"
#include "TransferControl.h"
#include "TransferSelection.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// The wait window gives the instrument 11 ticks of one second to deliver its directory.
constexpr int connectionLimitMs = 11000;
// The message set when the directory does not arrive within connectionLimitMs.
const char communicationError[] = "Communication Err,Please Check Port!";

} // namespace

// m_engine is built on m_port, so m_port must be constructed first.
InstrumentSession::InstrumentSession()
    : m_engine(m_port) {
    // Counts every line the engine handles; the wait conditions and the reply timeout are measured
    // in these lines.
    QObject::connect(&m_engine, &ProtocolEngine::lineHandled, this, [this] { ++m_lines; });
    // These signals come while the engine handles a line, before that line is counted: a mark of m_lines
    // taken here means "the reply to the command just sent has arrived" once m_lines reaches mark + 2.
    QObject::connect(&m_engine, &ProtocolEngine::directoryReady, this, [this] {
        m_directoryReady = true;
        m_lastMark = m_lines;
    });
    QObject::connect(&m_engine, &ProtocolEngine::directoryRefreshed, this, [this] {
        ++m_refreshed;
        m_lastMark = m_lines;
    });
    QObject::connect(&m_engine, &ProtocolEngine::transferFinished, this, [this] {
        ++m_finished;
        m_lastMark = m_lines;
    });
    QObject::connect(&m_engine, &ProtocolEngine::downloadFileCreated, this,
                     [this](const QString& path) { m_downloadPath = path; });
    // Only the first link error is kept, and it ends any wait in progress.
    QObject::connect(&m_engine, &ProtocolEngine::linkError, this, [this](const QString& message) {
        if (m_error.isEmpty())
            m_error = message;
    });
}

InstrumentSession::~InstrumentSession() {
    close();
}

// Keeps an earlier error, so the first cause survives the messages of the calls that fail after
// it.
bool InstrumentSession::fail(const QString& message) {
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

// Polls every 2 ms inside a local event loop, so the engine's signals keep being delivered. With
// limitMs >= 0 the limit is the total time; otherwise it is m_replyTimeoutMs since the last
// handled line. A five-minute download with a line each second therefore passes a 10 s reply
// timeout.
bool InstrumentSession::waitUntil(const std::function<bool()>& done, const QString& timeoutMessage,
                                  int limitMs) {
    QEventLoop loop;
    QElapsedTimer sinceReply;
    QElapsedTimer total;
    sinceReply.start();
    total.start();
    long long lines = m_lines;
    bool timedOut = false;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (m_lines != lines) {
            lines = m_lines;
            sinceReply.restart();
        }
        const bool overLimit =
            limitMs >= 0 ? total.elapsed() > limitMs : sinceReply.elapsed() > m_replyTimeoutMs;
        if (done() || !m_error.isEmpty() || overLimit) {
            // If done holds or an error has arrived at the same tick, that wins over the time
            // limit.
            timedOut = overLimit && !done() && m_error.isEmpty();
            loop.quit();
        }
    });
    check.start(2);
    // The loop is not entered when the condition already holds or an error is already set.
    if (!done() && m_error.isEmpty())
        loop.exec();
    if (timedOut)
        return fail(timeoutMessage);
    return m_error.isEmpty();
}

// Copies the link options into the shared exchange settings, resets the engine and transfer
// control, opens the port and waits up to connectionLimitMs in total for the directory.
bool InstrumentSession::connect(const LinkOptions& options) {
    ExchangeSettings& settings = exchangeSettings();
    settings.portNumber = options.portNumber;
    settings.baudIndex = options.baudIndex;
    settings.setEndMark(options.endMarkIndex);
    m_replyTimeoutMs = options.replyTimeoutMs;
    m_tickAtOnce = options.tickAtOnce;
    m_port.setDevicePath(options.devicePath);
    m_engine.reset();
    transferControl() = TransferControl();
    m_directoryReady = false;
    if (!m_engine.connectInstrument())
        return fail(QStringLiteral("Open Port Fail!"));
    if (!waitUntil([this] { return m_directoryReady; }, QString::fromLatin1(communicationError),
                   connectionLimitMs))
        return false;
    // The reply to the last "?" of the reading is still on its way; it arrives in Idle and is dropped.
    return waitForLastReply();
}

bool InstrumentSession::wake(const std::function<bool()>& start) {
    // The mark is taken before start, so that lines handled during start count.
    const long long lines = m_lines;
    if (!start())
        return fail(QStringLiteral("The transfer could not be started."));
    // Two replies: to "a" (the engine answers with "c") and to "c".
    return waitUntil(
        [&] { return m_lines >= lines + 2; },
        QStringLiteral("No reply from the instrument within %1 s.").arg(m_replyTimeoutMs / 1000.0));
}

bool InstrumentSession::download(int k, PointKind kind, DataType type, const QString& name,
                                 const QString& folder, QString* path, int* records,
                                 const std::function<void(int)>& progress) {
    TransferSelection& selection = transferSelection();
    TransferControl& control = transferControl();
    selection.jobNumber = k;
    selection.jobName = name;
    // The folder is given a trailing slash, e.g. "/home/u/jobs" becomes "/home/u/jobs/".
    selection.pcPath = folder.endsWith(u'/') ? folder : folder + u'/';
    selection.pointCount = kind == PointKind::Fixed ? directory().fixPointCounts[size_t(k - 1)]
                                                    : directory().measPointCounts[size_t(k - 1)];
    m_engine.setSelectedPointKind(int(kind));
    control.recordsDone = 0;
    control.transferDone = 0;
    m_downloadPath.clear();
    if (!wake([this] {
            m_engine.beginDownload();
            return true;
        }))
        return false;

    // Taken before confirm, so a transfer that finishes during confirm's immediate tick is still
    // counted.
    const int finished = m_finished;
    control.dataType = type;
    confirm(PendingAction::StartDownload);
    QMetaObject::Connection reporter;
    // The reporter captures locals by reference and is disconnected below before they go out of
    // scope.
    if (progress)
        reporter = QObject::connect(&m_engine, &ProtocolEngine::lineHandled, this,
                                    [&] { progress(transferControl().recordsDone); });
    const bool ok = waitUntil([&] { return m_finished > finished; },
                              QStringLiteral("No reply from the instrument within %1 s; the file keeps what "
                                             "was received.")
                                  .arg(m_replyTimeoutMs / 1000.0));
    QObject::disconnect(reporter);
    if (!ok)
        return false;
    *path = m_downloadPath;
    *records = control.recordsDone;
    // Coordinates end with one more "?", whose reply arrives in Idle; observations end with the 1A line.
    return kind == PointKind::Measured || waitForLastReply();
}

bool InstrumentSession::upload(int k, const QString& file, const QString& newName, int* records) {
    TransferSelection& selection = transferSelection();
    TransferControl& control = transferControl();
    selection.pcPath = file;
    selection.jobNumber = k;
    control.recordsDone = 0;
    control.transferDone = 0;
    // Set by the start lambda; if start returns false, it holds the engine's verdict on the file.
    UploadFileCheck check = UploadFileCheck::Ignored;
    if (!wake([&] {
            check = m_engine.beginUpload("1");
            return check == UploadFileCheck::Accepted;
        })) {
        // These replace the generic message that wake has just set through fail.
        if (check == UploadFileCheck::Refused) {
            m_error = QStringLiteral("Please Sellect Right File!");
        } else if (check == UploadFileCheck::Ignored) {
            m_error = QStringLiteral("%1: only a GSI file (extension gsi) can be uploaded.").arg(file);
        }
        return false;
    }

    const int finished = m_finished;
    const int refreshed = m_refreshed;
    // The slot is zero-based: job list 1 is slot 0.
    control.targetSlot = k - 1;
    if (!newName.isEmpty()) {
        // The new name is stored in the job labels before confirm starts the transfer.
        control.jobLabels[size_t(k - 1)].name = newName;
        confirm(PendingAction::StartUploadNewJob);
    } else {
        confirm(PendingAction::StartUpload);
    }
    const QString noReply =
        QStringLiteral("No reply from the instrument within %1 s.").arg(m_replyTimeoutMs / 1000.0);
    if (!waitUntil([&] { return m_finished > finished; }, noReply))
        return false;
    *records = control.recordsDone;
    // After the end of the records the directory is read again.
    if (!waitUntil([&] { return m_refreshed > refreshed; }, noReply))
        return false;
    return waitForLastReply();
}

bool InstrumentSession::erase(int k) {
    transferSelection().jobNumber = k;
    const int refreshed = m_refreshed;
    if (!m_engine.beginErase())
        return fail(QStringLiteral("The erase could not be started."));
    const QString noReply =
        QStringLiteral("No reply from the instrument within %1 s.").arg(m_replyTimeoutMs / 1000.0);
    if (!waitUntil([&] { return m_refreshed > refreshed; }, noReply))
        return false;
    return waitForLastReply();
}

// With m_tickAtOnce the engine's link timer handler runs now, instead of on the next timer tick.
void InstrumentSession::confirm(PendingAction action) {
    transferControl().pendingAction = action;
    if (m_tickAtOnce)
        m_engine.handleLinkTimer(ProtocolEngine::linkTimerId);
}

// The reply counts as arrived two handled lines after the mark set by the last directory or finish
// signal.
bool InstrumentSession::waitForLastReply() {
    return waitUntil(
        [this] { return m_lines >= m_lastMark + 2; },
        QStringLiteral("No reply from the instrument within %1 s.").arg(m_replyTimeoutMs / 1000.0));
}

void InstrumentSession::close() {
    if (m_port.portOpen())
        m_port.setPortOpen(false);
}

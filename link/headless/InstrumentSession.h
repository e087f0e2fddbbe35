#pragma once

#include "JobDirectory.h"
#include "ProtocolEngine.h"
#include "QtSerialComponent.h"

#include <QObject>
#include <QString>

#include <functional>

// A headless host of the protocol engine: it makes exactly the exchanges the manager window makes, through
// the same host methods, and never runs ahead of the instrument. The engine itself holds a new exchange back
// until the reply to the last command has arrived; this host confirms a transfer only after the instrument
// has answered "c", and waits for the last owed reply before it closes the port. It owns its
// TransferSession.
class InstrumentSession : public QObject {
    Q_OBJECT
public:
    struct LinkOptions {
        QString devicePath;   // a device to open directly, or empty to use portNumber
        int portNumber = 0;   // COMn of the last enumeration
        int baudIndex = 0;    // a position in baudRates (ExchangeSettings.h)
        int endMarkIndex = 0; // 0 CR LF, 1 CR
        int replyTimeoutMs = 10000;
        // The wait window gives the instrument 11 s to deliver its directory. Tests shorten it (also
        // through VORLIX_CONNECTION_LIMIT_MS), and the time after which a reply owed to the engine counts as
        // lost (VORLIX_OWED_REPLY_LIMIT_MS).
        int connectionLimitMs = 11000;
        int owedReplyLimitMs = ProtocolEngine::owedReplyLimit;
    };
    using PointKind = ::PointKind;

    InstrumentSession();
    ~InstrumentSession() override;

    // Opens the port, wakes the instrument and reads the directory. The connection has the wait window's
    // limit of 11 seconds.
    bool connect(const LinkOptions& options);
    const JobDirectory& directory() const { return m_engine.directory(); }

    // Downloads job list k into folder/name plus the type's extension. lastDownload() tells how it ended,
    // also when it failed (what was received is then kept in its partial file).
    bool download(int k, PointKind kind, DataType type, const QString& name, const QString& folder,
                  const std::function<void(int done)>& progress);
    const DownloadOutcome& lastDownload() const { return m_engine.lastDownload(); }
    // Uploads a GSI file into job list k; a list without a name is named newName first.
    bool upload(int k, const QString& file, const QString& newName, int* records);
    bool erase(int k);
    void close();

    QString errorString() const { return m_error; }
    LinkErrorKind errorKind() const { return m_errorKind; }
    // When the port would not open for lack of permission: which group grants access and how to join it.
    QString accessHint() const { return m_port.accessHint(); }
    // The wait ended because interrupted() said so; a running transfer was stopped (an upload ends its job
    // list with the records sent and reads the directory again first).
    bool wasInterrupted() const { return m_interrupted; }
    // Asked while waiting; true ends the wait (for example after Ctrl-C).
    void setInterruptCheck(std::function<bool()> check) { m_interruptCheck = std::move(check); }

private:
    // Runs the event loop until `done` holds. Fails when the engine reports an error, when no reply comes for
    // the reply time-out, or when `limitMs` (if set) passes: then `timeoutMessage` is the error and a running
    // transfer is stopped.
    bool waitUntil(const std::function<bool()>& done, const QString& timeoutMessage, int limitMs = -1);
    // Wakes the instrument for a transfer: `start` sends "a"; returns once "c" has been answered.
    bool wake(const std::function<bool()>& start);
    // Waits for the reply still owed to the last command; the engine drops it, but it is read before the port
    // closes.
    bool waitForLastReply();
    bool fail(LinkErrorKind kind, const QString& message);
    QString noReplyMessage() const;

    QtSerialComponent m_port;
    TransferSession m_session;
    ProtocolEngine m_engine;
    int m_replyTimeoutMs = 10000;
    long long m_lines = 0;
    int m_finished = 0;
    int m_refreshed = 0;
    bool m_directoryReady = false;
    QString m_error;
    LinkErrorKind m_errorKind = LinkErrorKind::Port;
    std::function<bool()> m_interruptCheck;
    bool m_interrupted = false;
    QString m_notice; // the engine's last word on how a transfer went
};

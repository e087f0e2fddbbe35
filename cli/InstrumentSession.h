#pragma once

#include "JobDirectory.h"
#include "ProtocolEngine.h"
#include "QtSerialComponent.h"

#include <QObject>
#include <QString>

#include <functional>

// A headless host of the protocol engine: it makes exactly the exchanges the manager window makes, and never
// runs ahead of the instrument. The engine matches each reply to the last command sent, so every operation
// starts only after the reply to the last command before it has arrived, and a transfer is confirmed (its
// pending action set for timer 1) only after the instrument has answered "c".
class InstrumentSession : public QObject {
    Q_OBJECT
public:
    struct LinkOptions {
        QString devicePath;   // a device to open directly, or empty to use portNumber
        int portNumber = 0;   // COMn of the last enumeration
        int baudIndex = 0;    // 0..3: 19200, 9600, 4800, 1200
        int endMarkIndex = 0; // 0 CR LF, 1 CR
        int replyTimeoutMs = 10000;
        // The manager window's timer 1 starts a confirmed transfer within 500 ms. A host may deliver that
        // tick at once instead; the wire sequence is the same, only the wait before the first command goes.
        bool tickAtOnce = false;
    };
    enum class PointKind { Fixed = 0, Measured = 1 };

    InstrumentSession();
    ~InstrumentSession() override;

    // Opens the port, wakes the instrument and reads the directory. The connection has the wait window's
    // limit of 11 seconds.
    bool connect(const LinkOptions& options);
    const JobDirectory& directory() const { return m_engine.directory(); }

    // Downloads job list k into folder/name plus the type's extension. Returns the path and the record count.
    bool download(int k, PointKind kind, DataType type, const QString& name, const QString& folder,
                  QString* path, int* records, const std::function<void(int done)>& progress);
    // Uploads a GSI file into job list k; a list without a name is named newName first.
    bool upload(int k, const QString& file, const QString& newName, int* records);
    bool erase(int k);
    void close();

    QString errorString() const { return m_error; }

private:
    // Runs the event loop until `done` holds. Fails when the engine reports an error, when no reply comes for
    // the reply time-out, or when `limitMs` (if set) passes: then `timeoutMessage` is the error.
    bool waitUntil(const std::function<bool()>& done, const QString& timeoutMessage, int limitMs = -1);
    // Wakes the instrument for a transfer: `start` sends "a"; returns once "c" has been answered.
    bool wake(const std::function<bool()>& start);
    // Waits for the reply to the command sent with the last directoryReady, directoryRefreshed or
    // transferFinished; the engine drops it in Idle, but it must be read before the next exchange.
    bool waitForLastReply();
    bool fail(const QString& message);
    // The transfer has been confirmed: timer 1 starts it, or the host's own tick does.
    void confirm(PendingAction action);

    QtSerialComponent m_port;
    ProtocolEngine m_engine;
    int m_replyTimeoutMs = 10000;
    bool m_tickAtOnce = false;
    long long m_lines = 0;
    long long m_lastMark = 0;
    int m_finished = 0;
    int m_refreshed = 0;
    bool m_directoryReady = false;
    QString m_error;
    QString m_downloadPath;
};

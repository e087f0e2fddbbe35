#pragma once

#include "DownloadRecorder.h"
#include "ExchangeSettings.h"
#include "JobDirectory.h"
#include "ReplyGate.h"
#include "SerialComponent.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSelection.h"
#include "TransferSession.h"
#include "TransferStatus.h"
#include "UploadFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

// What kind of failure a linkError is, so that a window chooses its message and icon without reading the
// text: the port (cannot open, gone, cannot take bytes), a time-out (raised by hosts, which keep the time
// limits), a file of a transfer, a request refused before anything was sent, or a transfer that failed or
// whose outcome the instrument's directory contradicts (the text is headed by what failed).
enum class LinkErrorKind { Port, TimeOut, File, Refused, Transfer };

// The request/reply engine that talks to the instrument.
//
// The instrument answers every command with one line ended by the end mark. The engine sends one command,
// waits for one complete reply line and lets the line choose the next command by `mode` and `step`; apart
// from directory entries and downloaded records the content of a reply is not examined. One event drives
// it: the serial component's communication event (handleCommEvent). A confirmed transfer starts at once, as
// soon as the line is free (ReplyGate); nothing polls.
//
// Hosts (the manager window, the command-line tool, tests) give it a serial component and their
// TransferSession (settings, selection and transfer control), set the point kind from their selection,
// start exchanges with connectInstrument() and begin...(), confirm them with the host methods
// (confirmDownload, confirmUpload, confirmErase, cancelConnection) and listen to the session's signals
// (progress, finished, directoryChanged) and the engine's own below. Only the engine writes TransferControl.
// Slots that open modal windows should be connected queued: a reply that arrives while a slot runs waits
// until the engine has finished the line.
//
// A line longer than the 512-byte buffer keeps its first 512 bytes; the rest up to the end mark is dropped.
//
// The engine keeps track of a reply still owed to its last command. A new exchange (download, upload,
// erase) and a confirmed transfer wait for that reply, so a late reply (the one to the final "?" of a
// reading) can never be taken for the first reply of the next exchange. A reply that does not come within
// the owed-reply limit counts as lost (ReplyGate). Its watchdogs: a transfer whose reply does not come within
// setTransferReplyLimit fails, and a stop whose replies do not come ends without them.
class ProtocolEngine : public QObject, public TransferHost {
    Q_OBJECT
public:
    static constexpr int uploadPause = 10; // ms, before and after each uploaded record
    static constexpr qsizetype rxCapacity = 512;
    static constexpr int owedReplyLimit = ReplyGate::defaultLimit; // ms
    static constexpr int transferReplyLimit = 10000;               // ms

    // The engine becomes the session's host for as long as it lives.
    ProtocolEngine(SerialComponent& comm, TransferSession& session, QObject* parent = nullptr);
    ~ProtocolEngine() override;

    // The state of a freshly opened manager window: ReadDirectory, step 0, empty line buffer, data type GSI.
    void reset();

    // Opens the port of ExchangeSettings and sends "a"; the reply starts the first directory reading, always
    // from its first step. Only in ReadDirectory. False when nothing was sent (wrong mode, the port refused
    // to open: linkError).
    bool connectInstrument();
    // Sends "a" and waits in Idle for confirmDownload(); the download then fetches the job list and point
    // kind of TransferSelection / selectedPointKind. The download window offers the type GSI first.
    void beginDownload();
    // Tests the file TransferSelection.pcPath; when accepted sends "a" and waits for confirmUpload(). Only in
    // Idle (otherwise Ignored). Refused: the host shows "Please Sellect Right File!". The file is the one
    // tested here.
    UploadFileCheck beginUpload(FirstLineTest test);

    // ---- host methods: the user's answers. See TransferHost.
    void confirmDownload(const QString& folder, const QString& fileName, DataType type) override;
    void confirmUpload(int jobNumber, const QString& newName = {}) override;
    // The user agreed to erase the coordinates of job list jobNumber: sends "a", erases them, then reads the
    // directory again. Not in ReadDirectory; refused (linkError) without a job list 1..17.
    bool confirmErase(int jobNumber);
    void cancelConnection() override;
    // The user stops the transfer. A download stops asking for records at once and keeps what it received
    // in its partial file (transferNotice says so); returns the kept file's path. An upload sends the
    // end-of-data byte once the reply owed to the record in flight has come, so the instrument closes the job
    // list with what it has; the directory is then read again and transferNotice tells how many records were
    // sent. A confirmed transfer that has not begun is dropped. An erase cannot be stopped once sent. The
    // engine then waits in Idle and drops replies until the next exchange.
    QString cancelTransfer() override;
    // The host's time limit passed: the transfer ends at once, with linkError (Transfer) headed by what
    // failed, its counts and `reason`. Returns the kept file's path, or an empty string.
    QString failTransfer(const QString& reason);
    // The window that asked the user to confirm a download or upload has closed (confirmed or not): a link
    // lost from now on is no longer that exchange's failure.
    void endConfirmation() { m_begun = TransferKind::None; }
    // What runs: a confirmed transfer, a download or upload until its end (an upload until the directory has
    // been read again), an erase until the directory has been read again.
    TransferStatus transferStatus() const override;

    void handleCommEvent();
    // The text followed by the end mark, one output. False (and the link is given up) when the port fails.
    bool sendCommand(QByteArrayView text);

    EngineMode mode() const { return m_mode; }
    int step() const { return m_step; }
    int rxLength() const { return int(m_rxLength); }
    int chunkLength() const { return m_chunkLength; }
    // Hosts and tests may shorten the time after which an owed reply counts as lost (owedReplyLimit).
    void setOwedReplyLimit(int ms) { m_gate.setLimit(ms); }
    // A transfer whose reply does not come within this limit fails (linkError Transfer, "No reply ...");
    // 0: never (a host that keeps its own limit). Tests shorten it.
    void setTransferReplyLimit(int ms) { m_transferReplyLimit = ms; }
    // Whether the reply to the last command has not arrived yet (and is not yet counted as lost).
    bool replyOwed() const { return m_gate.owed(); }
    // Whether a new exchange waits for an owed reply before it sends its first command.
    bool startWaiting() const { return m_gate.startWaiting(); }
    // The engine waits in Idle for the user to confirm a transfer: "a" and "c" have been answered.
    bool awaitingConfirmation() const {
        return m_mode == EngineMode::Idle && m_step == 1 && !replyOwed() && !startWaiting();
    }
    const DownloadOutcome& lastDownload() const { return m_download.outcome(); }
    // Whether an upload pause is running (replies wait in the component until it ends).
    bool pausing() const { return m_pause != Pause::None; }

    // The connection has sent "a" and no reply has come yet (the wait window counts its ticks meanwhile).
    bool awaitingWakeReply() const override { return m_awaitingWake; }

    // Point kind chosen in the instrument tree.
    PointKind selectedPointKind() const override { return m_selectedPointKind; }
    void setSelectedPointKind(PointKind kind) { m_selectedPointKind = kind; }

    // The job tables as the last directory reading left them.
    const JobDirectory& directory() const { return m_directory; }

signals:
    // The first directory reading has ended: job tables and TransferControl.jobLabels are filled. Once per
    // engine (until reset()): a reading after a given-up link and a new connection reports
    // directoryRefreshed instead, so the job tree is built once.
    void directoryReady();
    // A later reading has ended: relabel the job lists from directory().
    void directoryRefreshed();
    // StartUploadNewJob: the job list's label (jobLabels) carries its new name, before the instrument
    // answers.
    void jobListRenamed(int jobNumber);
    // A download has created its file; label is the file name shown in the PC tree.
    void downloadFileCreated(const QString& path, const QString& label);
    // A complete reply line has been dispatched.
    void lineHandled();
    // A communication event has been handled: refresh the controls.
    void commEventHandled();
    // Something failed: the port, a file, or a command that cannot be sent. The text is for the user.
    void linkError(LinkErrorKind kind, const QString& message);
    // How a transfer went that is worth a word but is no failure: the user stopped it, or a download's
    // record count differs from the directory's. The text is for the user.
    void transferNotice(const QString& message);

private:
    enum class Pause { None, BeforeRecord, AfterRecord, BeforeEnd };

    void receiveChunk(QByteArrayView chunk);
    void dispatch(QByteArrayView line);
    void stepReadDirectory(QByteArrayView line);
    void stepIdle();
    void stepReceiveCoordinates(QByteArrayView line);
    void stepReceiveObservations(QByteArrayView line);
    void stepRefreshDirectory(QByteArrayView line);
    void stepSendCoordinates(QByteArrayView line);
    void stepEraseCoordinates();
    void stopUpload();
    void stopUnanswered();
    // The upload ended before its records: the directory is read again and the outcome reported.
    void readAgainAfterUpload(QByteArrayView line);
    void reportOutcome();
    void endTransferState();

    void finishReading();
    void startDownloadFile(bool observations);
    void storeRecord(QByteArrayView line);
    TransferOutcome finishDownload();
    void failDownload(const QString& message);
    // Why a coordinate download whose records do not match the directory's count fails.
    QString countMismatch() const;
    QString keepReceived();
    static QString withKeptFile(const QString& message, const QString& kept);
    void endPause();
    void finishUpload();
    void refuseTransfer(const QString& message);
    void abandonTransfer();
    void giveUpLink(const QString& message);
    // Runs `start` now, or once the owed reply has come (or counts as lost); meanwhile replies are dropped.
    void startWhenLineIsFree(std::function<void()> start);
    // Runs the first command of a confirmed transfer once the line is free, behind a wake-up under way.
    void startConfirmed(std::function<void()> start);
    void startDownload();
    void startUpload(bool newJob);
    void announceFinished(TransferOutcome outcome);
    void announceProgress();

    SerialComponent& m_comm;
    TransferSession& m_session;
    ExchangeSettings& m_settings;
    TransferSelection& m_selection;
    TransferControl& m_control;

    EngineMode m_mode = EngineMode::ReadDirectory;
    int m_step = 0;
    std::array<char, rxCapacity> m_rxBuffer{};
    qsizetype m_rxLength = 0;
    int m_chunkLength = 0;
    bool m_busy = false;
    PointKind m_selectedPointKind = PointKind::Fixed;
    JobDirectory m_directory;
    bool m_directoryBuilt = false;
    bool m_awaitingWake = false;

    ReplyGate m_gate;

    // What a transfer needs, taken when it begins: a later change of the selection does not touch it.
    TransferSelection m_transfer;
    DataType m_downloadType = DataType::Gsi;
    int m_uploadSlot = 0;

    DownloadRecorder m_download;
    long long m_recordCount = 0; // the directory's count; -1: up to the end-of-data reply

    UploadFileReader m_uploadFile;
    QByteArray m_pendingRecord;
    QTimer m_pauseTimer;
    Pause m_pause = Pause::None;

    // The transfer under way, from its first command until its end (an upload and an erase until the
    // directory has been read again); the exchange begun and waiting for the user's confirmation.
    TransferKind m_running = TransferKind::None;
    TransferKind m_begun = TransferKind::None;
    TransferKind m_confirmed = TransferKind::None; // confirmed, its first command waiting for the line
    bool m_finishAnnounced = false;                // the session heard finished() for this transfer
    long long m_total = -1;
    bool m_stopRequested = false;
    QTimer m_stopWatch;  // a stop whose replies do not come ends without them
    QTimer m_replyWatch; // a transfer whose reply does not come fails
    int m_transferReplyLimit = transferReplyLimit;
    QString m_failure;            // why an upload or erase failed, told once the directory has been read
    long long m_earlierCount = 0; // the target job list's count before the upload
    bool m_newList = false;       // the upload names the job list first
    bool m_surplusCheck = false;  // the reply to the "?" after the last announced record tells if more exist
    std::function<void()> m_afterReading; // an exchange begun while the directory was being read again
};

#include "ProtocolEngine.h"

#include "CodePage.h"
#include "DirectoryReading.h"
#include "DownloadName.h"
#include "JobName.h"
#include "LinkCommand.h"
#include "TransferTexts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace {

constexpr char endOfData = '\x1a';

// The count text read as a decimal integer the way atoi does; no digits count as 0.
long long countOf(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), INT_MAX);
    return negative ? -value : value;
}

// The instrument answers a command it refuses with an error line.
bool isRefusal(QByteArrayView line) {
    return line.startsWith("ERR");
}

} // namespace

ProtocolEngine::ProtocolEngine(SerialComponent& comm, TransferSession& session, QObject* parent)
    : QObject(parent)
    , m_comm(comm)
    , m_session(session)
    , m_settings(session.settings)
    , m_selection(session.selection)
    , m_control(session.control) {
    m_session.attach(this);
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    m_pauseTimer.setInterval(uploadPause);
    connect(&m_pauseTimer, &QTimer::timeout, this, &ProtocolEngine::endPause);
    m_stopWatch.setSingleShot(true);
    connect(&m_stopWatch, &QTimer::timeout, this, &ProtocolEngine::stopUnanswered);
    m_replyWatch.setSingleShot(true);
    connect(&m_replyWatch, &QTimer::timeout, this, [this] {
        failTransfer(tr("No reply from the instrument within %1 s.").arg(m_transferReplyLimit / 1000.0));
    });
    connect(&m_comm, &SerialComponent::comm, this, &ProtocolEngine::handleCommEvent);
    connect(&m_comm, &SerialComponent::failed, this, &ProtocolEngine::giveUpLink);
}

ProtocolEngine::~ProtocolEngine() {
    m_session.detach(this);
}

void ProtocolEngine::reset() {
    m_mode = EngineMode::ReadDirectory;
    m_step = 0;
    m_rxLength = 0;
    m_directoryBuilt = false;
    m_gate.clear();
    m_confirmed = TransferKind::None;
    m_awaitingWake = false;
    endTransferState();
    m_afterReading = nullptr;
    // The download window offers GSI first; the progress window of an upload shows that type too.
    m_control.dataType = DataType::Gsi;
}

void ProtocolEngine::startWhenLineIsFree(std::function<void()> start) {
    // The directory read after an upload or an erase is finished first: the next transfer starts from it.
    if (m_mode == EngineMode::RefreshDirectory || m_mode == EngineMode::EraseCoordinates) {
        m_afterReading = std::move(start);
        return;
    }
    if (m_gate.startWhenFree(std::move(start)))
        return;
    // Until the owed reply comes, replies are dropped: the one owed belongs to the exchange before.
    m_mode = EngineMode::Idle;
    m_step = -1;
}

// ---- starting exchanges

bool ProtocolEngine::connectInstrument() {
    if (m_mode != EngineMode::ReadDirectory)
        return false;
    if (m_comm.portOpen())
        m_comm.setPortOpen(false);
    m_comm.setCommPort(m_settings.portNumber);
    m_comm.setInputMode(1);
    m_comm.setInBufferSize(2048);
    m_comm.setOutBufferSize(2048);
    const QString lineSettings = lineSettingsText(m_settings.baudIndex);
    if (!lineSettings.isEmpty() && !m_comm.setSettings(lineSettings)) {
        emit linkError(LinkErrorKind::Port, m_comm.errorString());
        return false;
    }
    if (m_comm.portOpen()) {
        emit linkError(LinkErrorKind::Port, QStringLiteral("Open Port Fail!"));
    } else {
        if (!m_comm.setPortOpen(true)) {
            emit linkError(LinkErrorKind::Port, m_comm.errorString());
            return false;
        }
        m_comm.setRThreshold(1);
        m_comm.setInputLen(0);
        m_comm.input();
        // What the port held is gone: no reply is owed any more.
        m_gate.clear();
    }
    // Every connection reads the directory from its beginning: a reading left half-way by a cancelled
    // wait or a silent instrument would otherwise take the reply to "a" for a directory entry.
    m_step = directoryreading::wakeReply;
    m_rxLength = 0;
    m_awaitingWake = true;
    return sendCommand("a");
}

void ProtocolEngine::beginDownload() {
    m_control.dataType = DataType::Gsi;
    abandonTransfer();
    m_begun = TransferKind::Download;
    startWhenLineIsFree([this] {
        m_mode = EngineMode::Idle;
        m_step = 0;
        sendCommand("a");
    });
}

UploadFileCheck ProtocolEngine::beginUpload(FirstLineTest test) {
    if (m_mode != EngineMode::Idle)
        return UploadFileCheck::Ignored;
    const UploadFileCheck check = checkUploadFile(m_selection.pcPath, test);
    if (check != UploadFileCheck::Accepted)
        return check;
    abandonTransfer();
    m_transfer.pcPath = m_selection.pcPath;
    m_begun = TransferKind::Upload;
    startWhenLineIsFree([this] {
        m_mode = EngineMode::Idle;
        m_step = 0;
        sendCommand("a");
    });
    return check;
}

// ---- host methods

void ProtocolEngine::confirmDownload(const QString& folder, const QString& fileName, DataType type) {
    m_selection.pcPath = folder;
    m_selection.jobName = fileName;
    m_control.dataType = type;
    m_control.recordsDone = 0;
    m_finishAnnounced = false;
    m_confirmed = TransferKind::Download;
    // A count of 0 or a text that is not a number gives the progress no total.
    const std::optional<long long> count = recordCountOf(m_selection.pointCount);
    m_total = count && *count > 0 ? *count : -1;
    startConfirmed([this] { startDownload(); });
}

void ProtocolEngine::confirmUpload(int jobNumber, const QString& newName) {
    m_control.targetSlot = jobNumber - 1;
    m_control.recordsDone = 0;
    m_finishAnnounced = false;
    m_confirmed = TransferKind::Upload;
    m_total = surveyUploadFile(m_transfer.pcPath).records;
    m_newList = !newName.isEmpty();
    // The name labels the job list at once, before the instrument has answered.
    if (m_newList && isJobNumber(jobNumber))
        m_control.jobLabels[size_t(jobNumber - 1)].name = newName;
    startConfirmed([this, named = m_newList] { startUpload(named); });
}

void ProtocolEngine::startConfirmed(std::function<void()> start) {
    // The first command of a confirmed transfer follows the instrument's answer to the command before it.
    // A user quicker than the instrument confirms while the wake-up ("a", then "c") is still under way, or
    // before it has begun (behind a directory reading): the start then waits behind it.
    if (m_afterReading) {
        m_afterReading = [this, first = std::move(m_afterReading), start = std::move(start)]() mutable {
            first();
            startConfirmed(std::move(start));
        };
        return;
    }
    if (std::function<void()> first = m_gate.takeWaitingStart()) {
        m_gate.startWhenFree([this, first = std::move(first), start = std::move(start)]() mutable {
            first();
            startConfirmed(std::move(start));
        });
        return;
    }
    m_gate.startWhenFree(std::move(start));
}

void ProtocolEngine::startDownload() {
    m_confirmed = TransferKind::None;
    m_transfer = m_selection;
    m_downloadType = m_control.dataType;
    m_begun = TransferKind::None;
    // A point kind that is neither (never set by a host) starts nothing.
    if (m_selectedPointKind != PointKind::Fixed && m_selectedPointKind != PointKind::Measurement)
        return;
    m_running = TransferKind::Download;
    m_mode = m_selectedPointKind == PointKind::Fixed ? EngineMode::ReceiveCoordinates
                                                     : EngineMode::ReceiveObservations;
    m_step = 0;
    sendCommand("FORM/SET/0");
}

void ProtocolEngine::startUpload(bool newJob) {
    m_confirmed = TransferKind::None;
    const int slot = m_control.targetSlot;
    if (slot < 0 || slot >= jobListCount) {
        refuseTransfer(tr("No job list was chosen for the upload."));
        return;
    }
    QByteArray name;
    if (newJob) {
        // A name that would break the naming command, or that the instrument refuses, is not sent.
        const QString& typed = m_control.jobLabels[size_t(slot)].name;
        if (const JobNameCheck check = checkJobName(typed); check != JobNameCheck::Accepted) {
            refuseTransfer(jobNameMessage(check, typed));
            return;
        }
        name = CodePage::oem().encode(typed);
        emit jobListRenamed(slot + 1);
        m_transfer.jobName = typed;
    }
    m_uploadSlot = slot;
    m_transfer.jobNumber = slot + 1;
    m_earlierCount = countOf(m_directory.fixPointCounts[size_t(slot)]);
    m_begun = TransferKind::None;
    m_running = TransferKind::Upload;
    m_mode = EngineMode::SendCoordinates;
    if (newJob) {
        m_step = 0;
        sendCommand("JOB/SET/" + name + '/' + formatJobNumber(slot + 1));
    } else {
        m_step = 1;
        sendCommand("FORM/SET/0");
    }
}

void ProtocolEngine::announceFinished(TransferOutcome outcome) {
    m_finishAnnounced = true;
    emit m_session.finished(outcome);
}

void ProtocolEngine::announceProgress() {
    emit m_session.progress(m_control.recordsDone, m_total);
}

void ProtocolEngine::cancelConnection() {
    // Nothing more is asked of the instrument: the port closes now, and the next connection reads the
    // directory from its beginning.
    m_awaitingWake = false;
    m_gate.clear();
    m_comm.setPortOpen(false);
    if (m_mode == EngineMode::ReadDirectory) {
        m_step = directoryreading::wakeReply;
        m_rxLength = 0;
    }
}

bool ProtocolEngine::confirmErase(int jobNumber) {
    if (m_mode == EngineMode::ReadDirectory)
        return false;
    if (!isJobNumber(jobNumber)) {
        emit linkError(LinkErrorKind::Refused, tr("Choose a job list to erase first."));
        return false;
    }
    abandonTransfer();
    endTransferState();
    m_transfer.jobNumber = jobNumber;
    m_running = TransferKind::Erase;
    m_total = -1;
    startWhenLineIsFree([this] {
        m_mode = EngineMode::EraseCoordinates;
        m_step = 0;
        sendCommand("a");
    });
    return true;
}

QString ProtocolEngine::cancelTransfer() {
    if (m_confirmed != TransferKind::None) {
        // Confirmed, not begun: nothing of it was asked of the instrument.
        m_confirmed = TransferKind::None;
        m_gate.dropWaitingStart();
        m_afterReading = nullptr;
        endTransferState();
        if (m_mode != EngineMode::ReadDirectory) {
            m_mode = EngineMode::Idle;
            m_step = -1;
        }
        announceFinished(TransferOutcome::Stopped);
        return {};
    }
    if (m_running == TransferKind::Upload) {
        stopUpload();
        return {};
    }
    if (m_running == TransferKind::Erase)
        return {}; // sent: it cannot be stopped
    const bool downloading = m_running == TransferKind::Download || m_download.isActive();
    const long long received = m_download.outcome().recordsReceived;
    const QString kept = keepReceived();
    abandonTransfer();
    if (m_mode != EngineMode::ReadDirectory) {
        // The reply to the "?" in flight arrives in Idle and is dropped.
        m_mode = EngineMode::Idle;
        m_step = -1;
    }
    const long long total = m_total;
    endTransferState();
    if (downloading) {
        emit transferNotice(transfertexts::downloadStopped(received, total, kept));
        announceFinished(TransferOutcome::Stopped);
    }
    return kept;
}

QString ProtocolEngine::failTransfer(const QString& reason) {
    const TransferStatus status = transferStatus();
    const long long received = m_download.outcome().recordsReceived;
    const QString kept = keepReceived();
    abandonTransfer();
    if (m_confirmed != TransferKind::None) {
        m_confirmed = TransferKind::None;
        m_gate.dropWaitingStart();
        m_afterReading = nullptr;
    }
    if (m_mode != EngineMode::ReadDirectory) {
        m_mode = EngineMode::Idle;
        m_step = -1;
    }
    endTransferState();
    if (!status.running())
        return kept;
    QString text;
    switch (status.kind) {
    case TransferKind::Download:
        text = transfertexts::downloadFailed(received, status.total, kept, reason);
        break;
    case TransferKind::Upload:
        text = transfertexts::uploadFailed(status.done, status.total, status.jobNumber, reason);
        break;
    default:
        text = transfertexts::eraseFailed(status.jobNumber, reason);
        break;
    }
    emit linkError(LinkErrorKind::Transfer, text);
    announceFinished(TransferOutcome::Failed);
    return kept;
}

TransferStatus ProtocolEngine::transferStatus() const {
    TransferStatus status;
    switch (m_confirmed) {
    case TransferKind::Download:
        status.kind = TransferKind::Download;
        status.jobNumber = m_selection.jobNumber;
        status.total = m_total;
        return status;
    case TransferKind::Upload:
        status.kind = TransferKind::Upload;
        status.jobNumber = m_control.targetSlot + 1;
        status.total = m_total;
        return status;
    default:
        break;
    }
    status.kind = m_running;
    status.jobNumber = m_running == TransferKind::Upload ? m_uploadSlot + 1 : m_transfer.jobNumber;
    status.done = m_running == TransferKind::Erase ? 0 : m_control.recordsDone;
    status.total = m_total;
    status.stopping = m_stopRequested;
    return status;
}

void ProtocolEngine::endTransferState() {
    m_running = TransferKind::None;
    m_begun = TransferKind::None;
    m_stopRequested = false;
    m_stopWatch.stop();
    m_replyWatch.stop();
    m_failure.clear();
}

bool ProtocolEngine::sendCommand(QByteArrayView text) {
    if (m_comm.output(encodeCommand(text, m_settings.endMarkIndex))) {
        m_gate.commandSent();
        if (m_running != TransferKind::None && m_transferReplyLimit > 0)
            m_replyWatch.start(m_transferReplyLimit);
        return true;
    }
    giveUpLink(m_comm.errorString());
    return false;
}

// ---- events

void ProtocolEngine::handleCommEvent() {
    // While a line is being handled or an upload pause runs, new bytes wait in the component; they are
    // fetched as one chunk afterwards, as they would be by a handler that blocks.
    if (m_busy || m_pause != Pause::None)
        return;
    m_busy = true;
    bool more = true;
    while (more) {
        bool received = false;
        if (m_comm.commEvent() == SerialComponent::EventReceive) {
            m_chunkLength = m_comm.inBufferCount();
            if (m_chunkLength >= 1) {
                const QByteArray chunk = m_comm.input();
                m_chunkLength = int(std::min<qsizetype>(m_chunkLength, chunk.size()));
                received = m_chunkLength >= 1;
                if (received)
                    receiveChunk(QByteArrayView(chunk).first(m_chunkLength));
            }
        }
        emit commEventHandled();
        more = received && m_pause == Pause::None && m_comm.portOpen() && m_comm.inBufferCount() > 0;
    }
    m_busy = false;
}

void ProtocolEngine::receiveChunk(QByteArrayView chunk) {
    const qsizetype copied = std::min(chunk.size(), rxCapacity - m_rxLength);
    std::memcpy(m_rxBuffer.data() + m_rxLength, chunk.data(), size_t(copied));
    m_rxLength += copied;
    // Only the last byte of a chunk ends a line: an end mark inside a chunk does not.
    if (chunk.back() != m_settings.endMarkChar)
        return;
    m_gate.replyReceived();
    m_replyWatch.stop();
    // A stop under way waits for replies; each one that comes gives the next its time again.
    if (m_stopWatch.isActive())
        m_stopWatch.start();
    dispatch(QByteArrayView(m_rxBuffer.data(), m_rxLength));
    m_rxLength = 0;
    emit lineHandled();
    m_gate.runWaitingStartIfFree();
}

// ---- dispatch by mode and step

void ProtocolEngine::dispatch(QByteArrayView line) {
    if (m_surplusCheck) {
        // The reply to the "?" after the last announced record: the end-of-data byte, or a record more.
        m_surplusCheck = false;
        if (line.front() != endOfData) {
            m_download.noteMoreRecords();
            if (const std::optional<long long> announced = m_download.outcome().announced)
                emit transferNotice(transfertexts::downloadLonger(*announced));
        }
    }
    switch (m_mode) {
    case EngineMode::ReadDirectory:
        stepReadDirectory(line);
        break;
    case EngineMode::Idle:
        stepIdle();
        break;
    case EngineMode::ReceiveCoordinates:
        stepReceiveCoordinates(line);
        break;
    case EngineMode::RefreshDirectory:
        stepRefreshDirectory(line);
        break;
    case EngineMode::SendCoordinates:
        stepSendCoordinates(line);
        break;
    case EngineMode::ReceiveObservations:
        stepReceiveObservations(line);
        break;
    case EngineMode::EraseCoordinates:
        stepEraseCoordinates();
        break;
    }
}

void ProtocolEngine::stepReadDirectory(QByteArrayView line) {
    namespace reading = directoryreading;
    const int step = m_step;
    if (step == reading::wakeReply)
        m_awaitingWake = false;
    if (step >= reading::wakeReply && step < reading::firstEntry) {
        m_step = step + 1;
        sendCommand(reading::headCommands[size_t(step)]);
    } else if (step >= reading::firstEntry && step <= reading::lastEntry) {
        m_directory.store(reading::jobListOf(step), parseJobEntry(line));
        m_step = step + 1;
        sendCommand("?");
    } else if (step >= reading::firstTail && step < reading::lastStep) {
        m_step = step + 1;
        sendCommand(reading::tailCommands[size_t(step - reading::firstTail)]);
    } else if (step == reading::lastStep) {
        finishReading();
    }
}

void ProtocolEngine::finishReading() {
    m_step = directoryreading::done;
    for (int k = 1; k <= jobListCount; ++k)
        m_control.jobLabels[size_t(k - 1)] = {jobLabelPrefix(k), m_directory.jobNames[size_t(k - 1)]};
    m_mode = EngineMode::Idle;
    if (!sendCommand("?"))
        return;
    // After a given-up link the first reading runs again; the tree exists already and is relabelled.
    if (m_directoryBuilt) {
        emit directoryRefreshed();
    } else {
        m_directoryBuilt = true;
        emit directoryReady();
    }
    emit m_session.directoryChanged();
}

void ProtocolEngine::stepIdle() {
    if (m_step != 0)
        return;
    m_step = 1;
    sendCommand("c");
}

void ProtocolEngine::stepRefreshDirectory(QByteArrayView line) {
    if (m_step == 0) {
        // The reply to the erase command.
        if (m_running == TransferKind::Erase && isRefusal(line) && m_failure.isEmpty())
            m_failure = transfertexts::eraseRefused(m_transfer.jobNumber);
        m_step = 1;
        sendCommand("JOB/CONF/LIST");
        return;
    }
    if (m_step < 1 || m_step > jobListCount)
        return;
    m_directory.store(m_step, parseJobEntry(line));
    if (m_step < jobListCount) {
        ++m_step;
        sendCommand("?");
        return;
    }
    m_mode = EngineMode::Idle;
    if (!sendCommand("?"))
        return;
    emit directoryRefreshed();
    emit m_session.directoryChanged();
    reportOutcome();
    if (m_afterReading)
        startWhenLineIsFree(std::exchange(m_afterReading, nullptr));
}

void ProtocolEngine::reportOutcome() {
    const TransferKind kind = m_running;
    if (kind != TransferKind::Upload && kind != TransferKind::Erase)
        return;
    const int k = m_transfer.jobNumber;
    const QString failure = m_failure;
    const bool stopped = m_stopRequested;
    const long long total = m_total;
    endTransferState();
    if (!isJobNumber(k))
        return;
    // What the instrument now holds, by the directory just read.
    const long long holds = countOf(m_directory.fixPointCounts[size_t(k - 1)]);
    if (kind == TransferKind::Erase) {
        if (!failure.isEmpty())
            emit linkError(LinkErrorKind::Transfer, transfertexts::eraseFailed(k, failure));
        else if (holds != 0)
            emit linkError(LinkErrorKind::Transfer, transfertexts::eraseNotTaken(k, holds));
        return;
    }
    const long long sent = m_control.recordsDone;
    const long long expected = (m_newList ? 0 : m_earlierCount) + sent;
    if (!failure.isEmpty()) {
        emit linkError(LinkErrorKind::Transfer, transfertexts::uploadFailed(sent, total, k, failure));
    } else if (holds != expected) {
        const QString notTaken = transfertexts::uploadNotTaken(k, holds, expected);
        emit linkError(LinkErrorKind::Transfer,
                       stopped ? transfertexts::uploadStopped(sent, total, k) + u'\n' + notTaken : notTaken);
    } else if (stopped) {
        emit transferNotice(transfertexts::uploadStopped(sent, total, k));
    }
}

void ProtocolEngine::stepEraseCoordinates() {
    if (m_step == 0) {
        m_step = 1;
        sendCommand("c");
        return;
    }
    if (m_step != 1)
        return;
    const QByteArray n = formatJobNumber(m_transfer.jobNumber);
    if (n.isEmpty()) {
        m_mode = EngineMode::Idle;
        endTransferState();
        emit linkError(LinkErrorKind::Refused, tr("Choose a job list to erase first."));
        return;
    }
    m_mode = EngineMode::RefreshDirectory;
    m_step = 0;
    sendCommand("JOB/ERASE/COORDS/" + n);
}

// ---- downloads

void ProtocolEngine::startDownloadFile(bool observations) {
    const QByteArray n = formatJobNumber(m_transfer.jobNumber);
    if (n.isEmpty()) {
        failDownload(tr("No job list was chosen for the download."));
        return;
    }
    const DataType type = observations ? DataType::Gsi : m_downloadType;
    const QString extension = downloadExtension(type);
    const QString name = safeFileName(m_transfer.jobName);
    const QString path = m_transfer.pcPath + name + extension;
    const QString part =
        m_transfer.pcPath +
        partialFileName(name, observations ? PointKind::Measurement : PointKind::Fixed, extension);
    using Form = DownloadRecorder::RecordForm;
    const Form form = extension.isEmpty()      ? Form::Nothing
                      : type == DataType::Cass ? Form::Cass
                                               : Form::AsReceived;
    // Measurements end with the instrument's end-of-data reply. So does a coordinate download whose count is
    // 0 or not a number: whatever arrives before that reply was not announced, and the download fails.
    const std::optional<long long> announced =
        observations ? std::nullopt : recordCountOf(m_transfer.pointCount);
    m_recordCount = announced && *announced > 0 ? *announced : -1;
    if (!m_download.create(path, part, form, announced)) {
        failDownload(m_download.errorString());
        return;
    }
    emit downloadFileCreated(path, extension.isEmpty() ? QString() : name + extension);
    m_step = 1;
    sendCommand((observations ? "JOB/RCV/OBSERV/" : "JOB/RCV/COORDS/") + n);
}

void ProtocolEngine::storeRecord(QByteArrayView line) {
    m_control.recordsDone = m_step - 1;
    if (!m_download.writeRecord(line, m_settings.endMarkIndex)) {
        failDownload(m_download.errorString());
        return;
    }
    announceProgress();
}

QString ProtocolEngine::withKeptFile(const QString& message, const QString& kept) {
    return kept.isEmpty() ? message : tr("%1. What was received is kept in %2.").arg(message, kept);
}

QString ProtocolEngine::keepReceived() {
    return m_download.keep();
}

TransferOutcome ProtocolEngine::finishDownload() {
    m_mode = EngineMode::Idle;
    const long long total = m_total;
    endTransferState();
    if (m_download.finish())
        return TransferOutcome::Completed;
    const QString why = m_download.errorString();
    const long long received = m_download.outcome().recordsReceived;
    const QString kept = keepReceived();
    emit linkError(LinkErrorKind::File, transfertexts::downloadFailed(received, total, kept, why));
    return TransferOutcome::Failed;
}

void ProtocolEngine::failDownload(const QString& message) {
    const long long received = m_download.outcome().recordsReceived;
    const QString kept = keepReceived();
    m_mode = EngineMode::Idle;
    const long long total = m_total;
    endTransferState();
    emit linkError(LinkErrorKind::File, transfertexts::downloadFailed(received, total, kept, message));
    announceFinished(TransferOutcome::Failed);
}

QString ProtocolEngine::countMismatch() const {
    const DownloadOutcome& outcome = m_download.outcome();
    QString reason =
        outcome.announced
            ? transfertexts::downloadShorter(*outcome.announced, outcome.recordsReceived)
            : transfertexts::downloadCountNotANumber(m_transfer.pointCount, outcome.recordsReceived);
    if (m_download.targetExists())
        reason += u'\n' + transfertexts::earlierFileKept(outcome.path);
    return reason;
}

void ProtocolEngine::stepReceiveCoordinates(QByteArrayView line) {
    if (m_step == 0) {
        startDownloadFile(false);
        return;
    }
    const bool bounded = m_recordCount > 0;
    if (m_step < 1 || (bounded && m_step > m_recordCount + 1))
        return;
    if (m_step >= 2) {
        // The instrument answers a "?" beyond its last record with the end-of-data byte; that reply is not a
        // record. Before the announced count, or after records that a count of 0 or a count that is not a
        // number did not announce, the list is not what the directory said: the download fails, an earlier
        // file stays as it was, and what came stays in the partial file. A count of 0 answered by the
        // end-of-data byte at once is an empty list.
        if (line.front() == endOfData) {
            ++m_step;
            if (bounded || m_download.outcome().recordsReceived > 0) {
                failDownload(countMismatch());
                return;
            }
            announceFinished(finishDownload());
            return;
        }
        storeRecord(line);
        if (m_mode != EngineMode::ReceiveCoordinates)
            return;
    }
    const bool last = bounded && m_step >= m_recordCount + 1;
    TransferOutcome outcome = TransferOutcome::Completed;
    if (last) {
        outcome = finishDownload();
        m_surplusCheck = m_download.outcome().complete;
    }
    ++m_step;
    // One more "?" follows the last record; its reply arrives in Idle and is dropped.
    const bool sent = sendCommand("?");
    if (last && sent)
        announceFinished(outcome);
}

void ProtocolEngine::stepReceiveObservations(QByteArrayView line) {
    if (m_step == 0) {
        startDownloadFile(true);
        return;
    }
    if (m_step == 1) {
        m_step = 2;
        sendCommand("?");
        return;
    }
    if (m_step < 2)
        return;
    // The instrument ends the list with a line that starts with the byte 1A.
    if (line.front() == endOfData) {
        const TransferOutcome outcome = finishDownload();
        ++m_step;
        announceFinished(outcome);
        return;
    }
    storeRecord(line);
    if (m_mode != EngineMode::ReceiveObservations)
        return;
    ++m_step;
    sendCommand("?");
}

// ---- upload

void ProtocolEngine::stepSendCoordinates(QByteArrayView line) {
    if (m_step == 0) {
        // The reply to the naming command.
        if (isRefusal(line)) {
            m_failure = transfertexts::nameRefused(m_transfer.jobName);
            readAgainAfterUpload(line);
            return;
        }
        if (m_stopRequested) {
            readAgainAfterUpload(line);
            return;
        }
        m_step = 1;
        sendCommand("FORM/SET/0");
        return;
    }
    if (m_step == 1) {
        if (m_stopRequested) {
            readAgainAfterUpload(line);
            return;
        }
        const QByteArray n = formatJobNumber(m_uploadSlot + 1);
        if (n.isEmpty()) {
            endTransferState();
            refuseTransfer(tr("No job list was chosen for the upload."));
            m_mode = EngineMode::Idle;
            return;
        }
        // A file that does not open gives no line: the next reply ends the upload.
        m_uploadFile.open(m_transfer.pcPath);
        m_step = 2;
        sendCommand("JOB/SND/COORD/" + n);
        return;
    }
    if (m_step < 2)
        return;
    if (isRefusal(line)) {
        if (m_step == 2) {
            // The job list does not take records: nothing was sent, nothing is to be ended.
            m_failure = transfertexts::jobListRefused(m_uploadSlot + 1);
            readAgainAfterUpload(line);
            return;
        }
        m_failure = transfertexts::recordRefused(m_step - 2);
        finishUpload();
        return;
    }
    if (m_step >= 3) {
        // The instrument has taken record step - 2: the count says what it holds, never a record in flight.
        m_control.recordsDone = m_step - 2;
        announceProgress();
    }
    if (m_stopRequested) {
        finishUpload();
        return;
    }
    QByteArray record;
    if (!m_uploadFile.nextLine(record)) {
        finishUpload();
        return;
    }
    // The instrument needs a pause before and after each record; the replies wait meanwhile.
    m_pendingRecord = uploadRecord(record);
    m_pause = m_pendingRecord.isEmpty() ? Pause::BeforeEnd : Pause::BeforeRecord;
    m_pauseTimer.start();
}

void ProtocolEngine::readAgainAfterUpload(QByteArrayView line) {
    m_uploadFile.close();
    m_mode = EngineMode::RefreshDirectory;
    m_step = 0;
    const TransferOutcome outcome = m_stopRequested ? TransferOutcome::Stopped : TransferOutcome::Failed;
    stepRefreshDirectory(line);
    announceFinished(outcome);
}

void ProtocolEngine::stopUpload() {
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    m_stopWatch.start(std::max(1, m_gate.limit()));
    if (m_mode != EngineMode::SendCoordinates)
        return; // the job list is being closed, or the directory read, already
    if (m_pause == Pause::BeforeRecord || m_pause == Pause::BeforeEnd) {
        // The reply to the last record has come: the line is free for the end of data.
        m_pauseTimer.stop();
        m_pause = Pause::None;
        finishUpload();
    }
    // Otherwise a reply is owed (the record in flight, or a command); the upload ends when it comes.
}

void ProtocolEngine::stopUnanswered() {
    // The instrument did not answer while the stop was under way: the upload ends without it.
    if (m_running != TransferKind::Upload)
        return;
    const TransferStatus status = transferStatus();
    m_pauseTimer.stop();
    m_pause = Pause::None;
    m_uploadFile.close();
    m_mode = EngineMode::Idle;
    m_step = -1;
    endTransferState();
    const bool ended = m_finishAnnounced;
    emit linkError(LinkErrorKind::Transfer,
                   transfertexts::uploadFailed(status.done, status.total, status.jobNumber,
                                               transfertexts::noStopReply()));
    if (!ended)
        announceFinished(TransferOutcome::Failed);
}

void ProtocolEngine::endPause() {
    const Pause pause = m_pause;
    m_pause = Pause::None;
    switch (pause) {
    case Pause::BeforeRecord:
        ++m_step;
        m_pause = Pause::AfterRecord;
        m_pauseTimer.start();
        sendCommand(m_pendingRecord);
        return;
    case Pause::BeforeEnd:
        finishUpload();
        break;
    case Pause::AfterRecord:
    case Pause::None:
        break;
    }
    if (m_pause == Pause::None && m_comm.portOpen() && m_comm.inBufferCount() > 0)
        handleCommEvent();
}

void ProtocolEngine::finishUpload() {
    m_uploadFile.close();
    m_mode = EngineMode::RefreshDirectory;
    m_step = 0;
    const TransferOutcome outcome = m_stopRequested       ? TransferOutcome::Stopped
                                    : m_failure.isEmpty() ? TransferOutcome::Completed
                                                          : TransferOutcome::Failed;
    if (sendCommand(QByteArrayView(&endOfData, 1)))
        announceFinished(outcome);
}

// ---- giving up

void ProtocolEngine::refuseTransfer(const QString& message) {
    m_confirmed = TransferKind::None;
    emit linkError(LinkErrorKind::Refused, message);
    announceFinished(TransferOutcome::Failed);
}

void ProtocolEngine::abandonTransfer() {
    // A new exchange takes the engine away from an unfinished one: keep what was received, release the files.
    m_pauseTimer.stop();
    m_pause = Pause::None;
    keepReceived();
    m_uploadFile.close();
}

void ProtocolEngine::giveUpLink(const QString& message) {
    const TransferStatus status = transferStatus();
    const TransferKind begun = m_begun;
    const long long received = m_download.outcome().recordsReceived;
    const bool transferRunning =
        m_mode == EngineMode::ReceiveCoordinates || m_mode == EngineMode::ReceiveObservations ||
        m_mode == EngineMode::SendCoordinates || m_download.isActive() || status.running();
    const QString kept = keepReceived();
    abandonTransfer();
    // A confirmed transfer waiting for the line must not start on the next connection (the gate forgets it);
    // the wait window keeps its own time limit.
    m_gate.clear();
    m_confirmed = TransferKind::None;
    if (m_comm.portOpen())
        m_comm.setPortOpen(false);
    m_mode = EngineMode::ReadDirectory;
    m_step = 0;
    m_rxLength = 0;
    m_afterReading = nullptr;
    endTransferState();
    // A fault during a transfer is headed by what failed, with its counts; a window waiting for the user's
    // confirmation ends with it.
    switch (status.kind) {
    case TransferKind::Download:
        emit linkError(LinkErrorKind::Transfer,
                       transfertexts::downloadFailed(received, status.total, kept, message));
        break;
    case TransferKind::Upload:
        emit linkError(LinkErrorKind::Transfer,
                       transfertexts::uploadFailed(status.done, status.total, status.jobNumber, message));
        break;
    case TransferKind::Erase:
        emit linkError(LinkErrorKind::Transfer, transfertexts::eraseFailed(status.jobNumber, message));
        break;
    case TransferKind::None:
        if (begun != TransferKind::None)
            emit linkError(LinkErrorKind::Transfer, transfertexts::failedBeforeStart(begun, message));
        else
            emit linkError(LinkErrorKind::Port, withKeptFile(message, kept));
        break;
    }
    if (transferRunning)
        announceFinished(TransferOutcome::Failed);
}

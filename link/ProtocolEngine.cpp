#include "ProtocolEngine.h"

#include "CassLine.h"
#include "CodePage.h"
#include "JobName.h"
#include "LinkCommand.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr char endOfData = '\x1a';

// Commands of the first directory reading that only move the sequence on; null where a step does more.
constexpr std::array<const char*, 32> readDirectoryCommands = {
    "c",
    "CONF/182",
    "CONF/136",
    "CONF/137",
    "GET//WI13",
    "CODE/CONF/LIST",
    "?",
    "JOB/CONF/LIST",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "FORM/CONF/LIST",
    "?",
    "?",
    "HAL/CONF/LIST",
    "?",
    "VAL/CONF/LIST",
    nullptr,
};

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

} // namespace

ProtocolEngine::ProtocolEngine(SerialComponent& comm, ExchangeSettings& settings,
                               TransferSelection& selection, TransferControl& control, QObject* parent)
    : QObject(parent)
    , m_comm(comm)
    , m_settings(settings)
    , m_selection(selection)
    , m_control(control) {
    m_linkTimer.setInterval(linkTimerInterval);
    connect(&m_linkTimer, &QTimer::timeout, this, [this] { handleLinkTimer(linkTimerId); });
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    m_pauseTimer.setInterval(uploadPause);
    connect(&m_pauseTimer, &QTimer::timeout, this, &ProtocolEngine::endPause);
    m_owedTimer.setSingleShot(true);
    connect(&m_owedTimer, &QTimer::timeout, this, &ProtocolEngine::runDeferredStart);
    connect(&m_comm, &SerialComponent::comm, this, &ProtocolEngine::handleCommEvent);
    connect(&m_comm, &SerialComponent::failed, this, &ProtocolEngine::giveUpLink);
}

ProtocolEngine::ProtocolEngine(SerialComponent& comm, QObject* parent)
    : ProtocolEngine(comm, exchangeSettings(), transferSelection(), transferControl(), parent) {}

ProtocolEngine::~ProtocolEngine() = default;

void ProtocolEngine::reset() {
    m_mode = EngineMode::ReadDirectory;
    m_step = 0;
    m_rxLength = 0;
    m_directoryBuilt = false;
    m_replyOwed = false;
    m_deferredStart = nullptr;
    m_owedTimer.stop();
}

bool ProtocolEngine::replyOwed() const {
    return m_replyOwed && m_owedSince.isValid() && m_owedSince.elapsed() < owedReplyLimit;
}

void ProtocolEngine::startWhenLineIsFree(std::function<void()> start) {
    if (!replyOwed()) {
        m_deferredStart = nullptr;
        m_owedTimer.stop();
        start();
        return;
    }
    // Until the owed reply comes, replies are dropped: the one owed belongs to the exchange before.
    m_mode = EngineMode::Idle;
    m_step = -1;
    m_deferredStart = std::move(start);
    m_owedTimer.start(int(std::max<qint64>(1, owedReplyLimit - m_owedSince.elapsed())));
}

void ProtocolEngine::runDeferredStart() {
    m_owedTimer.stop();
    if (!m_deferredStart)
        return;
    m_replyOwed = false; // came, or counts as lost
    const std::function<void()> start = std::move(m_deferredStart);
    m_deferredStart = nullptr;
    start();
}

QString ProtocolEngine::downloadExtension(DataType type) {
    switch (type) {
    case DataType::Gsi:
        return QStringLiteral(".gsi");
    case DataType::Idex:
        return QStringLiteral(".idex");
    case DataType::Cass:
        return QStringLiteral(".dat");
    }
    return {};
}

QString ProtocolEngine::safeFileName(const QString& jobName) {
    QString name = jobName;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    if (!name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; }))
        name.fill(u'_');
    return name;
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
        m_replyOwed = false;
        m_deferredStart = nullptr;
        m_owedTimer.stop();
    }
    m_control.pendingAction = PendingAction::AwaitWakeReply;
    startLinkTimer();
    return sendCommand("a");
}

void ProtocolEngine::beginDownload() {
    abandonTransfer();
    startWhenLineIsFree([this] {
        m_mode = EngineMode::Idle;
        m_step = 0;
        startLinkTimer();
        sendCommand("a");
    });
}

UploadFileCheck ProtocolEngine::beginUpload(QByteArrayView gsi8Test) {
    if (m_mode != EngineMode::Idle)
        return UploadFileCheck::Ignored;
    const UploadFileCheck check = checkUploadFile(m_selection.pcPath, gsi8Test);
    if (check != UploadFileCheck::Accepted)
        return check;
    abandonTransfer();
    m_transfer.pcPath = m_selection.pcPath;
    startWhenLineIsFree([this] {
        m_mode = EngineMode::Idle;
        m_step = 0;
        startLinkTimer();
        sendCommand("a");
    });
    return check;
}

bool ProtocolEngine::beginErase() {
    if (m_mode == EngineMode::ReadDirectory)
        return false;
    if (!isJobNumber(m_selection.jobNumber)) {
        emit linkError(LinkErrorKind::Refused, tr("Choose a job list to erase first."));
        return false;
    }
    abandonTransfer();
    m_transfer.jobNumber = m_selection.jobNumber;
    startWhenLineIsFree([this] {
        m_mode = EngineMode::EraseCoordinates;
        m_step = 0;
        sendCommand("a");
    });
    return true;
}

QString ProtocolEngine::cancelTransfer() {
    const bool running = m_mode == EngineMode::ReceiveCoordinates ||
                         m_mode == EngineMode::ReceiveObservations || m_mode == EngineMode::SendCoordinates ||
                         m_downloadFile.isActive();
    const QString kept = keepReceived();
    abandonTransfer();
    m_control.pendingAction = PendingAction::None;
    stopLinkTimer();
    if (m_mode != EngineMode::ReadDirectory) {
        m_mode = EngineMode::Idle;
        m_step = -1;
    }
    if (running) {
        m_control.transferDone = 1;
        emit transferFinished();
    }
    return kept;
}

bool ProtocolEngine::sendCommand(QByteArrayView text) {
    if (m_comm.output(encodeCommand(text, m_settings.endMarkIndex))) {
        m_replyOwed = true;
        m_owedSince.start();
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
    m_replyOwed = false;
    dispatch(QByteArrayView(m_rxBuffer.data(), m_rxLength));
    m_rxLength = 0;
    emit lineHandled();
    if (m_deferredStart && !m_replyOwed)
        runDeferredStart();
}

void ProtocolEngine::handleLinkTimer(int id) {
    if (id != linkTimerId)
        return;
    // A transfer starts only once the instrument has answered the command before it.
    const bool lineBusy = replyOwed() || startWaiting();
    switch (m_control.pendingAction) {
    case PendingAction::StartDownload:
        if (lineBusy)
            break;
        m_control.pendingAction = PendingAction::None;
        m_transfer = m_selection;
        m_downloadType = m_control.dataType;
        if (m_selectedPointKind == 0 || m_selectedPointKind == 1) {
            stopLinkTimer();
            m_mode =
                m_selectedPointKind == 0 ? EngineMode::ReceiveCoordinates : EngineMode::ReceiveObservations;
            m_step = 0;
            sendCommand("FORM/SET/0");
        }
        break;
    case PendingAction::StartUploadNewJob: {
        if (lineBusy)
            break;
        const int slot = m_control.targetSlot;
        if (slot < 0 || slot >= jobListCount) {
            refuseTransfer(tr("No job list was chosen for the upload."));
            break;
        }
        // A name that would break the naming command, or that the instrument refuses, is not sent.
        const QString& typed = m_control.jobLabels[size_t(slot)].name;
        if (const JobNameCheck check = checkJobName(typed); check != JobNameCheck::Accepted) {
            refuseTransfer(jobNameMessage(check, typed));
            break;
        }
        const QByteArray name = CodePage::oem().encode(typed);
        emit jobListRenamed(slot + 1);
        m_uploadSlot = slot;
        m_control.pendingAction = PendingAction::None;
        m_mode = EngineMode::SendCoordinates;
        m_step = 0;
        stopLinkTimer();
        sendCommand("JOB/SET/" + name + '/' + formatJobNumber(slot + 1));
        break;
    }
    case PendingAction::StartUpload:
        if (lineBusy)
            break;
        if (m_control.targetSlot < 0 || m_control.targetSlot >= jobListCount) {
            refuseTransfer(tr("No job list was chosen for the upload."));
            break;
        }
        m_uploadSlot = m_control.targetSlot;
        m_control.pendingAction = PendingAction::None;
        m_mode = EngineMode::SendCoordinates;
        m_step = 1;
        stopLinkTimer();
        sendCommand("FORM/SET/0");
        break;
    case PendingAction::ClosePort:
        m_control.pendingAction = PendingAction::None;
        m_comm.setPortOpen(false);
        stopLinkTimer();
        break;
    case PendingAction::None:
    case PendingAction::AwaitWakeReply:
        break;
    }
}

// ---- dispatch by mode and step

void ProtocolEngine::dispatch(QByteArrayView line) {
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
        stepSendCoordinates();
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
    const int step = m_step;
    if (step < 0 || step > 31)
        return;
    if (step == 0)
        m_control.pendingAction = PendingAction::None;
    if (step >= 8 && step <= 24) {
        m_directory.store(step - 7, parseJobEntry(line));
        m_step = step + 1;
        sendCommand("?");
        return;
    }
    if (step == 31) {
        m_step = 32;
        m_control.directoryReady = 32;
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
        return;
    }
    m_step = step + 1;
    sendCommand(readDirectoryCommands[size_t(step)]);
}

void ProtocolEngine::stepIdle() {
    if (m_step != 0)
        return;
    m_step = 1;
    sendCommand("c");
}

void ProtocolEngine::stepRefreshDirectory(QByteArrayView line) {
    if (m_step == 0) {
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
    if (sendCommand("?"))
        emit directoryRefreshed();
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
    m_recordForm = extension.isEmpty()      ? RecordForm::Nothing
                   : type == DataType::Cass ? RecordForm::Cass
                                            : RecordForm::AsReceived;
    // A count that cannot be right (negative) leaves the end to the instrument's end-of-data reply.
    m_recordCount = observations ? -1 : std::max(-1LL, countOf(m_transfer.pointCount));
    m_outcome = DownloadOutcome();
    m_outcome.path = path;
    if (!observations)
        m_outcome.announced = countOf(m_transfer.pointCount);

    if (!m_downloadFile.create(path)) {
        failDownload(m_downloadFile.errorString());
        return;
    }
    emit downloadFileCreated(path, extension.isEmpty() ? QString() : name + extension);
    m_step = 1;
    sendCommand((observations ? "JOB/RCV/OBSERV/" : "JOB/RCV/COORDS/") + n);
}

bool ProtocolEngine::writeRecord(QByteArrayView line) {
    switch (m_recordForm) {
    case RecordForm::AsReceived: {
        // The reply with its end mark replaced by CR LF; a one-byte reply becomes a lone LF.
        if (line.size() < 2)
            return m_downloadFile.write("\n");
        QByteArrayView data = line;
        if (m_settings.endMarkIndex == 1) {
            if (data.endsWith('\r'))
                data.chop(1);
        } else if (data.endsWith("\r\n")) {
            data.chop(2);
        } else if (data.endsWith('\n')) {
            data.chop(1);
        }
        if (!m_downloadFile.write(data) || !m_downloadFile.write("\r\n"))
            return false;
        ++m_outcome.recordsWritten;
        return true;
    }
    case RecordForm::Cass: {
        const QByteArray cass = convertToCass(line);
        if (cass.isEmpty())
            return true;
        if (!m_downloadFile.write(cass))
            return false;
        ++m_outcome.recordsWritten;
        return true;
    }
    case RecordForm::Nothing:
        break;
    }
    return true;
}

void ProtocolEngine::storeRecord(QByteArrayView line) {
    ++m_outcome.recordsReceived;
    m_control.recordsDone = m_step - 1;
    if (!writeRecord(line))
        failDownload(m_downloadFile.errorString());
}

QString ProtocolEngine::withKeptFile(const QString& message, const QString& kept) {
    return kept.isEmpty() ? message : tr("%1. What was received is kept in %2.").arg(message, kept);
}

QString ProtocolEngine::keepReceived() {
    if (!m_downloadFile.isActive())
        return {};
    m_outcome.keptPath = m_downloadFile.abandon();
    return m_outcome.keptPath;
}

void ProtocolEngine::finishDownload() {
    m_control.transferDone = 1;
    m_mode = EngineMode::Idle;
    if (m_downloadFile.commit()) {
        m_outcome.complete = true;
        return;
    }
    const QString why = m_downloadFile.errorString();
    const QString kept = keepReceived();
    emit linkError(LinkErrorKind::File, withKeptFile(why, kept));
}

void ProtocolEngine::failDownload(const QString& message) {
    const QString kept = keepReceived();
    m_control.transferDone = 1;
    m_mode = EngineMode::Idle;
    emit linkError(LinkErrorKind::File, withKeptFile(message, kept));
    emit transferFinished();
}

void ProtocolEngine::stepReceiveCoordinates(QByteArrayView line) {
    if (m_step == 0) {
        startDownloadFile(false);
        return;
    }
    const bool bounded = m_recordCount >= 0;
    if (m_step < 1 || (bounded && m_step > m_recordCount + 1))
        return;
    if (m_step >= 2) {
        // The instrument answers a "?" beyond its last record with the end-of-data byte: the list is shorter
        // than the directory said. That reply is not a record.
        if (line.front() == endOfData) {
            finishDownload();
            ++m_step;
            emit transferFinished();
            return;
        }
        storeRecord(line);
        if (m_mode != EngineMode::ReceiveCoordinates)
            return;
    }
    const bool last = bounded && m_step >= m_recordCount + 1;
    if (last)
        finishDownload();
    ++m_step;
    // One more "?" follows the last record; its reply arrives in Idle and is dropped.
    const bool sent = sendCommand("?");
    if (last && sent)
        emit transferFinished();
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
        finishDownload();
        ++m_step;
        emit transferFinished();
        return;
    }
    storeRecord(line);
    if (m_mode != EngineMode::ReceiveObservations)
        return;
    ++m_step;
    sendCommand("?");
}

// ---- upload

void ProtocolEngine::stepSendCoordinates() {
    if (m_step == 0) {
        m_step = 1;
        sendCommand("FORM/SET/0");
        return;
    }
    if (m_step == 1) {
        const QByteArray n = formatJobNumber(m_uploadSlot + 1);
        if (n.isEmpty()) {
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
    QByteArray line;
    if (!m_uploadFile.nextLine(line)) {
        finishUpload();
        return;
    }
    // The instrument needs a pause before and after each record; the replies wait meanwhile.
    m_pendingRecord = uploadRecord(line);
    m_pause = m_pendingRecord.isEmpty() ? Pause::BeforeEnd : Pause::BeforeRecord;
    m_pauseTimer.start();
}

void ProtocolEngine::endPause() {
    const Pause pause = m_pause;
    m_pause = Pause::None;
    switch (pause) {
    case Pause::BeforeRecord:
        m_control.recordsDone = m_step - 1;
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
    m_control.transferDone = 1;
    m_mode = EngineMode::RefreshDirectory;
    m_step = 0;
    if (sendCommand(QByteArrayView(&endOfData, 1)))
        emit transferFinished();
}

// ---- giving up

void ProtocolEngine::refuseTransfer(const QString& message) {
    m_control.pendingAction = PendingAction::None;
    stopLinkTimer();
    m_control.transferDone = 1;
    emit linkError(LinkErrorKind::Refused, message);
    emit transferFinished();
}

void ProtocolEngine::abandonTransfer() {
    // A new exchange takes the engine away from an unfinished one: keep what was received, release the files.
    m_pauseTimer.stop();
    m_pause = Pause::None;
    keepReceived();
    m_uploadFile.close();
}

void ProtocolEngine::giveUpLink(const QString& message) {
    const bool transferRunning = m_mode == EngineMode::ReceiveCoordinates ||
                                 m_mode == EngineMode::ReceiveObservations ||
                                 m_mode == EngineMode::SendCoordinates || m_downloadFile.isActive();
    const QString kept = keepReceived();
    abandonTransfer();
    m_replyOwed = false;
    m_deferredStart = nullptr;
    m_owedTimer.stop();
    if (m_comm.portOpen())
        m_comm.setPortOpen(false);
    stopLinkTimer();
    // A pending transfer must not start on the next connection; the wait window keeps its own time limit.
    if (m_control.pendingAction != PendingAction::AwaitWakeReply)
        m_control.pendingAction = PendingAction::None;
    m_mode = EngineMode::ReadDirectory;
    m_step = 0;
    m_rxLength = 0;
    if (transferRunning)
        m_control.transferDone = 1;
    emit linkError(LinkErrorKind::Port, withKeptFile(message, kept));
    if (transferRunning)
        emit transferFinished();
}

#include "ProtocolEngine.h"

#include "CassLine.h"
#include "CodePage.h"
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

QString extensionOf(DataType type) {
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
        emit linkError(m_comm.errorString());
        return false;
    }
    if (m_comm.portOpen()) {
        emit linkError(QStringLiteral("Open Port Fail!"));
    } else {
        if (!m_comm.setPortOpen(true)) {
            emit linkError(m_comm.errorString());
            return false;
        }
        m_comm.setRThreshold(1);
        m_comm.setInputLen(0);
        m_comm.input();
    }
    m_control.pendingAction = PendingAction::AwaitWakeReply;
    startLinkTimer();
    return sendCommand("a");
}

void ProtocolEngine::beginDownload() {
    abandonTransfer();
    m_mode = EngineMode::Idle;
    m_step = 0;
    startLinkTimer();
    sendCommand("a");
}

UploadFileCheck ProtocolEngine::beginUpload(QByteArrayView gsi8Test) {
    if (m_mode != EngineMode::Idle)
        return UploadFileCheck::Ignored;
    const UploadFileCheck check = checkUploadFile(m_selection.pcPath, gsi8Test);
    if (check != UploadFileCheck::Accepted)
        return check;
    m_step = 0;
    startLinkTimer();
    sendCommand("a");
    return check;
}

bool ProtocolEngine::beginErase() {
    if (m_mode == EngineMode::ReadDirectory)
        return false;
    if (!isJobNumber(m_selection.jobNumber)) {
        emit linkError(tr("Choose a job list to erase first."));
        return false;
    }
    abandonTransfer();
    m_mode = EngineMode::EraseCoordinates;
    m_step = 0;
    return sendCommand("a");
}

bool ProtocolEngine::sendCommand(QByteArrayView text) {
    if (m_comm.output(encodeCommand(text, m_settings.endMarkIndex)))
        return true;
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
    dispatch(QByteArrayView(m_rxBuffer.data(), m_rxLength));
    m_rxLength = 0;
    emit lineHandled();
}

void ProtocolEngine::handleLinkTimer(int id) {
    if (id != linkTimerId)
        return;
    switch (m_control.pendingAction) {
    case PendingAction::StartDownload:
        m_control.pendingAction = PendingAction::None;
        if (m_selectedPointKind == 0 || m_selectedPointKind == 1) {
            stopLinkTimer();
            m_mode =
                m_selectedPointKind == 0 ? EngineMode::ReceiveCoordinates : EngineMode::ReceiveObservations;
            m_step = 0;
            sendCommand("FORM/SET/0");
        }
        break;
    case PendingAction::StartUploadNewJob: {
        const int slot = m_control.targetSlot;
        if (slot < 0 || slot >= jobListCount) {
            refuseTransfer(tr("No job list was chosen for the upload."));
            break;
        }
        const QByteArray name = CodePage::oem().encode(m_control.jobLabels[size_t(slot)].name);
        if (name.size() > maxJobNameBytes) {
            refuseTransfer(
                tr("The job name is too long: the instrument takes at most %1 bytes.").arg(maxJobNameBytes));
            break;
        }
        emit jobListRenamed(slot + 1);
        m_control.pendingAction = PendingAction::None;
        m_mode = EngineMode::SendCoordinates;
        m_step = 0;
        stopLinkTimer();
        sendCommand("JOB/SET/" + name + '/' + formatJobNumber(slot + 1));
        break;
    }
    case PendingAction::StartUpload:
        if (m_control.targetSlot < 0 || m_control.targetSlot >= jobListCount) {
            refuseTransfer(tr("No job list was chosen for the upload."));
            break;
        }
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
        if (sendCommand("?"))
            emit directoryReady();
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
    const QByteArray n = formatJobNumber(m_selection.jobNumber);
    if (n.isEmpty()) {
        m_mode = EngineMode::Idle;
        emit linkError(tr("Choose a job list to erase first."));
        return;
    }
    m_mode = EngineMode::RefreshDirectory;
    m_step = 0;
    sendCommand("JOB/ERASE/COORDS/" + n);
}

// ---- downloads

void ProtocolEngine::startDownloadFile(bool observations) {
    const QByteArray n = formatJobNumber(m_selection.jobNumber);
    if (n.isEmpty()) {
        failDownload(tr("No job list was chosen for the download."));
        return;
    }
    // What the file gets is fixed when it is created; a later change of the selection does not touch it.
    const DataType type = observations ? DataType::Gsi : m_control.dataType;
    const QString extension = extensionOf(type);
    const QString name = safeFileName(m_selection.jobName);
    const QString path = m_selection.pcPath + name + extension;
    m_recordForm = extension.isEmpty()      ? RecordForm::Nothing
                   : type == DataType::Cass ? RecordForm::Cass
                                            : RecordForm::AsReceived;
    m_recordCount = observations ? 0 : countOf(m_selection.pointCount);

    if (m_downloadFile.isOpen())
        m_downloadFile.close();
    m_downloadFile.setFileName(path);
    if (!m_downloadFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failDownload(tr("Cannot create the file %1: %2").arg(path, m_downloadFile.errorString()));
        return;
    }
    emit downloadFileCreated(path, extension.isEmpty() ? QString() : name + extension);
    m_step = 1;
    sendCommand((observations ? "JOB/RCV/OBSERV/" : "JOB/RCV/COORDS/") + n);
}

bool ProtocolEngine::writeRecord(QByteArrayView line) {
    switch (m_recordForm) {
    case RecordForm::AsReceived:
        // The reply with its last two bytes replaced by CR LF; a one-byte reply becomes a lone LF.
        if (line.size() < 2)
            return m_downloadFile.write("\n", 1) == 1;
        return m_downloadFile.write(line.data(), line.size() - 2) == line.size() - 2 &&
               m_downloadFile.write("\r\n", 2) == 2;
    case RecordForm::Cass: {
        const QByteArray cass = convertToCass(line);
        return cass.isEmpty() || m_downloadFile.write(cass) == cass.size();
    }
    case RecordForm::Nothing:
        break;
    }
    return true;
}

void ProtocolEngine::finishDownload() {
    const bool written = m_downloadFile.flush();
    const QString path = m_downloadFile.fileName();
    const QString why = m_downloadFile.errorString();
    m_downloadFile.close();
    m_control.transferDone = 1;
    m_mode = EngineMode::Idle;
    if (!written)
        emit linkError(tr("Cannot write the file %1: %2").arg(path, why));
}

void ProtocolEngine::failDownload(const QString& message) {
    if (m_downloadFile.isOpen())
        m_downloadFile.close();
    m_control.transferDone = 1;
    m_mode = EngineMode::Idle;
    emit linkError(message);
    emit transferFinished();
}

void ProtocolEngine::stepReceiveCoordinates(QByteArrayView line) {
    if (m_step == 0) {
        startDownloadFile(false);
        return;
    }
    if (m_step < 1 || m_step > m_recordCount + 1)
        return;
    if (m_step >= 2) {
        if (!writeRecord(line)) {
            failDownload(tr("Cannot write the file %1: %2")
                             .arg(m_downloadFile.fileName(), m_downloadFile.errorString()));
            return;
        }
        m_control.recordsDone = m_step - 1;
    }
    const bool last = m_step >= m_recordCount + 1;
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
    if (!writeRecord(line)) {
        failDownload(
            tr("Cannot write the file %1: %2").arg(m_downloadFile.fileName(), m_downloadFile.errorString()));
        return;
    }
    m_control.recordsDone = m_step - 1;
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
        const QByteArray n = formatJobNumber(m_control.targetSlot + 1);
        if (n.isEmpty()) {
            refuseTransfer(tr("No job list was chosen for the upload."));
            m_mode = EngineMode::Idle;
            return;
        }
        // A file that does not open gives no line: the next reply ends the upload.
        m_uploadFile.open(m_selection.pcPath);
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
    emit linkError(message);
    emit transferFinished();
}

void ProtocolEngine::abandonTransfer() {
    // A new exchange takes the engine away from an unfinished one: keep what was received, release the files.
    m_pauseTimer.stop();
    m_pause = Pause::None;
    if (m_downloadFile.isOpen())
        m_downloadFile.close();
    m_uploadFile.close();
}

void ProtocolEngine::giveUpLink(const QString& message) {
    const bool transferRunning = m_mode == EngineMode::ReceiveCoordinates ||
                                 m_mode == EngineMode::ReceiveObservations ||
                                 m_mode == EngineMode::SendCoordinates || m_downloadFile.isOpen();
    abandonTransfer();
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
    emit linkError(message);
    if (transferRunning)
        emit transferFinished();
}

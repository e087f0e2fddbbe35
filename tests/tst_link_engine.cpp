// The protocol engine against a scripted serial component: framing, every mode's steps, timer actions and
// what happens when files, ports or inputs misbehave.

#include "DownloadName.h"
#include "FakeSerialComponent.h"
#include "ProtocolEngine.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>

using testfiles::fileContents;
using testfiles::writeFile;

namespace {

QByteArray gsi16(QByteArray name, QByteArray e, QByteArray n, QByteArray h) {
    return "*110001+" + name.rightJustified(16, '0') + " 81..10+" + e.rightJustified(16, '0') + " 82..10+" +
           n.rightJustified(16, '0') + " 83..10+" + h.rightJustified(16, '0') + ' ';
}

QByteArray gsi8(QByteArray name, QByteArray e, QByteArray n, QByteArray h) {
    return "110001+" + name.rightJustified(8, '0') + " 81..10+" + e.rightJustified(8, '0') + " 82..10+" +
           n.rightJustified(8, '0') + " 83..10+" + h.rightJustified(8, '0') + ' ';
}

QByteArrayList commands(std::initializer_list<QByteArray> texts, const QByteArray& endMark = "\r\n") {
    QByteArrayList list;
    for (const QByteArray& text : texts)
        list.append(text + endMark);
    return list;
}

const QByteArrayList firstReadingHead = {"c",         "CONF/182",       "CONF/136", "CONF/137",
                                         "GET//WI13", "CODE/CONF/LIST", "?",        "JOB/CONF/LIST"};

// Lowers the largest file this process may write, for as long as it lives.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

// One engine on a session of its own, a fake port and a scratch folder.
struct Link {
    FakeSerialComponent port;
    TransferSession session;
    ExchangeSettings& settings = session.settings;
    TransferSelection& selection = session.selection;
    TransferControl& control = session.control;
    ProtocolEngine engine{port, session};
    QTemporaryDir dir;
    int finishedCount = 0; // finished() heard since the last confirmation

    explicit Link(int endMarkIndex = 0) {
        QObject::connect(&session, &TransferSession::finished, [this] { ++finishedCount; });
        settings.portNumber = 3;
        settings.setEndMark(endMarkIndex);
        selection.pcPath = dir.path() + '/';
    }
    QByteArray endMark() const { return settings.endMarkIndex == 1 ? "\r" : "\r\n"; }
    void reply(const QByteArray& text = "OK") { port.deliver(text + endMark()); }

    // Connection and a complete first reading; job list k is named JOBk with k fixed and 2k measured points.
    void connectAndRead() {
        engine.connectInstrument();
        for (int i = 0; i < 8; ++i)
            reply();
        for (int k = 1; k <= 17; ++k)
            reply(QByteArray("JOB%1,1,%2,%3")
                      .replace("%1", QByteArray::number(k))
                      .replace("%2", QByteArray::number(k))
                      .replace("%3", QByteArray::number(2 * k)));
        for (int i = 0; i < 7; ++i)
            reply();
        reply(); // the reply to the last "?" arrives in Idle and is dropped
        port.takeWritten();
    }
    // A download start answered by the instrument, then confirmed: it starts at once.
    void startDownload(int job, int kind, DataType type, const QByteArray& count, const QString& name) {
        selection.jobNumber = job;
        selection.jobName = name;
        selection.pointCount = QString::fromLatin1(count);
        engine.setSelectedPointKind(PointKind(kind));
        engine.beginDownload();
        reply(); // to "a": the engine answers "c"
        reply(); // to "c": now the transfer may be confirmed
        finishedCount = 0;
        engine.confirmDownload(selection.pcPath, name, type);
    }
    // An upload of `file` begun, answered by the instrument ("a", "c"), confirmed into job list `job` (under
    // `newName` when given); it starts at once.
    UploadFileCheck startUpload(const QString& file, int job, const QString& newName = {},
                                FirstLineTest test = FirstLineTest::Gsi8StartsWith1) {
        selection.pcPath = file;
        const UploadFileCheck check = engine.beginUpload(test);
        reply();
        reply();
        finishedCount = 0;
        engine.confirmUpload(job, newName);
        return check;
    }
    // Answers every command of a running upload until it has ended.
    bool answerUpload() {
        for (int i = 0; i < 10 && finishedCount == 0; ++i) {
            reply();
            if (!settle())
                return false;
        }
        return finishedCount > 0;
    }
    // Waits until an upload pause has sent its record or end and is over.
    bool settle() {
        return QTest::qWaitFor([this] { return !engine.pausing(); }, 2000);
    }
};

class TestLinkEngine : public QObject {
    Q_OBJECT
private slots:
    void framing_data();
    void framing();
    void onlyReceiveEventsCount();
    void connectionSetsUpThePort();
    void connectionRefusedByThePort();
    void firstReading();
    void reconnectReadsTheDirectoryFromTheStart_data();
    void reconnectReadsTheDirectoryFromTheStart();
    void idleAnswersOnlyStepZero();
    void confirmStartsOnceTheLineIsFree_data();
    void confirmStartsOnceTheLineIsFree();
    void confirmedTransferStoppedBeforeItsStart();
    void cancelledConnectionClosesThePortAtOnce();
    void downloadCoordinates_data();
    void downloadCoordinates();
    void downloadObservations();
    void uploadNamedJob_data();
    void uploadNamedJob();
    void uploadLineRules();
    void uploadUnnamedJob();
    void uploadHoldsRepliesDuringPause();
    void uploadCountsWhatTheInstrumentTook_data();
    void uploadCountsWhatTheInstrumentTook();
    void erase_data();
    void erase();
    void jobNameCannotLeaveTheFolder_data();
    void jobNameCannotLeaveTheFolder();
    void refusesJobNumbersOutsideTheList();
    void refusesTooLongJobName();
    void downloadFileCannotBeCreated();
    void downloadFileCannotBeWritten();
    void overlongReplyStaysInBuffer();
    void cablePulledMidDownload();
    void writeFailureEndsTransfer();
    void endOfDataEndsCoordinateDownload_data();
    void endOfDataEndsCoordinateDownload();
    void downloadNeverWritesThroughOddFiles_data();
    void downloadNeverWritesThroughOddFiles();
    void cancelKeepsWhatWasReceived();
    void lateReplyDoesNotShiftTheDirectory();
    void lostReplyDoesNotBlockTheNextExchange();
    void transferWaitsForTheReplyToC();
    void transferTakesTheSelectionWhenItBegins();
};

void TestLinkEngine::framing_data() {
    QTest::addColumn<int>("endMarkIndex");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("leftOver");

    QTest::newRow("line in two chunks") << 0 << QByteArrayList{"ABC", "DEF\r\n"} << 1 << 0;
    QTest::newRow("first chunk alone") << 0 << QByteArrayList{"ABC"} << 0 << 3;
    QTest::newRow("two replies in one chunk") << 0 << QByteArrayList{"X\r\nY\r\n"} << 1 << 0;
    QTest::newRow("end mark inside a chunk") << 0 << QByteArrayList{"X\r\nY"} << 0 << 4;
    QTest::newRow("CR LF waits for LF") << 0 << QByteArrayList{"AB\r"} << 0 << 3;
    QTest::newRow("CR ends with CR") << 1 << QByteArrayList{"AB\r"} << 1 << 0;
    QTest::newRow("CR: LF does not end") << 1 << QByteArrayList{"AB\n"} << 0 << 3;
    QTest::newRow("empty chunk") << 0 << QByteArrayList{""} << 0 << 0;
    QTest::newRow("three lines") << 0 << QByteArrayList{"A\r\n", "B", "\r\n", "C\r\n"} << 3 << 0;
    QTest::newRow("overlong line, one chunk") << 0 << QByteArrayList{QByteArray(700, 'x') + "\r\n"} << 1 << 0;
    QTest::newRow("overlong line, chunks")
        << 0 << QByteArrayList{QByteArray(300, 'x'), QByteArray(300, 'y'), "\r\n"} << 1 << 0;
    QTest::newRow("overlong, unfinished")
        << 0 << QByteArrayList{QByteArray(300, 'x'), QByteArray(300, 'y')} << 0 << 512;
}

void TestLinkEngine::framing() {
    QFETCH(int, endMarkIndex);
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, lines);
    QFETCH(int, leftOver);

    Link link(endMarkIndex);
    link.port.open = true;
    QSignalSpy handled(&link.engine, &ProtocolEngine::lineHandled);
    for (const QByteArray& chunk : chunks)
        link.port.deliver(chunk);
    QCOMPARE(handled.size(), lines);
    QCOMPARE(link.engine.rxLength(), leftOver);
    // ReadDirectory: each complete line is answered with the next command, the first with "c".
    QCOMPARE(link.port.written.size(), lines);
    if (lines > 0)
        QCOMPARE(link.port.written.first(), link.endMark().prepend('c'));
}

void TestLinkEngine::onlyReceiveEventsCount() {
    Link link;
    link.port.open = true;
    link.port.buffer = "OK\r\n";
    link.port.event = 1;
    link.engine.handleCommEvent();
    QCOMPARE(link.engine.rxLength(), 0);
    QVERIFY(link.port.written.isEmpty());
}

void TestLinkEngine::connectionSetsUpThePort() {
    Link link;
    link.settings.baudIndex = 1;
    link.port.open = true;
    link.port.buffer = "stale";
    QVERIFY(link.engine.connectInstrument());
    QCOMPARE(link.port.commPort, 3);
    QCOMPARE(link.port.settings, QStringLiteral("9600,n,8,1"));
    QCOMPARE(link.port.inputMode, 1);
    QCOMPARE(link.port.inBufferSize, 2048);
    QCOMPARE(link.port.outBufferSize, 2048);
    QCOMPARE(link.port.rThreshold, 1);
    QCOMPARE(link.port.inputLen, 0);
    QVERIFY(link.port.buffer.isEmpty()); // what waited before the connection is discarded
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    QVERIFY(link.engine.awaitingWakeReply()); // the wait window counts its ticks

    link.reply();
    QVERIFY(!link.engine.awaitingWakeReply());
    QCOMPARE(link.port.takeWritten(), commands({"c"}));
}

void TestLinkEngine::connectionRefusedByThePort() {
    Link link;
    link.port.refuseOpen = true;
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    QVERIFY(!link.engine.connectInstrument());
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().at(1).toString().contains(u"Permission denied"));
    QVERIFY(link.port.written.isEmpty());
    QVERIFY(!link.engine.awaitingWakeReply());
}

void TestLinkEngine::firstReading() {
    Link link;
    QSignalSpy ready(&link.engine, &ProtocolEngine::directoryReady);
    link.engine.connectInstrument();
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    for (int i = 0; i < 8; ++i)
        link.reply("whatever the instrument says");
    QByteArrayList expected;
    for (const QByteArray& c : firstReadingHead)
        expected.append(c + "\r\n");
    QCOMPARE(link.port.takeWritten(), expected);

    link.reply("ALPHA,1,25,130");
    link.reply(",1,0,0");
    link.reply("GAMMA,,25,130");
    for (int k = 4; k <= 17; ++k)
        link.reply("J" + QByteArray::number(k) + ",1,3,4");
    QCOMPARE(link.port.takeWritten(), QByteArrayList(17, "?\r\n"));
    QCOMPARE(link.engine.step(), 25);

    for (int i = 0; i < 7; ++i)
        link.reply();
    QCOMPARE(ready.size(), 1);
    QCOMPARE(link.port.takeWritten(),
             commands({"FORM/CONF/LIST", "?", "?", "HAL/CONF/LIST", "?", "VAL/CONF/LIST", "?"}));
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QCOMPARE(link.engine.step(), 32);

    const JobDirectory& d = link.engine.directory();
    QCOMPARE(d.jobNames[0], QStringLiteral("ALPHA"));
    QCOMPARE(d.fixPointCounts[0], QStringLiteral("25"));
    QCOMPARE(d.measPointCounts[0], QStringLiteral("130"));
    QCOMPARE(d.jobNames[1], QStringLiteral("<empty>"));
    QCOMPARE(d.fixPointCounts[1], QStringLiteral("0"));
    QCOMPARE(d.fixPointCounts[2], QStringLiteral("130")); // an empty field does not count
    QCOMPARE(d.measPointCounts[2], QString());
    QCOMPARE(d.jobNames[16], QStringLiteral("J17"));
    QCOMPARE(link.control.jobLabels[0].prefix, QStringLiteral("JobList 1:"));
    QCOMPARE(link.control.jobLabels[0].name, QStringLiteral("ALPHA"));
    QCOMPARE(link.control.jobLabels[16].prefix, QStringLiteral("JobList 17:"));

    // The reply to the last "?" and any later line are dropped; a second connection is not possible.
    link.reply();
    QVERIFY(link.port.written.isEmpty());
    QVERIFY(!link.engine.connectInstrument());
}

void TestLinkEngine::reconnectReadsTheDirectoryFromTheStart_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("after a cancelled wait") << true;
    QTest::newRow("after a reading that stalled") << false;
}

void TestLinkEngine::reconnectReadsTheDirectoryFromTheStart() {
    // The first connection's reading stops half-way, at the entry of job list 5.
    QFETCH(bool, cancelled);
    Link link;
    link.engine.connectInstrument();
    for (int i = 0; i < 12; ++i)
        link.reply();
    QCOMPARE(link.engine.step(), 12);
    if (cancelled) {
        link.engine.cancelConnection();
        QVERIFY(!link.port.open);
    }
    link.port.takeWritten();

    // The user double-clicks again and the instrument answers the whole reading: the reply to "a" is the
    // wake reply, not an entry, so the wait window sees it and every job list gets its own entry.
    QSignalSpy ready(&link.engine, &ProtocolEngine::directoryReady);
    QVERIFY(link.engine.connectInstrument());
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    QVERIFY(link.engine.awaitingWakeReply());
    link.reply();
    QVERIFY(!link.engine.awaitingWakeReply());
    for (int i = 0; i < 7; ++i)
        link.reply();
    for (int k = 1; k <= 17; ++k)
        link.reply("J" + QByteArray::number(k) + ",1,3,4");
    for (int i = 0; i < 7; ++i)
        link.reply();
    QCOMPARE(ready.size(), 1);
    for (int k = 1; k <= 17; ++k) {
        QCOMPARE(link.engine.directory().jobNames[size_t(k - 1)], QStringLiteral("J%1").arg(k));
        QCOMPARE(link.control.jobLabels[size_t(k - 1)].name, QStringLiteral("J%1").arg(k));
    }
    QByteArrayList expected;
    for (const QByteArray& c : firstReadingHead)
        expected.append(c + "\r\n");
    expected += QByteArrayList(17, "?\r\n");
    expected += commands({"FORM/CONF/LIST", "?", "?", "HAL/CONF/LIST", "?", "VAL/CONF/LIST", "?"});
    QCOMPARE(link.port.takeWritten(), expected);
}

void TestLinkEngine::idleAnswersOnlyStepZero() {
    Link link;
    link.connectAndRead();
    link.engine.beginDownload();
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    link.reply();
    QCOMPARE(link.port.takeWritten(), commands({"c"}));
    for (int i = 0; i < 5; ++i)
        link.reply();
    QVERIFY(link.port.written.isEmpty());
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QCOMPARE(link.engine.step(), 1);
}

void TestLinkEngine::confirmStartsOnceTheLineIsFree_data() {
    // How many of the instrument's replies to "a" and "c" have come when the user confirms, and the whole
    // wire: the transfer's first command always follows the reply to "c", never a timer.
    QTest::addColumn<int>("repliesBefore");
    QTest::addColumn<int>("pointKind");
    QTest::addColumn<QByteArrayList>("wire");
    QTest::newRow("after a and c") << 2 << 0 << commands({"a", "c", "FORM/SET/0"});
    QTest::newRow("before the reply to c") << 1 << 0 << commands({"a", "c", "FORM/SET/0"});
    QTest::newRow("before the reply to a") << 0 << 0 << commands({"a", "c", "FORM/SET/0"});
    QTest::newRow("measurement points") << 0 << 1 << commands({"a", "c", "FORM/SET/0"});
    QTest::newRow("no point kind") << 2 << 2 << commands({"a", "c"});
}

void TestLinkEngine::confirmStartsOnceTheLineIsFree() {
    QFETCH(int, repliesBefore);
    QFETCH(int, pointKind);
    QFETCH(QByteArrayList, wire);
    Link link;
    link.connectAndRead();
    link.engine.setSelectedPointKind(PointKind(pointKind));
    link.selection.jobNumber = 3;
    link.selection.pointCount = QStringLiteral("3");
    link.engine.beginDownload();
    for (int i = 0; i < repliesBefore; ++i)
        link.reply();
    link.engine.confirmDownload(link.selection.pcPath, QStringLiteral("X"), DataType::Gsi);
    for (int i = repliesBefore; i < 2; ++i)
        link.reply();
    QCOMPARE(link.port.takeWritten(), wire);
    const EngineMode expected = pointKind == 0   ? EngineMode::ReceiveCoordinates
                                : pointKind == 1 ? EngineMode::ReceiveObservations
                                                 : EngineMode::Idle;
    QCOMPARE(link.engine.mode(), expected);
}

void TestLinkEngine::confirmedTransferStoppedBeforeItsStart() {
    // Confirmed while the instrument has not answered "a": the stop forgets the start, and the replies that
    // come are dropped.
    Link link;
    link.connectAndRead();
    link.selection.jobNumber = 3;
    link.engine.beginDownload();
    link.engine.confirmDownload(link.selection.pcPath, QStringLiteral("X"), DataType::Gsi);
    QCOMPARE(link.engine.transferStatus().kind, TransferKind::Download);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    QCOMPARE(link.engine.cancelTransfer(), QString());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).value<TransferOutcome>(), TransferOutcome::Stopped);
    QVERIFY(!link.engine.transferStatus().running());
    for (int i = 0; i < 3; ++i)
        link.reply();
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
}

void TestLinkEngine::cancelledConnectionClosesThePortAtOnce() {
    Link link;
    link.engine.connectInstrument();
    QVERIFY(link.engine.awaitingWakeReply());
    link.engine.cancelConnection();
    QVERIFY(!link.port.open);
    QVERIFY(!link.engine.awaitingWakeReply());
    QCOMPARE(link.engine.mode(), EngineMode::ReadDirectory);
    QCOMPARE(link.engine.step(), 0);
}

void TestLinkEngine::downloadCoordinates_data() {
    QTest::addColumn<int>("endMarkIndex");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    const QByteArray r1 = gsi16("P1", "1234567", "2345678", "12345");
    const QByteArray r2 = gsi16("P2", "1", "2", "3");
    const QByteArray r3 = gsi8("00000012", "01234567", "02345678", "00012345").replace(54, 1, "-");
    QTest::newRow("gsi, CR LF") << 0 << 0 << QByteArray("3") << QByteArrayList{r1, r2, r3} << "ALPHA.gsi"
                                << r1 + "\r\n" + r2 + "\r\n" + r3 + "\r\n";
    // With CR only the end mark is replaced: the blank that ends the last word stays.
    QTest::newRow("gsi, CR") << 1 << 0 << QByteArray("2") << QByteArrayList{r1, r2} << "ALPHA.gsi"
                             << r1 + "\r\n" + r2 + "\r\n";
    QTest::newRow("idex, CR") << 1 << 1 << QByteArray("1") << QByteArrayList{r3} << "ALPHA.idex"
                              << r3 + "\r\n";
    QTest::newRow("idex") << 0 << 1 << QByteArray("1") << QByteArrayList{r2} << "ALPHA.idex" << r2 + "\r\n";
    QTest::newRow("one-byte reply") << 1 << 0 << QByteArray("1") << QByteArrayList{""} << "ALPHA.gsi"
                                    << QByteArray("\n");
    QTest::newRow("cass, CR LF") << 0 << 2 << QByteArray("4")
                                 << QByteArrayList{r1, "E101 no such point", r3, gsi16("0", "0", "1", "0")}
                                 << "ALPHA.dat"
                                 << QByteArray("P1,,1234.567,2345.678,12.345\r\n"
                                               "12,,1234.567,2345.678,-12.345\r\n"
                                               ",,0.000,0.001,0.000\r\n");
    QTest::newRow("cass, CR") << 1 << 2 << QByteArray("2") << QByteArrayList{r1, r3} << "ALPHA.dat"
                              << QByteArray(
                                     "P1,,1234.567,2345.678,12.345\r\n12,,1234.567,2345.678,-12.345\r\n");
    QTest::newRow("no valid type") << 0 << 7 << QByteArray("2") << QByteArrayList{r1, r2} << "ALPHA"
                                   << QByteArray();
}

void TestLinkEngine::downloadCoordinates() {
    QFETCH(int, endMarkIndex);
    QFETCH(int, dataType);
    QFETCH(QByteArray, count);
    QFETCH(QByteArrayList, records);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    Link link(endMarkIndex);
    link.connectAndRead();
    QSignalSpy created(&link.engine, &ProtocolEngine::downloadFileCreated);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(4, 0, DataType(dataType), count, QStringLiteral("ALPHA"));
    QCOMPARE(link.engine.mode(), EngineMode::ReceiveCoordinates);

    link.reply(); // reply to "FORM/SET/0": the file is made
    const QString path = link.dir.filePath(fileName);
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first().at(0).toString(), path);
    QCOMPARE(created.first().at(1).toString(), dataType <= 2 ? fileName : QString());
    link.reply("JOB OK"); // reply to the command: not a record
    for (const QByteArray& record : records)
        link.reply(record);
    QCOMPARE(finished.size(), 1);
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(link.control.recordsDone, int(records.size()));
    QCOMPARE(link.engine.mode(), EngineMode::Idle);

    const QByteArray e = link.endMark();
    QByteArrayList expected{"a" + e, "c" + e, "FORM/SET/0" + e, "JOB/RCV/COORDS/4" + e};
    for (qsizetype i = 0; i <= records.size(); ++i)
        expected.append("?" + e); // one more after the last record
    QCOMPARE(link.port.takeWritten(), expected);
    QCOMPARE(fileContents(path), content);

    link.reply(); // the reply to the extra "?" is dropped in Idle
    QVERIFY(link.port.written.isEmpty());
    QCOMPARE(link.control.recordsDone, int(records.size()));
}

void TestLinkEngine::downloadObservations() {
    Link link;
    link.connectAndRead();
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(12, 1, DataType::Cass, "99", QStringLiteral("OBS"));
    QCOMPARE(link.engine.mode(), EngineMode::ReceiveObservations);
    link.reply();
    link.reply("JOB OK");
    QByteArray content;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray record = "110001+0000000" + QByteArray::number(i % 10) + " 21.324+12345678 ";
        link.reply(record);
        content += record + "\r\n";
    }
    link.reply("\x1a");
    QCOMPARE(finished.size(), 1);
    QCOMPARE(link.control.recordsDone, 10);
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    // Observations are always stored as received, in a .gsi file, whatever data type was chosen.
    QCOMPARE(fileContents(link.dir.filePath("OBS.gsi")), content);

    QByteArrayList expected = commands({"a", "c", "FORM/SET/0", "JOB/RCV/OBSERV/12"});
    expected += QByteArrayList(11, "?\r\n");
    QCOMPARE(link.port.takeWritten(), expected);
}

void TestLinkEngine::uploadNamedJob_data() {
    QTest::addColumn<int>("endMarkIndex");
    QTest::addColumn<int>("job");
    QTest::newRow("CR LF, job 3") << 0 << 3;
    QTest::newRow("CR, job 3") << 1 << 3;
    QTest::newRow("job 10") << 0 << 10;
    QTest::newRow("job 17") << 0 << 17;
}

void TestLinkEngine::uploadNamedJob() {
    QFETCH(int, endMarkIndex);
    QFETCH(int, job);

    Link link(endMarkIndex);
    link.connectAndRead();
    const QByteArrayList records{gsi16("P1", "1", "2", "3"), gsi16("P2", "4", "5", "6"),
                                 gsi16("P3", "7", "8", "9")};
    const QString path = link.dir.filePath("up.gsi");
    writeFile(path, records.join("\r\n") + "\r\n");

    QCOMPARE(link.startUpload(path, job), UploadFileCheck::Accepted);
    QCOMPARE(link.engine.mode(), EngineMode::SendCoordinates);

    QSignalSpy finished(&link.session, &TransferSession::finished);
    for (int i = 0; i < 10 && finished.isEmpty(); ++i) {
        link.reply();
        QVERIFY(link.settle());
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(link.control.recordsDone, 3);
    QCOMPARE(link.engine.mode(), EngineMode::RefreshDirectory);

    const QByteArray e = link.endMark();
    const QByteArrayList expected{
        "a" + e,        "c" + e,        "FORM/SET/0" + e, "JOB/SND/COORD/" + QByteArray::number(job) + e,
        records[0] + e, records[1] + e, records[2] + e,   "\x1a" + e};
    const QByteArrayList wire = link.port.takeWritten();
    QCOMPARE(wire, expected);
    QCOMPARE(wire[4].size(), endMarkIndex == 0 ? 99 : 98);

    // The reply to the end of data starts the directory reading again.
    QSignalSpy refreshed(&link.engine, &ProtocolEngine::directoryRefreshed);
    for (int k = 0; k <= 17; ++k)
        link.reply("NEW,1,5,0");
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QCOMPARE(link.engine.step(), 17);
    QCOMPARE(link.engine.directory().fixPointCounts[16], QStringLiteral("5"));
    QCOMPARE(link.control.jobLabels[16].name, QStringLiteral("JOB17")); // labels keep the first reading
}

void TestLinkEngine::uploadLineRules() {
    // Each line is tested by itself: GSI-16 short lines are padded, GSI-8 lines need the blank at 63, and
    // the first line that is no record (here an empty one) ends the upload.
    Link link;
    link.connectAndRead();
    const QByteArray shortLine = gsi16("P1", "1", "2", "3").left(80);
    const QByteArray g8 = gsi8("7", "1", "2", "3");
    const QString path = link.dir.filePath("mix.gsi");
    writeFile(path, shortLine + "\n" + g8 + "\r\n\r\n" + gsi16("P9", "1", "2", "3") + "\r\n");

    QCOMPARE(link.startUpload(path, 1, {}, FirstLineTest::Gsi8StartsWith11), UploadFileCheck::Accepted);
    QVERIFY(link.answerUpload());
    const QByteArrayList wire = link.port.takeWritten();
    QCOMPARE(wire.size(), 7);
    QCOMPARE(wire[4], shortLine + QByteArray(17, '\0') + "\r\n");
    QCOMPARE(wire[5], g8 + "\r\n");
    QCOMPARE(wire[6], QByteArray("\x1a\r\n"));
    QCOMPARE(link.control.recordsDone, 2);
}

void TestLinkEngine::uploadUnnamedJob() {
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("one.gsi");
    writeFile(path, gsi16("P1", "1", "2", "3") + "\r\n");

    QSignalSpy renamed(&link.engine, &ProtocolEngine::jobListRenamed);
    QCOMPARE(link.startUpload(path, 5, QStringLiteral("ROAD")), UploadFileCheck::Accepted);
    QCOMPARE(link.control.jobLabels[4].name, QStringLiteral("ROAD"));
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().first().toInt(), 5);
    QVERIFY(link.answerUpload());
    QCOMPARE(link.port.takeWritten(), commands({"a", "c", "JOB/SET/ROAD/5", "FORM/SET/0", "JOB/SND/COORD/5",
                                                gsi16("P1", "1", "2", "3"), "\x1a"}));
}

void TestLinkEngine::uploadHoldsRepliesDuringPause() {
    // A reply that comes while a record's pause runs is not answered before the pause is over.
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("two.gsi");
    writeFile(path, gsi16("P1", "1", "2", "3") + "\r\n" + gsi16("P2", "1", "2", "3") + "\r\n");
    link.startUpload(path, 1);
    link.reply();
    link.port.takeWritten();

    link.reply(); // reply to the upload command: the first record goes after a pause
    QVERIFY(link.engine.pausing());
    QVERIFY(link.port.written.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return link.port.written.size() == 1; }, 2000));
    QVERIFY(link.engine.pausing()); // the pause after the record
    link.reply();                   // the instrument answers at once: the line waits in the port
    QCOMPARE(link.port.written.size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return link.port.written.size() == 2; }, 2000));
    QVERIFY(link.settle());
    QCOMPARE(link.control.recordsDone, 1); // the reply to the second record is still owed
    link.reply();
    QVERIFY(link.settle());
    QCOMPARE(link.control.recordsDone, 2);
}

void TestLinkEngine::uploadCountsWhatTheInstrumentTook_data() {
    // The instrument stops answering after taking `taken` of three records; the next one is in flight.
    QTest::addColumn<int>("taken");
    QTest::newRow("none taken") << 0;
    QTest::newRow("one taken") << 1;
    QTest::newRow("two taken") << 2;
}

void TestLinkEngine::uploadCountsWhatTheInstrumentTook() {
    QFETCH(int, taken);
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("three.gsi");
    writeFile(path, gsi16("P1", "1", "2", "3") + "\r\n" + gsi16("P2", "1", "2", "3") + "\r\n" +
                        gsi16("P3", "1", "2", "3") + "\r\n");
    link.startUpload(path, 1);
    link.reply(); // to "FORM/SET/0"
    link.reply(); // to "JOB/SND/COORD/1": the first record goes
    QVERIFY(link.settle());
    for (int i = 0; i < taken; ++i) {
        link.reply();
        QVERIFY(link.settle());
    }
    // The record in flight has gone out; its reply has not come.
    const QByteArray inFlight = gsi16("P" + QByteArray::number(taken + 1), "1", "2", "3") + "\r\n";
    QCOMPARE(link.port.takeWritten().count(inFlight), 1);
    QCOMPARE(link.control.recordsDone, taken);
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    link.engine.failTransfer(QStringLiteral("No reply."));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(1).toString(),
             QStringLiteral("Upload failed: %1 of 3 records were sent to job list 1.\nNo reply.").arg(taken));
}

void TestLinkEngine::erase_data() {
    QTest::addColumn<int>("job");
    QTest::newRow("job 6") << 6;
    QTest::newRow("job 12") << 12;
}

void TestLinkEngine::erase() {
    QFETCH(int, job);
    Link link;
    // Not before the first reading.
    link.selection.jobNumber = job;
    QVERIFY(!link.engine.confirmErase(link.selection.jobNumber));
    link.connectAndRead();
    QVERIFY(link.engine.confirmErase(link.selection.jobNumber));
    link.reply();
    link.reply();
    QCOMPARE(link.engine.mode(), EngineMode::RefreshDirectory);
    for (int k = 0; k <= 17; ++k)
        link.reply(",1,0,0");
    QByteArrayList expected =
        commands({"a", "c", "JOB/ERASE/COORDS/" + QByteArray::number(job), "JOB/CONF/LIST"});
    expected += QByteArrayList(17, "?\r\n");
    QCOMPARE(link.port.takeWritten(), expected);
    QCOMPARE(link.engine.directory().jobNames[job - 1], QStringLiteral("<empty>"));
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
}

void TestLinkEngine::jobNameCannotLeaveTheFolder_data() {
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("parent folders") << "../../evil" << 0 << ".._.._evil.gsi";
    QTest::newRow("backslashes") << "..\\x" << 0 << ".._x.gsi";
    QTest::newRow("absolute") << "/etc/passwd" << 1 << "_etc_passwd.idex";
    QTest::newRow("dots, no extension") << ".." << 9 << "__";
    QTest::newRow("control bytes") << "a\nb" << 2 << "a_b.dat";
}

void TestLinkEngine::jobNameCannotLeaveTheFolder() {
    QFETCH(QString, jobName);
    QFETCH(int, dataType);
    QFETCH(QString, fileName);
    Link link;
    link.connectAndRead();
    QSignalSpy created(&link.engine, &ProtocolEngine::downloadFileCreated);
    link.startDownload(1, 0, DataType(dataType), "0", jobName);
    link.reply();
    link.reply();
    link.reply("\x1a"); // an empty list
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first().first().toString(), link.dir.filePath(fileName));
    QVERIFY(QFile::exists(link.dir.filePath(fileName)));
}

void TestLinkEngine::refusesJobNumbersOutsideTheList() {
    Link link;
    link.connectAndRead();
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);

    link.startDownload(18, 0, DataType::Gsi, "3", QStringLiteral("X"));
    link.reply();
    QCOMPARE(errors.size(), 1);
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QVERIFY(!QFile::exists(link.dir.filePath("X.gsi")));

    link.selection.jobNumber = 0;
    QVERIFY(!link.engine.confirmErase(link.selection.jobNumber));
    QCOMPARE(errors.size(), 2);

    link.port.takeWritten();
    link.finishedCount = 0;
    link.engine.confirmUpload(18);
    QCOMPARE(errors.size(), 3);
    QVERIFY(link.finishedCount > 0);
    QVERIFY(link.port.written.isEmpty());
}

void TestLinkEngine::refusesTooLongJobName() {
    Link link;
    link.connectAndRead();
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    link.engine.confirmUpload(2, QString(32, u'N'));
    QCOMPARE(errors.size(), 1);
    QVERIFY(link.port.written.isEmpty());
    QVERIFY(!link.engine.transferStatus().running());
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(errors.first().at(0).value<LinkErrorKind>(), LinkErrorKind::Refused);

    // A name that would break the naming command is refused the same way, before anything is sent.
    link.engine.confirmUpload(2, QStringLiteral("A,B"));
    QCOMPARE(errors.size(), 2);
    QVERIFY(link.port.written.isEmpty());

    // 31 bytes in the OEM code page still go.
    link.engine.confirmUpload(2, QString(30, u'N') + QChar(0xe9));
    QCOMPARE(link.port.takeWritten(), QByteArrayList{"JOB/SET/" + QByteArray(30, 'N') + "\x82/2\r\n"});
}

void TestLinkEngine::downloadFileCannotBeCreated() {
    Link link;
    link.connectAndRead();
    link.selection.pcPath = link.dir.filePath("missing-folder/");
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(2, 0, DataType::Gsi, "3", QStringLiteral("B"));
    link.port.takeWritten();
    link.reply();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(link.port.written.isEmpty()); // the download command is not sent
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
}

void TestLinkEngine::downloadFileCannotBeWritten() {
    // A file size limit makes the system refuse the bytes, as a full disk does.
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("FULL.gsi");
    writeFile(path, "kept\r\n");
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    link.startDownload(2, 0, DataType::Gsi, "2", QStringLiteral("FULL"));
    link.reply();
    link.reply();
    const QByteArray record = gsi16("P1", "1", "2", "3");
    link.reply(record);
    {
        const ScopedFileSizeLimit limit(50);
        link.reply(gsi16("P2", "1", "2", "3"));
    }
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).value<LinkErrorKind>(), LinkErrorKind::File);
    const QString message = errors.first().at(1).toString();
    QVERIFY2(message.contains(u"FULL-fix.gsi.part") &&
                 message.contains(QString::fromLocal8Bit(strerror(EFBIG))),
             qPrintable(message));
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QCOMPARE(fileContents(path), QByteArray("kept\r\n"));
    QCOMPARE(fileContents(link.dir.filePath("FULL-fix.gsi.part")), record.left(50));
}

void TestLinkEngine::overlongReplyStaysInBuffer() {
    Link link;
    link.connectAndRead();
    link.startDownload(1, 0, DataType::Gsi, "1", QStringLiteral("LONG"));
    link.reply();
    link.reply();
    link.reply(QByteArray(1000, 'x'));
    QVERIFY(link.finishedCount > 0);
    // The end mark was cut off with the rest: the 512 bytes kept are all data.
    QCOMPARE(fileContents(link.dir.filePath("LONG.gsi")), QByteArray(512, 'x') + "\r\n");
}

void TestLinkEngine::cablePulledMidDownload() {
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("CUT.gsi");
    writeFile(path, "an earlier download\r\n");
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    QSignalSpy ready(&link.engine, &ProtocolEngine::directoryReady);
    QSignalSpy refreshed(&link.engine, &ProtocolEngine::directoryRefreshed);
    link.startDownload(1, 0, DataType::Gsi, "5", QStringLiteral("CUT"));
    link.reply();
    link.reply();
    const QByteArray record = gsi16("P1", "1", "2", "3");
    link.reply(record);
    link.port.pullCable();
    QCOMPARE(errors.size(), 1);
    // A fault during a transfer is headed by what failed, with the counts, never "Open Port Fail!".
    QCOMPARE(errors.first().at(0).value<LinkErrorKind>(), LinkErrorKind::Transfer);
    const QString part = link.dir.filePath("CUT-fix.gsi.part");
    QVERIFY(errors.first().at(1).toString().startsWith(
        QStringLiteral("Download failed: 1 of 5 records kept in ") + part + '.'));
    QCOMPARE(finished.size(), 1);
    QVERIFY(link.finishedCount > 0);
    // The earlier file is untouched; what came is kept beside it.
    QCOMPARE(fileContents(path), QByteArray("an earlier download\r\n"));
    QCOMPARE(fileContents(part), record + "\r\n");
    QCOMPARE(link.engine.lastDownload().keptPath, part);
    QVERIFY(!link.engine.lastDownload().complete);
    QCOMPARE(link.engine.mode(), EngineMode::ReadDirectory);

    // The cable is back: a new connection reads the directory again from the start. The tree exists, so
    // the reading relabels it instead of building it a second time.
    link.port.takeWritten();
    link.connectAndRead();
    QCOMPARE(ready.size(), 0);
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
}

void TestLinkEngine::writeFailureEndsTransfer() {
    // The device goes away while an upload waits for its next reply; the send fails.
    Link link;
    link.connectAndRead();
    const QString path = link.dir.filePath("w.gsi");
    writeFile(path, gsi16("P1", "1", "2", "3") + "\r\n");
    link.startUpload(path, 1);
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    link.port.failOutput = true;
    link.reply();
    QCOMPARE(errors.size(), 1);
    QVERIFY(link.finishedCount > 0);
    QCOMPARE(link.engine.mode(), EngineMode::ReadDirectory);
    QVERIFY(!link.port.open);
    QVERIFY(!link.engine.pausing());
}

void TestLinkEngine::endOfDataEndsCoordinateDownload_data() {
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("counts");  // the failure's counts
    QTest::addColumn<QString>("reason");  // and its reason
    QTest::addColumn<QByteArray>("kept"); // the partial file of a failed download

    const QByteArray r = gsi16("P1", "1", "2", "3");
    const QByteArray crlf = "\r\n";
    // An empty list: the count says 0 (or says nothing) and the instrument answers the first "?" with 1A.
    QTest::newRow("0, no records") << 0 << QByteArray("0") << QByteArrayList{} << true << QString()
                                   << QString() << QByteArray();
    QTest::newRow("not a number, no records")
        << 0 << QByteArray("n/a") << QByteArrayList{} << true << QString() << QString() << QByteArray();
    // Records the count did not announce: everything up to 1A is kept, the earlier file stays.
    QTest::newRow("0, records held") << 0 << QByteArray("0") << QByteArrayList{r, r, r} << false
                                     << QString("3")
                                     << "The directory announced 0 records; the instrument sent 3."
                                     << r + crlf + r + crlf + r + crlf;
    QTest::newRow("letters")
        << 0 << QByteArray("abc") << QByteArrayList{r, r} << false << QString("2")
        << "The directory's count \"abc\" is not a number; the instrument sent 2 records."
        << r + crlf + r + crlf;
    // "1e3" once read as 1: one record downloaded, the rest never asked for.
    QTest::newRow("exponent")
        << 0 << QByteArray("1e3") << QByteArrayList{r, r} << false << QString("2")
        << "The directory's count \"1e3\" is not a number; the instrument sent 2 records."
        << r + crlf + r + crlf;
    QTest::newRow("negative")
        << 0 << QByteArray("-3") << QByteArrayList{r, r} << false << QString("2")
        << "The directory's count \"-3\" is not a number; the instrument sent 2 records."
        << r + crlf + r + crlf;
    // Fewer records than announced: the 1A reply ends the list and is not a record.
    QTest::newRow("short end") << 0 << QByteArray("5") << QByteArrayList{r, r} << false << QString("2 of 5")
                               << "The directory announced 5 records; the instrument sent 2."
                               << r + crlf + r + crlf;
    QTest::newRow("huge count") << 0 << QByteArray("99999999999") << QByteArrayList{r} << false
                                << QString("1 of 2,147,483,647")
                                << "The directory announced 2,147,483,647 records; the instrument sent 1."
                                << r + crlf;
    QTest::newRow("short end at once")
        << 0 << QByteArray("4") << QByteArrayList{} << false << QString("0 of 4")
        << "The directory announced 4 records; the instrument sent 0." << QByteArray();
    // A CASS record that cannot be converted is received but not written.
    QTest::newRow("cass, short end") << 2 << QByteArray("4") << QByteArrayList{r, "E101 no such point"}
                                     << false << QString("2 of 4")
                                     << "The directory announced 4 records; the instrument sent 2."
                                     << QByteArray("P1,,0.001,0.002,0.003\r\n");
}

void TestLinkEngine::endOfDataEndsCoordinateDownload() {
    QFETCH(int, dataType);
    QFETCH(QByteArray, count);
    QFETCH(QByteArrayList, records);
    QFETCH(bool, complete);
    QFETCH(QString, counts);
    QFETCH(QString, reason);
    QFETCH(QByteArray, kept);

    Link link;
    link.connectAndRead();
    const QString extension = downloadExtension(DataType(dataType));
    const QString path = link.dir.filePath("SHORT" + extension);
    const QString part = link.dir.filePath("SHORT-fix" + extension + ".part");
    const QByteArray earlier = "an earlier download\r\n";
    writeFile(path, earlier);
    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    QSignalSpy notices(&link.engine, &ProtocolEngine::transferNotice);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(3, 0, DataType(dataType), count, QStringLiteral("SHORT"));
    link.reply();
    link.reply("JOB OK");
    for (const QByteArray& record : records)
        link.reply(record);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(link.port.written.size(), 4 + records.size() + 1); // "?" for every record and one more
    link.port.takeWritten();
    link.reply("\x1a");
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).value<TransferOutcome>(),
             complete ? TransferOutcome::Completed : TransferOutcome::Failed);
    QVERIFY(link.port.written.isEmpty()); // nothing more is asked
    QVERIFY(!link.engine.replyOwed());
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    const DownloadOutcome& outcome = link.engine.lastDownload();
    QCOMPARE(outcome.complete, complete);
    QCOMPARE(outcome.recordsReceived, int(records.size()));
    QCOMPARE(notices.size(), 0);
    if (complete) {
        QCOMPARE(errors.size(), 0);
        QCOMPARE(fileContents(path), QByteArray());
        QVERIFY(!QFile::exists(part));
        return;
    }
    // The earlier file stays byte for byte; the message gives the counts, the partial file and the reason.
    QCOMPARE(fileContents(path), earlier);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).value<LinkErrorKind>(), LinkErrorKind::File);
    const QString message = errors.first().at(1).toString();
    const QString head = kept.isEmpty() ? "Download failed: " + counts + " records received, no file kept."
                                        : "Download failed: " + counts + " records kept in " + part + '.';
    QCOMPARE(message, head + '\n' + reason + "\nThe earlier file " + path + " was not replaced.");
    QCOMPARE(outcome.keptPath, kept.isEmpty() ? QString() : part);
    if (kept.isEmpty())
        QVERIFY(!QFile::exists(part));
    else
        QCOMPARE(fileContents(part), kept);
    QVERIFY(!fileContents(part).contains('\x1a'));
}

void TestLinkEngine::downloadNeverWritesThroughOddFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("atPartFile");
    QTest::newRow("symbolic link") << "link" << false;
    QTest::newRow("pipe") << "fifo" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("part file is a link") << "link" << true;
    QTest::newRow("part file is a pipe") << "fifo" << true;
}

void TestLinkEngine::downloadNeverWritesThroughOddFiles() {
    QFETCH(QString, kind);
    QFETCH(bool, atPartFile);
    Link link;
    link.connectAndRead();
    const QString target = link.dir.filePath("ODD.gsi");
    const QString odd = atPartFile ? link.dir.filePath("ODD-fix.gsi.part") : target;
    const QString victim = link.dir.filePath("victim.txt");
    writeFile(victim, "precious");
    if (kind == u"link")
        QVERIFY(QFile::link(victim, odd));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(odd));

    QSignalSpy errors(&link.engine, &ProtocolEngine::linkError);
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(1, 0, DataType::Gsi, "1", QStringLiteral("ODD"));
    link.port.takeWritten();
    link.reply(); // a pipe would hang here if it were opened for writing
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).value<LinkErrorKind>(), LinkErrorKind::File);
    QVERIFY2(errors.first().at(1).toString().contains(odd), qPrintable(errors.first().at(1).toString()));
    QCOMPARE(finished.size(), 1);
    QVERIFY(link.port.written.isEmpty()); // the download command is not sent
    QCOMPARE(fileContents(victim), QByteArray("precious"));
}

void TestLinkEngine::cancelKeepsWhatWasReceived() {
    Link link;
    link.connectAndRead();
    QSignalSpy finished(&link.session, &TransferSession::finished);
    link.startDownload(1, 1, DataType::Gsi, "", QStringLiteral("OBS"));
    link.reply();
    link.reply();
    const QByteArray record = "110001+00000001 21.324+12345678 ";
    link.reply(record);
    const QString kept = link.engine.cancelTransfer();
    QCOMPARE(kept, link.dir.filePath("OBS-meas.gsi.part"));
    QCOMPARE(fileContents(kept), record + "\r\n");
    QVERIFY(!QFile::exists(link.dir.filePath("OBS.gsi")));
    QCOMPARE(finished.size(), 1);
    QVERIFY(link.finishedCount > 0);
    // Replies still on their way are dropped.
    link.port.takeWritten();
    link.reply(record);
    QVERIFY(link.port.written.isEmpty());
    QCOMPARE(fileContents(kept), record + "\r\n");

    // Nothing received: no part file is left behind.
    link.startDownload(2, 1, DataType::Gsi, "", QStringLiteral("NONE"));
    link.reply();
    QVERIFY(link.engine.cancelTransfer().isEmpty());
    QVERIFY(!QFile::exists(link.dir.filePath("NONE-meas.gsi.part")));
}

void TestLinkEngine::lateReplyDoesNotShiftTheDirectory() {
    // A download ends with one more "?"; the erase is asked for before its reply has come.
    Link link;
    link.connectAndRead();
    link.startDownload(6, 0, DataType::Gsi, "1", QStringLiteral("D"));
    link.reply();
    link.reply();
    link.reply(gsi16("P1", "1", "2", "3"));
    QVERIFY(link.finishedCount > 0);
    QVERIFY(link.engine.replyOwed());
    link.port.takeWritten();

    link.selection.jobNumber = 6;
    QVERIFY(link.engine.confirmErase(link.selection.jobNumber));
    QVERIFY(link.port.written.isEmpty()); // "a" waits for the owed reply
    QVERIFY(link.engine.startWaiting());
    link.reply("OK"); // the late reply to the last "?"
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    link.reply();
    link.reply();
    link.reply();
    for (int k = 1; k <= 17; ++k)
        link.reply("E" + QByteArray::number(k) + ",1,0,0");
    QCOMPARE(link.engine.mode(), EngineMode::Idle);
    QCOMPARE(link.engine.directory().jobNames[0], QStringLiteral("E1"));
    QCOMPARE(link.engine.directory().jobNames[16], QStringLiteral("E17"));
}

void TestLinkEngine::lostReplyDoesNotBlockTheNextExchange() {
    Link link;
    link.engine.setOwedReplyLimit(100); // ms; the engine's own limit is 1.5 s
    link.connectAndRead();
    link.startDownload(6, 0, DataType::Gsi, "0", QStringLiteral("D"));
    link.reply();
    link.reply();
    QVERIFY(link.engine.replyOwed());
    link.port.takeWritten();
    link.selection.jobNumber = 2;
    link.engine.confirmErase(link.selection.jobNumber);
    QVERIFY(link.port.written.isEmpty());
    // The owed reply never comes: after a while it counts as lost and the erase goes ahead.
    QVERIFY(
        QTest::qWaitFor([&] { return !link.port.written.isEmpty(); }, ProtocolEngine::owedReplyLimit * 3));
    QCOMPARE(link.port.takeWritten(), commands({"a"}));
    QCOMPARE(link.engine.mode(), EngineMode::EraseCoordinates);
}

void TestLinkEngine::transferWaitsForTheReplyToC() {
    Link link;
    link.connectAndRead();
    link.selection.jobNumber = 1;
    link.selection.jobName = QStringLiteral("EARLY");
    link.selection.pointCount = QStringLiteral("1");
    link.engine.beginDownload();
    link.reply(); // to "a": "c" goes out
    link.port.takeWritten();
    link.engine.confirmDownload(link.selection.pcPath, QStringLiteral("EARLY"), DataType::Gsi);
    QVERIFY(link.port.written.isEmpty()); // the reply to "c" is still owed
    QCOMPARE(link.engine.transferStatus().kind, TransferKind::Download);
    link.reply();
    QCOMPARE(link.port.takeWritten(), commands({"FORM/SET/0"}));
    QCOMPARE(link.engine.mode(), EngineMode::ReceiveCoordinates);
}

void TestLinkEngine::transferTakesTheSelectionWhenItBegins() {
    Link link;
    link.connectAndRead();

    // Erase: the job list chosen when it began, whatever is selected later.
    link.selection.jobNumber = 6;
    QVERIFY(link.engine.confirmErase(link.selection.jobNumber));
    link.selection.jobNumber = 9;
    link.reply();
    link.reply();
    QCOMPARE(link.port.takeWritten(), commands({"a", "c", "JOB/ERASE/COORDS/6"}));
    for (int k = 0; k <= 18; ++k) // the reading and the reply to its last "?"
        link.reply(",1,0,0");
    link.port.takeWritten();

    // Download: job, name and folder as confirmed.
    link.startDownload(4, 0, DataType::Gsi, "1", QStringLiteral("CONFIRMED"));
    link.selection.jobNumber = 12;
    link.selection.jobName = QStringLiteral("OTHER");
    link.selection.pcPath = QStringLiteral("/nonexistent/");
    link.reply();
    link.reply();
    link.reply(gsi16("P1", "1", "2", "3"));
    QVERIFY(link.port.takeWritten().contains("JOB/RCV/COORDS/4\r\n"));
    QVERIFY(QFile::exists(link.dir.filePath("CONFIRMED.gsi")));
    link.reply();

    // Upload: the file tested at the start and the job list confirmed.
    const QString path = link.dir.filePath("up.gsi");
    writeFile(path, gsi16("P1", "1", "2", "3") + "\r\n");
    link.selection.pcPath = path;
    QCOMPARE(link.engine.beginUpload(FirstLineTest::Gsi8StartsWith1), UploadFileCheck::Accepted);
    link.selection.pcPath = link.dir.filePath("missing.gsi");
    link.reply();
    link.reply();
    link.finishedCount = 0;
    link.engine.confirmUpload(3);
    link.selection.jobNumber = 8;
    QVERIFY(link.answerUpload());
    const QByteArrayList wire = link.port.takeWritten();
    QVERIFY(wire.contains("JOB/SND/COORD/3\r\n"));
    QVERIFY(wire.contains(gsi16("P1", "1", "2", "3") + "\r\n"));
}

QTEST_GUILESS_MAIN(TestLinkEngine)
#include "tst_link_engine.moc"

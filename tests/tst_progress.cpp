// The progress window of a transfer: what it shows, how it follows the session's progress() towards the
// total and closes on finished(), and that CANCEL, Escape and the close box stop the transfer. The transfers
// are confirmed to an engine on a scripted port that never answers; where the engine would count records
// and end the transfer, the tests emit the session's signals themselves.

#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
#include "ProtocolEngine.h"
#include "SessionFixture.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TransferTexts.h"
#include "VXDLGDWNWAIT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace windowdriver;

namespace {

// Text of the line edit that the window holds under the given control id.
QString edit(const QWidget& window, int id) {
    return qobject_cast<QLineEdit*>(control(&window, id))->text();
}

// Current value of the progress bar under the given control id.
int bar(const QWidget& window, int id) {
    return qobject_cast<QProgressBar*>(control(&window, id))->value();
}

} // namespace

// QtTest runs init before every test function and every data row, so each one gets a new
// SessionOnFakePort and English texts.
class TestProgress : public QObject {
    Q_OBJECT
    std::unique_ptr<SessionOnFakePort> m_link;

private slots:
    void init();
    void texts_data();
    void texts();
    void shows_data();
    void shows();
    void followsTheTransfer();
    void closingStopsTheTransfer_data();
    void closingStopsTheTransfer();
    void transferTextsInBothLanguages_data();
    void transferTextsInBothLanguages();
};

// Both language settings are reset, because earlier rows switch them.
void TestProgress::init() {
    m_link = std::make_unique<SessionOnFakePort>();
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
}

void TestProgress::texts_data() {
    QTest::addColumn<int>("language");
    // The Chinese row is split at spaces into its six texts, which works only while none of its
    // texts contains a space.
    QTest::addColumn<QStringList>("texts"); // title, 1018, 1019, 1020, 1021, 1000
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{
                                    "Send/Receive...", "File Type:", "From:", "To:", "Block:", "CANCEL"};
    QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                             << QString::fromUtf8("发送/接收... 文件格式: 从: 到: 块: 取消").split(u' ');
}

// The window is built after the language is set, and each label is compared by control id.
void TestProgress::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    setInterfaceLanguage(UiLanguage(language));
    VXDLGDWNWAIT window(m_link->session);
    QCOMPARE(window.windowTitle(), texts[0]);
    QCOMPARE(text(&window, 1018), texts[1]);
    QCOMPARE(text(&window, 1019), texts[2]);
    QCOMPARE(text(&window, 1020), texts[3]);
    QCOMPARE(text(&window, 1021), texts[4]);
    QCOMPARE(text(&window, VXDLGDWNWAIT::Cancel), texts[5]);
}

void TestProgress::shows_data() {
    // For downloads, count shows the pointCount of 3042 with grouping; uploads show the two
    // records written to the file. Row 3 runs nothing and shows no total.
    QTest::addColumn<int>("confirmed"); // 0 a download, 1 an upload, 2 an upload under a new name, 3 none
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("count"); // the total: the directory's count, or the records of the file
    QTest::newRow("download, GSI") << 0 << 0 << "GSI(*.gsi)"
                                   << "/home/sv/jobs/"
                                   << "0 of 3,042 records";
    QTest::newRow("download, IDEX") << 0 << 1 << "IDEX(*.gsi)"
                                    << "/home/sv/jobs/"
                                    << "0 of 3,042 records";
    QTest::newRow("download, CASS") << 0 << 2 << "CASS(*.dat)"
                                    << "/home/sv/jobs/"
                                    << "0 of 3,042 records";
    QTest::newRow("upload") << 1 << 0 << "GSI(*.gsi)"
                            << "ROAD12"
                            << "0 of 2 records";
    QTest::newRow("upload, new name") << 2 << 0 << "GSI(*.gsi)"
                                      << "ROAD12"
                                      << "0 of 2 records";
    QTest::newRow("no valid type, nothing running") << 3 << 9 << ""
                                                    << ""
                                                    << "0 records";
}

void TestProgress::shows() {
    QFETCH(int, confirmed);
    QFETCH(int, dataType);
    QFETCH(QString, fileType);
    QFETCH(QString, destination);
    QFETCH(QString, count);
    // The two-record file is written for every row, because beginUpload must accept a file before
    // any confirmation.
    m_link->session.selection.pointCount = QStringLiteral("3042");
    QTemporaryDir dir;
    const QByteArray record =
        "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
    QFile file(dir.filePath("up.gsi"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record + "\r\n" + record + "\r\n");
    file.close();
    m_link->session.selection.pcPath = file.fileName();
    if (m_link->engine.mode() == EngineMode::ReadDirectory) {
        // An upload begins only after a directory reading.
        m_link->session.settings.setEndMark(0);
        QVERIFY(m_link->engine.connectInstrument());
        for (int i = 0; i < 33; ++i)
            m_link->port.deliver(i >= 8 && i < 25 ? "J,1,0,0\r\n" : "OK\r\n");
        QCOMPARE(m_link->engine.mode(), EngineMode::Idle);
    }
    // confirmUpload(2) then shows "ROAD12", this second label's name, as the destination.
    m_link->session.control.jobLabels[1] = {QStringLiteral("JobList 2:"),
                                            QStringLiteral("ROAD12")}; // as read
    QCOMPARE(m_link->engine.beginUpload(FirstLineTest::Gsi8StartsWith1), UploadFileCheck::Accepted);
    // The instrument has not answered "a" yet: the confirmed transfer waits for it.
    switch (confirmed) {
    case 1:
        m_link->engine.confirmUpload(2);
        break;
    case 2:
        m_link->engine.confirmUpload(2, QStringLiteral("ROAD12"));
        break;
    // This branch serves rows 0 and 3. Row 3 confirms and then cancels at once, and its data type
    // 9 leaves the file type empty.
    default:
        m_link->engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"),
                                       DataType(dataType));
        if (confirmed == 3)
            m_link->engine.cancelTransfer();
        break;
    }
    // Whether a transfer runs is settled before the window is built, because the window reads its
    // texts from that state.
    QCOMPARE(m_link->engine.transferStatus().running(), confirmed != 3);
    VXDLGDWNWAIT window(m_link->session);
    QCOMPARE(edit(window, VXDLGDWNWAIT::FileType), fileType);
    QCOMPARE(edit(window, VXDLGDWNWAIT::Destination), destination);
    QCOMPARE(edit(window, VXDLGDWNWAIT::Count), count);
    m_link->engine.cancelTransfer();
}

void TestProgress::followsTheTransfer() {
    TransferControl& control = m_link->session.control;
    // A non-zero value is set first, so the compare below proves that confirmDownload resets the
    // count.
    control.recordsDone = 7; // left from an earlier transfer
    m_link->session.selection.pointCount = QStringLiteral("3000");
    // The port is opened first, so the first command is written as soon as the download is
    // confirmed.
    m_link->port.open = true;
    m_link->engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"), DataType::Gsi);
    QCOMPARE(control.recordsDone, 0);
    QCOMPARE(m_link->port.takeWritten(), QByteArrayList{"FORM/SET/0\r\n"}); // started at once
    VXDLGDWNWAIT window(m_link->session);
    window.show();
    QCOMPARE(edit(window, VXDLGDWNWAIT::Count), QStringLiteral("0 of 3,000 records"));
    emit m_link->session.progress(1500, 3000);
    // The bars fill towards the total, not towards 100 and 1000.
    QCOMPARE(edit(window, VXDLGDWNWAIT::Count), QStringLiteral("1,500 of 3,000 records"));
    // HundredBar shows a percentage: 1500 of 3000 gives 50. ThousandBar counts records up to a
    // maximum equal to the total.
    QCOMPARE(bar(window, VXDLGDWNWAIT::HundredBar), 50);
    QCOMPARE(bar(window, VXDLGDWNWAIT::ThousandBar), 1500);
    QCOMPARE(
        qobject_cast<QProgressBar*>(windowdriver::control(&window, VXDLGDWNWAIT::ThousandBar))->maximum(),
        3000);
    // On finished(Completed), the window closes with Accepted as its result.
    emit m_link->session.finished(TransferOutcome::Completed);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestProgress::closingStopsTheTransfer_data() {
    // 0 and 1 mark the two ways that send no key; any other value is the Qt key to press, and
    // Qt::Key_Escape is far above 1.
    QTest::addColumn<int>("key"); // 0: the CANCEL button; 1: the close box
    QTest::newRow("CANCEL") << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("close box") << 1;
}

// Each of the three ways must close the window, emit finished exactly once with Stopped, and leave
// nothing running.
void TestProgress::closingStopsTheTransfer() {
    QFETCH(int, key);
    m_link->port.open = true;
    m_link->engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"), DataType::Gsi);
    QSignalSpy finished(&m_link->session, &TransferSession::finished);
    VXDLGDWNWAIT window(m_link->session);
    // The window has to be active so that the Escape press reaches it through the focus widget.
    QVERIFY(showActive(&window));
    if (key == 0)
        click(&window, VXDLGDWNWAIT::Cancel);
    else if (key == 1)
        window.close();
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // The download stops at once, and the window closes with it.
    QVERIFY(!window.isVisible());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).value<TransferOutcome>(), TransferOutcome::Stopped);
    QVERIFY(!m_link->engine.transferStatus().running());
}

void TestProgress::transferTextsInBothLanguages_data() {
    QTest::addColumn<int>("language");
    // In the English rows, counts are written with grouping, as in 3,000.
    QTest::addColumn<QStringList>("texts"); // the question, a stopped download, the progress
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{
                                    "A transfer is running (upload to job list 2, 65 of 3,000). Stop it?",
                                    "Download stopped: 1,444 of 12,000 records kept in /j/BIG.gsi.part",
                                    "65 of 3,000 records"};
    // Chinese writes counts without grouping.
    QTest::newRow("Chinese")
        << int(UiLanguage::Chinese)
        << QStringList{QString::fromUtf8("有传输正在进行（上传到作业列表 2，65/3000）。要停止吗？"),
                       QString::fromUtf8("下载已停止：1444/12000 条记录保留在 /j/BIG.gsi.part 中"),
                       QString::fromUtf8("65/3000 条记录")};
}

// Both language settings are switched, as init does, so the text functions follow the row's
// language.
void TestProgress::transferTextsInBothLanguages() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    setInterfaceLanguage(UiLanguage(language));
    windowkit::useLanguage(UiLanguage(language));
    TransferStatus upload;
    upload.kind = TransferKind::Upload;
    upload.jobNumber = 2;
    upload.done = 65;
    upload.total = 3000;
    QCOMPARE(transfertexts::stopQuestion(upload), texts[0]);
    QCOMPARE(transfertexts::downloadStopped(1444, 12000, QStringLiteral("/j/BIG.gsi.part")), texts[1]);
    QCOMPARE(transfertexts::progressText(65, 3000), texts[2]);
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"

// The progress window of a transfer: what it shows, how it follows TransferControl, and that closing it early
// leaves the transfer alone. The transfers are confirmed to an engine whose port is never opened; where the
// engine would count records and end the transfer, the tests set the counts themselves.

#include "ExchangeSettings.h"
#include "FakeSerialComponent.h"
#include "InterfaceLanguage.h"
#include "ProtocolEngine.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "VXDLGDWNWAIT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QLineEdit>
#include <QProgressBar>

using namespace windowdriver;

namespace {

QString edit(const QWidget& window, int id) {
    return qobject_cast<QLineEdit*>(control(&window, id))->text();
}

int bar(const QWidget& window, int id) {
    return qobject_cast<QProgressBar*>(control(&window, id))->value();
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT
    FakeSerialComponent m_port;
    ProtocolEngine m_engine{m_port};

private slots:
    void init();
    void texts_data();
    void texts();
    void shows_data();
    void shows();
    void followsTheTransfer();
    void closingEarlyLeavesTheTransferAlone_data();
    void closingEarlyLeavesTheTransferAlone();
};

void TestProgress::init() {
    exchangeSettings() = ExchangeSettings();
    setInterfaceLanguage(UiLanguage::English);
    transferControl() = TransferControl();
    transferSelection() = TransferSelection();
    windowkit::useLanguage(UiLanguage::English);
}

void TestProgress::texts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, 1018, 1019, 1020, 1021, 1000
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{
                                    "Send/Receive...", "File Type:", "From:", "To:", "Block:", "CANCEL"};
    QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                             << QString::fromUtf8("发送/接收... 文件格式: 从: 到: 块: 取消").split(u' ');
}

void TestProgress::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    setInterfaceLanguage(UiLanguage(language));
    VXDLGDWNWAIT window;
    QCOMPARE(window.windowTitle(), texts[0]);
    QCOMPARE(text(&window, 1018), texts[1]);
    QCOMPARE(text(&window, 1019), texts[2]);
    QCOMPARE(text(&window, 1020), texts[3]);
    QCOMPARE(text(&window, 1021), texts[4]);
    QCOMPARE(text(&window, VXDLGDWNWAIT::Cancel), texts[5]);
}

void TestProgress::shows_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("destination");
    QTest::newRow("download, GSI") << int(PendingAction::StartDownload) << 0 << "GSI(*.gsi)"
                                   << "/home/sv/jobs/";
    QTest::newRow("download, IDEX") << int(PendingAction::StartDownload) << 1 << "IDEX(*.gsi)"
                                    << "/home/sv/jobs/";
    QTest::newRow("download, CASS") << int(PendingAction::StartDownload) << 2 << "CASS(*.dat)"
                                    << "/home/sv/jobs/";
    QTest::newRow("upload") << int(PendingAction::StartUpload) << 0 << "GSI(*.gsi)"
                            << "ROAD12";
    QTest::newRow("upload, new name") << int(PendingAction::StartUploadNewJob) << 0 << "GSI(*.gsi)"
                                      << "ROAD12";
    QTest::newRow("no valid type, nothing pending") << int(PendingAction::None) << 9 << ""
                                                    << "";
}

void TestProgress::shows() {
    QFETCH(int, action);
    QFETCH(int, dataType);
    QFETCH(QString, fileType);
    QFETCH(QString, destination);
    transferControl().jobLabels[1] = {QStringLiteral("JobList 2:"), QStringLiteral("ROAD12")}; // as read
    transferSelection().pointCount = QStringLiteral("42");
    switch (PendingAction(action)) {
    case PendingAction::StartUpload:
        m_engine.confirmUpload(2);
        break;
    case PendingAction::StartUploadNewJob:
        m_engine.confirmUpload(2, QStringLiteral("ROAD12"));
        break;
    default:
        m_engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"), DataType(dataType));
        if (PendingAction(action) == PendingAction::None)
            m_engine.cancelTransfer();
        break;
    }
    QCOMPARE(transferControl().pendingAction, PendingAction(action));
    VXDLGDWNWAIT window;
    QCOMPARE(edit(window, VXDLGDWNWAIT::FileType), fileType);
    QCOMPARE(edit(window, VXDLGDWNWAIT::Destination), destination);
    QCOMPARE(edit(window, VXDLGDWNWAIT::Count), QStringLiteral("42"));
}

void TestProgress::followsTheTransfer() {
    TransferControl& control = transferControl();
    control.recordsDone = 7; // left from an earlier transfer
    control.transferDone = 1;
    m_engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"), DataType::Gsi);
    QCOMPARE(control.recordsDone, 0);
    QCOMPARE(control.transferDone, 0);
    VXDLGDWNWAIT window(nullptr, 5);
    window.show();
    control.recordsDone = 150;
    QVERIFY(QTest::qWaitFor([&] { return edit(window, VXDLGDWNWAIT::Count) == u"150"; }, 2000));
    QCOMPARE(bar(window, VXDLGDWNWAIT::HundredBar), 100); // full beyond its maximum
    QCOMPARE(bar(window, VXDLGDWNWAIT::ThousandBar), 150);
    control.transferDone = 1;
    QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestProgress::closingEarlyLeavesTheTransferAlone_data() {
    QTest::addColumn<int>("key"); // 0: the CANCEL button
    QTest::newRow("CANCEL") << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void TestProgress::closingEarlyLeavesTheTransferAlone() {
    QFETCH(int, key);
    TransferControl& control = transferControl();
    m_engine.confirmDownload(QStringLiteral("/home/sv/jobs/"), QStringLiteral("X"), DataType::Gsi);
    VXDLGDWNWAIT window;
    QVERIFY(showActive(&window));
    control.recordsDone = 3;
    if (key == 0)
        click(&window, VXDLGDWNWAIT::Cancel);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!window.isVisible());
    QCOMPARE(control.pendingAction, PendingAction::StartDownload);
    QCOMPARE(control.recordsDone, 3);
    QCOMPARE(control.transferDone, 0);
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"

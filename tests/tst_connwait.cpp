// The connection wait window: its eleven-tick limit, closing itself after the reading, CANCEL, Escape, Enter.

#include "ExchangeSettings.h"
#include "TransferControl.h"
#include "VXDLGCOMWAIT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QMessageBox>
#include <QPushButton>

using namespace windowdriver;

namespace {
constexpr int fastTick = 5; // ms
}

class TestConnectionWait : public QObject {
    Q_OBJECT
private slots:
    void init();
    void texts_data();
    void texts();
    void silentInstrumentGetsTheMessageOnTheEleventhTick();
    void closesItselfWhenTheReadingHasEnded();
    void waitsWithoutLimitOnceTheInstrumentAnswered();
    void cancelAndEscapeCloseThePort_data();
    void cancelAndEscapeCloseThePort();
    void enterOnlyClosesTheWindow();
};

void TestConnectionWait::init() {
    exchangeSettings() = ExchangeSettings();
    transferControl() = TransferControl();
    windowkit::useLanguage(UiLanguage::English);
}

void TestConnectionWait::texts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // the first label, 1018, CANCEL
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{"Initiating Communication", "Please Wait...", "CANCEL"};
    QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                             << QStringList{QString::fromUtf8("初始化 通信"), QString::fromUtf8("请等待..."),
                                            QString::fromUtf8("取消")};
}

void TestConnectionWait::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    exchangeSettings().language = UiLanguage(language);
    VXDLGCOMWAIT window;
    QCOMPARE(window.findChild<QLabel*>("initiatingLabel")->text(), texts[0]);
    QCOMPARE(text(&window, VXDLGCOMWAIT::PleaseWait), texts[1]);
    QCOMPARE(text(&window, VXDLGCOMWAIT::Cancel), texts[2]);
    QVERIFY(!(window.windowFlags() & Qt::WindowTitleHint));
}

void TestConnectionWait::silentInstrumentGetsTheMessageOnTheEleventhTick() {
    TransferControl& control = transferControl();
    control.pendingAction = PendingAction::AwaitWakeReply;
    control.directoryReady = 32; // a reading of an earlier connection
    VXDLGCOMWAIT window(nullptr, fastTick);
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int ticksBefore = -1;
    const auto errorBox = whenModalOpens(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            message = box->text();
            icon = box->icon();
            ticksBefore = window.tickCount();
            box->accept();
        },
        &window);
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QCOMPARE(message, QStringLiteral("Communication Err,Please Check Port!"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(ticksBefore, 10); // ten ticks counted, the message on the eleventh
    QCOMPARE(window.tickCount(), 0);
    QCOMPARE(control.directoryReady, 0);
    // The port stays open: the user may double-click the port node again.
    QCOMPARE(control.pendingAction, PendingAction::AwaitWakeReply);
}

void TestConnectionWait::closesItselfWhenTheReadingHasEnded() {
    TransferControl& control = transferControl();
    control.pendingAction = PendingAction::AwaitWakeReply;
    VXDLGCOMWAIT window(nullptr, fastTick);
    QTimer::singleShot(20, [&] { control.pendingAction = PendingAction::None; });
    QTimer::singleShot(60, [&] { control.directoryReady = 32; });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QCOMPARE(control.directoryReady, 0);
    QCOMPARE(control.pendingAction, PendingAction::None);
}

void TestConnectionWait::waitsWithoutLimitOnceTheInstrumentAnswered() {
    // The reply to "a" came; the reading stalls. Far more than eleven ticks pass without a message.
    transferControl().pendingAction = PendingAction::None;
    VXDLGCOMWAIT window(nullptr, 1);
    window.show();
    QTest::qWait(100);
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(window.tickCount(), 0);
}

void TestConnectionWait::cancelAndEscapeCloseThePort_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("CANCEL") << false;
    QTest::newRow("Escape") << true;
}

void TestConnectionWait::cancelAndEscapeCloseThePort() {
    QFETCH(bool, escape);
    transferControl().pendingAction = PendingAction::None;
    VXDLGCOMWAIT window;
    window.show();
    if (escape)
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        click(&window, VXDLGCOMWAIT::Cancel);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(transferControl().pendingAction, PendingAction::ClosePort);
}

void TestConnectionWait::enterOnlyClosesTheWindow() {
    transferControl().pendingAction = PendingAction::None;
    VXDLGCOMWAIT window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QPushButton*>("cancelButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(transferControl().pendingAction, PendingAction::None);
}

QTEST_MAIN(TestConnectionWait)
#include "tst_connwait.moc"

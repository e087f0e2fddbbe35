// The connection wait window: its eleven-tick limit, closing itself after the reading, CANCEL, Escape, Enter.
// The window watches an engine over a scripted port that plays the instrument.

#include "ExchangeSettings.h"
#include "FakeSerialComponent.h"
#include "InterfaceLanguage.h"
#include "ProtocolEngine.h"
#include "TransferControl.h"
#include "VXDLGCOMWAIT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace windowdriver;

namespace {
constexpr int fastTick = 5; // ms
}

// An engine on a session of its own, as the manager window has one, and the instrument's replies.
struct Connection {
    FakeSerialComponent port;
    TransferSession session;
    ProtocolEngine engine{port, session};
    TransferControl& control = session.control;

    Connection() {
        session.settings.setEndMark(0); // replies end with CR LF, as the manager window sets it
        engine.reset();
    }
    void reply(const QByteArray& text = "OK") { port.deliver(text + "\r\n"); }
    // The replies after the wake reply: the configuration queries, seventeen entries, the last queries.
    void replyRestOfReading() {
        for (int i = 0; i < 7; ++i)
            reply();
        for (int k = 1; k <= jobListCount; ++k)
            reply("J" + QByteArray::number(k) + ",1,3,4");
        for (int i = 0; i < 7; ++i)
            reply();
    }
};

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
    void reconnectAfterACancelledWait();
};

void TestConnectionWait::init() {
    setInterfaceLanguage(UiLanguage::English);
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
    setInterfaceLanguage(UiLanguage(language));
    Connection link;
    VXDLGCOMWAIT window(link.session);
    QCOMPARE(window.findChild<QLabel*>("initiatingLabel")->text(), texts[0]);
    QCOMPARE(text(&window, VXDLGCOMWAIT::PleaseWait), texts[1]);
    QCOMPARE(text(&window, VXDLGCOMWAIT::Cancel), texts[2]);
    QVERIFY(!(window.windowFlags() & Qt::WindowTitleHint));
}

void TestConnectionWait::silentInstrumentGetsTheMessageOnTheEleventhTick() {
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    QVERIFY(link.engine.awaitingWakeReply());
    VXDLGCOMWAIT window(link.session, nullptr, fastTick);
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
    // The port stays open: the user may double-click the port node again.
    QVERIFY(link.port.open);
    QVERIFY(link.engine.awaitingWakeReply());
}

void TestConnectionWait::closesItselfWhenTheReadingHasEnded() {
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    VXDLGCOMWAIT window(link.session, nullptr, fastTick);
    QSignalSpy read(&link.session, &TransferSession::directoryChanged);
    QTimer::singleShot(20, [&] { link.reply(); });
    QTimer::singleShot(60, [&] { link.replyRestOfReading(); });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QCOMPARE(read.size(), 1);
    QVERIFY(!link.engine.awaitingWakeReply());
}

void TestConnectionWait::waitsWithoutLimitOnceTheInstrumentAnswered() {
    // The reply to "a" came; the reading stalls. Far more than eleven ticks pass without a message.
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    link.reply();
    QVERIFY(!link.engine.awaitingWakeReply());
    VXDLGCOMWAIT window(link.session, nullptr, 1);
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
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    link.reply();
    VXDLGCOMWAIT window(link.session);
    window.show();
    if (escape)
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        click(&window, VXDLGCOMWAIT::Cancel);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!link.port.open);
}

void TestConnectionWait::enterOnlyClosesTheWindow() {
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    link.reply();
    VXDLGCOMWAIT window(link.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QPushButton*>("cancelButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(link.port.open); // the reading goes on
}

void TestConnectionWait::reconnectAfterACancelledWait() {
    // The first reading stops at the entry of job list 5; the user cancels the wait, the port closes.
    Connection link;
    QVERIFY(link.engine.connectInstrument());
    for (int i = 0; i < 12; ++i)
        link.reply();
    {
        VXDLGCOMWAIT window(link.session, nullptr, fastTick);
        window.show();
        click(&window, VXDLGCOMWAIT::Cancel);
        QVERIFY(!window.isVisible());
    }
    QVERIFY(!link.port.open);

    // The user double-clicks the port node again and the instrument answers the whole reading: the window
    // closes itself without "Communication Err", and every job list has its own entry.
    QVERIFY(link.engine.connectInstrument());
    VXDLGCOMWAIT window(link.session, nullptr, fastTick);
    QTimer::singleShot(0, [&] {
        link.reply();
        link.replyRestOfReading();
    });
    QString message;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    watch.start(1);
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    watch.stop();
    QCOMPARE(message, QString());
    for (int k = 1; k <= jobListCount; ++k) {
        QCOMPARE(link.engine.directory().jobNames[size_t(k - 1)], QStringLiteral("J%1").arg(k));
        QCOMPARE(link.control.jobLabels[size_t(k - 1)].name, QStringLiteral("J%1").arg(k));
    }
}

QTEST_MAIN(TestConnectionWait)
#include "tst_connwait.moc"

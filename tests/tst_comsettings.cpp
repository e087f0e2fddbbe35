#include "ExchangeSettings.h"
#include "VXCOMCHK.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

using namespace windowdriver;

class TestComSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portBox_data();
    void portBox();
    void openingCorrectsAtOnce();
    void defaultAppliesAtOnce();
    void okStores_data();
    void okStores();
    void texts_data();
    void texts();
};

void TestComSettings::init() {
    exchangeSettings() = ExchangeSettings();
    exchangeSettings().setEndMark(0);
}

void TestComSettings::portBox_data() {
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("portAfter");
    QTest::newRow("COM7") << 7 << QStringList{"COM1", "COM7"} << 1 << 7;
    QTest::newRow("COM16") << 16 << QStringList{"COM1", "COM16"} << 1 << 16;
    QTest::newRow("COM1") << 1 << QStringList{"COM1"} << 0 << 1;
    QTest::newRow("none yet") << 0 << QStringList{"COM1"} << 0 << 1;
    QTest::newRow("COM40") << 40 << QStringList{"COM1"} << 0 << 1;
}

void TestComSettings::portBox() {
    QFETCH(int, portNumber);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(int, portAfter);
    exchangeSettings().portNumber = portNumber;
    VXCOMCHK window;
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::PortBox), entries);
    QCOMPARE(box(&window, VXCOMCHK::PortBox)->currentIndex(), selected);
    QCOMPARE(exchangeSettings().portNumber, portAfter);
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::InstrumentBox), QStringList{"KPL-310"});
}

void TestComSettings::openingCorrectsAtOnce() {
    for (int wrong : {7, -1}) {
        exchangeSettings().baudIndex = wrong;
        exchangeSettings().endMarkIndex = 5;
        exchangeSettings().endMarkChar = 0;
        VXCOMCHK window;
        click(&window, VXCOMCHK::Cancel);
        QCOMPARE(exchangeSettings().baudIndex, 0);
        QCOMPARE(exchangeSettings().endMarkIndex, 0);
        QCOMPARE(exchangeSettings().endMarkChar, '\n');
    }
}

void TestComSettings::defaultAppliesAtOnce() {
    exchangeSettings().baudIndex = 2;
    exchangeSettings().setEndMark(1);
    VXCOMCHK window;
    box(&window, VXCOMCHK::PortBox)->setCurrentIndex(0);
    click(&window, VXCOMCHK::Default);
    for (int id : {VXCOMCHK::BaudBox, VXCOMCHK::ParityBox, VXCOMCHK::StopBitsBox, VXCOMCHK::DataBitsBox,
                   VXCOMCHK::EndMarkBox})
        QCOMPARE(box(&window, id)->currentIndex(), 0);
    click(&window, VXCOMCHK::Cancel);
    QCOMPARE(exchangeSettings().baudIndex, 0);
    QCOMPARE(exchangeSettings().endMarkIndex, 0);
    QCOMPARE(exchangeSettings().endMarkChar, '\n');
}

void TestComSettings::okStores_data() {
    QTest::addColumn<int>("baudEntry");    // -1: text typed over the box
    QTest::addColumn<int>("endMarkEntry"); // -1: text typed over the box
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("endMarkIndex");
    QTest::newRow("9600 and CR") << 1 << 1 << 1 << 1;
    QTest::newRow("1200 and CRLF") << 3 << 0 << 3 << 0;
    QTest::newRow("typed speed and end mark") << -1 << -1 << 0 << 0;
}

void TestComSettings::okStores() {
    QFETCH(int, baudEntry);
    QFETCH(int, endMarkEntry);
    QFETCH(int, baudIndex);
    QFETCH(int, endMarkIndex);
    exchangeSettings().baudIndex = 2;
    exchangeSettings().setEndMark(1);
    VXCOMCHK window;
    QComboBox* baud = box(&window, VXCOMCHK::BaudBox);
    QComboBox* endMark = box(&window, VXCOMCHK::EndMarkBox);
    if (baudEntry < 0)
        baud->setEditText("57600");
    else
        baud->setCurrentIndex(baudEntry);
    if (endMarkEntry < 0)
        endMark->setEditText("LF");
    else
        endMark->setCurrentIndex(endMarkEntry);
    // The port box is for information only.
    box(&window, VXCOMCHK::PortBox)->setEditText("COM9");
    click(&window, VXCOMCHK::Ok);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(exchangeSettings().baudIndex, baudIndex);
    QCOMPARE(exchangeSettings().endMarkIndex, endMarkIndex);
    QCOMPARE(exchangeSettings().endMarkChar, endMarkIndex == 1 ? '\r' : '\n');
    QCOMPARE(exchangeSettings().portNumber, 1);
}

void TestComSettings::texts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, then controls 2, 1018, 1019, 1020 ... 1027, 1000, 1001
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{"Communication settings",
                                            "CANCEL",
                                            "Port:",
                                            "Instrument:",
                                            "Baudrate:",
                                            "Parity:",
                                            "Stopbits:",
                                            "Databits:",
                                            "Endmark:",
                                            "Current Selection",
                                            "Settings",
                                            "COM SET",
                                            "Default",
                                            "OK"};
    QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                             << QString::fromUtf8(
                                    "通信设置|取消|端口:|仪器:|波特率:|检验:|停止位:|数据位:|分行符:|"
                                    "当前选择|设置|端口设置|默认|确定")
                                    .split('|');
}

void TestComSettings::texts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    exchangeSettings().language = UiLanguage(language);
    VXCOMCHK window;
    QStringList actual{window.windowTitle()};
    for (int id : {2, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1000, 1001})
        actual << text(&window, id);
    QCOMPARE(actual, texts);
    // The values are the same in both languages, the parity entry included.
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::BaudBox),
             (QStringList{"19200", "9600", "4800", "1200"}));
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::ParityBox), QStringList{QString::fromUtf8("无")});
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::StopBitsBox), QStringList{"1"});
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::DataBitsBox), QStringList{"8"});
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::EndMarkBox), (QStringList{"CRLF", "CR"}));
    windowkit::useLanguage(UiLanguage::English);
}

QTEST_MAIN(TestComSettings)
#include "tst_comsettings.moc"

/*
 * Tests the VXCOMCHK communication settings window against an ExchangeSettings that it edits in
 * place. The tests cover which ports it lists and which stored values it corrects as soon as it
 * opens. They check what Default, OK, CANCEL and the Enter key store, that the boxes take only
 * listed entries, and the texts in English and Chinese. They also check that the speed list agrees
 * with lineSettingsText, baudIndexOf and baudRateOf. init gives each test the settings of a
 * freshly started program. The windowdriver helpers find controls by id to set boxes, type, click
 * and press keys, and each test then reads m_settings.
 */
#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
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
    void typingPicksOnlyListedEntries_data();
    void typingPicksOnlyListedEntries();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void texts_data();
    void texts();
    void eachSpeedReachesTheLine();
    void unofferedSpeedsHaveNoIndex();

private:
    // The settings each window is built on. The window writes its choices and corrections back
    // into this object, and init replaces it before every test.
    ExchangeSettings m_settings;
};

void TestComSettings::init() {
    m_settings = ExchangeSettings(); // the settings of a program just started
    // English interface and end mark entry 0 (CRLF), so neither a Chinese row nor an earlier
    // test's end mark carries over.
    setInterfaceLanguage(UiLanguage::English);
    m_settings.setEndMark(0);
}

void TestComSettings::portBox_data() {
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("portAfter");
    // The box lists COM1 plus the stored port, only once if they are the same. A stored 0 or 40 is
    // not offered: the window selects COM1 and rewrites portNumber to 1 on opening, as portAfter
    // checks right after construction.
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
    m_settings.portNumber = portNumber;
    VXCOMCHK window(m_settings);
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::PortBox), entries);
    QCOMPARE(box(&window, VXCOMCHK::PortBox)->currentIndex(), selected);
    QCOMPARE(m_settings.portNumber, portAfter);
    // The instrument box has exactly one entry.
    QCOMPARE(windowdriver::entries(&window, VXCOMCHK::InstrumentBox), QStringList{"KPL-310"});
}

void TestComSettings::openingCorrectsAtOnce() {
    // Baud indices 7 and -1 lie outside the four speeds, and end mark index 5 lies outside the two
    // marks. The window corrects them on opening, so even CANCEL leaves index 0 and '\n'.
    for (int wrong : {7, -1}) {
        m_settings.baudIndex = wrong;
        m_settings.endMarkIndex = 5;
        m_settings.endMarkChar = 0;
        VXCOMCHK window(m_settings);
        click(&window, VXCOMCHK::Cancel);
        QCOMPARE(m_settings.baudIndex, 0);
        QCOMPARE(m_settings.endMarkIndex, 0);
        QCOMPARE(m_settings.endMarkChar, '\n');
    }
}

void TestComSettings::defaultAppliesAtOnce() {
    m_settings.baudIndex = 2;
    m_settings.setEndMark(1);
    VXCOMCHK window(m_settings);
    box(&window, VXCOMCHK::PortBox)->setCurrentIndex(0);
    // Default sets every value box to entry 0 and stores the values at once, so the CANCEL that
    // follows does not undo them.
    click(&window, VXCOMCHK::Default);
    for (int id : {VXCOMCHK::BaudBox, VXCOMCHK::ParityBox, VXCOMCHK::StopBitsBox, VXCOMCHK::DataBitsBox,
                   VXCOMCHK::EndMarkBox})
        QCOMPARE(box(&window, id)->currentIndex(), 0);
    click(&window, VXCOMCHK::Cancel);
    QCOMPARE(m_settings.baudIndex, 0);
    QCOMPARE(m_settings.endMarkIndex, 0);
    QCOMPARE(m_settings.endMarkChar, '\n');
}

void TestComSettings::okStores_data() {
    QTest::addColumn<int>("baudEntry");
    QTest::addColumn<int>("endMarkEntry");
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("endMarkIndex");
    // Stored indices equal entry positions: speed entry 1 is 9600 and stores 1, end mark entry 1
    // is CR and stores '\r'.
    QTest::newRow("9600 and CR") << 1 << 1 << 1 << 1;
    QTest::newRow("1200 and CRLF") << 3 << 0 << 3 << 0;
}

void TestComSettings::okStores() {
    QFETCH(int, baudEntry);
    QFETCH(int, endMarkEntry);
    QFETCH(int, baudIndex);
    QFETCH(int, endMarkIndex);
    m_settings.baudIndex = 2;
    m_settings.setEndMark(1);
    VXCOMCHK window(m_settings);
    box(&window, VXCOMCHK::BaudBox)->setCurrentIndex(baudEntry);
    box(&window, VXCOMCHK::EndMarkBox)->setCurrentIndex(endMarkEntry);
    // The port box is for information only.
    type(&window, VXCOMCHK::PortBox, "COM9");
    click(&window, VXCOMCHK::Ok);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(m_settings.baudIndex, baudIndex);
    QCOMPARE(m_settings.endMarkIndex, endMarkIndex);
    // The end mark character follows the index: 1 gives '\r', 0 gives '\n'.
    QCOMPARE(m_settings.endMarkChar, endMarkIndex == 1 ? '\r' : '\n');
    QCOMPARE(m_settings.portNumber, 1);
}

void TestComSettings::typingPicksOnlyListedEntries_data() {
    // The window opens on 4800 and CR; typing can pick another entry but never leave a value the box lacks.
    QTest::addColumn<int>("boxId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("endMarkIndex");
    const int baud = VXCOMCHK::BaudBox, endMark = VXCOMCHK::EndMarkBox;
    // Text that no entry matches leaves the box on its entry and the stored indices unchanged, so
    // "38400" keeps 4800 and "LF" keeps CR. A prefix picks the entry it starts, so "19" gives
    // 19200 and stores index 0. The parity box's single entry stays shown.
    QTest::newRow("38400, not listed") << baud << "38400"
                                       << "4800" << 2 << 1;
    QTest::newRow("57600, not listed") << baud << "57600"
                                       << "4800" << 2 << 1;
    QTest::newRow("9600") << baud << "9600"
                          << "9600" << 1 << 1;
    QTest::newRow("1200") << baud << "1200"
                          << "1200" << 3 << 1;
    QTest::newRow("start of 19200") << baud << "19"
                                    << "19200" << 0 << 1;
    QTest::newRow("LF, not listed") << endMark << "LF"
                                    << "CR" << 2 << 1;
    QTest::newRow("CRLF") << endMark << "CRLF"
                          << "CRLF" << 2 << 0;
    QTest::newRow("parity typed over")
        << int(VXCOMCHK::ParityBox) << "even" << QString::fromUtf8("无") << 2 << 1;
}

void TestComSettings::typingPicksOnlyListedEntries() {
    QFETCH(int, boxId);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, baudIndex);
    QFETCH(int, endMarkIndex);
    m_settings.baudIndex = 2;
    m_settings.setEndMark(1);
    VXCOMCHK window(m_settings);
    // The boxes are not editable, so typing only selects among entries; the next checks confirm
    // the shown text is one of them.
    QVERIFY(!box(&window, boxId)->isEditable());
    type(&window, boxId, typed);
    QCOMPARE(text(&window, boxId), shown);
    QVERIFY(entries(&window, boxId).contains(text(&window, boxId)));
    click(&window, VXCOMCHK::Ok);
    QCOMPARE(m_settings.baudIndex, baudIndex);
    QCOMPARE(m_settings.endMarkIndex, endMarkIndex);
}

void TestComSettings::enterPressesTheFocusedButton_data() {
    // The user picks 9600 (the window opened on 4800), moves the focus and presses Enter.
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("baudIndex");
    const int rejected = QDialog::Rejected, accepted = QDialog::Accepted;
    // Enter acts on the focused button. On CANCEL the 9600 choice is dropped and baudIndex stays
    // 2. On Default the defaults are stored (index 0), and the window stays open with its result
    // still Rejected. On OK, or on a box where the default OK button takes Enter, 9600 is stored
    // as index 1 and the window accepts.
    QTest::newRow("CANCEL, Return") << int(VXCOMCHK::Cancel) << int(Qt::Key_Return) << false << rejected << 2;
    QTest::newRow("CANCEL, keypad Enter")
        << int(VXCOMCHK::Cancel) << int(Qt::Key_Enter) << false << rejected << 2;
    QTest::newRow("Default") << int(VXCOMCHK::Default) << int(Qt::Key_Return) << true << rejected << 0;
    QTest::newRow("OK") << int(VXCOMCHK::Ok) << int(Qt::Key_Return) << false << accepted << 1;
    QTest::newRow("speed box: the default OK")
        << int(VXCOMCHK::BaudBox) << int(Qt::Key_Return) << false << accepted << 1;
    QTest::newRow("end mark box: the default OK")
        << int(VXCOMCHK::EndMarkBox) << int(Qt::Key_Enter) << false << accepted << 1;
}

void TestComSettings::enterPressesTheFocusedButton() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(bool, stillOpen);
    QFETCH(int, result);
    QFETCH(int, baudIndex);
    m_settings.baudIndex = 2;
    VXCOMCHK window(m_settings);
    box(&window, VXCOMCHK::BaudBox)->setCurrentIndex(1);
    // The window must be shown and active before focus moves and keys are pressed.
    QVERIFY(showActive(&window));
    // The focus passes over CANCEL first, as Tab from the top of the window does.
    windowdriver::focus(&window, VXCOMCHK::Cancel);
    pressKey(&window, focus, Qt::Key(key));
    QCOMPARE(window.isVisible(), stillOpen);
    QCOMPARE(window.result(), result);
    QCOMPARE(m_settings.baudIndex, baudIndex);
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
    setInterfaceLanguage(UiLanguage(language));
    VXCOMCHK window(m_settings);
    QStringList actual{window.windowTitle()};
    // Ids in the order of the expected list: 2 is CANCEL, 1018 to 1027 are the labels, 1000
    // Default and 1001 OK.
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
    // init resets only the interface language, so the language of the window texts is put back
    // here.
    windowkit::useLanguage(UiLanguage::English);
}

void TestComSettings::eachSpeedReachesTheLine() {
    // What "OK" stores for an entry is what the engine then puts on the line: one list for both.
    const QStringList listed =
        windowdriver::entries(std::make_unique<VXCOMCHK>(m_settings).get(), VXCOMCHK::BaudBox);
    // The box offers exactly as many speeds as baudRates holds, so every entry has a line setting.
    QCOMPARE(listed.size(), qsizetype(baudRates.size()));
    for (int entry = 0; entry < listed.size(); ++entry) {
        VXCOMCHK window(m_settings);
        box(&window, VXCOMCHK::BaudBox)->setCurrentIndex(entry);
        click(&window, VXCOMCHK::Ok);
        // For example, entry 1 is "9600" and is stored as index 1, which gives "9600,n,8,1";
        // baudIndexOf maps that text back to the same entry.
        QCOMPARE(lineSettingsText(m_settings.baudIndex), listed[entry] + ",n,8,1");
        QCOMPARE(baudIndexOf(listed[entry]), entry);
    }
    // An index one past the last entry, and -1, both give an empty string.
    QCOMPARE(lineSettingsText(int(listed.size())), QString());
    QCOMPARE(lineSettingsText(-1), QString());
}

void TestComSettings::unofferedSpeedsHaveNoIndex() {
    // baudIndexOf accepts only the exact listed text. Unlisted rates, a leading zero, surrounding
    // spaces, a full line setting, empty text and "0" all give -1.
    for (const char* text : {"2400", "38400", "09600", "9600 ", " 9600", "19200,n,8,1", "", "0"})
        QVERIFY2(baudIndexOf(text) == -1, text);
    // baudRateOf gives 0 for indices outside the four entries: -1, one past the end and 100.
    for (int index : {-1, 4, 100})
        QCOMPARE(baudRateOf(index), 0);
}

// QTEST_MAIN creates the QApplication that the widget windows need.
QTEST_MAIN(TestComSettings)
#include "tst_comsettings.moc"

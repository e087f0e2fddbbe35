/*
 * Tests the launcher dialog and the application object that opens it. Covered are the language
 * read from Language.txt in the current folder, the captions and picture buttons in both
 * languages, and the serial settings the exchange button resets. Further tests cover keyboard and
 * mouse feedback, the fixed size and title, the shared message box and the refusal of misspelt
 * code-page variables. Each test works in its own folder through ScopedCurrentDir, and init clears
 * the port and code-page variables, so no test sees another's setup. Windows the buttons would
 * open are stubbed with setWindowOpener, modal windows are answered through whenModalOpens, and
 * main runs everything under the program's own CVORLIXApp.
 */
#include "CVORLIXApp.h"
#include "CVORLIXDlg.h"
#include "ExchangeSettings.h"
#include "FifoGuard.h"
#include "InterfaceLanguage.h"
#include "LanguageFile.h"
#include "TestFiles.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QFile>
#include <QMessageBox>
#include <QWindow>

using namespace testfiles;
using namespace windowdriver;

namespace {

// Description of the serial adapter the exchange button looks for; the virtual port list in the
// exchange tests gives it port 12.
const QByteArray prolific = "Prolific USB-to-Serial Comm Port";

// Counts the launchers that are shown and closes each at once, so a launcher that should never have opened
// cannot leave the test waiting in it.
class LauncherWatch : public QObject {
public:
    LauncherWatch() { qApp->installEventFilter(this); }
    // The filter sits on the application, so it sees every object's events; removing it in the
    // destructor keeps it from affecting later tests.
    ~LauncherWatch() override { qApp->removeEventFilter(this); }
    // Counts the launcher Show events seen: refusesMisspeltCodePages expects 1 when the start
    // succeeds and 0 when it is refused.
    int shown = 0;

protected:
    // Only Show events of a launcher count. The reject is queued, so the launcher finishes showing
    // before it closes. Returning false passes every event on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* launcher = qobject_cast<CVORLIXDlg*>(watched)) {
                ++shown;
                QMetaObject::invokeMethod(launcher, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readsLanguage_data();
    void readsLanguage();
    void dressesInBothLanguages();
    void exchangeButtonDetectsPortAndResetsSpeed();
    void exchangeButtonWithoutAdapterKeepsPort();
    void buttonsOpenTheirWindows();
    void exitCloses();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusAndHoverAreVisible();
    void keepsItsSize();
    void titleIsExactlyTheWindowsOwn();
    void messageBoxes();
    void refusesMisspeltCodePages_data();
    void refusesMisspeltCodePages();
};

void TestLauncher::init() {
    setInterfaceLanguage(UiLanguage::English);
    // The port list is removed and both code-page variables are set empty, which
    // refusesMisspeltCodePages treats as a start without any problem.
    qunsetenv("VORLIX_VIRTUAL_PORTS");
    qputenv("VORLIX_ANSI_CODEPAGE", "");
    qputenv("VORLIX_OEM_CODEPAGE", "");
}

void TestLauncher::readsLanguage_data() {
    QTest::addColumn<QByteArray>("file"); // "<missing>": no file at all
    QTest::addColumn<int>("language");
    const int en = int(UiLanguage::English), zh = int(UiLanguage::Chinese);
    QTest::newRow("English CR LF") << QByteArray("English\r\n") << en;
    QTest::newRow("English LF") << QByteArray("English\n") << en;
    QTest::newRow("Chinese CR LF") << QByteArray("Chinese\r\n") << zh;
    QTest::newRow("Chinese LF") << QByteArray("Chinese\n") << zh;
    QTest::newRow("Chinese without line end") << QByteArray("Chinese") << zh;
    QTest::newRow("only Chine") << QByteArray("Chine") << zh;
    // Only the first five letters decide: "Chine" alone gives Chinese, and so does "Chine"
    // followed by 295 'x' and a line end.
    QTest::newRow("300 characters starting Chine") << "Chine" + QByteArray(295, 'x') + "\r\n" << zh;
    // Only the first line is read, with no trimming or case folding. An empty first line, lower
    // case, a leading blank, and the byte-order and UTF-16 rows all fall back to English.
    QTest::newRow("Chinese on the second line") << QByteArray("\r\nChinese\r\n") << en;
    QTest::newRow("lower case") << QByteArray("chinese\r\n") << en;
    QTest::newRow("leading blank") << QByteArray(" Chinese\r\n") << en;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "Chinese\r\n")
                                     << en;
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe"
                                          "C\0h\0i\0n\0e\0s\0e\0",
                                          16)
                            << en;
    // No file, an empty one, or one that cannot be read as text all give English.
    QTest::newRow("empty") << QByteArray() << en;
    QTest::newRow("missing") << QByteArray("<missing>") << en;
    QTest::newRow("a FIFO without a writer") << QByteArray("<fifo>") << en;
    QTest::newRow("a folder") << QByteArray("<folder>") << en;
}

void TestLauncher::readsLanguage() {
    QFETCH(QByteArray, file);
    QFETCH(int, language);
    ScopedCurrentDir dir;
    // A FIFO must not hold up the start: the guard lets a waiting reader go after a second, and says so.
    std::unique_ptr<FifoGuard> fifo;
    // The three placeholder values select a FIFO, a folder or no file; any other value is written
    // out as the file's bytes.
    if (file == "<fifo>")
        fifo = std::make_unique<FifoGuard>(dir.filePath("Language.txt"));
    else if (file == "<folder>")
        QVERIFY(QDir(dir.path()).mkdir("Language.txt"));
    else if (file != "<missing>")
        writeFile(dir.filePath("Language.txt"), file);
    // Starts from the other of the two values, so a launcher that left the language unchanged
    // fails the comparison.
    setInterfaceLanguage(UiLanguage(1 - language)); // the launcher must set it either way
    CVORLIXDlg launcher;
    QCOMPARE(int(interfaceLanguage()), language);
    if (fifo)
        QVERIFY2(!fifo->released(), "the start waited for a writer");
}

void TestLauncher::dressesInBothLanguages() {
    struct Case {
        QByteArray file;
        const char* exitText;
        const char* exchangeCaption;
        const char* editorCaption;
    };
    // One case per language: the same title and buttons, with the exit text and button names in
    // that language.
    const Case cases[] = {{"English\r\n", "EXIT", "Data Exchange Manager", "Coordinate Editor"},
                          {"Chinese\r\n", "退出", "数据交换管理器", "坐标编辑器"}};
    for (const Case& c : cases) {
        ScopedCurrentDir dir;
        writeFile(dir.filePath("Language.txt"), c.file);
        CVORLIXDlg launcher;
        QCOMPARE(launcher.windowTitle(), QString("KPL300_COM V1.03"));
        QCOMPARE(text(&launcher, CVORLIXDlg::Exit), QString::fromUtf8(c.exitText));
        // The picture buttons carry their captions only as accessible names; the loop below checks
        // that they show an icon and no text.
        QCOMPARE(control(&launcher, 1000)->accessibleName(), QString::fromUtf8(c.exchangeCaption));
        QCOMPARE(control(&launcher, 1001)->accessibleName(), QString::fromUtf8(c.editorCaption));
        QCOMPARE(control(&launcher, 1002)->accessibleName(), QString("Gsi To Dxf"));
        for (int id : {1000, 1001, 1002}) {
            auto* button = qobject_cast<QAbstractButton*>(control(&launcher, id));
            QVERIFY(button->text().isEmpty());
            QVERIFY(!button->icon().isNull());
        }
    }
}

void TestLauncher::exchangeButtonDetectsPortAndResetsSpeed() {
    ScopedCurrentDir dir;
    // Two virtual ports, each given as number=device=description and separated by ';'. Only port
    // 12 matches the adapter description, so it is chosen over port 3.
    qputenv("VORLIX_VIRTUAL_PORTS", "3=/dev/null=Some Modem;12=/dev/null=" + prolific);
    CVORLIXDlg launcher;
    int opened = 0;
    launcher.setWindowOpener(CVORLIXDlg::ExchangeManager, [&](QWidget*) {
        ++opened;
        // While the manager is open the user picks 9600 and CR.
        launcher.session().settings.baudIndex = 1;
        launcher.session().settings.setEndMark(1);
    });
    // The first press detects port 12 and opens the manager, whose stub changes the speed; that
    // change is still there after the press.
    click(&launcher, 1000);
    QCOMPARE(launcher.session().settings.portNumber, 12);
    QCOMPARE(launcher.session().settings.baudIndex, 1);
    click(&launcher, 1000);
    QCOMPARE(opened, 2);
    // The second press finds the adapter again and goes back to 19200 and CR LF before the manager opens.
    launcher.session().settings.baudIndex = 1;
    launcher.setWindowOpener(CVORLIXDlg::ExchangeManager, [&](QWidget*) {
        QCOMPARE(launcher.session().settings.baudIndex, 0);
        QCOMPARE(launcher.session().settings.endMarkIndex, 0);
        QCOMPARE(launcher.session().settings.endMarkChar, '\n');
    });
    click(&launcher, 1000);
}

void TestLauncher::exchangeButtonWithoutAdapterKeepsPort() {
    ScopedCurrentDir dir;
    // No entry matches the adapter, so the port stays at the 0 set below.
    qputenv("VORLIX_VIRTUAL_PORTS", "2=/dev/null=Some Modem");
    CVORLIXDlg launcher;
    launcher.session().settings.portNumber = 0;
    launcher.session().settings.setEndMark(1);
    launcher.session().settings.baudIndex = 3;
    // Without an adapter the port and end mark stay as they were, but the speed index still goes
    // back to 0.
    click(&launcher, 1000);
    QCOMPARE(launcher.session().settings.portNumber, 0);
    QCOMPARE(launcher.session().settings.endMarkIndex, 1);
    QCOMPARE(launcher.session().settings.endMarkChar, '\r');
    QCOMPARE(launcher.session().settings.baudIndex, 0);
}

void TestLauncher::buttonsOpenTheirWindows() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    QList<int> opened;
    // Each stub records its own button's value, so the list shows which windows opened and in what
    // order.
    for (CVORLIXDlg::Control button : {CVORLIXDlg::CoordinateEditor, CVORLIXDlg::GsiToDxf})
        launcher.setWindowOpener(button, [&opened, button](QWidget*) { opened << button; });
    click(&launcher, 1002);
    click(&launcher, 1001);
    // Buttons 1002 then 1001 were pressed, and the list holds the GsiToDxf and CoordinateEditor
    // values in that order, so those ids are exactly those enum values.
    QCOMPARE(opened, (QList<int>{1002, 1001}));
}

void TestLauncher::exitCloses() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    // exec() runs the modal loop and the callback clicks EXIT inside it, so exec() returns
    // Rejected.
    const auto launcherWindow = whenModalOpens([](QWidget* window) { click(window, CVORLIXDlg::Exit); });
    QCOMPARE(launcher.exec(), int(QDialog::Rejected));
}

void TestLauncher::enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("opened"); // the windows opened before the launcher closes
    // EXIT rows open nothing; each picture-button row opens only its own window, with Return or
    // with keypad Enter.
    QTest::newRow("EXIT, Return") << int(CVORLIXDlg::Exit) << int(Qt::Key_Return) << QList<int>{};
    QTest::newRow("EXIT, keypad Enter") << int(CVORLIXDlg::Exit) << int(Qt::Key_Enter) << QList<int>{};
    QTest::newRow("Coordinate Editor") << int(CVORLIXDlg::CoordinateEditor) << int(Qt::Key_Return)
                                       << QList<int>{CVORLIXDlg::CoordinateEditor};
    QTest::newRow("Gsi To Dxf, keypad Enter")
        << int(CVORLIXDlg::GsiToDxf) << int(Qt::Key_Enter) << QList<int>{CVORLIXDlg::GsiToDxf};
}

void TestLauncher::enterPressesTheFocusedButton() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(QList<int>, opened);
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    QList<int> seen;
    for (CVORLIXDlg::Control button : {CVORLIXDlg::CoordinateEditor, CVORLIXDlg::GsiToDxf})
        launcher.setWindowOpener(button, [&seen, button](QWidget*) { seen << button; });
    const auto launcherWindow = whenModalOpens([&](QWidget* window) {
        // The launcher must be the active window so that the key reaches its focused button.
        QVERIFY(QTest::qWaitForWindowActive(window));
        pressKey(window, focus, Qt::Key(key));
        if (window->isVisible()) // a picture button opened its window; EXIT ends the run
            click(window, CVORLIXDlg::Exit);
    });
    QCOMPARE(launcher.exec(), int(QDialog::Rejected));
    // Only the windows opened by the key press are listed; EXIT opens none.
    QCOMPARE(seen, opened);
}

void TestLauncher::focusAndHoverAreVisible() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    // Shown and active, so focus changes and grabs paint a real frame.
    QVERIFY(showActive(&launcher));
    QWidget* editor = control(&launcher, CVORLIXDlg::CoordinateEditor);
    const QRect editorArea = editor->geometry();
    // The plain look is grabbed with the focus on EXIT, away from the editor button.
    focus(&launcher, CVORLIXDlg::Exit);
    const QImage plain = launcher.grab().toImage();

    focus(&launcher, CVORLIXDlg::CoordinateEditor);
    const QImage focused = launcher.grab().toImage();
    QVERIFY2(focused.copy(editorArea) != plain.copy(editorArea),
             "the focused picture button looks unfocused");

    focus(&launcher, CVORLIXDlg::Exit);
    // Moving the focus away restores exactly the plain pixels of the button's area.
    QCOMPARE(launcher.grab().toImage().copy(editorArea), plain.copy(editorArea));

    // The offscreen platform delivers the enter and leave events of a mouse move.
    QTest::mouseMove(editor);
    QVERIFY(editor->underMouse());
    const QImage hovered = launcher.grab().toImage();
    QVERIFY2(hovered.copy(editorArea) != plain.copy(editorArea),
             "the picture button under the mouse looks plain");
    QTest::mouseMove(control(&launcher, CVORLIXDlg::Exit));
    QVERIFY(!editor->underMouse());
    QCOMPARE(launcher.grab().toImage().copy(editorArea), plain.copy(editorArea));
}

void TestLauncher::keepsItsSize() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    QVERIFY(showActive(&launcher));
    const QSize size = launcher.size();
    // The shown size equals the size hint. Larger and smaller resize requests both leave it
    // unchanged, and equal minimum and maximum sizes keep it that way.
    QCOMPARE(size, launcher.sizeHint());
    launcher.resize(size + QSize(200, 150));
    QCOMPARE(launcher.size(), size);
    launcher.resize(size - QSize(50, 50));
    QCOMPARE(launcher.size(), size);
    QCOMPARE(launcher.minimumSize(), launcher.maximumSize());
}

void TestLauncher::titleIsExactlyTheWindowsOwn() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    launcher.winId(); // creates the native window, whose title the window manager receives
    QCOMPARE(launcher.windowHandle()->title(), QString("KPL300_COM V1.03"));
    // Qt appends the application's display name to every title it hands the window manager, once one is set.
    // This test runs under the program's own application object: none may be set, so the display name still
    // follows the application name.
    QVERIFY(qobject_cast<CVORLIXApp*>(QCoreApplication::instance()));
    const QString name = QCoreApplication::applicationName();
    // Sets a probe name and reads the display name back to see whether a display name was set. The
    // old name is restored before the comparison, so a failure leaves it intact.
    QCoreApplication::setApplicationName("probe");
    const QString displayName = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    QCOMPARE(displayName, QString("probe"));
}

void TestLauncher::messageBoxes() {
    // Every window shows its failures this way, in both languages.
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        windowkit::useLanguage(language);
        QMessageBox* seen = nullptr;
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Records the caption, text, icon and buttons of the box, then accepts it so that
        // showMessage returns.
        const auto messageBox = whenModalOpens([&](QWidget* modal) {
            seen = qobject_cast<QMessageBox*>(modal);
            QVERIFY(seen);
            caption = seen->windowTitle();
            text = seen->text();
            icon = seen->icon();
            QCOMPARE(seen->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            seen->accept();
        });
        windowkit::showMessage(nullptr, "Open Port Fail!", QMessageBox::Critical);
        // The caption is the same in both languages, and the text is shown exactly as it was
        // passed.
        QCOMPARE(caption, QString("VORLIX"));
        QCOMPARE(text, QString("Open Port Fail!"));
        QCOMPARE(icon, QMessageBox::Critical);
    }
    // English again for the tests that follow.
    windowkit::useLanguage(UiLanguage::English);
}

void TestLauncher::refusesMisspeltCodePages_data() {
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<QByteArray>("oem");
    QTest::addColumn<QStringList>("named"); // what the message names; empty: no message, the launcher opens
    QTest::newRow("misspelt ANSI") << QByteArray("windows-125") << QByteArray()
                                   << QStringList{"VORLIX_ANSI_CODEPAGE=\"windows-125\""};
    QTest::newRow("misspelt OEM") << QByteArray() << QByteArray("GBKK")
                                  << QStringList{"VORLIX_OEM_CODEPAGE=\"GBKK\""};
    QTest::newRow("both misspelt") << QByteArray("latin-9x") << QByteArray("cp-none")
                                   << QStringList{"VORLIX_ANSI_CODEPAGE=\"latin-9x\"",
                                                  "VORLIX_OEM_CODEPAGE=\"cp-none\""};
    // When one value is right, only the misspelt variable is named.
    QTest::newRow("one misspelt, one right")
        << QByteArray("GB18030") << QByteArray("cp-none") << QStringList{"VORLIX_OEM_CODEPAGE=\"cp-none\""};
    // Correct names and empty values both pass: no message appears and the launcher opens.
    QTest::newRow("both right") << QByteArray("windows-1250") << QByteArray("IBM437") << QStringList{};
    QTest::newRow("both empty") << QByteArray() << QByteArray() << QStringList{};
}

void TestLauncher::refusesMisspeltCodePages() {
    QFETCH(QByteArray, ansi);
    QFETCH(QByteArray, oem);
    QFETCH(QStringList, named);
    ScopedCurrentDir dir;
    qputenv("VORLIX_ANSI_CODEPAGE", ansi);
    qputenv("VORLIX_OEM_CODEPAGE", oem);
    // startupProblem() is asked first on its own: it reports a problem exactly when the message is
    // expected to name some variable.
    QCOMPARE(CVORLIXApp::startupProblem().isEmpty(), named.isEmpty());

    // Created before initInstance, so every launcher shown during the start is counted and closed.
    LauncherWatch watch;
    int messages = 0;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::optional<ModalAnswer> refusal;
    if (!named.isEmpty()) {
        // Set up only when a refusal is expected; in the other rows no modal box should appear.
        refusal = whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) // the launcher came first; the watch closes it
                return;
            ++messages;
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
    }
    auto* app = qobject_cast<CVORLIXApp*>(QCoreApplication::instance());
    // initInstance returns 0 once the launcher has been shown and closed, and 2 when the code
    // pages are refused and no launcher opens.
    const int status = app->initInstance();

    if (named.isEmpty()) {
        QCOMPARE(status, 0);
        QCOMPARE(watch.shown, 1);
        return;
    }
    QCOMPARE(status, 2);
    QCOMPARE(watch.shown, 0);
    QCOMPARE(messages, 1);
    QCOMPARE(caption, QString("VORLIX"));
    QCOMPARE(icon, QMessageBox::Critical);
    for (const QString& variable : named)
        QVERIFY2(text.contains(variable), qPrintable(text));
    // For example, two named variables give 2 - 1 + 2 = 3 line breaks, and one gives 2.
    QCOMPARE(text.count(u'\n'), named.size() - 1 + 2); // one line per variable, then the closing sentence
}

// The program's own application object instead of QTEST_MAIN's plain one, so what it sets up is tested too.
int main(int argc, char* argv[]) {
    CVORLIXApp app(argc, argv);
    // A fixed 96 DPI, so sizes and grabbed pixels do not depend on the screen's scaling.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestLauncher test;
    // Sets the test source path the way QTEST_MAIN would, since main is written out here.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"

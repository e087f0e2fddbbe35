// The converter window: what it shows in both languages, the GSI file it takes (browsed or typed), the files
// it refuses before asking where to save, the font height of the labels, drawings that cannot be written,
// and the ways it closes. The file dialogs are answered through the window's choosers; the real dialogs are
// checked on their own.

#include "CVORLIXDlg.h"
#include "ConverterFileDialogs.h"
#include "FifoGuard.h"
#include "InterfaceLanguage.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "VXDLGGSIDXF.h"
#include "WindowOpeners.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <unistd.h>

using namespace testfiles;
using namespace windowdriver;

namespace {

// Looks the control up by its id and casts it to a one-line edit. A missing control or one of
// another kind gets a null cast, and qFatal then ends the whole test run, not only the current
// test. Callers can therefore use the result without checking it.
QLineEdit* lineEdit(const QWidget* window, int id) {
    auto* edit = qobject_cast<QLineEdit*>(control(window, id));
    if (!edit)
        qFatal("control %d is not a one-line edit", id);
    return edit;
}

// Replaces the field's text key by key, as a user does.
void typeInto(const QWidget* window, int id, const QString& text) {
    QLineEdit* edit = lineEdit(window, id);
    // keyClicks inserts at the cursor, so the old text must go first. The font height field opens
    // with "1", and typing "2.5" without this clear would leave "12.5".
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A message box as the user saw it.
struct Message {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
};

// Runs `action` and gives every modal window that is open while it runs to `answer`, checking again every
// 10 ms: a window that an answer did not close (a file dialog still reading its folder) is answered again.
void answerModals(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
    // The timer fires inside the event loop of any modal window that `action` opens, because that
    // loop also runs timers. Each tick answers whichever modal window is active at that moment.
    // The timer is destroyed when this function returns, so `answer` is never called after that.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&answer] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
    });
    poll.start(10);
    // Runs synchronously. Any modal window it opens blocks here until an answer closes it, and an
    // action that opens none just returns.
    action();
}

// Runs `action` and answers every message box it opens with its OK, the way a user reads them; any other
// modal window is closed.
QList<Message> messagesFrom(const std::function<void()>& action) {
    QList<Message> seen;
    answerModals(action, [&seen](QWidget* modal) {
        // A message box is recorded with its text, icon and window title. Clicking OK ends its
        // exec loop so `action` can go on.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.append(Message{box->text(), box->icon(), box->windowTitle()});
            box->button(QMessageBox::Ok)->click();
        } else {
            // Any other modal window is recorded by its class name and closed. An unexpected
            // dialog then shows up in the list and in messageFrom's count, and the test does not
            // wait on it.
            seen.append(Message{QString::fromLatin1(modal->metaObject()->className()), {}, {}});
            modal->close();
        }
    });
    return seen;
}

// The one message box that `action` opens; fails the test when there is not exactly one.
Message messageFrom(const std::function<void()>& action) {
    const QList<Message> seen = messagesFrom(action);
    // With zero or several boxes, every text is logged and a placeholder such as "<2 messages>" is
    // returned. The caller's comparison of the text then fails and shows the count.
    if (seen.size() != 1) {
        QStringList texts;
        for (const Message& message : seen)
            texts << message.text;
        qWarning("expected one message, saw %lld: %s", qlonglong(seen.size()), qPrintable(texts.join(" | ")));
        return Message{QStringLiteral("<%1 messages>").arg(seen.size()), QMessageBox::NoIcon, QString()};
    }
    return seen.first();
}

// The window under test with its file dialogs answered from the test: the GSI files to hand out one browse
// after the other, and the drawing to name when OK asks for it.
struct ConverterFixture {
    // Declared first so it is built before the choosers below capture `this` and read it.
    VXDLGGSIDXF window;
    // Taken from the front, one entry per Browse click. An empty entry acts as a cancelled browse,
    // and an exhausted list also answers with an empty string.
    QStringList gsiAnswers;
    QString dxfAnswer;
    // Counts how often the window asked for a drawing name. Tests use it to show that a refusal
    // came before the save dialog.
    int dxfAsked = 0;
    QString dxfProposed; // the name the window offered when it asked for the drawing

    ConverterFixture() {
        // The choosers are installed before show, so no click can reach the real file dialogs.
        window.setFileChoosers(
            [this](QWidget*) { return gsiAnswers.isEmpty() ? QString() : gsiAnswers.takeFirst(); },
            [this](QWidget*) {
                ++dxfAsked;
                // Read at the moment the window asks, so it records the name that was offered for
                // that request.
                dxfProposed = window.proposedDxfPath();
                return dxfAnswer;
            });
        window.show();
    }
};

// Compared verbatim, spelling included, against the box the window shows after a one-point
// conversion.
const QString converted1 = QStringLiteral("Writing dxf file done, 1 Point convert OK !");
const QString refusedFile = QStringLiteral("Please Sellect Right File!");

} // namespace

// Qt Test runs these private slots in the order they are declared. It calls init before each test,
// and it feeds each test's rows from the slot of the same name ending in _data.
class TestConverter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsItsTexts_data();
    void showsItsTexts();
    void launcherOpensIt();
    void browsedFileIsConverted();
    void lastOfTypingOrBrowsingWins_data();
    void lastOfTypingOrBrowsingWins();
    void refusesFilesWithoutPoints_data();
    void refusesFilesWithoutPoints();
    void fontHeightSetsTheLabels_data();
    void fontHeightSetsTheLabels();
    void refusesFontHeights_data();
    void refusesFontHeights();
    void drawingThatCannotBeWritten_data();
    void drawingThatCannotBeWritten();
    void cancelledSaveDialogReturnsToTheWindow();
    void drawingIsNeverWrittenOverItsGsiFile_data();
    void drawingIsNeverWrittenOverItsGsiFile();
    void closesWithoutWriting_data();
    void closesWithoutWriting();
    void enterRunsOk();
    void layerByCodeBoxChoosesTheLayers();
    void fileDialogs();
};

void TestConverter::init() {
    // Several tests switch to Chinese. Resetting both language settings here keeps each later test
    // starting from English texts, whatever ran before.
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
}

void TestConverter::showsItsTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // label -1, 1018, OK, CANCEL, box 1019 and its accessible name
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{"Open GSI file",
                                            "Font height setting:",
                                            "OK",
                                            "CANCEL",
                                            "Layer by point code",
                                            "Put each point on a layer named by its code"};
    // The six Chinese texts are split on single spaces into the same order as the English row, so
    // none of them may contain a space of its own.
    QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                             << QString::fromUtf8("打开GSI文件 字体高度设置: 确定 取消 按编码分图层 "
                                                  "每个点放在以其编码命名的图层上")
                                    .split(u' ');
}

void TestConverter::showsItsTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    // Set before the window is built, so the window is created in the row's language.
    setInterfaceLanguage(UiLanguage(language));
    VXDLGGSIDXF window;
    // The same in both languages.
    QCOMPARE(window.windowTitle(), QStringLiteral("GSIToDXF"));
    QCOMPARE(text(&window, VXDLGGSIDXF::Browse), QStringLiteral("..."));
    QCOMPARE(lineEdit(&window, VXDLGGSIDXF::GsiPath)->text(), QString());
    QCOMPARE(lineEdit(&window, VXDLGGSIDXF::FontHeight)->text(), QStringLiteral("1"));
    // Being the default button is what lets Return in either field run OK, as enterRunsOk checks.
    QVERIFY(qobject_cast<QPushButton*>(control(&window, VXDLGGSIDXF::Ok))->isDefault());

    // Every point on POINT until the user asks for layers by code.
    auto* layerByCode = qobject_cast<QCheckBox*>(control(&window, VXDLGGSIDXF::LayerByCode));
    QVERIFY(layerByCode && !layerByCode->isChecked());

    const QStringList shown{
        text(&window, VXDLGGSIDXF::OpenGsiLabel), text(&window, VXDLGGSIDXF::FontHeightLabel),
        text(&window, VXDLGGSIDXF::Ok),           text(&window, VXDLGGSIDXF::Cancel),
        text(&window, VXDLGGSIDXF::LayerByCode),  layerByCode->accessibleName()};
    QCOMPARE(shown, texts);
}

void TestConverter::launcherOpensIt() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    connectWindowOpeners(launcher);
    QString opened;
    QWidget* openedOver = nullptr;
    // Records the class and parent of the window that the launcher opens modally. Clicking its
    // CANCEL ends that window's loop, so the click on the launcher returns.
    answerModals([&] { click(&launcher, CVORLIXDlg::GsiToDxf); },
                 [&](QWidget* modal) {
                     opened = QString::fromLatin1(modal->metaObject()->className());
                     openedOver = modal->parentWidget();
                     click(modal, VXDLGGSIDXF::Cancel);
                 });
    QCOMPARE(opened, QStringLiteral("VXDLGGSIDXF"));
    // The converter must be opened over the launcher, not as a free-standing window.
    QCOMPARE(openedOver, &launcher);
}

void TestConverter::browsedFileIsConverted() {
    ScopedCurrentDir dir;
    ConverterFixture f;
    const QString first = QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi");
    const QString second = QStringLiteral(VORLIX_TEST_DATA "/p1-gsi8.gsi");
    // Three browses in a row: a file, a cancel, then another file.
    f.gsiAnswers = QStringList{first, QString(), second};
    click(&f.window, VXDLGGSIDXF::Browse);
    QCOMPARE(lineEdit(&f.window, VXDLGGSIDXF::GsiPath)->text(), first);
    click(&f.window, VXDLGGSIDXF::Browse); // cancelled: the choice stays
    QCOMPARE(lineEdit(&f.window, VXDLGGSIDXF::GsiPath)->text(), first);
    click(&f.window, VXDLGGSIDXF::Browse);
    QCOMPARE(lineEdit(&f.window, VXDLGGSIDXF::GsiPath)->text(), second);

    // The second file is an 8-character GSI. It must still give the same reference drawing as the
    // 16-character file used elsewhere.
    f.dxfAnswer = dir.filePath("p1.dxf");
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    QCOMPARE(message.text, converted1);
    QCOMPARE(message.caption, QStringLiteral("VORLIX"));
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(fileContents(f.dxfAnswer), testsupport::dataFile("p1.dxf"));
    QCOMPARE(f.window.dxfPath(), f.dxfAnswer);
    // A successful conversion hides the window and accepts it. The window's stored dxfPath is the
    // name the chooser returned.
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
}

void TestConverter::lastOfTypingOrBrowsingWins_data() {
    // Steps: "browse:NAME" or "type:NAME"; one.gsi holds one point, two.gsi two.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("points");
    QTest::newRow("typed only") << QStringList{"type:two.gsi"} << 2;
    QTest::newRow("typed after browsing") << QStringList{"browse:one.gsi", "type:two.gsi"} << 2;
    QTest::newRow("browsed after typing") << QStringList{"type:two.gsi", "browse:one.gsi"} << 1;
    QTest::newRow("typed, relative to the current folder") << QStringList{"type:sub/two.gsi"} << 2;
}

// Each step runs in order on one window, so whichever of typing or browsing came last decides
// which file is converted.
void TestConverter::lastOfTypingOrBrowsingWins() {
    QFETCH(QStringList, steps);
    QFETCH(int, points);
    ScopedCurrentDir dir;
    const QByteArray record = testsupport::dataFile("p1-gsi16.gsi");
    writeFile(dir.filePath("one.gsi"), record);
    // Concatenating the single record gives a file with two points.
    writeFile(dir.filePath("two.gsi"), record + record);
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    writeFile(dir.filePath("sub/two.gsi"), record + record);

    ConverterFixture f;
    for (const QString& step : steps) {
        // Takes the text after the first colon, so "type:sub/two.gsi" gives "sub/two.gsi".
        const QString name = step.section(u':', 1);
        if (step.startsWith(u"browse:")) {
            f.gsiAnswers = QStringList{dir.filePath(name)};
            click(&f.window, VXDLGGSIDXF::Browse);
        } else {
            // The sub-folder path is typed as it is, relative. The window then has to resolve it
            // against the current folder that ScopedCurrentDir set.
            typeInto(&f.window, VXDLGGSIDXF::GsiPath,
                     step.startsWith(u"type:sub") ? name : dir.filePath(name));
        }
    }
    f.dxfAnswer = dir.filePath("out.dxf");
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    QCOMPARE(message.text, QStringLiteral("Writing dxf file done, %1 Point convert OK !").arg(points));
    // Each point adds 26 lines around a fixed 94. Two points give 91 + 52 + 3 = 146 CRLF line
    // ends.
    QCOMPARE(fileContents(f.dxfAnswer).count("\r\n"), 91 + 26 * points + 3);
}

void TestConverter::refusesFilesWithoutPoints_data() {
    // "/dev/zero" is absolute, so it is used unchanged rather than being joined to the test's
    // folder.
    QTest::addColumn<QString>("typed"); // inside the test's folder unless absolute; empty: nothing typed
    QTest::newRow("no file") << "";
    QTest::newRow("missing file") << "missing.gsi";
    QTest::newRow("folder") << "folder.gsi";
    QTest::newRow("empty file") << "empty.gsi";
    QTest::newRow("header line first") << "header.gsi";
    QTest::newRow("a device that never ends its line") << "/dev/zero";
    QTest::newRow("a FIFO without a writer") << "fifo.gsi";
}

void TestConverter::refusesFilesWithoutPoints() {
    QFETCH(QString, typed);
    ScopedCurrentDir dir;
    writeFile(dir.filePath("empty.gsi"), QByteArray());
    writeFile(dir.filePath("header.gsi"), "HEADER\r\n" + testsupport::dataFile("p1-gsi16.gsi"));
    QVERIFY(QDir(dir.path()).mkdir("folder.gsi"));
    // A FIFO that nothing writes to, so opening it blocks until a writer appears.
    FifoGuard fifo(dir.filePath("fifo.gsi"));
    QVERIFY(fifo.made());
    // The listing includes System entries so that the FIFO counts. It is taken after setup, so an
    // out.dxf or any other new entry would make the later comparison fail.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    ConverterFixture f;
    if (!typed.isEmpty())
        typeInto(&f.window, VXDLGGSIDXF::GsiPath, dir.filePath(typed));
    f.dxfAnswer = dir.filePath("out.dxf");
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    QCOMPARE(message.text, refusedFile);
    QCOMPARE(message.caption, QStringLiteral("VORLIX"));
    // Decided before the save dialog: nothing asked, nothing written, and the user may choose again.
    QCOMPARE(f.dxfAsked, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    QVERIFY(f.window.isVisible());
    // Fails with the quoted text when fifo.released() reports true.
    QVERIFY2(!fifo.released(), "the converter waited for a writer");
}

void TestConverter::fontHeightSetsTheLabels_data() {
    QTest::addColumn<QString>("typed");
    // Written with six decimals, so " 0.25 " becoming "0.250000" also shows that blanks around the
    // value are ignored.
    QTest::addColumn<QByteArray>("height"); // the labels' group 40
    QTest::newRow("1 as it opens") << "<as it opens>" << QByteArray("1.000000");
    QTest::newRow("1 typed") << "1" << QByteArray("1.000000");
    QTest::newRow("1.0 typed") << "1.0" << QByteArray("1.000000");
    QTest::newRow("2.5") << "2.5" << QByteArray("2.500000");
    QTest::newRow("0.25 with blanks") << " 0.25 " << QByteArray("0.250000");
}

void TestConverter::fontHeightSetsTheLabels() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, height);
    ScopedCurrentDir dir;
    ConverterFixture f;
    f.gsiAnswers = QStringList{QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi")};
    click(&f.window, VXDLGGSIDXF::Browse);
    // The sentinel row leaves the field at the "1" it opens with.
    if (typed != u"<as it opens>")
        typeInto(&f.window, VXDLGGSIDXF::FontHeight, typed);
    f.dxfAnswer = dir.filePath("p1.dxf");
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    QCOMPARE(message.text, converted1);

    // The reference drawing, with this height on the label.
    QByteArray expected = testsupport::dataFile("p1.dxf");
    // The reference must hold exactly one group-40 value of 1.000000. Only then does the replace
    // below change the label height and nothing else.
    QCOMPARE(expected.count("\r\n40\r\n1.000000\r\n"), 1);
    expected.replace("\r\n40\r\n1.000000\r\n", "\r\n40\r\n" + height + "\r\n");
    QCOMPARE(fileContents(f.dxfAnswer), expected);
}

void TestConverter::refusesFontHeights_data() {
    QTest::addColumn<QString>("typed");
    // Zero, a negative value, a word, an empty field, a decimal comma and infinity all get the
    // same warning.
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-2";
    QTest::newRow("text") << "big";
    QTest::newRow("empty") << "";
    QTest::newRow("decimal comma") << "2,5";
    QTest::newRow("infinite") << "inf";
}

void TestConverter::refusesFontHeights() {
    QFETCH(QString, typed);
    ScopedCurrentDir dir;
    ConverterFixture f;
    f.gsiAnswers = QStringList{QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi")};
    click(&f.window, VXDLGGSIDXF::Browse);
    typeInto(&f.window, VXDLGGSIDXF::FontHeight, typed);
    f.dxfAnswer = dir.filePath("out.dxf");
    // Only p1-gsi16.gsi was browsed; the height is refused before any save dialog is asked for.
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    QCOMPARE(message.text,
             QStringLiteral("The font height must be a number greater than 0, for example 1 or 2.5."));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(f.dxfAsked, 0);
    QVERIFY(!QFile::exists(f.dxfAnswer));
    QVERIFY(f.window.isVisible());
    // The user corrects the value where it is.
    QLineEdit* field = lineEdit(&f.window, VXDLGGSIDXF::FontHeight);
    // After the warning, focus is back on the height field with the bad text kept and all of it
    // selected, so typing replaces it.
    QCOMPARE(f.window.focusWidget(), field);
    QCOMPARE(field->text(), typed);
    QCOMPARE(field->selectedText(), typed);
}

void TestConverter::drawingThatCannotBeWritten_data() {
    // drawing.dxf exists as a folder in every row. A path ending there makes the target itself a
    // folder.
    QTest::addColumn<QString>("target"); // "FOLDER" stands for the test's folder
    QTest::addColumn<bool>("readOnlyFolder");
    // Only the folder row names its reason, and that reason is checked with a full stop appended.
    QTest::addColumn<QString>("reason"); // empty: any reason the system gives
    QTest::newRow("a folder as target") << "FOLDER/drawing.dxf" << false << "it is a folder";
    QTest::newRow("read-only folder") << "FOLDER/locked/out.dxf" << true << "";
    QTest::newRow("missing folder") << "FOLDER/missing/out.dxf" << false << "";
    QTest::newRow("a folder that takes no files") << "/proc/vorlix-converter.dxf" << false << "";
}

void TestConverter::drawingThatCannotBeWritten() {
    QFETCH(QString, target);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);
    ScopedCurrentDir dir;
    QVERIFY(QDir(dir.path()).mkdir("drawing.dxf"));
    if (readOnlyFolder) {
        const QString locked = dir.filePath("locked");
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(locked + "/probe");
        // If a file can still be created in the read-only folder, permissions do not apply to this
        // user and the row cannot be tested.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("permissions do not stop this user (root)");
        }
    }
    const QString dxfPath = QString(target).replace("FOLDER", dir.path());

    ConverterFixture f;
    f.gsiAnswers = QStringList{QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi")};
    click(&f.window, VXDLGGSIDXF::Browse);
    f.dxfAnswer = dxfPath;
    const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    // Write permission is given back right after OK, before any check can fail, so the folder can
    // be cleaned up whatever happens below.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString start = QStringLiteral("The drawing %1 could not be written: ").arg(dxfPath);
    QVERIFY2(message.text.startsWith(start), qPrintable(message.text));
    const QString why = message.text.mid(start.size());
    // The reason after the fixed opening must be more than one character, and it must not be the
    // generic "Unknown error".
    QVERIFY2(why.size() > 1 && !why.contains(u"Unknown error"), qPrintable(why));
    if (!reason.isEmpty())
        QCOMPARE(why, reason + u'.');
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY(f.window.isVisible());
    // Nothing was left behind: the folder as target is untouched, the other folders hold no file.
    QVERIFY(QFileInfo(dir.filePath("drawing.dxf")).isDir());
    // Hidden entries are listed too, so a leftover temporary file would also fail these checks.
    QCOMPARE(
        QDir(dir.filePath("drawing.dxf")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    if (readOnlyFolder)
        QCOMPARE(
            QDir(dir.filePath("locked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

void TestConverter::cancelledSaveDialogReturnsToTheWindow() {
    ScopedCurrentDir dir;
    ConverterFixture f;
    f.gsiAnswers = QStringList{QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi")};
    click(&f.window, VXDLGGSIDXF::Browse);
    // An empty answer stands for a cancelled save dialog.
    f.dxfAnswer = QString(); // cancelled
    // A cancel shows no message and leaves the window open.
    QCOMPARE(messagesFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); }).size(), 0);
    QCOMPARE(f.dxfAsked, 1);
    // The name offered is the GSI file's own path with ".dxf", in the GSI file's folder, not in
    // the current folder.
    QCOMPARE(f.dxfProposed, QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.dxf"));
    QVERIFY(f.window.isVisible());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The user names the drawing this time, from the same window.
    f.dxfAnswer = dir.filePath("p1.dxf");
    // The same window converts normally on the next OK, so a cancel leaves nothing half done.
    QCOMPARE(messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); }).text, converted1);
    QCOMPARE(fileContents(f.dxfAnswer), testsupport::dataFile("p1.dxf"));
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.window.result(), int(QDialog::Accepted));
}

void TestConverter::drawingIsNeverWrittenOverItsGsiFile_data() {
    QTest::addColumn<QString>("drawing"); // "FOLDER" stands for the test's folder, which holds job.gsi
    QTest::addColumn<int>("language");
    // The path is the one given to the save chooser, not a normalised form of it.
    QTest::addColumn<QString>("message"); // %1: the drawing's path
    const QString english =
        QStringLiteral("The drawing %1 would replace the GSI file it is made from. Choose another name.");
    QTest::newRow("its own name") << "FOLDER/job.gsi" << int(UiLanguage::English) << english;
    // Resolving "sub/.." needs sub to exist, which is why the test creates that folder.
    QTest::newRow("another spelling") << "FOLDER/./sub/../job.gsi" << int(UiLanguage::English) << english;
    QTest::newRow("a symbolic link to it") << "FOLDER/link.dxf" << int(UiLanguage::English) << english;
    QTest::newRow("a hard link to it") << "FOLDER/hard.dxf" << int(UiLanguage::English) << english;
    QTest::newRow("its own name, Chinese")
        << "FOLDER/job.gsi" << int(UiLanguage::Chinese)
        << QStringLiteral("图形 %1 会覆盖生成它的 GSI 文件。请另选一个文件名。");
}

void TestConverter::drawingIsNeverWrittenOverItsGsiFile() {
    QFETCH(QString, drawing);
    QFETCH(int, language);
    QFETCH(QString, message);
    setInterfaceLanguage(UiLanguage(language));
    ScopedCurrentDir dir;
    const QByteArray survey = testsupport::dataFile("p1-gsi16.gsi");
    const QString gsiPath = dir.filePath("job.gsi");
    writeFile(gsiPath, survey);
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(QFile::link(gsiPath, dir.filePath("link.dxf")));
    // Uses the POSIX link call because QFile only makes symbolic links. A return of 0 means the
    // hard link was made.
    QCOMPARE(::link(QFile::encodeName(gsiPath).constData(),
                    QFile::encodeName(dir.filePath("hard.dxf")).constData()),
             0);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ConverterFixture f;
    f.gsiAnswers = QStringList{gsiPath};
    click(&f.window, VXDLGGSIDXF::Browse);
    f.dxfAnswer = QString(drawing).replace("FOLDER", dir.path());
    const Message shown = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
    // Every spelling of the same file must be refused before writing, whether it is the path
    // itself, a path through "." and "..", a symbolic link or a hard link.
    QCOMPARE(shown.text, message.arg(f.dxfAnswer));
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QCOMPARE(f.dxfProposed, dir.filePath("job.dxf"));
    QVERIFY(f.window.isVisible());
    // The GSI file keeps its bytes and the folder keeps its entries, so nothing was written
    // through any of the links.
    QCOMPARE(fileContents(gsiPath), survey);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestConverter::closesWithoutWriting_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("CANCEL") << "CANCEL";
    QTest::newRow("Enter on CANCEL") << "Enter on CANCEL";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close box";
}

void TestConverter::closesWithoutWriting() {
    QFETCH(QString, how);
    ScopedCurrentDir dir;
    ConverterFixture f;
    // The window must be active so the key presses reach it.
    QVERIFY(showActive(&f.window));
    f.gsiAnswers = QStringList{QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi")};
    click(&f.window, VXDLGGSIDXF::Browse);
    f.dxfAnswer = dir.filePath("out.dxf");
    if (how == u"CANCEL")
        click(&f.window, VXDLGGSIDXF::Cancel);
    else if (how == u"Enter on CANCEL")
        pressKey(&f.window, VXDLGGSIDXF::Cancel, Qt::Key_Return);
    else if (how == u"Escape")
        pressKey(&f.window, VXDLGGSIDXF::GsiPath, Qt::Key_Escape);
    else
        f.window.close();
    QVERIFY(!f.window.isVisible());
    // Each way of closing rejects the window without asking for a drawing name and without writing
    // one.
    QCOMPARE(f.window.result(), int(QDialog::Rejected));
    QCOMPARE(f.dxfAsked, 0);
    QVERIFY(!QFile::exists(f.dxfAnswer));
}

void TestConverter::enterRunsOk() {
    ScopedCurrentDir dir;
    // A new window is built for each field. The output name includes the field's id, so the two
    // runs write different files.
    for (int field : {VXDLGGSIDXF::GsiPath, VXDLGGSIDXF::FontHeight}) {
        ConverterFixture f;
        QVERIFY(showActive(&f.window));
        // The path is typed rather than browsed, so Return must take the typed text.
        typeInto(&f.window, VXDLGGSIDXF::GsiPath, QStringLiteral(VORLIX_TEST_DATA "/p1-gsi16.gsi"));
        f.dxfAnswer = dir.filePath(QStringLiteral("out%1.dxf").arg(field));
        const Message message = messageFrom([&] { pressKey(&f.window, field, Qt::Key_Return); });
        QCOMPARE(message.text, converted1);
        QCOMPARE(fileContents(f.dxfAnswer), testsupport::dataFile("p1.dxf"));
    }
}

void TestConverter::layerByCodeBoxChoosesTheLayers() {
    ScopedCurrentDir dir;
    // A field file from a memory card: word 71 is the code of K9; K8 has none.
    writeFile(dir.filePath("FIELD.GSI"), "110001+000000K9 81..10+00105000 82..10+00195500 71....+0000TREE\r\n"
                                         "110002+000000K8 81..10+00106000 82..10+00195500\r\n");
    // The same file is converted once with the box clear and once with it ticked.
    for (const bool byCode : {false, true}) {
        ConverterFixture f;
        typeInto(&f.window, VXDLGGSIDXF::GsiPath, dir.filePath("FIELD.GSI"));
        if (byCode) // its box and label take the click, not the row's free space beside them
            qobject_cast<QCheckBox*>(control(&f.window, VXDLGGSIDXF::LayerByCode))->click();
        f.dxfAnswer = dir.filePath(byCode ? "coded.dxf" : "plain.dxf");
        const Message message = messageFrom([&] { click(&f.window, VXDLGGSIDXF::Ok); });
        QCOMPARE(message.text, QStringLiteral("Writing dxf file done, 2 Point convert OK !"));
        const QByteArray drawing = fileContents(f.dxfAnswer);
        // Only with the box ticked does the first point sit on layer TREE, and only then does a
        // TREE entry appear in the layer table.
        QCOMPARE(drawing.contains("0\r\nPOINT\r\n8\r\nTREE\r\n10\r\n105.0000\r\n"), byCode);
        QCOMPARE(drawing.contains("\r\n0\r\nLAYER\r\n2\r\nTREE\r\n"), byCode);
        // The point without a code stays on layer POINT in both runs.
        QVERIFY(drawing.contains("0\r\nPOINT\r\n8\r\nPOINT\r\n10\r\n106.0000\r\n"));
    }
}

void TestConverter::fileDialogs() {
    // `work` sets the current folder, while the GSI file lives in a separate temporary folder.
    // This lets the last check see whether the dialogs change the current folder.
    ScopedCurrentDir work;
    QTemporaryDir dir;
    writeFile(dir.filePath("a.gsi"), testsupport::dataFile("p1-gsi16.gsi"));
    const QString currentBefore = QDir::currentPath();

    // Picks `name` in the dialog; notes what the dialog offered.
    struct Offered {
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QStringList proposed;
    };
    // Builds an answer for answerModals. It records what the dialog offered before changing
    // anything, and an empty name closes the dialog as a cancel.
    const auto choose = [&dir](Offered& offered, const QString& name) {
        return [&offered, &dir, name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                qFatal("a %s opened instead of a file dialog", modal->metaObject()->className());
            // Assigned on each call, so a dialog answered more than once keeps what it offered on
            // the last pass.
            offered = Offered{dialog->nameFilters(), dialog->acceptMode(), dialog->selectedFiles()};
            if (name.isEmpty()) {
                dialog->close();
                return;
            }
            // The name typed into the dialog's name field, as a user does (selectFile leaves a focused field
            // alone), then its Open or Save button.
            dialog->setDirectory(dir.path());
            // Relies on the dialog having a child line edit with this object name; without one the
            // run stops.
            auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nameField)
                qFatal("the file dialog has no name field");
            nameField->setText(name);
            // accept is virtual, so the file dialog's own accept runs and takes the name typed
            // into the field.
            static_cast<QDialog*>(dialog)->accept();
        };
    };

    Offered open;
    QString chosen;
    // The open dialog returns the absolute path in the folder it was pointed to, with a single GSI
    // filter.
    answerModals([&] { chosen = converterdialogs::chooseGsiFile(nullptr); }, choose(open, "a.gsi"));
    QCOMPARE(chosen, dir.filePath("a.gsi"));
    QCOMPARE(open.filters, QStringList{"GSI file(*.gsi)"});
    QCOMPARE(open.mode, QFileDialog::AcceptOpen);

    // A name typed without its extension gets ".dxf".
    Offered save;
    answerModals([&] { chosen = converterdialogs::chooseDxfFile(nullptr); }, choose(save, "drawing"));
    // A save-mode dialog adds the missing ".dxf", so "drawing" becomes "drawing.dxf".
    QCOMPARE(chosen, dir.filePath("drawing.dxf"));
    QCOMPARE(save.filters, QStringList{"DXF file(*.dxf)"});
    QCOMPARE(save.mode, QFileDialog::AcceptSave);

    // The converter offers the GSI file's name with ".dxf"; taking it as offered gives that name.
    Offered proposed;
    answerModals([&] { chosen = converterdialogs::chooseDxfFile(nullptr, dir.filePath("a.dxf")); },
                 choose(proposed, "a.dxf"));
    // The proposed name arrives as the dialog's selected file before the user types anything.
    QCOMPARE(proposed.proposed, QStringList{dir.filePath("a.dxf")});
    QCOMPARE(chosen, dir.filePath("a.dxf"));

    Offered cancelled;
    answerModals([&] { chosen = converterdialogs::chooseDxfFile(nullptr); }, choose(cancelled, QString()));
    // A cancelled save dialog returns an empty string, and the current folder is left as it was.
    QCOMPARE(chosen, QString());
    QCOMPARE(QDir::currentPath(), currentBefore);
}

// Builds the application object these widget tests need and runs the slots. The moc output is
// included because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestConverter)
#include "tst_converter.moc"

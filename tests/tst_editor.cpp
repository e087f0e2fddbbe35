/*
 * Qt Test cases that drive the coordinate editor window VXDLGEDIT through its commands, grid,
 * menus and dialogs, then check the point table, the window title, the files on disk and the text
 * of every message box. The helpers in the anonymous namespace act for the user. MessageAnswerer
 * polls for a modal message box, records it and clicks a chosen button. ScriptedChooser, openFile
 * and saveAsNamed replace the editor's file dialog with a callback. writeFile and readFile move
 * bytes to and from the temporary folder that init makes afresh before each test. A
 * MessageAnswerer must exist before the call that raises a box, because it only answers while it
 * lives. The macro is defined before the Qt Test headers are included, because it changes how
 * their mouse helpers deliver events.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "ASListctrl.h"
#include "CVORLIXDlg.h"
#include "FifoGuard.h"
#include "InterfaceLanguage.h"
#include "NativeName.h"
#include "NativeNames.h"
#include "PlanView.h"
#include "PointTableModel.h"
#include "TestSupport.h"
#include "VXDLGEDIT.h"
#include "VXDLGGSIDXF.h"
#include "VXDLGUNIT.h"
#include "WindowOpeners.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

using namespace windowdriver;
using testsupport::dataFile;
using Choice = VXDLGEDIT::FileChoice;
using Kind = VXDLGEDIT::FileDialogKind;

namespace {

// While it lives, every message box that opens is answered with `button` (OK where the box has no such
// button), and its text is kept: a test sees exactly the messages a user would, and none hangs.
class MessageAnswerer {
public:
    // The default answer is OK, so a test that expects no question still gets through any
    // informational box, and its text is recorded.
    explicit MessageAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : m_button(button) {
        // The connection belongs to the member timer, so the polling ends when the answerer is
        // destroyed. The lambda may use this for as long as the timer runs.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Any other modal window, such as a file dialog or the settings dialog, fails the cast
            // and is left alone. Those windows are handled with whenModalOpens or a scripted
            // chooser.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Text and caption are appended in the order the boxes appear, so a test comparing the
            // whole list also catches boxes it did not expect.
            texts << box->text();
            captions << box->windowTitle();
            // button() returns null when the box lacks that standard button, and the expression
            // below then falls back to OK.
            QAbstractButton* answer = box->button(m_button);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        });
        // The timer fires inside the event loop that the box's own exec runs, so the box is
        // answered while the triggering call is still blocked inside it.
        m_timer.start(10);
    }
    QStringList texts;
    QStringList captions;

private:
    // The button to press, fixed at construction.
    QMessageBox::StandardButton m_button;
    // Polls every 10 ms while the answerer lives.
    QTimer m_timer;
};

// Answers the editor's file dialogs from a list, and records which dialogs were asked for.
struct ScriptedChooser {
    // Consumed from the front, one per dialog. nullopt stands for a cancelled dialog, and once the
    // list is empty every further dialog is cancelled.
    QList<std::optional<Choice>> answers;
    // Each request is recorded, cancelled ones included, so a test can tell "no dialog" apart from
    // "dialog cancelled".
    QList<Kind> asked;

    void attach(VXDLGEDIT& editor) {
        // Replaces whatever chooser the editor held before, including the one that openFile or
        // saveAsNamed installed.
        editor.setFileChooser([this](QWidget*, Kind kind) -> std::optional<Choice> {
            asked << kind;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
    }
};

// A failed open or a short write stops the whole run with qFatal, so no test runs on a
// half-written fixture.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// On failure it returns a marker instead of an empty array, so an unreadable file can never match
// an expected empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// Drops Qt's "[*]" placeholder for the modified mark, so title comparisons do not depend on
// whether the document is modified.
QString title(const VXDLGEDIT& editor) {
    return editor.windowTitle().remove(QStringLiteral("[*]"));
}

// Opens `path` through the Open command.
void openFile(VXDLGEDIT& editor, const QString& path) {
    // Every path goes with file type 1. open_data opens .orv, .dat, .pts and .idx this way, so the
    // extension chooses the reader.
    editor.setFileChooser([path](QWidget*, Kind) { return std::optional<Choice>(Choice{path, 1}); });
    // trigger runs the Open command synchronously, so the table, path and title are settled when
    // the helper returns.
    editor.command(VXDLGEDIT::Open)->trigger();
}

// Saves through Save as with the chosen name and file type.
void saveAsNamed(VXDLGEDIT& editor, const QString& path, int fileType) {
    // Captured by value, so the lambda keeps its own copies. It stays installed, and a later Open
    // or Save as in the same test gets the same answer until another chooser replaces it.
    editor.setFileChooser([=](QWidget*, Kind) { return std::optional<Choice>(Choice{path, fileType}); });
    editor.command(VXDLGEDIT::SaveAs)->trigger();
}

// Types `file` into the dialog's name field and presses its Open or Save button. (selectFile would leave
// a focused name field alone.) A dialog that does not take the name fails the test instead of hanging it.
void choose(QFileDialog* dialog, const QString& file) {
    // The name field is found by its object name. Without it the run stops, because nothing else
    // could make the dialog accept a name.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        qFatal("the file dialog has no name field");
    name->setText(file);
    // accept runs the dialog's own check of the typed name. If the name is refused, the dialog
    // stays visible.
    static_cast<QDialog*>(dialog)->accept();
    // A dialog still shown after accept would keep the modal exec, and so the test, waiting.
    // Rejecting it lets the test go on and fail on its own comparisons.
    if (dialog->isVisible()) {
        qWarning("the file dialog did not take %s", qPrintable(file));
        dialog->reject();
    }
}

// Gives the cell centre in viewport coordinates, which is what mouse events sent to
// grid->viewport() need.
QPoint centreOf(ASListctrl* grid, int row, int column) {
    return grid->visualRect(grid->pointModel()->index(row, column)).center();
}

} // namespace

class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startsWithOneRow();
    void open_data();
    void open();
    void openReplacesNothingWhenItFails_data();
    void openReplacesNothingWhenItFails();
    void opensANameThatIsNotUtf8();
    void openAsksAboutUnsavedChanges_data();
    void openAsksAboutUnsavedChanges();
    void saveWritesTheOpenedFileAsGsi16();
    void saveWithoutAFileRunsSaveAs();
    void fieldGsiFileIsKeptBySave();
    void saveAsGsi8SaysWhatWasWrittenAsZero();
    void saveAndExportRefuseCellsThatAreNoNumbers();
    void saveAs_data();
    void saveAs();
    void saveAsMovesTheDocument();
    void undoToTheSavedStateClearsTheMark();
    void findJumpsToThePoint();
    void planStatusIsWholeAtTheDefaultSize_data();
    void planStatusIsWholeAtTheDefaultSize();
    void planExportsInTheViewMenu();
    void menusInChinese();
    void saveAsRefusesAnExtensionWithoutFormat();
    void extensionsAreListedInEachLanguage();
    void failedWritesAreReported();
    void codeColumnIsNotWritten();
    void commandsTakeTheOpenEditorsText();
    void closing_data();
    void closing();
    void enterAndEscapeBelongToTheCellEditor();
    void settings();
    void fileDialogs();
    void launcherOpensTheEditor();
    void aNewcomersRound();

private:
    // Replaced in init before every test function and every data row, so each one writes into an
    // empty folder. The folder before it is removed when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

// Qt Test calls init before each test function, and before each row of a data-driven one.
void TestEditor::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

// A fresh editor holds one row numbered "1" with five empty cells, has no file and no changes, and
// has four menus. Each command has its menu text, its shortcut and a controlId property equal to
// its enum value.
void TestEditor::startsWithOneRow() {
    VXDLGEDIT editor;
    PointTableModel* model = editor.grid()->pointModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->cell(0, 0), "1");
    for (int column = 1; column < 6; ++column)
        QCOMPARE(model->cell(0, column), QString());
    QCOMPARE(windowkit::findControl(&editor, VXDLGEDIT::Grid), editor.grid());
    QCOMPARE(title(editor), "File Editor");
    QVERIFY(editor.currentPath().isEmpty());
    QVERIFY(!editor.hasUnsavedChanges());

    QStringList menus;
    for (QAction* menu : editor.findChild<QMenuBar*>()->actions())
        menus << menu->text();
    // The braced list is wrapped in parentheses so that its commas are not read as macro argument
    // separators.
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Options", "&View"}));
    const QList<std::tuple<VXDLGEDIT::Command, QString, QString>> commands{
        {VXDLGEDIT::Open, "&Open", "Ctrl+O"},
        {VXDLGEDIT::Save, "&Save", "Ctrl+S"},
        {VXDLGEDIT::SaveAs, "Save &as", "Ctrl+Shift+S"},
        {VXDLGEDIT::Close, "&Close", "Ctrl+Q"},
        {VXDLGEDIT::Undo, "&Undo", "Ctrl+Z"},
        {VXDLGEDIT::Redo, "&Redo", "Ctrl+Shift+Z"},
        {VXDLGEDIT::Cut, "Cu&t", "Ctrl+X"},
        {VXDLGEDIT::Copy, "&Copy", "Ctrl+C"},
        {VXDLGEDIT::Paste, "&Paste", "Ctrl+V"},
        {VXDLGEDIT::InsertRow, "&Insert row", "Ctrl+I"},
        {VXDLGEDIT::InsertRowBelow, "Insert row &below", ""},
        {VXDLGEDIT::DeleteRows, "&Delete rows", "Del"},
        {VXDLGEDIT::Find, "&Find...", "Ctrl+F"},
        {VXDLGEDIT::Settings, "&Settings", ""},
        {VXDLGEDIT::Plan, "&Plan", ""}};
    for (const auto& [id, text, keys] : commands) {
        QCOMPARE(editor.command(id)->text(), text);
        // An empty expected string means the command has no shortcut, because an empty
        // QKeySequence prints as an empty string.
        QCOMPARE(editor.command(id)->shortcut().toString(), keys);
        QCOMPARE(editor.command(id)->property("controlId").toInt(), int(id));
    }
    // Redo has a second key sequence. value(1) yields an empty sequence when there is none, so a
    // missing one fails the comparison instead of reading out of range.
    QCOMPARE(editor.command(VXDLGEDIT::Redo)->shortcuts().value(1).toString(), "Ctrl+Y");
}

// One row per reader format. Each fixture holds the point P1 with the same coordinates, so open()
// checks every format against one set of expected cells.
void TestEditor::open_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("messages");
    const QByteArray gsi16 = dataFile("p1-gsi16.gsi");
    QTest::newRow("GSI-16") << "a.gsi" << gsi16 << QStringList{};
    QTest::newRow("GSI-8") << "a.gsi" << dataFile("p1-gsi8.gsi") << QStringList{};
    QTest::newRow("ORV") << "a.orv" << dataFile("p1.orv") << QStringList{};
    QTest::newRow("SOUTH") << "a.dat" << dataFile("p1.dat") << QStringList{};
    QTest::newRow("TOPCON") << "a.pts" << dataFile("p1.pts") << QStringList{};
    QTest::newRow("IDX") << "a.idx" << dataFile("p1.idx") << QStringList{};
    QTest::newRow("a line the reading rules cut short is named")
        << "a.gsi" << QByteArray(gsi16 + QByteArray(120, 'x') + "\r\n" + gsi16)
        << QStringList{"Not every line of a.gsi was read:\n"
                       "a.gsi, line 2: the line is longer than 99 bytes; reading stopped there"};
}

// Opens the row's file through the Open command and checks the messages, the single row of cells,
// the current path and extension, the title, and that the document counts as unchanged.
void TestEditor::open() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, messages);
    writeFile(path(name), bytes);
    VXDLGEDIT editor;
    MessageAnswerer answerer;
    openFile(editor, path(name));
    QCOMPARE(answerer.texts, messages);
    PointTableModel* model = editor.grid()->pointModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->cell(0, 1), "P1");
    QCOMPARE(model->cell(0, 2), "1234.567");
    QCOMPARE(model->cell(0, 3), "2345.678");
    QCOMPARE(model->cell(0, 4), "12.345");
    QCOMPARE(editor.currentPath(), path(name));
    // currentExt is the suffix without its dot, for example "gsi" for a.gsi.
    QCOMPARE(editor.currentExt(), QFileInfo(name).suffix());
    QCOMPARE(title(editor), "File Editor - " + name);
    QVERIFY(!editor.hasUnsavedChanges());
}

void TestEditor::openReplacesNothingWhenItFails_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // "<none>": no such file
    QTest::addColumn<QString>("message");  // %1 stands for the path
    const QByteArray gsi16 = dataFile("p1-gsi16.gsi");
    QTest::newRow("extension without format")
        << "a.GSX" << gsi16
        << "%1 was not opened: only the extensions gsi, orv, dat, pts and idx name a coordinate format.";
    QTest::newRow("no such file") << "a.gsi" << QByteArray("<none>")
                                  << "%1 cannot be read: No such file or directory";
    QTest::newRow("gsi without a record")
        << "a.gsi" << QByteArray("hello\r\n")
        << "%1 holds no point that could be read; the table stays as it was.\n"
           "a.gsi, line 1: not a GSI record; reading stopped there";
    QTest::newRow("empty ORV file") << "a.orv" << QByteArray()
                                    << "%1 holds no point that could be read; the table stays as it was.";
    QTest::newRow("FIFO") << "a.gsi" << QByteArray("<fifo>") << "%1 cannot be read: it is not a regular file";
    QTest::newRow("folder") << "a.gsi" << QByteArray("<folder>") << "%1 cannot be read: it is a folder";
}

// Opens a good ORV file first, then the failing one. The table, path and title must still show
// first.orv, and exactly one message with the caption "VORLIX" must have appeared.
void TestEditor::openReplacesNothingWhenItFails() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    writeFile(path("first.orv"), dataFile("p1.orv"));
    // Made only for the FIFO row. The check after Open fails with "Open waited for a writer" when
    // the guard reports itself released.
    std::unique_ptr<FifoGuard> fifo;
    if (bytes == "<fifo>")
        fifo = std::make_unique<FifoGuard>(path(name));
    else if (bytes == "<folder>")
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    else if (bytes != "<none>")
        writeFile(path(name), bytes);
    VXDLGEDIT editor;
    openFile(editor, path("first.orv"));
    // Created after the first Open, so only the failing Open's messages are recorded.
    MessageAnswerer answerer;
    openFile(editor, path(name));
    if (fifo)
        QVERIFY2(!fifo->released(), "Open waited for a writer");
    // Each expected message holds %1, which is filled with the full path of the file.
    QCOMPARE(answerer.texts, QStringList{message.arg(path(name))});
    QCOMPARE(answerer.captions, QStringList{"VORLIX"});
    QCOMPARE(editor.grid()->pointModel()->cell(0, 1), "P1");
    QCOMPARE(editor.currentPath(), path("first.orv"));
    QCOMPARE(title(editor), "File Editor - first.orv");
}

// The folder holds two files: one whose name is not valid UTF-8, and one under the name a lossy
// decoding of that name would give. Opening must read the first, and a cancelled Save must leave
// both files as they were.
void TestEditor::opensANameThatIsNotUtf8() {
    // Opened by its path as the disk has it (the manager's "Open in Editor"): the Latin-1 file, not the one a
    // lossy decoding of its name would read; Save then asks for a name instead of writing elsewhere.
    using namespace nativetest;
    ScratchDir dir;
    QVERIFY(nativetest::writeFile(dir / latinName, dataFile("p1-gsi16.gsi")));
    QVERIFY(nativetest::writeFile(dir / replacedName, "replaced"));
    VXDLGEDIT editor;
    MessageAnswerer answerer;
    // openFile returns whether the file was opened. This path skips the file chooser completely.
    QVERIFY(editor.openFile(nativename::decodeName(dir / latinName)));
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(editor.grid()->pointModel()->cell(0, 1), "P1");
    // The byte that does not decode shows in the title as an escape, not as a replacement
    // character.
    QCOMPARE(title(editor), "File Editor - caf\\xE9.gsi");
    // The edit gives Save something to write. Save then goes to Save as, and the chooser has no
    // answers, so Save as is cancelled.
    editor.grid()->setCellText(0, PointRow::NameColumn, "P9");
    ScriptedChooser chooser;
    chooser.attach(editor);
    editor.command(VXDLGEDIT::Save)->trigger(); // cancelled
    QCOMPARE(chooser.asked, QList<Kind>{Kind::SaveAs});
    QCOMPARE(fileContents(dir / latinName), dataFile("p1-gsi16.gsi"));
    QCOMPARE(fileContents(dir / replacedName), QByteArray("replaced"));
}

// The answer is kept as an int column and turned back into a StandardButton in the test.
// firstFileAfter is what a.pts must hold once Open has run.
void TestEditor::openAsksAboutUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("nameAfter"); // the first row's name after Open
    QTest::addColumn<QByteArray>("firstFileAfter");
    const QByteArray original = dataFile("p1.pts");
    QTest::newRow("Cancel: no file dialog, the change stays") << int(QMessageBox::Cancel) << "P9" << original;
    QTest::newRow("Discard: the other file opens") << int(QMessageBox::Discard) << "Q1" << original;
    // The saved TOPCON line puts the point number first and the name last, and the grid's third
    // column comes before its second. A rename to P9 therefore gives this line.
    QTest::newRow("Save: saved, then the other file opens")
        << int(QMessageBox::Save) << "Q1" << QByteArray("1,2345.678,1234.567,12.345,P9\r\n");
}

// After an edit, Open asks about the unsaved points before showing any file dialog. The answer
// decides whether the dialog appears, whether b.pts replaces the table and whether a.pts is
// written first.
void TestEditor::openAsksAboutUnsavedChanges() {
    QFETCH(int, answer);
    QFETCH(QString, nameAfter);
    QFETCH(QByteArray, firstFileAfter);
    writeFile(path("a.pts"), dataFile("p1.pts"));
    writeFile(path("b.pts"), "1,1,2,3,Q1\r\n");
    VXDLGEDIT editor;
    openFile(editor, path("a.pts"));
    editor.grid()->setCellText(0, PointRow::NameColumn, "P9");
    ScriptedChooser chooser;
    chooser.answers = {Choice{path("b.pts"), 1}};
    chooser.attach(editor);
    MessageAnswerer answerer{QMessageBox::StandardButton(answer)};
    editor.command(VXDLGEDIT::Open)->trigger();
    QCOMPARE(answerer.texts, QStringList{"The points have changed. Do you want to save them?"});
    // Cancel ends Open at the question, so the chooser is never asked. Discard and Save each lead
    // to one dialog.
    QCOMPARE(chooser.asked.size(), answer == QMessageBox::Cancel ? 0 : 1);
    QCOMPARE(editor.grid()->pointModel()->cell(0, PointRow::NameColumn), nameAfter);
    QCOMPARE(readFile(path("a.pts")), firstFileAfter);
}

// Save writes a .gsi file as GSI-16 even when it was read as GSI-8. There is no dialog and no
// message, and the result equals the GSI-16 fixture byte for byte.
void TestEditor::saveWritesTheOpenedFileAsGsi16() {
    writeFile(path("a.gsi"), dataFile("p1-gsi8.gsi"));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    ScriptedChooser chooser;
    chooser.attach(editor);
    MessageAnswerer answerer;
    editor.command(VXDLGEDIT::Save)->trigger();
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(chooser.asked, QList<Kind>{});
    QCOMPARE(readFile(path("a.gsi")), dataFile("p1-gsi16.gsi"));
}

// With no file, Save runs Save as. The first answer cancels, which writes nothing and keeps the
// change. The second answer is "new" with type 5, so Save writes new.pts.
void TestEditor::saveWithoutAFileRunsSaveAs() {
    VXDLGEDIT editor;
    editor.grid()->setCellText(0, PointRow::NameColumn, "P1");
    ScriptedChooser chooser;
    chooser.answers = {std::nullopt, Choice{path("new"), 5}};
    chooser.attach(editor);
    editor.command(VXDLGEDIT::Save)->trigger(); // cancelled
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{});
    QVERIFY(editor.hasUnsavedChanges());
    editor.command(VXDLGEDIT::Save)->trigger();
    QCOMPARE(chooser.asked, (QList<Kind>{Kind::SaveAs, Kind::SaveAs}));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"new.pts"});
    // Number 1, three empty coordinate fields, then the name: the TOPCON line for a row that has
    // only a name.
    QCOMPARE(readFile(path("new.pts")), QByteArray("1,,,,P1\r\n"));
    QVERIFY(!editor.hasUnsavedChanges());
}

// A field file opens with its summary; Save keeps the measurements and asks where the points go.
void TestEditor::fieldGsiFileIsKeptBySave() {
    const QByteArray field = "*110001+0000000000000ST1 84..10+0000000000100000 85..10+0000000000200000 \r"
                             "*110002+00000000000000P1 21.324+0000000009000000 22.324+0000000009000000 "
                             "31..00+0000000000010000 \r";
    writeFile(path("field.gsi"), field);
    VXDLGEDIT editor;
    {
        MessageAnswerer answerer;
        openFile(editor, path("field.gsi"));
        QCOMPARE(answerer.texts,
                 QStringList{"field.gsi: read as field GSI: 0 rows from coordinates, 1 computed from "
                             "measurements, 1 stations; 0 lines without a point"});
    }
    // Row 1 is the point computed from measurements; its easting shows with three decimals.
    QCOMPARE(editor.grid()->pointModel()->cell(1, PointRow::EastingColumn), "110.000");

    ScriptedChooser chooser;
    chooser.answers = {std::nullopt, Choice{path("points.gsi"), 1}};
    chooser.attach(editor);
    // A file read as field GSI is not overwritten. Save asks for a name, and this first answer
    // cancels, leaving field.gsi as it was.
    editor.command(VXDLGEDIT::Save)->trigger(); // cancelled
    QCOMPARE(readFile(path("field.gsi")), field);
    MessageAnswerer answerer;
    editor.command(VXDLGEDIT::Save)->trigger();
    // Points without elevation (the station) are written at 0, and that is said.
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY2(answerer.texts[0].contains("without elevation"), qPrintable(answerer.texts[0]));
    QCOMPARE(chooser.asked, (QList<Kind>{Kind::SaveAs, Kind::SaveAs}));
    QCOMPARE(readFile(path("field.gsi")), field);
    // The new file gets the points only; field.gsi still holds its measurements.
    QVERIFY(readFile(path("points.gsi")).startsWith("*11....+0000000000000ST1 81..10+0000000000100000 "));
}

// At millimetres 512345.678 becomes 512345678, nine digits, and 3012345.678 becomes ten. The GSI-8
// fixture shows eight digits per value, so both coordinates are written as 0, while the elevation
// 5 fits.
void TestEditor::saveAsGsi8SaysWhatWasWrittenAsZero() {
    VXDLGEDIT editor;
    editor.grid()->setCellText(0, PointRow::EastingColumn, "512345.678");
    editor.grid()->setCellText(0, PointRow::NorthingColumn, "3012345.678");
    editor.grid()->setCellText(0, PointRow::ElevationColumn, "5");
    MessageAnswerer answerer;
    saveAsNamed(editor, path("a.gsi"), 2);
    QCOMPARE(answerer.texts,
             QStringList{"a.gsi: 2 values did not fit GSI-8 and were written as 0; GSI-16 keeps them."});
    // The same table as GSI-16 raises no further message, so the list stays at one.
    saveAsNamed(editor, path("b.gsi"), 1);
    QCOMPARE(answerer.texts.size(), 1); // GSI-16 holds them
}

// A cell that is not wholly a number stops Save and Export: the rows are named, the first such cell is made
// current, and the file is as it was. Blank rows are no points, and an empty elevation written as 0 is said.
void TestEditor::saveAndExportRefuseCellsThatAreNoNumbers() {
    writeFile(path("a.gsi"), dataFile("p1-gsi16.gsi"));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    // Four rows: a good point, a blank row, an elevation with a decimal comma and a non-numeric
    // easting. The error message counts rows from 1.
    editor.grid()->setTable(testsupport::table(
        {testsupport::row("1", "P1", "1234.567", "2345.678", "12.345"), testsupport::row("2", "", "", "", ""),
         testsupport::row("3", "P3", "10", "20", "12,5"), testsupport::row("4", "P4", "XX", "20", "")}));
    MessageAnswerer answerer;
    editor.command(VXDLGEDIT::Save)->trigger();
    QCOMPARE(answerer.texts, QStringList{path("a.gsi") + " was not saved; the file is as it was.\n"
                                                         "2 rows cannot be written as they stand:\n"
                                                         "row 3 (P3): the elevation is not a number: 12,5\n"
                                                         "row 4 (P4): the easting is not a number: XX"});
    QCOMPARE(readFile(path("a.gsi")), dataFile("p1-gsi16.gsi"));
    // Row index 2 is the third row, whose elevation "12,5" is the first cell that is not a number,
    // scanning row by row.
    QCOMPARE(editor.grid()->currentIndex().row(), 2);
    QCOMPARE(editor.grid()->currentIndex().column(), int(PointRow::ElevationColumn));

    // Export refuses the same table with its own first line; the rest of the message is the same
    // row list.
    editor.command(VXDLGEDIT::Export)->trigger();
    QCOMPARE(answerer.texts.size(), 2);
    QVERIFY2(answerer.texts[1].startsWith("Nothing was exported.\n2 rows cannot be written as they stand:\n"),
             qPrintable(answerer.texts[1]));

    // With the two cells corrected, Save succeeds. The blank row is left out, and row 4's empty
    // elevation is written as 0 and reported.
    editor.grid()->setCellText(2, PointRow::ElevationColumn, "12.5");
    editor.grid()->setCellText(3, PointRow::EastingColumn, "30");
    editor.command(VXDLGEDIT::Save)->trigger();
    QCOMPARE(answerer.texts.size(), 3);
    QCOMPARE(answerer.texts[2],
             QStringLiteral("a.gsi was saved.\n"
                            "1 row without easting and northing is no point and was left out.\n"
                            "1 point without elevation was written with elevation 0"));
    const QByteArray written = readFile(path("a.gsi"));
    // Rows 1, 3 and 4 give three points, each 99 bytes long in this GSI-16 output.
    QCOMPARE(written.size(), 3 * 99);
    QVERIFY(written.startsWith(dataFile("p1-gsi16.gsi")));
    QVERIFY(!editor.hasUnsavedChanges());
}

// File type numbers as the Save as dialog uses them: 1 GSI-16, 2 GSI-8, 3 ORV, 4 SOUTH, 5 TOPCON,
// 6 IDX. A known extension wins when it and the type disagree, apart from choosing GSI-8 for a
// .gsi name. A name without an extension gets the type's extension.
void TestEditor::saveAs_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reference");
    QTest::newRow("GSI-16") << "b.gsi" << 1 << "b.gsi"
                            << "p1-gsi16.gsi";
    QTest::newRow("GSI-8") << "b.gsi" << 2 << "b.gsi"
                           << "p1-gsi8.gsi";
    // Type 3 with a .gsi name does not give ORV; the extension decides the format, and a .gsi name
    // written this way is GSI-16.
    QTest::newRow("a .gsi name with the ORV type is GSI-16") << "b.gsi" << 3 << "b.gsi"
                                                             << "p1-gsi16.gsi";
    QTest::newRow("ORV") << "b.orv" << 3 << "b.orv"
                         << "p1.orv";
    QTest::newRow("SOUTH") << "b.dat" << 4 << "b.dat"
                           << "p1.dat";
    QTest::newRow("a .dat name with the GSI-8 type is SOUTH") << "b.dat" << 2 << "b.dat"
                                                              << "p1.dat";
    QTest::newRow("TOPCON") << "b.pts" << 5 << "b.pts"
                            << "p1.pts";
    QTest::newRow("IDX, with its header and closing lines") << "b.idx" << 6 << "b.idx"
                                                            << "p1.idx";
    QTest::newRow("no extension, TOPCON") << "b" << 5 << "b.pts"
                                          << "p1.pts";
    QTest::newRow("no extension, GSI-8") << "b" << 2 << "b.gsi"
                                         << "p1-gsi8.gsi";
    // existing.orv is filled with 300 'e' bytes before the Save. It is replaced with no question,
    // because the answerer must record no text.
    QTest::newRow("an existing file is replaced without a question") << "existing.orv" << 3 << "existing.orv"
                                                                     << "p1.orv";
}

// Opens the GSI-16 fixture and saves it under the row's name and type. The written file must equal
// the reference fixture, with no message.
void TestEditor::saveAs() {
    QFETCH(QString, chosen);
    QFETCH(int, fileType);
    QFETCH(QString, written);
    QFETCH(QString, reference);
    writeFile(path("a.gsi"), dataFile("p1-gsi16.gsi"));
    writeFile(path("existing.orv"), QByteArray(300, 'e'));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    MessageAnswerer answerer;
    saveAsNamed(editor, path(chosen), fileType);
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(readFile(path(written)), dataFile(reference));
    // written can be existing.orv, so duplicates are removed. Sorting matches the QDir::Name order
    // of the listing.
    QStringList files{"a.gsi", "existing.orv", written};
    files.removeDuplicates();
    files.sort();
    // Hidden files are listed too, so that any extra file left in the folder by the write shows up
    // as a difference.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

// Save as moves the document: the title, the mark and later Saves follow the new file, in the format chosen
// for it; the file it came from is never written again.
void TestEditor::saveAsMovesTheDocument() {
    writeFile(path("a.gsi"), dataFile("p1-gsi8.gsi"));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    editor.grid()->setCellText(0, PointRow::NameColumn, "P2");
    QVERIFY(editor.isWindowModified());
    saveAsNamed(editor, path("copy.gsi"), 2);
    QCOMPARE(editor.currentPath(), path("copy.gsi"));
    QCOMPARE(editor.currentExt(), "gsi");
    QCOMPARE(title(editor), "File Editor - copy.gsi");
    QVERIFY(!editor.isWindowModified());
    editor.grid()->setCellText(0, PointRow::NameColumn, "P3");
    QVERIFY(editor.isWindowModified());
    ScriptedChooser chooser;
    chooser.attach(editor);
    editor.command(VXDLGEDIT::Save)->trigger();
    QCOMPARE(chooser.asked, QList<Kind>{});
    QVERIFY(!editor.isWindowModified());
    QCOMPARE(readFile(path("a.gsi")), dataFile("p1-gsi8.gsi"));
    // The later Save went to copy.gsi as GSI-8; the only change from the fixture is the renamed
    // point.
    QCOMPARE(readFile(path("copy.gsi")), QByteArray(dataFile("p1-gsi8.gsi")).replace("0P1 ", "0P3 "));
}

// Delete on a selected cell removes the whole row, so P2 moves up to row 0. Undo back to the state
// last saved clears the mark, and Undo is disabled there. The plan's shown point count follows
// undo and redo.
void TestEditor::undoToTheSavedStateClearsTheMark() {
    writeFile(path("a.pts"), "1,1,2,3,P1\r\n2,4,5,6,P2\r\n");
    VXDLGEDIT editor;
    // The window must be shown and active for the mouse click and key presses to reach the grid.
    QVERIFY(showActive(&editor));
    openFile(editor, path("a.pts"));
    ASListctrl* grid = editor.grid();
    QVERIFY(!editor.isWindowModified());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, 0, PointRow::NameColumn));
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->pointModel()->cell(0, PointRow::NameColumn), "P2");
    QVERIFY(editor.isWindowModified());
    QVERIFY(editor.command(VXDLGEDIT::Undo)->isEnabled());
    editor.command(VXDLGEDIT::Undo)->trigger();
    QCOMPARE(grid->pointModel()->cell(0, PointRow::NameColumn), "P1");
    QVERIFY(!editor.isWindowModified());
    QVERIFY(!editor.hasUnsavedChanges());
    QVERIFY(!editor.command(VXDLGEDIT::Undo)->isEnabled());
    editor.command(VXDLGEDIT::Redo)->trigger();
    QVERIFY(editor.isWindowModified());
    // The plan follows undo and redo.
    editor.command(VXDLGEDIT::Plan)->trigger();
    QCOMPARE(editor.plan()->points().shownCount(), 1);
    editor.command(VXDLGEDIT::Undo)->trigger();
    QCOMPARE(editor.plan()->points().shownCount(), 2);
    editor.command(VXDLGEDIT::Redo)->trigger();
    QCOMPARE(editor.plan()->points().shownCount(), 1);

    // After a Save the saved state is the new one: undoing past it marks the document again.
    editor.command(VXDLGEDIT::Save)->trigger();
    QVERIFY(!editor.isWindowModified());
    QCOMPARE(readFile(path("a.pts")), QByteArray("2,4,5,6,P2\r\n"));
    // Ctrl+Z on the grid undoes the deletion now on disk, so the document differs from the file
    // again. Ctrl+Y returns to the saved state.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(editor.isWindowModified());
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!editor.isWindowModified());
}

// "p1" matches P1 without regard to case and is preferred over P10, which contains it and comes
// first. The grid's current row and the plan's selection both move to it. A name with no match
// leaves both where they were and says so.
void TestEditor::findJumpsToThePoint() {
    writeFile(path("a.pts"), "1,1,2,3,P10\r\n2,4,5,6,P1\r\n3,7,8,9,K1\r\n");
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    openFile(editor, path("a.pts"));
    // The plan is opened so that its selected row can be checked after the search.
    editor.command(VXDLGEDIT::Plan)->trigger();
    QTest::keyClick(editor.grid(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), control(&editor, VXDLGEDIT::FindEdit));
    QTest::keyClicks(QApplication::focusWidget(), "p1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(editor.isVisible());
    // Row index 1 holds P1.
    QCOMPARE(editor.grid()->currentIndex().row(), 1); // the exact name before the one that holds it
    QCOMPARE(editor.plan()->selectedRow(), 1);
    QTest::keyClicks(control(&editor, VXDLGEDIT::FindEdit), "X");
    click(&editor, VXDLGEDIT::FindNext);
    QCOMPARE(text(&editor, VXDLGEDIT::FindStatus), "No point is named p1X.");
    QCOMPARE(editor.grid()->currentIndex().row(), 1);
    // Escape closes the bar, not the window.
    QTest::keyClick(control(&editor, VXDLGEDIT::FindEdit), Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    QVERIFY(!control(&editor, VXDLGEDIT::FindEdit)->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor.grid());
}

void TestEditor::planStatusIsWholeAtTheDefaultSize_data() {
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// At the editor's first size the plan is narrow; the counts and the coordinates under the pointer (grid
// coordinates of seven digits) must still be drawn whole, side by side or one under the other.
void TestEditor::planStatusIsWholeAtTheDefaultSize() {
    QFETCH(bool, chinese);
    setInterfaceLanguage(chinese ? UiLanguage::Chinese : UiLanguage::English);
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    PointTable job;
    for (int i = 0; i < 30; ++i)
        job.appendRow(QString::number(i + 1), QStringLiteral("RD%1").arg(i + 1),
                      QString::number(-512340.112 - i * 7, 'f', 3),
                      QString::number(3401220.540 + i * 3, 'f', 3), QStringLiteral("41.250"));
    editor.grid()->pointModel()->setTable(std::move(job));
    editor.command(VXDLGEDIT::Plan)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the plan gets its size
    PlanView* plan = editor.plan();
    // A point halfway across and a third of the way down, inside the plan's drawn area.
    const QPointF at(plan->width() / 2.0, plan->height() / 3.0);
    QMouseEvent move(QEvent::MouseMove, at, plan->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plan, &move);
    // The pointer text must show the easting with its sign, for example " -512...", not a clipped
    // form.
    QVERIFY2(plan->pointerText().contains(" -512"), qPrintable(plan->pointerText()));

    // The layout is measured while the chosen language is still active.
    const PlanView::StatusLayout layout = plan->statusLayout(plan->pointerText());
    const QString countText = plan->countText();
    // English is restored before any comparison, because a failed QCOMPARE leaves the function,
    // and later tests would otherwise run in Chinese.
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
    QCOMPARE(layout.count, countText);
    QCOMPARE(layout.pointer, plan->pointerText());
    const QFontMetrics metrics = plan->fontMetrics();
    // Each text must fit the width of its own rectangle. The two rectangles must not overlap and
    // must both lie inside the plan.
    QVERIFY(metrics.horizontalAdvance(layout.count) <= layout.countRect.width());
    QVERIFY(metrics.horizontalAdvance(layout.pointer) <= layout.pointerRect.width());
    QVERIFY(!layout.countRect.intersects(layout.pointerRect));
    QVERIFY(plan->rect().contains(layout.countRect) && plan->rect().contains(layout.pointerRect));
}

// View > Export plan offers the plan's own exports while the plan is shown.
void TestEditor::planExportsInTheViewMenu() {
    writeFile(path("a.pts"), "1,A,2,3,4\r\n2,B,40,50,6\r\n");
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    openFile(editor, path("a.pts"));
    auto* exports = editor.findChild<QMenu*>(QStringLiteral("planExportMenu"));
    QVERIFY(exports);
    QCOMPARE(exports->title(), "E&xport plan");
    QVERIFY(!exports->isEnabled()); // no plan yet

    editor.command(VXDLGEDIT::Plan)->trigger();
    PlanView* plan = editor.plan();
    QCOMPARE(exports->actions(), (QList<QAction*>{plan->savePngAction(1), plan->savePngAction(2),
                                                  plan->savePngAction(4), plan->saveSvgAction()}));
    QVERIFY(exports->isEnabled());
    const QString picture = path("plan.png");
    // The chooser captures picture by reference, so it answers with that path for as long as the
    // test runs.
    plan->setPathChooser([&](QWidget*, const QString&) { return picture; });
    exports->actions().at(1)->trigger();
    QCOMPARE(QImage(picture).size(), plan->size() * 2);

    // Plan toggles, so this second trigger hides the plan and disables the submenu again.
    editor.command(VXDLGEDIT::Plan)->trigger(); // hidden again
    QVERIFY(!exports->isEnabled());
}

// The menus carry their access keys in both languages, the Chinese way being the letter after the word.
void TestEditor::menusInChinese() {
    setInterfaceLanguage(UiLanguage::Chinese);
    QStringList menus;
    QStringList editCommands;
    QString planExports;
    {
        VXDLGEDIT editor;
        for (QAction* menu : editor.findChild<QMenuBar*>()->actions())
            menus << menu->text();
        planExports = editor.findChild<QMenu*>(QStringLiteral("planExportMenu"))->title();
        // Menu bar entry 1 is Edit. Separators carry no text and are skipped.
        for (QAction* action : editor.findChild<QMenuBar*>()->actions().value(1)->menu()->actions()) {
            if (!action->isSeparator())
                editCommands << action->text();
        }
    }
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
    QCOMPARE(menus, (QStringList{"文件(&F)", "编辑(&E)", "选项(&O)", "查看(&V)"}));
    QCOMPARE(planExports, "导出平面图(&X)");
    QCOMPARE(editCommands, (QStringList{"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                        "插入行(&I)", "在下方插入行(&B)", "删除行(&D)", "查找(&F)..."}));
}

// Each name ends in an extension that names no format, so type 3 does not override it. Each of the
// three is refused with its own message, notes.txt keeps its bytes, no file is added, and the
// change stays unsaved.
void TestEditor::saveAsRefusesAnExtensionWithoutFormat() {
    writeFile(path("notes.txt"), "keep me");
    VXDLGEDIT editor;
    editor.grid()->setCellText(0, PointRow::NameColumn, "P1");
    MessageAnswerer answerer;
    for (const char* name : {"notes.txt", "b.GSX", "b.csv"})
        saveAsNamed(editor, path(name), 3);
    QCOMPARE(answerer.texts.size(), 3);
    QCOMPARE(answerer.texts[0], path("notes.txt") + " was not saved: only the extensions gsi, orv, dat, pts "
                                                    "and idx name a coordinate format.");
    QCOMPARE(readFile(path("notes.txt")), QByteArray("keep me"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    QVERIFY(editor.hasUnsavedChanges());
}

// The same string is fetched in both languages. English is restored before the comparisons, so a
// failure does not leave Chinese active.
void TestEditor::extensionsAreListedInEachLanguage() {
    // The list comes from the format table; each language joins it in its own way.
    QCOMPARE(VXDLGEDIT::extensionsInWords(), "gsi, orv, dat, pts and idx");
    windowkit::useLanguage(UiLanguage::Chinese);
    const QString chinese = VXDLGEDIT::extensionsInWords();
    // The message is translated through the editor's context with the same source text as the
    // editor's refusal, so it shows how the Chinese list reads inside that sentence.
    const QString message =
        QCoreApplication::translate("VXDLGEDIT",
                                    "%1 was not opened: only the extensions %2 name a coordinate format.")
            .arg("a.GSI", chinese);
    windowkit::useLanguage(UiLanguage::English);
    QCOMPARE(chinese, QString::fromUtf8("gsi、orv、dat、pts 和 idx"));
    QCOMPARE(message, QString::fromUtf8("未打开 a.GSI：只有扩展名 gsi、orv、dat、pts 和 idx 对应坐标格式。"));
}

// Five hundred rows as GSI-16 far exceed the 4 KiB limit; at 99 bytes a point that is 49500 bytes.
// Save must report the system's error, leave a.gsi as it was and keep the change. Save as into a
// missing folder must also fail with a reason and create nothing.
void TestEditor::failedWritesAreReported() {
    writeFile(path("a.gsi"), dataFile("p1-gsi16.gsi"));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    PointTable many;
    for (int row = 0; row < 500; ++row)
        many.append(testsupport::row(QString::number(row + 1), "P", "1", "2", "3"));
    editor.grid()->setTable(std::move(many));
    // An edit after the table is replaced, so the document holds changes that Save has to write.
    editor.grid()->setCellText(0, PointRow::NameColumn, "changed");

    MessageAnswerer answerer;
    {
        // The limit only lasts for this scope, so the later Save as fails for its missing folder
        // and not for size.
        testsupport::FileSizeLimit limit(4096); // the disk fills up after 4 KiB
        editor.command(VXDLGEDIT::Save)->trigger();
    }
    QCOMPARE(answerer.texts, QStringList{path("a.gsi") + " was not saved: File too large"});
    QCOMPARE(readFile(path("a.gsi")), dataFile("p1-gsi16.gsi"));
    QVERIFY(editor.hasUnsavedChanges());

    saveAsNamed(editor, path("gone/b.orv"), 3);
    QCOMPARE(answerer.texts.size(), 2);
    QVERIFY2(answerer.texts[1].startsWith(path("gone/b.orv") + " was not saved: "),
             qPrintable(answerer.texts[1]));
    // The message must carry some reason after the colon.
    QVERIFY(answerer.texts[1].size() > (path("gone/b.orv") + " was not saved: ").size());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gsi"});
}

// Text typed in the code column does not reach an ORV file: the output equals the fixture.
void TestEditor::codeColumnIsNotWritten() {
    writeFile(path("a.gsi"), dataFile("p1-gsi16.gsi"));
    VXDLGEDIT editor;
    openFile(editor, path("a.gsi"));
    editor.grid()->setCellText(0, PointRow::CodeColumn, "CODE1");
    saveAsNamed(editor, path("b.orv"), 3);
    QCOMPARE(readFile(path("b.orv")), dataFile("p1.orv"));
}

// The double click opens a cell editor on the name, and "X" is added to P1. Save must first commit
// that open editor, then write P1X and clear the change.
void TestEditor::commandsTakeTheOpenEditorsText() {
    writeFile(path("a.pts"), dataFile("p1.pts"));
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    openFile(editor, path("a.pts"));
    ASListctrl* grid = editor.grid();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, 0, 1));
    QVERIFY(grid->isEditing());
    QTest::keyClicks(grid->cellEditor(), "X");
    editor.command(VXDLGEDIT::Save)->trigger();
    QVERIFY(!grid->isEditing());
    QCOMPARE(readFile(path("a.pts")), QByteArray("1,2345.678,1234.567,12.345,P1X\r\n"));
    QVERIFY(!editor.hasUnsavedChanges());
}

// The answer only counts when there is a change; the unchanged row passes Cancel, yet the window
// closes without a question.
void TestEditor::closing_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("fileAfter");
    const QByteArray original = dataFile("p1.pts");
    const QByteArray changed = "1,2345.678,1234.567,12.345,P9\r\n";
    QTest::newRow("unchanged: closes at once")
        << false << int(QMessageBox::Cancel) << true << false << original;
    QTest::newRow("changed, Cancel: stays open")
        << true << int(QMessageBox::Cancel) << false << true << original;
    QTest::newRow("changed, Discard: closes, file as it was")
        << true << int(QMessageBox::Discard) << true << true << original;
    QTest::newRow("changed, Save: saves, then closes")
        << true << int(QMessageBox::Save) << true << true << changed;
}

// close() returns whether the window closed. The question, the visibility and the file on disk
// must all agree with the row.
void TestEditor::closing() {
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, asked);
    QFETCH(QByteArray, fileAfter);
    writeFile(path("a.pts"), dataFile("p1.pts"));
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    openFile(editor, path("a.pts"));
    if (change)
        editor.grid()->setCellText(0, PointRow::NameColumn, "P9");
    // The answer comes from the row: Cancel keeps the window, Discard closes without writing, and
    // Save writes before closing.
    MessageAnswerer answerer{QMessageBox::StandardButton(answer)};
    QVERIFY(editor.close() == closes);
    QCOMPARE(editor.isVisible(), !closes);
    QCOMPARE(answerer.texts,
             asked ? QStringList{"The points have changed. Do you want to save them?"} : QStringList{});
    QCOMPARE(readFile(path("a.pts")), fileAfter);
}

// The answerer presses Cancel, so a question about closing keeps the window open and is recorded.
void TestEditor::enterAndEscapeBelongToTheCellEditor() {
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    ASListctrl* grid = editor.grid();
    MessageAnswerer answerer(QMessageBox::Cancel);
    // Escape comes first and throws away its "5". Return then commits a "5" typed into the same
    // cell. Neither key reaches the window while a cell editor is open.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, 0, 2));
        QVERIFY(grid->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!grid->isEditing());
        QVERIFY(editor.isVisible());
    }
    // Column 2 starts empty in a new editor, so "5" can only come from the Return pass.
    QCOMPARE(grid->pointModel()->cell(0, 2), "5"); // Escape threw its 5 away, Enter kept it
    QCOMPARE(answerer.texts, QStringList{});

    // Without a cell editor Escape closes the window, asking first about the change; Enter never does.
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(editor.isVisible());
    QCOMPARE(answerer.texts, QStringList{});
    // The committed "5" is an unsaved change, so Escape asks first. Cancel keeps the window
    // visible.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    QCOMPARE(answerer.texts, QStringList{"The points have changed. Do you want to save them?"});
}

// The dialog offers only the unit M and the precision 0.001, with a unit box that cannot be
// edited. Closing it with OK or Cancel leaves the GSI-16 output equal to the fixture.
void TestEditor::settings() {
    VXDLGUNIT unit;
    QCOMPARE(unit.windowTitle(), "Settings");
    QCOMPARE(text(&unit, VXDLGUNIT::PrecisionLabel), "Precision:");
    QCOMPARE(entries(&unit, VXDLGUNIT::UnitBox), QStringList{"M"});
    QCOMPARE(entries(&unit, VXDLGUNIT::PrecisionBox), QStringList{"0.001"});
    QVERIFY(!box(&unit, VXDLGUNIT::UnitBox)->isEditable());
    QCOMPARE(text(&unit, VXDLGUNIT::Ok), "OK");
    QCOMPARE(text(&unit, VXDLGUNIT::Cancel), "CANCEL");

    // The command opens the dialog modally; whatever closes it, the editor writes metres to 0.001.
    writeFile(path("a.pts"), dataFile("p1.pts"));
    VXDLGEDIT editor;
    openFile(editor, path("a.pts"));
    // Each pass opens the dialog through the command and closes it with a different button.
    for (int button : {int(VXDLGUNIT::Ok), int(VXDLGUNIT::Cancel)}) {
        QString opened;
        const auto settingsWindow = whenModalOpens([&](QWidget* modal) {
            opened = modal->metaObject()->className();
            click(modal, button);
        });
        editor.command(VXDLGEDIT::Settings)->trigger();
        QCOMPARE(opened, "VXDLGUNIT");
    }
    saveAsNamed(editor, path("b.gsi"), 1);
    QCOMPARE(readFile(path("b.gsi")), dataFile("p1-gsi16.gsi"));
}

// Uses the real file dialogs. Open offers five filters. Save as offers six, with GSI split into
// GSI-16 and GSI-8. The chosen filter becomes the file type, and the process's current folder must
// be the same afterwards.
void TestEditor::fileDialogs() {
    const QString currentBefore = QDir::currentPath();
    writeFile(path("a.orv"), dataFile("p1.orv"));
    VXDLGEDIT editor;

    QStringList filters;
    const auto openDialog = whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        // The ORV filter is chosen before the name is typed, because the filter decides which
        // files the dialog takes.
        dialog->selectNameFilter("ORV(*.orv)");
        choose(dialog, path("a.orv"));
    });
    editor.command(VXDLGEDIT::Open)->trigger();
    QCOMPARE(filters,
             (QStringList{"GSI file(*.gsi)", "ORV(*.orv)", "SOUTH(*.dat)", "TOPCON(*.pts)", "IDX(*.idx)"}));
    QCOMPARE(editor.currentPath(), path("a.orv"));
    QCOMPARE(editor.grid()->pointModel()->cell(0, 1), "P1");

    std::optional<Choice> choice;
    const auto saveDialog = whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        dialog->selectNameFilter("TOPCON(*.pts)");
        choose(dialog, path("c"));
    });
    // askForFile is called directly, so the choice can be checked without anything being saved.
    choice = VXDLGEDIT::askForFile(&editor, Kind::SaveAs);
    QCOMPARE(filters, (QStringList{"GSI-16 file(*.gsi)", "GSI-8 file(*.gsi)", "ORV(*.orv)", "SOUTH(*.dat)",
                                   "TOPCON(*.pts)", "IDX(*.idx)"}));
    QVERIFY(choice);
    QCOMPARE(choice->path, path("c"));
    // TOPCON is the fifth Save as filter, so it maps to type 5. The typed "c" is returned without
    // an extension.
    QCOMPARE(choice->fileType, 5);
    QCOMPARE(QDir::currentPath(), currentBefore);
}

// The launcher's coordinate-editor control opens VXDLGEDIT as a modal window, which is closed at
// once.
void TestEditor::launcherOpensTheEditor() {
    ScopedCurrentDir dir;
    CVORLIXDlg launcher;
    // Wires the launcher's controls to the windows they open; without it the click would open
    // nothing.
    connectWindowOpeners(launcher);
    QVERIFY(showActive(&launcher)); // mouse events here go through the window
    QString opened;
    const auto editorWindow = whenModalOpens([&](QWidget* modal) {
        opened = modal->metaObject()->className();
        modal->close();
    });
    click(&launcher, CVORLIXDlg::CoordinateEditor);
    QCOMPARE(opened, "VXDLGEDIT");
}

// What a newcomer does first: opens a GSI file, renames a point in the grid, saves the job as ORV and as
// GSI-8, and draws the GSI-8 file with the converter.
void TestEditor::aNewcomersRound() {
    writeFile(path("job.gsi"), dataFile("p1-gsi16.gsi"));
    VXDLGEDIT editor;
    // A fixed size keeps the cell positions used by the mouse the same from run to run.
    editor.resize(760, 420);
    QVERIFY(showActive(&editor));
    openFile(editor, path("job.gsi"));
    ASListctrl* grid = editor.grid();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(grid, 0, PointRow::NameColumn));
    QVERIFY(grid->isEditing());
    // Selecting all first makes the typed text replace P1 instead of being added to it.
    grid->cellEditor()->selectAll();
    QTest::keyClicks(grid->cellEditor(), "RENAMED");
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(grid->pointModel()->cell(0, PointRow::NameColumn), QStringLiteral("RENAMED"));

    MessageAnswerer answerer;
    saveAsNamed(editor, path("job.orv"), 3);
    saveAsNamed(editor, path("job8.gsi"), 2);
    // After the rename, the ORV file is the fixture with P1 replaced, and the GSI-8 file starts
    // with the renamed point.
    QCOMPARE(readFile(path("job.orv")), QByteArray(dataFile("p1.orv")).replace("P1", "RENAMED"));
    const QByteArray gsi8 = readFile(path("job8.gsi"));
    QVERIFY(gsi8.startsWith("11....+0RENAMED 81..10+01234567 "));
    QCOMPARE(readFile(path("job.gsi")), dataFile("p1-gsi16.gsi")); // Save as leaves the opened file alone

    VXDLGGSIDXF converter;
    // The first chooser answers with an empty string and the second with job.dxf, so the output
    // path needs no dialog.
    converter.setFileChoosers([](QWidget*) { return QString(); },
                              [this](QWidget*) { return path("job.dxf"); });
    converter.show();
    // The input path is typed into the converter's GSI field directly.
    windowkit::control<QLineEdit>(&converter, VXDLGGSIDXF::GsiPath)->setText(path("job8.gsi"));
    click(&converter, VXDLGGSIDXF::Ok);
    // The converter's message can come after the click returns, so the test waits up to five
    // seconds while the event loop runs, and the shared answerer clicks it away.
    QVERIFY(QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }, 5000));
    QCOMPARE(answerer.texts, QStringList{"Writing dxf file done, 1 Point convert OK !"});
    // The DXF holds the renamed point followed by its elevation, 12.345 shown with four decimals.
    QVERIFY(readFile(path("job.dxf")).contains("\r\nRENAMED  12.3450\r\n"));
    QVERIFY(!converter.isVisible());
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"

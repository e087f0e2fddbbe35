/*
 * Drives the point editor's text-import window end to end. Each test writes a small list into a
 * temporary folder and runs the editor's Import text command through importThrough, then compares
 * the editor's point table with the rows it expects. The file chooser is replaced by a stub, so no
 * real file dialog opens. whenModalOpens hands each modal window to a callback once it appears,
 * and that callback checks and answers it. The cases cover the guessed separator, heading lines
 * and column roles, the preview, the bad-row question, both ways of cancelling, the
 * unsaved-changes question and the Chinese texts.
 */
#include "ASListctrl.h"
#include "BackgroundWork.h"
#include "InterfaceLanguage.h"
#include "PointTableModel.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "VXDLGEDIT.h"
#include "VXDLGIMPTXT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace windowdriver;
using testsupport::row;
using testsupport::table;
using Control = VXDLGIMPTXT::Control;

namespace {

using testfiles::writeFile;

QString previewCell(const QWidget* dialog, int row, int column) {
    auto* preview = qobject_cast<QTableWidget*>(control(dialog, Control::PreviewTable));
    const QTableWidgetItem* item = preview->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// OK is disabled while the settings cannot give points, so the tests use its enabled state as
// their view of whether an import is possible.
bool okEnabled(const QWidget* dialog) {
    return control(dialog, Control::Ok)->isEnabled();
}

// Imports `path` through File > Import text, the import window answered by `setUp`.
void importThrough(VXDLGEDIT& editor, const QString& path, const std::function<void(QWidget*)>& setUp) {
    // Records each kind of file dialog the editor asks for, so the end can check that exactly one
    // Import text chooser was requested.
    QList<VXDLGEDIT::FileDialogKind> asked;
    editor.setFileChooser([path, &asked](QWidget*, VXDLGEDIT::FileDialogKind kind) {
        asked << kind;
        return std::optional<VXDLGEDIT::FileChoice>(VXDLGEDIT::FileChoice{path, 1});
    });
    // The import window is modal, so its callback must be set up before trigger() runs.
    const auto answer = whenModalOpens(
        [&setUp](QWidget* dialog) {
            setUp(dialog);
            // A check that failed in the window leaves it open: close it, or the test would wait in it.
            if (QTest::currentTestFailed() && dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
        },
        &editor);
    editor.command(VXDLGEDIT::ImportText)->trigger();
    // Checked after the window has closed: a second request, or a chooser of another kind, fails
    // the test.
    QCOMPARE(asked, QList<VXDLGEDIT::FileDialogKind>{VXDLGEDIT::FileDialogKind::ImportText});
}

} // namespace

class TestImportText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void previewFollowsTheSettingsAndOkImports();
    void badRowsAreListedAndTakenOnlyWhenAsked_data();
    void badRowsAreListedAndTakenOnlyWhenAsked();
    void escapeImportsNothing();
    void asksAboutUnsavedChangesFirst();
    void headingNamesTheColumns();
    void inChinese();

private:
    // One temporary folder for the whole run; tests that reuse a name such as list.txt write it
    // afresh before they import.
    QTemporaryDir m_dir;
};

void TestImportText::initTestCase() {
    // Every comparison below expects English texts; inChinese switches away and sets English back
    // itself.
    setInterfaceLanguage(UiLanguage::English);
    windowkit::BackgroundWork::setProgressDelay(0);
}

void TestImportText::previewFollowsTheSettingsAndOkImports() {
    const QString path = m_dir.filePath("list.txt");
    // Semicolons, CR LF line ends, one heading line, and a second point with an empty height that
    // the import keeps empty.
    writeFile(path, "Name;North;East;Height\r\nP1;200.25;100.5;10\r\nP2;201;101;\r\n");
    VXDLGEDIT editor;
    importThrough(editor, path, [](QWidget* dialog) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog)); // for the keyboard focus below
        // What the file most likely is: semicolons, one heading line, whose words name the columns.
        QCOMPARE(text(dialog, Control::SeparatorBox), "Semicolon");
        QCOMPARE(qobject_cast<QSpinBox*>(control(dialog, Control::HeaderLinesBox))->value(), 1);
        // Role boxes are numbered from FirstRoleBox by column: +1 is the North column and +2 the
        // East column.
        QCOMPARE(text(dialog, Control::FirstRoleBox + 1), "Northing");
        QCOMPARE(text(dialog, Control::FirstRoleBox + 2), "Easting");
        // The heading stays in sight, marked as skipped; the points follow it.
        QCOMPARE(previewCell(dialog, 1, 1), "North");
        QCOMPARE(previewCell(dialog, 2, 1), "200.25");

        // With commas each line is a single field, so column 0 shows the whole line and no
        // northing or easting column exists.
        box(dialog, Control::SeparatorBox)->setCurrentIndex(int(FieldSeparator::Comma));
        QCOMPARE(previewCell(dialog, 2, 0), "P1;200.25;100.5;10");
        QVERIFY(!okEnabled(dialog)); // one column: no easting, no northing
        QCOMPARE(text(dialog, Control::ProblemLabel), "Choose the columns of the easting and the northing.");

        box(dialog, Control::SeparatorBox)->setCurrentIndex(int(FieldSeparator::Semicolon));
        QCOMPARE(previewCell(dialog, 2, 2), "100.5");
        QVERIFY(okEnabled(dialog));
        // Easting in column 2 takes it from column 3, which gets column 2's northing: one choice swaps them.
        box(dialog, Control::FirstRoleBox + 1)->setCurrentIndex(int(ColumnRole::Easting));
        QCOMPARE(text(dialog, Control::FirstRoleBox + 2), "Northing");
        box(dialog, Control::FirstRoleBox + 1)->setCurrentIndex(int(ColumnRole::Northing));
        QCOMPARE(text(dialog, Control::FirstRoleBox + 2), "Easting");
        QVERIFY(okEnabled(dialog));
        // A column skipped gives its role away: without a northing nothing can be taken.
        box(dialog, Control::FirstRoleBox + 1)->setCurrentIndex(int(ColumnRole::Skip));
        QVERIFY(!okEnabled(dialog));
        QCOMPARE(text(dialog, Control::ProblemLabel), "Choose the columns of the easting and the northing.");
        box(dialog, Control::FirstRoleBox + 1)->setCurrentIndex(int(ColumnRole::Northing));
        QVERIFY(okEnabled(dialog));
        // Column 3 (Height) gets Elevation from its heading, and its role box is shown.
        QCOMPARE(text(dialog, Control::FirstRoleBox + 3), "Elevation");
        QVERIFY(control(dialog, Control::FirstRoleBox + 3)->isVisible());
        pressKey(dialog, Control::HeaderLinesBox, Qt::Key_Return); // Enter presses OK
    });
    // The imported rows are numbered from 1 and put the easting before the northing, the reverse
    // of the file's order: P1 has easting 100.5 and northing 200.25.
    QCOMPARE(editor.grid()->pointModel()->table(),
             table({row("1", "P1", "100.5", "200.25", "10"), row("2", "P2", "101", "201", "")}));
    // A new document: no file, modified, so closing asks and Save asks for a name.
    QVERIFY(editor.currentPath().isEmpty());
    // [*] is Qt's placeholder for the modified mark, so the title shows the mark only while
    // isWindowModified is true.
    QCOMPARE(editor.windowTitle(), "File Editor[*]");
    QVERIFY(editor.isWindowModified());
    QVERIFY(editor.hasUnsavedChanges());
}

void TestImportText::badRowsAreListedAndTakenOnlyWhenAsked_data() {
    // The button pressed in the bad-rows question, stored as a QMessageBox::StandardButton value.
    QTest::addColumn<int>("answer");
    QTest::newRow("take the good rows") << int(QMessageBox::Yes);
    QTest::newRow("take nothing") << int(QMessageBox::No);
}

void TestImportText::badRowsAreListedAndTakenOnlyWhenAsked() {
    QFETCH(int, answer);
    const QString path = m_dir.filePath("bad.csv");
    // Comma-separated, with a semicolon inside the second row's easting, so that row fails and the
    // other two are good.
    writeFile(path, "P1,1,2,3\nP2,1;5,2,3\nP3,4,5,6\n");
    VXDLGEDIT editor;
    const PointTable before = editor.grid()->pointModel()->table();
    QString question;
    std::optional<ModalAnswer> questionAnswer;
    importThrough(editor, path, [&](QWidget* dialog) {
        QCOMPARE(text(dialog, Control::SeparatorBox), "Comma");
        QVERIFY(!text(dialog, Control::ProblemLabel).isEmpty()); // the bad row is marked
        // The question opens while the import window's callback is still running, so its answer is
        // set up here, before OK is clicked.
        questionAnswer = whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        click(dialog, Control::Ok);
    });
    // Proves the question box appeared, so a missing box is reported as such rather than as a text
    // mismatch.
    QVERIFY(questionAnswer && questionAnswer->answered());
    QCOMPARE(question, "Rows that cannot be taken: 1 of 3.\n"
                       "line 2: the easting is not a number: P2,1;5,2,3\n"
                       "Take the 2 good rows?");
    // Yes keeps P1 and P3, renumbered 1 and 2; No leaves the table exactly as it was before the
    // import.
    if (answer == QMessageBox::Yes)
        QCOMPARE(editor.grid()->pointModel()->table(),
                 table({row("1", "P1", "1", "2", "3"), row("2", "P3", "4", "5", "6")}));
    else
        QCOMPARE(editor.grid()->pointModel()->table(), before);
}

void TestImportText::escapeImportsNothing() {
    const QString path = m_dir.filePath("list.txt");
    writeFile(path, "P1,1,2,3\n");
    VXDLGEDIT editor;
    const PointTable before = editor.grid()->pointModel()->table();
    // Escape rejects the import window, so the table stays as before and the document is not
    // marked changed.
    importThrough(editor, path, [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(editor.grid()->pointModel()->table(), before);
    QVERIFY(!editor.hasUnsavedChanges());
}

void TestImportText::asksAboutUnsavedChangesFirst() {
    VXDLGEDIT editor;
    // Renaming the first row makes the document unsaved, so Import text must ask about saving
    // before anything else.
    editor.grid()->setCellText(0, PointRow::NameColumn, "P9");
    bool fileAsked = false;
    // Notes whether a file chooser is requested at all; it returns no choice.
    editor.setFileChooser([&](QWidget*, VXDLGEDIT::FileDialogKind) -> std::optional<VXDLGEDIT::FileChoice> {
        fileAsked = true;
        return std::nullopt;
    });
    QString question;
    const auto answer = whenModalOpens(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            // Cancel in the save question ends the command: no chooser opens and the edited name
            // P9 stays.
            box->button(QMessageBox::Cancel)->click();
        },
        &editor);
    editor.command(VXDLGEDIT::ImportText)->trigger();
    QVERIFY(answer.answered());
    QCOMPARE(question, "The points have changed. Do you want to save them?");
    QVERIFY(!fileAsked);
    QCOMPARE(editor.grid()->pointModel()->cell(0, PointRow::NameColumn), "P9");
}

void TestImportText::headingNamesTheColumns() {
    // Northing before easting, as the heading says: imported the right way round without a choice.
    const QString path = m_dir.filePath("headed.txt");
    // The heading puts Northing before Easting and adds Height and Code; the imported row still
    // lists easting first and keeps the code as a fifth field.
    writeFile(path, "Point;Northing;Easting;Height;Code\r\nK1;2345.678;1234.567;12.345;TREE\r\n");
    VXDLGEDIT editor;
    importThrough(editor, path, [](QWidget* dialog) {
        QCOMPARE(text(dialog, Control::HeadingLabel),
                 "The heading names the columns: Name, Northing, Easting, Elevation, Code.");
        QVERIFY(control(dialog, Control::HeadingLabel)->isVisible());
        auto* preview = qobject_cast<QTableWidget*>(control(dialog, Control::PreviewTable));
        QCOMPARE(preview->verticalHeaderItem(1)->text(), "1 (skipped)");
        QCOMPARE(preview->item(1, 0)->text(), "Point");
        QCOMPARE(preview->item(1, 0)->toolTip(), "A heading line: skipped, not imported.");
        QCOMPARE(preview->verticalHeaderItem(2)->text(), "2");
        QVERIFY(okEnabled(dialog));
        // accept() closes the window as accepted, and the import follows just as it does after OK.
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(editor.grid()->pointModel()->table(),
             table({row("1", "K1", "1234.567", "2345.678", "12.345", "TREE")}));

    // A list without a heading says nothing above the preview.
    VXDLGIMPTXT plain("list.txt", "P1,1,2\n");
    QVERIFY(text(&plain, Control::HeadingLabel).isEmpty());
    QVERIFY(control(&plain, Control::HeadingLabel)->isHidden());
}

// The command keeps its access key, and the window speaks the language of the run.
void TestImportText::inChinese() {
    // The texts are captured while Chinese is active and compared only after English is back, so a
    // failing comparison cannot leave later tests in Chinese.
    setInterfaceLanguage(UiLanguage::Chinese);
    QString command;
    QString title;
    QStringList separators;
    QString problem;
    {
        VXDLGEDIT editor;
        command = editor.command(VXDLGEDIT::ImportText)->text();
        // A line from which no easting and northing columns can be chosen, so the problem label
        // has a text to compare.
        VXDLGIMPTXT dialog("list.txt", "P1 1\n");
        title = dialog.windowTitle();
        separators = entries(&dialog, Control::SeparatorBox);
        problem = text(&dialog, Control::ProblemLabel);
    }
    setInterfaceLanguage(UiLanguage::English);
    // Both settings are set back: the interface language and windowkit's language.
    windowkit::useLanguage(UiLanguage::English);
    QCOMPARE(command, "导入文本(&T)...");
    QCOMPARE(title, "导入文本");
    // The separator entries are compared as a whole list, so their order matters too.
    QCOMPARE(separators, (QStringList{"逗号", "分号", "制表符", "空白"}));
    QCOMPARE(problem, "请选择东坐标列和北坐标列。");
}

QTEST_MAIN(TestImportText)
#include "tst_importtext.moc"

// Mouse events go through the window system layer, as a real mouse's do: a double-click arrives as a
// button-down, a release, a second button-down and the double-click itself.
#define QTEST_QPA_MOUSE_HANDLING

#include "ASListctrl.h"
#include "IdxFile.h"
#include "PointTableModel.h"
#include "gui/WindowDriver.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QUndoStack>
#include <QVBoxLayout>

#include <set>

using namespace windowdriver;

namespace {

// Rows numbered 1..n with names N1.., eastings E1.., northings X1.., elevations H1.. and no code.
PointTable numberedRows(int count) {
    // The start row is row 1 and appendNumbered adds the rest. A count of 0 or 1 both give a
    // single row; with 0 its cells stay empty.
    PointTable table = PointTable::withStartRow();
    for (int row = 1; row < count; ++row)
        table.appendNumbered();
    // Each cell's text names its row and column, so "E3" can only be the easting of row index 2.
    // This lets a test see where a row went.
    for (int row = 0; row < count; ++row) {
        const QString n = QString::number(row + 1);
        table.setCell(row, PointRow::NameColumn, "N" + n);
        table.setCell(row, PointRow::EastingColumn, "E" + n);
        table.setCell(row, PointRow::NorthingColumn, "X" + n);
        table.setCell(row, PointRow::ElevationColumn, "H" + n);
    }
    return table;
}

// The grid inside a dialog, as the editor holds it, shown and active so the keyboard works.
struct GridWindow {
    QDialog dialog;
    // Created without a parent, then owned by the dialog through the layout. The pointer stays
    // valid as long as the GridWindow does.
    ASListctrl* grid;

    explicit GridWindow(int rows)
        : GridWindow(numberedRows(rows)) {}

    explicit GridWindow(PointTable table) {
        auto* layout = new QVBoxLayout(&dialog);
        grid = new ASListctrl;
        layout->addWidget(grid);
        dialog.resize(760, 400);
        grid->setTable(std::move(table));
    }

    // Gives the centre of a cell in viewport coordinates, which is where perform sends its mouse
    // events.
    QPoint centreOf(int row, int column) const {
        return grid->visualRect(grid->pointModel()->index(row, column)).center();
    }

    // "cur=R,C editing=E sel=SPANS": the current cell, whether an editor is open, the selected rows.
    QString state() const {
        // A span of one row prints as its row, a longer one as "first-last". Rows 0, 1 and 2 print
        // "0-2".
        QStringList spans;
        for (const RowSpan& span : grid->selectedSpans())
            spans << (span.count == 1 ? QString::number(span.first)
                                      : QStringLiteral("%1-%2").arg(span.first).arg(span.end() - 1));
        // Row and column are printed as the index gives them, so no current cell would show as
        // -1,-1.
        const QModelIndex current = grid->currentIndex();
        return QStringLiteral("cur=%1,%2 editing=%3 sel=%4")
            .arg(current.row())
            .arg(current.column())
            .arg(grid->isEditing() ? 1 : 0)
            .arg(spans.isEmpty() ? QStringLiteral("-") : spans.join(u','));
    }
};

void sendWheel(QWidget* target, QPoint at) {
    // A delta of -120 is one notch of a wheel turned towards the user, 120 eighths of a degree.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system delivers it: a wheel event the editor does not take goes on to the grid.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Goes through notify rather than straight to the widget, so the application's delivery
    // applies. That delivery passes an ignored wheel event on to the parent.
    qApp->notify(target, &wheel);
}

// Triggers the named entry of the next pop-up menu that opens.
void whenMenuOpens(const QString& entry) {
    // A menu runs its own event loop until it closes. The entry is therefore chosen from a timer
    // that fires inside that loop, 50 ms after the call.
    QTimer::singleShot(50, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            qWarning("no menu opened");
            return;
        }
        // Entries are matched by their visible text, and only enabled ones are triggered.
        for (QAction* action : menu->actions()) {
            if (action->text() == entry && action->isEnabled())
                action->trigger();
        }
        // The menu is closed whether or not an entry matched, so it never keeps the test waiting
        // in its loop.
        menu->close();
    });
}

// One gesture of a script: "click R C", "shift R C" and "ctrl R C" (clicks with the key held), "right R C"
// (a right click), "dbl R C", "dblBelow", "type TEXT", "key SEQUENCE" ("Return", "Shift+Down", "Ctrl+Z"),
// "wheel", "wheelOnEditor", "scrollbar", "menu ENTRY R C" (the context menu's entry).
void perform(GridWindow& w, const QString& step) {
    // Words are split on single spaces. Row and column therefore follow the verb as separate
    // words, and an entry name may span several words.
    const QStringList words = step.split(u' ');
    const QString& verb = words[0];
    QWidget* viewport = w.grid->viewport();
    // Reads a row and a column from two consecutive words, starting at index first.
    auto cellAt = [&](qsizetype first) { return w.centreOf(words[first].toInt(), words[first + 1].toInt()); };
    if (verb == u"dbl") {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellAt(1));
    } else if (verb == u"click") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellAt(1));
    } else if (verb == u"shift") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellAt(1));
    } else if (verb == u"ctrl") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, cellAt(1));
    } else if (verb == u"right") {
        whenMenuOpens(QString()); // the click opens the context menu: close it
        QTest::mouseClick(viewport, Qt::RightButton, {}, cellAt(1));
    } else if (verb == u"dblBelow") {
        // A point three row heights below the centre of the last row's name cell, under the last
        // row.
        const int last = w.grid->pointModel()->rowCount() - 1;
        QPoint below = w.centreOf(last, 1);
        below.ry() += 3 * w.grid->rowHeight(last);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
    } else if (verb == u"type") {
        // Key by key to whatever has the focus then, as the window system delivers them: the first
        // character may open the cell editor, which takes the rest.
        for (QChar c : words.mid(1).join(u' '))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    } else if (verb == u"key") {
        // fromString parses names such as "Shift+Down" or "Ctrl+Z". Only the first key of the
        // sequence is sent, to whatever has the focus at that moment.
        const QKeyCombination key = QKeySequence::fromString(words[1])[0];
        // A misspelt key name stops the whole run rather than silently sending nothing.
        if (key.key() == Qt::Key_unknown)
            qFatal("no key %s", qPrintable(words[1]));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    } else if (verb == u"wheel") {
        sendWheel(viewport, w.centreOf(0, 4));
    } else if (verb == u"wheelOnEditor") {
        sendWheel(w.grid->cellEditor(), QPoint(5, 5));
    } else if (verb == u"scrollbar") {
        // What a click on the scroll bar's down arrow does.
        w.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (verb == u"menu") {
        // For "menu Delete rows 2 2", the words between the verb and the last two ("Delete rows")
        // name the entry, and the last two give the cell.
        whenMenuOpens(words.mid(1, words.size() - 3).join(u' '));
        // The right click makes its cell current and opens the menu, as the window system does.
        QTest::mouseClick(viewport, Qt::RightButton, {}, cellAt(words.size() - 2));
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
    // Lets queued events, timers and updates run, so each step has taken effect before the next
    // step or check.
    QApplication::processEvents();
}

// "row,column=text" for each expectation, as the grid has it.
QStringList cellsOf(const GridWindow& w, const QStringList& expectations) {
    QStringList actual;
    for (const QString& expectation : expectations) {
        // Only row and column are parsed. The text after '=' is replaced by the grid's own, so
        // QCOMPARE shows each wrong cell with both texts side by side.
        const qsizetype comma = expectation.indexOf(u',');
        const qsizetype equals = expectation.indexOf(u'=');
        const int row = expectation.left(comma).toInt();
        const int column = expectation.mid(comma + 1, equals - comma - 1).toInt();
        actual << QString("%1,%2=%3").arg(row).arg(column).arg(w.grid->pointModel()->cell(row, column));
    }
    return actual;
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void model();
    void columns();
    void gestures_data();
    void gestures();
    void editorKeepsEnterAndEscapeFromTheWindow_data();
    void editorKeepsEnterAndEscapeFromTheWindow();
    void commitAndDiscardForTheWindow();
    void openingAFileClosesTheEditor();
    void highlightLooksApartFromSelection();
    void paste_data();
    void paste();
    void pasteGoesWhereItIsPut_data();
    void pasteGoesWhereItIsPut();
    void idxAfterInsertAndPasteNumbersEachPointOnce();
    void randomEditsMatchAPlainModel_data();
    void randomEditsMatchAPlainModel();
    void copyGivesSpreadsheetLines();
    void bigDeletesAsk();
    void editorFollowsItsColumnWhenResized();
};

void TestGrid::model() {
    PointTableModel model;
    // Checks every signal and count the model gives against the item model rules for the rest of
    // the test, reporting failures through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A new model holds one row numbered 1, with its other five columns empty.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cell(0, 0), "1");
    for (int column = 1; column < 6; ++column)
        QCOMPARE(model.cell(0, column), QString());

    model.setTable(numberedRows(4));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setCell(2, PointRow::NameColumn, "P9"));
    QCOMPARE(model.table().cell(2, PointRow::NameColumn), "P9");
    QCOMPARE(changed.count(), 1);
    // Writing the same text again still returns true but emits no dataChanged, so nothing is
    // reported as changed.
    QVERIFY(model.setCell(2, PointRow::NameColumn, "P9"));
    QCOMPARE(changed.count(), 1); // the same text changes nothing
    // The number column refuses writes, both through setCell and through the generic setData.
    QVERIFY(!model.setCell(2, PointRow::NumberColumn, "77"));
    QVERIFY(!model.setData(model.index(2, 0), "77"));
    QCOMPARE(model.cell(2, 0), "3");
    // A four-row table has rows 0 to 3, so row 4 is past the end and the write is refused.
    QVERIFY(!model.setCell(4, 1, "beyond"));
    // The model does not report cells as editable to the view.
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));

    model.appendNumberedRow();
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.cell(4, 0), "5");
    QVERIFY(model.removeRow(1));
    QCOMPARE(model.rowCount(), 4);
    // After removing row index 1, the former third row moves up and keeps its number 3. Numbers
    // are labels, not positions.
    QCOMPARE(model.cell(1, 0), "3"); // numbers stay as they were
    QCOMPARE(model.cell(1, 1), "P9");
    // Rows 3 and 4 of a four-row table run past the end, so the removal is refused.
    QVERIFY(!model.removeRows(3, 2));
    QCOMPARE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
}

void TestGrid::columns() {
    GridWindow w(1);
    QHeaderView* header = w.grid->horizontalHeader();
    QStringList titles;
    QList<int> widths;
    for (int column = 0; column < header->count(); ++column) {
        titles << w.grid->model()->headerData(column, Qt::Horizontal).toString();
        widths << header->sectionSize(column);
    }
    // Column 0, the number column, has a title of a single space.
    QCOMPARE(titles, (QStringList{" ", "Name", "Y(Easting)", "X(Northing)", "H(Elevation)", "Code"}));
    QCOMPARE(widths, (QList<int>{50, 100, 150, 150, 150, 100}));
    QCOMPARE(header->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(w.grid->showGrid());
    QCOMPARE(w.grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(w.grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Row heights are fixed.
    QCOMPARE(w.grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // A new grid starts on row 0's name column, past the number column, with nothing selected.
    QCOMPARE(w.state(), "cur=0,1 editing=0 sel=-");
}

void TestGrid::gestures_data() {
    // Each case builds a grid of numbered rows, plays the script and then checks the row count,
    // the listed cells and state().
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QStringList>("cells"); // "row,column=text" that must hold afterwards
    QTest::addColumn<QString>("state");

    // Choosing cells and rows.
    QTest::newRow("a click makes the cell current, no row selected")
        << 3 << QStringList{"click 1 2"} << 3 << QStringList{} << "cur=1,2 editing=0 sel=-";
    // The right click's menu is closed unused; only the current cell moves.
    QTest::newRow("a right click makes the cell current too")
        << 3 << QStringList{"click 0 1", "right 2 3"} << 3 << QStringList{} << "cur=2,3 editing=0 sel=-";
    // A click in column 0 selects its whole row.
    QTest::newRow("a click on the number selects the row")
        << 3 << QStringList{"click 2 0"} << 3 << QStringList{} << "cur=2,0 editing=0 sel=2";
    // The shift-click selects rows 0 to 2 and moves the current cell to 2,3.
    QTest::newRow("shift-click selects the rows between")
        << 4 << QStringList{"click 0 1", "shift 2 3"} << 4 << QStringList{} << "cur=2,3 editing=0 sel=0-2";
    // The first click only sets the current cell. The ctrl-clicks on rows 2 and 3 add them, and
    // the last ctrl-click moves the current cell back to 0,1 while rows 2-3 stay selected.
    QTest::newRow("ctrl-click adds a row, and takes one away")
        << 4 << QStringList{"click 0 1", "ctrl 2 1", "ctrl 3 2", "ctrl 0 1"} << 4 << QStringList{}
        << "cur=0,1 editing=0 sel=2-3";
    // Two Shift+Down from row 1 select rows 1-3 and leave the current cell on the last of them.
    QTest::newRow("shift+arrows select rows, a plain arrow ends the selection")
        << 4 << QStringList{"click 1 1", "key Shift+Down", "key Shift+Down"} << 4 << QStringList{}
        << "cur=3,1 editing=0 sel=1-3";
    // Up without Shift drops the selection and moves back to row 1.
    QTest::newRow("... a plain arrow ends the selection")
        << 4 << QStringList{"click 1 1", "key Shift+Down", "key Up"} << 4 << QStringList{}
        << "cur=1,1 editing=0 sel=-";
    // End goes to the code column, 5, and Home to the name column, 1, never to the number column.
    QTest::newRow("Home, End, Ctrl+End, Ctrl+Home")
        << 3 << QStringList{"click 1 2", "key End"} << 3 << QStringList{} << "cur=1,5 editing=0 sel=-";
    QTest::newRow("... Home") << 3 << QStringList{"click 1 3", "key Home"} << 3 << QStringList{}
                              << "cur=1,1 editing=0 sel=-";
    // Ctrl+End goes to the last row's code column; Ctrl+Home goes to the first row's name column.
    QTest::newRow("... Ctrl+End") << 3 << QStringList{"click 0 2", "key Ctrl+End"} << 3 << QStringList{}
                                  << "cur=2,5 editing=0 sel=-";
    QTest::newRow("... Ctrl+Home") << 3 << QStringList{"click 2 4", "key Ctrl+Home"} << 3 << QStringList{}
                                   << "cur=0,1 editing=0 sel=-";
    // Three Returns from row 0 stop at row 2, the last, without adding rows.
    QTest::newRow("Enter without an editor goes down and stays on the last row")
        << 3 << QStringList{"click 0 1", "key Return", "key Return", "key Return"} << 3 << QStringList{}
        << "cur=2,1 editing=0 sel=-";

    // Editing.
    QTest::newRow("typing starts editing the current cell with the character")
        << 3 << QStringList{"click 1 1", "type Q7"} << 3 << QStringList{"1,1=N2"}
        << "cur=1,1 editing=1 sel=-";
    // While the editor was open the model still held N2. Return writes Q7: the typed text replaced
    // the old text, it was not appended to it.
    QTest::newRow("... Enter commits and goes down")
        << 3 << QStringList{"click 1 1", "type Q7", "key Return"} << 3 << QStringList{"1,1=Q7"}
        << "cur=2,1 editing=0 sel=-";
    // F2 and a double-click keep the old text with the caret after it: N2 + X = N2X, E1 + 5 = E15.
    QTest::newRow("F2 edits in place") << 3 << QStringList{"click 1 1", "key F2", "type X", "key Return"} << 3
                                       << QStringList{"1,1=N2X"} << "cur=2,1 editing=0 sel=-";
    QTest::newRow("double-click edits in place") << 3 << QStringList{"dbl 0 2", "type 5", "key Return"} << 3
                                                 << QStringList{"0,2=E15"} << "cur=1,2 editing=0 sel=-";
    // The first Tab commits A1 and moves to the easting, where typing opens a fresh editor holding
    // 1000.5. Return then commits it and goes to row 1.
    QTest::newRow("Tab commits and goes right: A1, Tab, 1000.5")
        << 3 << QStringList{"click 0 1", "type A1", "key Tab", "type 1000.5", "key Return"} << 3
        << QStringList{"0,1=A1", "0,2=1000.5"} << "cur=1,2 editing=0 sel=-";
    // Tab from the code column wraps to the next row's name column, skipping the number. Escape
    // then throws away C, so 1,1 stays N2.
    QTest::newRow("Tab from the code cell goes on to the next row")
        << 3 << QStringList{"click 0 4", "type A", "key Tab", "type B", "key Tab", "type C", "key Escape"}
        << 3 << QStringList{"0,4=A", "0,5=B", "1,1=N2"} << "cur=1,1 editing=0 sel=-";
    // Shift+Tab from the name column wraps back to the code column of the row before, where B is
    // committed.
    QTest::newRow("Shift+Tab goes left, back to the row before")
        << 3 << QStringList{"click 1 1", "type A", "key Shift+Tab", "type B", "key Return"} << 3
        << QStringList{"1,1=A", "0,5=B"} << "cur=1,5 editing=0 sel=-";
    // Without an editor, Tab from the code column also wraps to the next row's name column.
    QTest::newRow("Tab without an editor walks the cells")
        << 3 << QStringList{"click 0 5", "key Tab"} << 3 << QStringList{} << "cur=1,1 editing=0 sel=-";
    // Escape closes the editor and the cell keeps X2.
    QTest::newRow("Escape throws away only the edit")
        << 3 << QStringList{"click 1 3", "type 7", "key Escape"} << 3 << QStringList{"1,3=X2"}
        << "cur=1,3 editing=0 sel=-";
    // The click on the number cell first commits N3P9, then selects row 0.
    QTest::newRow("a click elsewhere commits") << 3 << QStringList{"dbl 2 1", "type P9", "click 0 0"} << 3
                                               << QStringList{"2,1=N3P9"} << "cur=0,0 editing=0 sel=0";
    // Forty rows make the grid scrollable. The wheel closes the editor and keeps the typed X.
    QTest::newRow("the wheel during an edit commits it")
        << 40 << QStringList{"click 0 1", "type X", "wheel"} << 40 << QStringList{"0,1=X"}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("the wheel over the editor commits it")
        << 40 << QStringList{"dbl 0 1", "type X", "wheelOnEditor"} << 40 << QStringList{"0,1=N1X"}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("the scroll bar during an edit commits it")
        << 40 << QStringList{"click 0 2", "type 9", "scrollbar"} << 40 << QStringList{"0,2=9"}
        << "cur=0,2 editing=0 sel=-";
    // A double-click puts the caret at the end. Left moves it in front of the 2, so Z lands
    // between: NZ2.
    QTest::newRow("arrows in the editor move its caret, not the grid")
        << 3 << QStringList{"dbl 1 1", "key Left", "type Z", "key Return"} << 3 << QStringList{"1,1=NZ2"}
        << "cur=2,1 editing=0 sel=-";
    // Neither typing, F2 nor a double-click opens an editor on the number column. The clicks there
    // only select row 0.
    QTest::newRow("the number column never changes")
        << 3 << QStringList{"click 0 0", "type 9", "key F2", "type 8", "dbl 0 0"} << 3 << QStringList{"0,0=1"}
        << "cur=0,0 editing=0 sel=0";
    // Opening the last row's code cell adds row number 4 with empty cells, while the editor stays
    // open on 2,5.
    QTest::newRow("the last row's code cell appends a numbered row")
        << 3 << QStringList{"dbl 2 5"} << 4 << QStringList{"3,0=4", "3,1="} << "cur=2,5 editing=1 sel=-";
    QTest::newRow("another row's code cell appends nothing")
        << 3 << QStringList{"dbl 0 5", "type c1", "key Return"} << 3 << QStringList{"0,5=c1"}
        << "cur=1,5 editing=0 sel=-";
    // The current cell stays at the initial 0,1 and no row is added.
    QTest::newRow("below the last row nothing opens")
        << 3 << QStringList{"dblBelow"} << 3 << QStringList{} << "cur=0,1 editing=0 sel=-";

    // Rows in and out, and back by undo.
    QTest::newRow("Delete takes out the clicked row, the other numbers stay")
        << 3 << QStringList{"click 1 2", "key Delete"} << 2 << QStringList{"0,0=1", "1,0=3", "1,1=N3"}
        << "cur=1,2 editing=0 sel=-";
    // Undo puts the row back at its place with its number, and selects it.
    QTest::newRow("... and undo brings it back, selected")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z"} << 3 << QStringList{"1,0=2", "1,1=N2"}
        << "cur=1,2 editing=0 sel=1";
    QTest::newRow("... redo takes it out again (Ctrl+Y)")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z", "key Ctrl+Y"} << 2
        << QStringList{"1,1=N3"} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("... and Ctrl+Shift+Z")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z", "key Ctrl+Shift+Z"} << 2
        << QStringList{"1,1=N3"} << "cur=1,2 editing=0 sel=-";
    // The right click makes 2,2 current. Deleting that last row moves the current cell up to row 1
    // in the same column.
    QTest::newRow("the context menu deletes the row right-clicked")
        << 3 << QStringList{"click 0 1", "menu Delete rows 2 2"} << 2 << QStringList{"0,1=N1", "1,1=N2"}
        << "cur=1,2 editing=0 sel=-";
    // The click on 0 0 selects row 0, the shift-click extends to 0-1 and the ctrl-click adds row
    // 3. Delete takes all three, and N3 alone remains.
    QTest::newRow("Delete takes out the selected rows")
        << 4 << QStringList{"click 0 0", "shift 1 0", "ctrl 3 1", "key Delete"} << 1 << QStringList{"0,1=N3"}
        << "cur=0,1 editing=0 sel=-";
    // Deleting every row leaves a single empty row numbered 1.
    QTest::newRow("deleting every row leaves the empty row of a new table")
        << 3 << QStringList{"click 0 1", "key Ctrl+A", "key Delete"} << 1 << QStringList{"0,0=1", "0,1="}
        << "cur=0,1 editing=0 sel=-";
    // Undo restores all three rows and selects them again: 0-2.
    QTest::newRow("... and undo brings them all back")
        << 3 << QStringList{"click 0 1", "key Ctrl+A", "key Delete", "key Ctrl+Z"} << 3
        << QStringList{"0,1=N1", "2,1=N3"} << "cur=0,1 editing=0 sel=0-2";
    // Opening the last code cell appended row 4 as one undo step, and committing K was another.
    // The first undo empties 2,5 but keeps four rows.
    QTest::newRow("undo of a cell edit, then of the append")
        << 3 << QStringList{"dbl 2 5", "type K", "key Return", "key Ctrl+Z"} << 4 << QStringList{"2,5="}
        << "cur=2,5 editing=0 sel=-";
    QTest::newRow("... then of the append")
        << 3 << QStringList{"dbl 2 5", "type K", "key Return", "key Ctrl+Z", "key Ctrl+Z"} << 3
        << QStringList{"2,5="} << "cur=2,5 editing=0 sel=-";
    // The largest number is 3, so the new row is 4. It stands above N2, which moves to index 2.
    QTest::newRow("Ctrl+I inserts a row above, numbered after the largest number")
        << 3 << QStringList{"click 1 2", "key Ctrl+I"} << 4 << QStringList{"1,0=4", "1,1=", "2,0=2", "2,1=N2"}
        << "cur=1,2 editing=0 sel=-";
    // The current cell stays on row index 1. The second insert therefore lands above the first and
    // gets 5, one above the new largest.
    QTest::newRow("... twice: each its own number")
        << 3 << QStringList{"click 1 2", "key Ctrl+I", "key Ctrl+I"} << 5
        << QStringList{"1,0=5", "2,0=4", "3,0=2", "4,0=3"} << "cur=1,2 editing=0 sel=-";
    // The right click makes 0,1 current. The new row goes to index 1 with number 4, and the
    // current cell moves onto it.
    QTest::newRow("the context menu inserts a row below")
        << 3 << QStringList{"menu Insert row below 0 1"} << 4 << QStringList{"1,0=4", "1,1=", "2,1=N2"}
        << "cur=1,1 editing=0 sel=-";
    // After number 2 is deleted the rows are 1 and 3. The appended row takes 4, one above the
    // largest; numbering by row count would give 3, which already exists.
    QTest::newRow("the append after a deleted row takes a number no row has")
        << 3 << QStringList{"click 1 2", "key Delete", "dbl 1 5"} << 3 << QStringList{"1,0=3", "2,0=4"}
        << "cur=1,5 editing=1 sel=-";
}

void TestGrid::gestures() {
    QFETCH(int, rows);
    QFETCH(QStringList, script);
    QFETCH(int, rowsAfter);
    QFETCH(QStringList, cells);
    QFETCH(QString, state);

    GridWindow w(rows);
    // Shown and active, so keystrokes reach the focus widget.
    QVERIFY(showActive(&w.dialog));
    for (const QString& step : script)
        perform(w, step);

    QCOMPARE(w.grid->pointModel()->rowCount(), rowsAfter);
    QCOMPARE(cellsOf(w, cells), cells);
    QCOMPARE(w.state(), state);
    // No script here closes the dialog; every Escape and Return was taken by the editor or the
    // grid.
    QVERIFY(w.dialog.isVisible());
}

void TestGrid::editorKeepsEnterAndEscapeFromTheWindow_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("windowCloses");
    QTest::newRow("Escape in the editor") << true << "Escape" << false;
    QTest::newRow("Enter in the editor") << true << "Return" << false;
    QTest::newRow("Escape on the grid") << false << "Escape" << true;
}

void TestGrid::editorKeepsEnterAndEscapeFromTheWindow() {
    QFETCH(bool, editing);
    QFETCH(QString, key);
    QFETCH(bool, windowCloses);
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    // A double-click on the name column opens an editor; on the number column it opens none, so a
    // key reaches the dialog.
    perform(w, editing ? "dbl 1 1" : "dbl 1 0");
    QCOMPARE(w.grid->isEditing(), editing);
    perform(w, "key " + key);
    // The dialog closes on Escape only when no editor is open. An open editor keeps both Escape
    // and Return for itself.
    QCOMPARE(!w.dialog.isVisible(), windowCloses);
    // Either way, no editor is left open.
    QVERIFY(!w.grid->isEditing());
}

void TestGrid::commitAndDiscardForTheWindow() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    // Counts the edits the grid reports as committed.
    QSignalSpy spy(w.grid, &ASListctrl::cellEdited);
    w.grid->commitEdit(); // nothing open: nothing happens
    QCOMPARE(spy.count(), 0);

    perform(w, "dbl 0 2");
    perform(w, "type 5");
    // commitEdit writes E15 from outside, as a window would before saving, and hands the focus
    // back to the grid.
    w.grid->commitEdit();
    QCOMPARE(w.grid->pointModel()->cell(0, 2), "E15");
    QCOMPARE(spy.count(), 1);
    QVERIFY(!w.grid->isEditing());
    QCOMPARE(QApplication::focusWidget(), w.grid);

    perform(w, "dbl 2 4");
    perform(w, "type 5");
    // A click commits any open editor. The cell still holding H3 after the click shows the
    // discarded 5 was dropped, not kept back.
    w.grid->discardEdit();
    QVERIFY(!w.grid->isEditing());
    perform(w, "click 0 1");
    QCOMPARE(w.grid->pointModel()->cell(2, 4), "H3");
    QCOMPARE(spy.count(), 1);
}

void TestGrid::openingAFileClosesTheEditor() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    perform(w, "dbl 2 1");
    perform(w, "type X");
    perform(w, "key Ctrl+Z"); // the editor's own undo of its text, not the table's
    QVERIFY(w.grid->isEditing());
    // A new table arrives while the editor still holds X.
    w.grid->setTable(numberedRows(1));
    QApplication::processEvents();
    // Setting a table closes the editor, puts the current cell on 0,1 with nothing selected, and
    // clears the undo history.
    QVERIFY(!w.grid->isEditing());
    QCOMPARE(w.state(), "cur=0,1 editing=0 sel=-");
    QVERIFY(!w.grid->undoStack()->canUndo());
    // This click would commit a leftover editor. Cell 0,1 still reading N1 shows X went nowhere.
    perform(w, "click 0 2");
    QCOMPARE(w.grid->pointModel()->cell(0, 1), "N1");
}

// Plain rows, the current row, a selected row and the current cell's frame each look their own way.
void TestGrid::highlightLooksApartFromSelection() {
    GridWindow w(4);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 1 2");
    // Row 2 is selected directly, so the current row and the selected row differ.
    w.grid->selectionModel()->select(w.grid->pointModel()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    QCOMPARE(w.state(), "cur=1,2 editing=0 sel=2");
    const QImage picture = w.grid->viewport()->grab().toImage();
    // A grab is in device pixels, so logical points are scaled by the picture's ratio on
    // high-density screens.
    auto colourAt = [&](QPoint at) { return picture.pixelColor(at * picture.devicePixelRatio()).rgb(); };
    // A point in the empty code cell of each row, away from the grid lines.
    auto colourOf = [&](int row) {
        // Code cells are empty here, so the centre pixel shows only the row's background.
        return colourAt(w.grid->visualRect(w.grid->pointModel()->index(row, PointRow::CodeColumn)).center());
    };
    const QRgb plain = colourOf(0);
    const QRgb current = colourOf(1);
    const QRgb selected = colourOf(2);
    QVERIFY(current != plain);
    QVERIFY(current != selected);
    QVERIFY(selected != plain);
    // Row 3 is neither current nor selected, so it must look like row 0.
    QCOMPARE(colourOf(3), plain);
    // The current cell's frame, just inside its left edge.
    const QRect cell = w.grid->visualRect(w.grid->pointModel()->index(1, 2));
    // One pixel inside the current cell's left edge, where its frame is drawn.
    const QRgb frame = colourAt(QPoint(cell.left() + 1, cell.center().y()));
    QVERIFY(frame != current);
    QVERIFY(frame != plain);
}

void TestGrid::editorFollowsItsColumnWhenResized() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    perform(w, "dbl 1 3");
    // Widening column 1 shifts column 3 to the right. The open editor must move with its cell at
    // once and stay open.
    w.grid->horizontalHeader()->resizeSection(1, 180);
    QCOMPARE(w.grid->cellEditor()->geometry(), w.grid->visualRect(w.grid->pointModel()->index(1, 3)));
    QVERIFY(w.grid->isEditing());
}

// Three spreadsheet rows pasted before the current row or over selected rows, and one undo step back; a text
// that does not fit says why and changes nothing.
void TestGrid::paste_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: pasted
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("state");
    // Rows end in CR LF. The second line ends with two tabs, an empty elevation and an empty code:
    // five values.
    const QString tabs = "A1\t100.5\t200.25\t10\tK\r\nA2\t101\t201\t\t\r\nA3\t102\t202\t12\t\r\n";
    // Rows end in LF. The second line has four values with an empty elevation and no code.
    const QString commas = "A1,100.5,200.25,10,K\nA2,101,201,\nA3,102,202,12\n";
    // With no selection, the three rows go before row index 1, numbered 4, 5 and 6 after the
    // largest 3. N2 moves to index 4, and the pasted rows 1-3 end up selected.
    QTest::newRow("tabs, before the current row, numbered after the largest number")
        << QStringList{"click 1 2"} << tabs << ""
        << QStringList{"0,1=N1", "1,0=4",   "1,1=A1", "1,5=K",  "2,0=5",
                       "3,0=6",  "3,2=102", "4,0=2",  "4,1=N2", "5,1=N3"}
        << "cur=1,2 editing=0 sel=1-3";
    // The clicks select rows 0-1. A1 and A2 take those places and numbers 1 and 2, A3 follows as
    // 4, and N3 moves to index 3 keeping number 3.
    QTest::newRow("commas, over two selected rows: they keep their numbers, the third follows")
        << QStringList{"click 0 0", "shift 1 0"} << commas << ""
        << QStringList{"0,0=1", "0,1=A1", "1,0=2", "1,1=A2", "1,4=", "2,0=4", "2,1=A3", "3,0=3", "3,1=N3"}
        << "cur=0,1 editing=0 sel=0-2";
    // A single value without separators goes into the current cell only; its neighbours keep their
    // text.
    QTest::newRow("one value goes into the current cell")
        << QStringList{"click 2 3"} << "4711.5\n"
        << "" << QStringList{"2,3=4711.5", "2,2=E3"} << "cur=2,3 editing=0 sel=-";
    // The refusal names the first line that does not fit, and no cell changes.
    QTest::newRow("a wrong column count changes nothing")
        << QStringList{"click 1 1"} << "A1\t1\t2\t3\nA2\t1\t2\nA3\t1\t2\t3\n"
        << "Nothing was pasted: line 2 has 3 values, but a point needs 4 or 5 in this order: name, easting, "
           "northing, elevation and an optional code, separated by tabs or commas."
        << QStringList{"0,1=N1", "1,1=N2", "2,1=N3"} << "cur=1,1 editing=0 sel=-";
    // The line holds tabs, so the comma stays inside the value, and "1234,5" is refused as a
    // coordinate.
    QTest::newRow("a decimal comma changes nothing")
        << QStringList{"click 1 1"} << "A1\t1234,5\t2\t3\n"
        << "Nothing was pasted: on line 1, \"1234,5\" stands where a coordinate goes and is not a number (a "
           "point separates the decimals; no thousands separators)."
        << QStringList{"1,1=N2"} << "cur=1,1 editing=0 sel=-";
}

void TestGrid::paste() {
    QFETCH(QStringList, script);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, cells);
    QFETCH(QString, state);
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    // Kept so the single undo at the end can be checked against it.
    const PointTable before = w.grid->pointModel()->table();
    for (const QString& step : script)
        perform(w, step);
    QApplication::clipboard()->setText(text);
    QString shown;
    std::optional<ModalAnswer> answer;
    // A message box is awaited only when the case expects one. Its text is taken and the box
    // closed, so the paste call returns.
    if (!message.isEmpty())
        answer.emplace(whenModalOpens([&](QWidget* modal) {
            shown = qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        }));
    perform(w, "key Ctrl+V");
    // Confirms the box really appeared.
    if (answer)
        QVERIFY(answer->answered());
    // A paste that goes through leaves shown empty, matching the empty message.
    QCOMPARE(shown, message);
    QCOMPARE(cellsOf(w, cells), cells);
    QCOMPARE(w.state(), state);
    // An accepted paste is a single undo step; a refused one leaves the undo stack empty.
    QCOMPARE(w.grid->undoStack()->count(), message.isEmpty() ? 1 : 0);
    // The whole paste is one step.
    QTest::keyClick(w.grid, Qt::Key_Z, Qt::ControlModifier);
    // For a refused paste the undo does nothing, so the table must have stayed as it was all
    // along.
    QVERIFY(w.grid->pointModel()->table() == before);
}

// "number:name" of every row, first to last.
QString numbersAndNames(const PointTable& table) {
    // Gives "1:N1 2:A1 ..." in table order, so a wrong number or place shows in one string.
    QStringList rows;
    for (qsizetype row = 0; row < table.size(); ++row)
        rows << table.cell(row, PointRow::NumberColumn) + u':' + table.cell(row, PointRow::NameColumn);
    return rows.join(u' ');
}

// Pasted rows go exactly where they were pasted: over the selected rows (which keep their numbers), the rest
// directly after the last of them, numbered on from the largest number; without a selection before the
// current row. Undo gives back the table as it was, redo the pasted one.
void TestGrid::pasteGoesWhereItIsPut_data() {
    // 0 gives the one blank start row of a new editor.
    QTest::addColumn<int>("rows"); // 0: a new editor's one empty row
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("lines"); // pasted A1, A2, ...
    QTest::addColumn<QString>("after");
    // The blank start row is pasted over: A1 keeps its number 1, and the other rows get 2 and 3.
    QTest::newRow("3 lines into a new editor") << 0 << QStringList{} << 3 << "1:A1 2:A2 3:A3";
    QTest::newRow("5 lines into a new editor") << 0 << QStringList{} << 5 << "1:A1 2:A2 3:A3 4:A4 5:A5";
    // A1 replaces the selected row and its number 3. A2 to A5 follow it, numbered 11 to 14 after
    // the largest 10.
    QTest::newRow("10 rows, row 3 selected, 5 lines")
        << 10 << QStringList{"click 2 0"} << 5
        << "1:N1 2:N2 3:A1 11:A2 12:A3 13:A4 14:A5 4:N4 5:N5 6:N6 7:N7 8:N8 9:N9 10:N10";
    // A1 and A2 take numbers 2 and 5 in the two selected places. A3 and A4 follow A2 as 11 and 12.
    QTest::newRow("10 rows, rows 2 and 5 selected, 4 lines")
        << 10 << QStringList{"click 1 0", "ctrl 4 0"} << 4
        << "1:N1 2:A1 3:N3 4:N4 5:A2 11:A3 12:A4 6:N6 7:N7 8:N8 9:N9 10:N10";
    // More rows are selected than lines are pasted, so rows 4 and 5 are removed.
    QTest::newRow("10 rows, rows 3 to 5 selected, 1 line: the other two go")
        << 10 << QStringList{"click 2 0", "shift 4 0"} << 1 << "1:N1 2:N2 3:A1 6:N6 7:N7 8:N8 9:N9 10:N10";
    QTest::newRow("10 rows, the last selected, 3 lines")
        << 10 << QStringList{"click 9 0"} << 3
        << "1:N1 2:N2 3:N3 4:N4 5:N5 6:N6 7:N7 8:N8 9:N9 10:A1 11:A2 12:A3";
    // With no selection, the lines go before row index 4 and take 11 and 12.
    QTest::newRow("10 rows, row 5 current, 2 lines go before it")
        << 10 << QStringList{"click 4 2"} << 2
        << "1:N1 2:N2 3:N3 4:N4 11:A1 12:A2 5:N5 6:N6 7:N7 8:N8 9:N9 10:N10";
}

void TestGrid::pasteGoesWhereItIsPut() {
    QFETCH(int, rows);
    QFETCH(QStringList, script);
    QFETCH(int, lines);
    QFETCH(QString, after);
    GridWindow w(rows == 0 ? PointTable::withStartRow() : numberedRows(rows));
    QVERIFY(showActive(&w.dialog));
    const PointTable before = w.grid->pointModel()->table();
    for (const QString& step : script)
        perform(w, step);
    QString text;
    // Line n is "An, n.5, 20n.25, 3" joined by tabs; for example A2 has 2.5, 202.25 and 3.
    for (int line = 1; line <= lines; ++line)
        text += QStringLiteral("A%1\t%1.5\t20%1.25\t3\r\n").arg(line);
    QApplication::clipboard()->setText(text);
    perform(w, "key Ctrl+V");
    const PointTable pasted = w.grid->pointModel()->table();
    QCOMPARE(numbersAndNames(pasted), after);
    // Each pasted row's northing must match its name, which shows no row's values were moved onto
    // another.
    for (qsizetype row = 0; row < pasted.size(); ++row) {
        const QString name = pasted.cell(row, PointRow::NameColumn);
        if (name.startsWith(u'A'))
            QCOMPARE(pasted.cell(row, PointRow::NorthingColumn), "20" + name.mid(1) + ".25");
    }
    perform(w, "key Ctrl+Z");
    QVERIFY(w.grid->pointModel()->table() == before);
    // After the undo, redo must still bring back the pasted table, and a second undo the original.
    perform(w, "key Ctrl+Y");
    QVERIFY(w.grid->pointModel()->table() == pasted);
    perform(w, "key Ctrl+Z");
    QVERIFY(w.grid->pointModel()->table() == before);
}

// Rows inserted and pasted in the middle each get a number of their own, and IDX writes each PointNo once.
void TestGrid::idxAfterInsertAndPasteNumbersEachPointOnce() {
    GridWindow w(5);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 2 2");
    // Inserting above index 2 gives the new row number 6.
    perform(w, "key Ctrl+I");
    // Index 4 is now N4, and the two pasted lines go before it as 7 and 8.
    perform(w, "click 4 2");
    QApplication::clipboard()->setText("A1\t1.5\t2.5\t3\nA2\t4.5\t5.5\t6\tK\n");
    perform(w, "key Ctrl+V");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(writeIdxFile(out, w.grid->pointModel()->table()).ok);
    // Split on LF only, so each line keeps its CR.
    const QList<QByteArray> lines = out.data().split('\n');
    // The eight point lines follow in table order, each with its own PointNo, none repeated; the
    // inserted row's empty cells are written as empty fields.
    QCOMPARE(lines.mid(17, 8), (QList<QByteArray>{
                                   "    1,  \"N1\",  \"\",    E1,  X1,  H1,  FIX;\r",
                                   "    2,  \"N2\",  \"\",    E2,  X2,  H2,  FIX;\r",
                                   "    6,  \"\",  \"\",    ,  ,  ,  FIX;\r",
                                   "    3,  \"N3\",  \"\",    E3,  X3,  H3,  FIX;\r",
                                   "    7,  \"A1\",  \"\",    1.5,  2.5,  3,  FIX;\r",
                                   "    8,  \"A2\",  \"K\",    4.5,  5.5,  6,  FIX;\r",
                                   "    4,  \"N4\",  \"\",    E4,  X4,  H4,  FIX;\r",
                                   "    5,  \"N5\",  \"\",    E5,  X5,  H5,  FIX;\r",
                               }));
    // The point lines end directly before this header.
    QCOMPARE(lines.at(25), "    THEMINFO (PointNo,PointID,Attribute,Value)\r");
}

namespace {

// The editor's rules for rows, restated on a plain list of rows: what the grid must do, step by step.
struct PlainModel {
    // The current table.
    std::vector<PointRow> rows;
    std::vector<std::vector<PointRow>> history{{}}; // the table after each step; history[at] is now
    // Index of the current table in history; equals the grid's undo stack index after each step.
    size_t at = 0;

    // The single row a new table holds: number 1 and every other cell empty.
    static PointRow startRow() {
        PointRow row;
        row.number = "1";
        return row;
    }

    // One above the largest number written in decimal digits; other numbers do not count.
    QString nextNumber(int offset) const {
        // For numbers 1, 2, 5, P7, 007, 12 and 3, P7 is skipped and 007 counts as 7. The largest
        // is 12, so offsets 0, 1 and 2 give 13, 14 and 15.
        quint64 largest = 0;
        for (const PointRow& row : rows) {
            const QString number = row.number.trimmed();
            // An empty number counts as not whole; trimming comes first, so spaces around digits
            // do not matter.
            bool whole = !number.isEmpty();
            for (QChar c : number)
                whole = whole && c >= u'0' && c <= u'9';
            if (whole)
                largest = std::max(largest, number.toULongLong());
        }
        return QString::number(largest + 1 + quint64(offset));
    }

    void step(std::vector<PointRow> next) {
        // Any redo future is dropped first. With five tables and at 2, history shrinks to three,
        // the new one becomes the fourth, and at becomes 3.
        history.resize(at + 1);
        history.push_back(std::move(next));
        rows = history[++at];
    }

    void undo() {
        if (at > 0)
            rows = history[--at];
    }

    void redo() {
        if (at + 1 < history.size())
            rows = history[++at];
    }

    void edit(int row, int column, const QString& text) {
        // Writing the same text makes no undo step, as with the model's setCell.
        if (rows[size_t(row)].cell(column) == text)
            return; // no step
        std::vector<PointRow> next = rows;
        next[size_t(row)].cell(column) = text;
        step(std::move(next));
    }

    // at is the row to insert before and shadows the member of the same name. The empty row gets
    // the next free number.
    void insert(int at) {
        std::vector<PointRow> next = rows;
        PointRow added;
        added.number = nextNumber(0);
        next.insert(next.begin() + at, added);
        step(std::move(next));
    }

    void remove(const std::set<int>& chosen) {
        // The rows not chosen are kept in order.
        std::vector<PointRow> next;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!chosen.count(int(row)))
                next.push_back(rows[row]);
        }
        // Removing every row leaves a fresh start row. If the table already is exactly that row,
        // no step is made.
        if (next.empty()) {
            if (rows == std::vector<PointRow>{startRow()})
                return; // a new table's row stays, and no step is made
            next.push_back(startRow());
        }
        step(std::move(next));
    }

    void paste(std::set<int> selected, int current, std::vector<PointRow> pasted) {
        // Unselected, a single row with every cell past the number empty is treated as selected.
        // The paste then lands over it and keeps its number.
        bool blankStart = selected.empty() && rows.size() == 1;
        for (int column = 1; column < PointRow::columnCount; ++column)
            blankStart = blankStart && rows[0].cell(column).isEmpty();
        if (blankStart)
            selected = {0};
        std::vector<PointRow> next;
        // With no selection, the pasted rows go before the current row, numbered on from the
        // largest number.
        if (selected.empty()) {
            for (size_t i = 0; i < pasted.size(); ++i)
                pasted[i].number = nextNumber(int(i));
            next = rows;
            next.insert(next.begin() + current, pasted.begin(), pasted.end());
            step(std::move(next));
            return;
        }
        // Pasted row i stands where the i-th selected row stood, with its number; the pasted rows beyond
        // the selection follow the last of those; the selected rows beyond the pasted ones go.
        const size_t replaced = std::min(selected.size(), pasted.size());
        size_t i = 0;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!selected.count(int(row))) {
                next.push_back(rows[row]);
                continue;
            }
            // Selected rows past the replaced ones are dropped from the table.
            if (i >= replaced)
                continue;
            pasted[i].number = rows[row].number;
            next.push_back(pasted[i]);
            // Once the last replaced row is placed, the remaining pasted rows follow it directly.
            // Their numbers come from the table before the paste.
            if (++i == replaced) {
                for (size_t extra = replaced; extra < pasted.size(); ++extra) {
                    pasted[extra].number = nextNumber(int(extra - replaced));
                    next.push_back(pasted[extra]);
                }
            }
        }
        step(std::move(next));
    }

    // The editor's code cell of the last row opened: an empty row after it.
    void append() { insert(int(rows.size())); }
};

// One line per row with its fields joined by '|', number first, so a failure prints grid and model
// in the same form.
QString describe(const std::vector<PointRow>& rows) {
    QStringList out;
    for (const PointRow& row : rows)
        out << QStringList{row.number, row.name, row.easting, row.northing, row.elevation, row.code}.join(
            u'|');
    return out.join(u'\n');
}

QString describe(const PointTable& table) {
    std::vector<PointRow> rows;
    for (qsizetype row = 0; row < table.size(); ++row)
        rows.push_back(table.row(row));
    return describe(rows);
}

} // namespace

// Random sequences of edits, deletes, inserts, pastes, appends, undos and redos, each checked against the
// plain model after every step: the table, and where the undo history stands. Fixed seeds, so a failure
// comes back the same way; run in the address-sanitizer build too, where a read past the table fails.
void TestGrid::randomEditsMatchAPlainModel_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 31337u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestGrid::randomEditsMatchAPlainModel() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Names include an empty one, non-Latin letters and spaces.
    const QStringList names{"P1", "A", "", QString::fromUtf8("控制1"), "K-7", "long name of a point"};
    // Values include an empty one and the exponent form 1e3.
    const QStringList values{"1234.567", "-0.5", "", "1e3", "12", "0.001"};
    auto pick = [&](const QStringList& list) { return list[int(random.bounded(quint32(list.size())))]; };

    // Numbers as files bring them: gaps, a name, leading zeros.
    PlainModel plain;
    // Gaps, a name and leading zeros among the numbers, so the nextNumber rules are exercised.
    for (const char* number : {"1", "2", "5", "P7", "007", "12", "3"}) {
        PointRow row;
        row.number = number;
        row.name = pick(names);
        row.easting = pick(values);
        plain.rows.push_back(row);
    }
    // History starts with the starting table, so undo never goes past it, as the grid's undo stack
    // after setTable does not.
    plain.history = {plain.rows};
    PointTable start;
    for (const PointRow& row : plain.rows)
        start.append(row);
    // The grid is never shown; every action is called directly, not through events.
    ASListctrl grid;
    grid.setTable(start);
    PointTableModel* model = grid.pointModel();
    QItemSelectionModel* selection = grid.selectionModel();

    for (int step = 0; step < 400; ++step) {
        const int count = int(plain.rows.size());
        // A current cell and some selected rows, as clicks would leave them.
        const int current = int(random.bounded(quint32(count)));
        const int column = 1 + int(random.bounded(5u));
        std::set<int> selected;
        if (random.bounded(2u) == 0) {
            // One to min(count, 4) picks; picks that repeat merge in the set.
            const int picks = 1 + int(random.bounded(quint32(std::min(count, 4))));
            for (int i = 0; i < picks; ++i)
                selected.insert(int(random.bounded(quint32(count))));
        }
        QItemSelection rows;
        for (int row : selected)
            rows.select(model->index(row, 0), model->index(row, PointRow::CodeColumn));
        // Whole rows, number column to code column, replace any earlier selection. The current
        // cell is set with NoUpdate so it does not change the selection.
        selection->select(rows, QItemSelectionModel::ClearAndSelect);
        selection->setCurrentIndex(model->index(current, column), QItemSelectionModel::NoUpdate);

        QString what;
        // Above 40 rows every step deletes, so the table cannot keep growing.
        const quint32 kind = count > 40 ? 2u : random.bounded(9u); // a long table gets shorter
        switch (kind) {
        case 0:
        case 6: {
            const QString text = column == PointRow::NameColumn ? pick(names) : pick(values);
            what = QStringLiteral("edit %1,%2 to '%3'").arg(current).arg(column).arg(text);
            // Sets the cell directly, with the same no-step rule for equal text as plain.edit.
            grid.setCellText(current, column, text);
            plain.edit(current, column, text);
            break;
        }
        case 1:
        case 7: {
            const int lines = 1 + int(random.bounded(6u));
            std::vector<PointRow> pasted;
            QString text;
            for (int line = 0; line < lines; ++line) {
                PointRow row;
                row.name = QStringLiteral("V%1-%2").arg(step).arg(line);
                row.easting = pick(values);
                row.northing = QStringLiteral("%1.5").arg(line);
                row.elevation = pick(values);
                // The code is present half the time. The line always has five tab-separated
                // fields, so an empty code leaves a trailing tab.
                row.code = random.bounded(2u) ? QStringLiteral("C%1").arg(line) : QString();
                text += QStringList{row.name, row.easting, row.northing, row.elevation, row.code}.join(u'\t');
                text += u'\n';
                pasted.push_back(row);
            }
            what = QStringLiteral("paste %1 lines").arg(lines);
            // Every generated text must be accepted. The pasted rows carry no numbers; plain.paste
            // gives them theirs.
            QVERIFY(grid.pasteText(text));
            plain.paste(selected, current, pasted);
            break;
        }
        case 2:
            what = QStringLiteral("delete");
            grid.deleteSelectedRows();
            // With nothing selected, the delete takes the current row.
            plain.remove(selected.empty() ? std::set<int>{current} : selected);
            break;
        case 3:
            what = QStringLiteral("insert above %1").arg(current);
            grid.insertRowAbove();
            plain.insert(current);
            break;
        case 4:
            what = QStringLiteral("undo");
            grid.undo();
            plain.undo();
            break;
        case 5:
            what = QStringLiteral("redo");
            grid.redo();
            plain.redo();
            break;
        case 8:
            if (random.bounded(2u)) {
                what = QStringLiteral("insert below %1").arg(current);
                grid.insertRowBelow();
                plain.insert(current + 1);
            } else {
                what = QStringLiteral("open the last code cell");
                // Opening the last code cell appends a row as its own step, and discarding the
                // edit keeps that row.
                grid.editCell(count - 1, PointRow::CodeColumn);
                grid.discardEdit();
                plain.append();
            }
            break;
        }
        const QString context = QStringLiteral("step %1: %2").arg(step).arg(what);
        // The whole table is compared after every step, and both tables are printed on the first
        // difference.
        if (describe(model->table()) != describe(plain.rows))
            QFAIL(qPrintable(context + "\ngrid:\n" + describe(model->table()) + "\nplain:\n" +
                             describe(plain.rows)));
        // The undo position and the number of undo steps must match the plain model too; history
        // holds the starting table besides one table per step.
        QVERIFY2(grid.undoStack()->index() == int(plain.at), qPrintable(context));
        QVERIFY2(grid.undoStack()->count() == int(plain.history.size()) - 1, qPrintable(context));
    }
}

void TestGrid::copyGivesSpreadsheetLines() {
    GridWindow w(4);
    QVERIFY(showActive(&w.dialog));
    // The clicks in column 0 select rows 1 and 2.
    perform(w, "click 1 0");
    perform(w, "shift 2 0");
    perform(w, "key Ctrl+C");
    // Copied rows leave out the number column. The empty code leaves a trailing tab, and each row
    // ends with a newline.
    QCOMPARE(QApplication::clipboard()->text(), "N2\tE2\tX2\tH2\t\nN3\tE3\tX3\tH3\t\n");
    perform(w, "click 3 2");
    perform(w, "key Ctrl+C");
    // With no selection only the current cell is copied, with no newline.
    QCOMPARE(QApplication::clipboard()->text(), "E4");
    // Cut of the current cell empties it, as one step.
    perform(w, "key Ctrl+X");
    QCOMPARE(w.grid->pointModel()->cell(3, 2), "");
    perform(w, "key Ctrl+Z");
    QCOMPARE(w.grid->pointModel()->cell(3, 2), "E4");
}

// Undo makes deleting safe; only more than confirmRowCount rows at once are asked about.
void TestGrid::bigDeletesAsk() {
    // Two rows more than the limit, so deleting them all is asked about.
    const int rows = int(ASListctrl::confirmRowCount) + 2;
    GridWindow w(rows);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 0 1");
    perform(w, "key Ctrl+A");
    {
        // Checks the question's wording, then answers No.
        const auto no = whenModalOpens([](QWidget* modal) {
            QCOMPARE(qobject_cast<QMessageBox*>(modal)->text(),
                     QString("Delete %1 rows? Undo (Ctrl+Z) brings them back.").arg(rows));
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
        });
        QTest::keyClick(w.grid, Qt::Key_Delete);
        // Fails if the question never appeared.
        QVERIFY(no.answered());
    }
    // No was answered, so no row went.
    QCOMPARE(w.grid->pointModel()->rowCount(), rows);
    PointTableModel* model = w.grid->pointModel();
    // Exactly confirmRowCount whole rows are selected, from the first row down.
    w.grid->selectionModel()->select(
        QItemSelection(model->index(0, 0), model->index(int(ASListctrl::confirmRowCount) - 1, 5)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w.grid, Qt::Key_Delete); // exactly confirmRowCount rows: no question
    // Two rows remain, the first being the row numbered confirmRowCount + 1.
    QCOMPARE(w.grid->pointModel()->rowCount(), 2);
    QCOMPARE(w.grid->pointModel()->cell(0, 1), QString("N%1").arg(ASListctrl::confirmRowCount + 1));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

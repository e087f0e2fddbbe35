// Mouse events go through the window system layer, as a real mouse's do: a double-click arrives as a
// button-down, a release, a second button-down and the double-click itself.
#define QTEST_QPA_MOUSE_HANDLING

#include "ASListctrl.h"
#include "PointTableModel.h"
#include "gui/WindowDriver.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace windowdriver;

namespace {

// Rows numbered 1..n with names N1.., eastings E1.., northings X1.., elevations H1.. and no code.
PointTable numberedRows(int count) {
    PointTable table = PointTable::withStartRow();
    for (int row = 1; row < count; ++row)
        table.appendNumbered();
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
    ASListctrl* grid;

    explicit GridWindow(int rows) {
        auto* layout = new QVBoxLayout(&dialog);
        grid = new ASListctrl;
        layout->addWidget(grid);
        dialog.resize(760, 400);
        grid->setTable(numberedRows(rows));
    }

    QPoint centreOf(int row, int column) const {
        return grid->visualRect(grid->pointModel()->index(row, column)).center();
    }

    // "cur=R,C editing=E sel=SPANS": the current cell, whether an editor is open, the selected rows.
    QString state() const {
        QStringList spans;
        for (const RowSpan& span : grid->selectedSpans())
            spans << (span.count == 1 ? QString::number(span.first)
                                      : QStringLiteral("%1-%2").arg(span.first).arg(span.end() - 1));
        const QModelIndex current = grid->currentIndex();
        return QStringLiteral("cur=%1,%2 editing=%3 sel=%4")
            .arg(current.row())
            .arg(current.column())
            .arg(grid->isEditing() ? 1 : 0)
            .arg(spans.isEmpty() ? QStringLiteral("-") : spans.join(u','));
    }
};

void sendWheel(QWidget* target, QPoint at) {
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system delivers it: a wheel event the editor does not take goes on to the grid.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}

// Triggers the named entry of the next pop-up menu that opens.
void whenMenuOpens(const QString& entry) {
    QTimer::singleShot(50, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            qWarning("no menu opened");
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == entry && action->isEnabled())
                action->trigger();
        }
        menu->close();
    });
}

// One gesture of a script: "click R C", "shift R C" and "ctrl R C" (clicks with the key held), "right R C"
// (a right click), "dbl R C", "dblBelow", "type TEXT", "key SEQUENCE" ("Return", "Shift+Down", "Ctrl+Z"),
// "wheel", "wheelOnEditor", "scrollbar", "menu ENTRY R C" (the context menu's entry).
void perform(GridWindow& w, const QString& step) {
    const QStringList words = step.split(u' ');
    const QString& verb = words[0];
    QWidget* viewport = w.grid->viewport();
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
        const QKeyCombination key = QKeySequence::fromString(words[1])[0];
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
        whenMenuOpens(words.mid(1, words.size() - 3).join(u' '));
        // The right click makes its cell current and opens the menu, as the window system does.
        QTest::mouseClick(viewport, Qt::RightButton, {}, cellAt(words.size() - 2));
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
    QApplication::processEvents();
}

// "row,column=text" for each expectation, as the grid has it.
QStringList cellsOf(const GridWindow& w, const QStringList& expectations) {
    QStringList actual;
    for (const QString& expectation : expectations) {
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
    void copyGivesSpreadsheetLines();
    void bigDeletesAsk();
    void editorFollowsItsColumnWhenResized();
};

void TestGrid::model() {
    PointTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cell(0, 0), "1");
    for (int column = 1; column < 6; ++column)
        QCOMPARE(model.cell(0, column), QString());

    model.setTable(numberedRows(4));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setCell(2, PointRow::NameColumn, "P9"));
    QCOMPARE(model.table().cell(2, PointRow::NameColumn), "P9");
    QCOMPARE(changed.count(), 1);
    QVERIFY(model.setCell(2, PointRow::NameColumn, "P9"));
    QCOMPARE(changed.count(), 1); // the same text changes nothing
    QVERIFY(!model.setCell(2, PointRow::NumberColumn, "77"));
    QVERIFY(!model.setData(model.index(2, 0), "77"));
    QCOMPARE(model.cell(2, 0), "3");
    QVERIFY(!model.setCell(4, 1, "beyond"));
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));

    model.appendNumberedRow();
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.cell(4, 0), "5");
    QVERIFY(model.removeRow(1));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.cell(1, 0), "3"); // numbers stay as they were
    QCOMPARE(model.cell(1, 1), "P9");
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
    QCOMPARE(titles, (QStringList{" ", "Name", "Y(Easting)", "X(Northing)", "H(Elevation)", "Code"}));
    QCOMPARE(widths, (QList<int>{50, 100, 150, 150, 150, 100}));
    QCOMPARE(header->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(w.grid->showGrid());
    QCOMPARE(w.grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(w.grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(w.grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(w.state(), "cur=0,1 editing=0 sel=-");
}

void TestGrid::gestures_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QStringList>("cells"); // "row,column=text" that must hold afterwards
    QTest::addColumn<QString>("state");

    // Choosing cells and rows.
    QTest::newRow("a click makes the cell current, no row selected")
        << 3 << QStringList{"click 1 2"} << 3 << QStringList{} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("a right click makes the cell current too")
        << 3 << QStringList{"click 0 1", "right 2 3"} << 3 << QStringList{} << "cur=2,3 editing=0 sel=-";
    QTest::newRow("a click on the number selects the row")
        << 3 << QStringList{"click 2 0"} << 3 << QStringList{} << "cur=2,0 editing=0 sel=2";
    QTest::newRow("shift-click selects the rows between")
        << 4 << QStringList{"click 0 1", "shift 2 3"} << 4 << QStringList{} << "cur=2,3 editing=0 sel=0-2";
    QTest::newRow("ctrl-click adds a row, and takes one away")
        << 4 << QStringList{"click 0 1", "ctrl 2 1", "ctrl 3 2", "ctrl 0 1"} << 4 << QStringList{}
        << "cur=0,1 editing=0 sel=2-3";
    QTest::newRow("shift+arrows select rows, a plain arrow ends the selection")
        << 4 << QStringList{"click 1 1", "key Shift+Down", "key Shift+Down"} << 4 << QStringList{}
        << "cur=3,1 editing=0 sel=1-3";
    QTest::newRow("... a plain arrow ends the selection")
        << 4 << QStringList{"click 1 1", "key Shift+Down", "key Up"} << 4 << QStringList{}
        << "cur=1,1 editing=0 sel=-";
    QTest::newRow("Home, End, Ctrl+End, Ctrl+Home")
        << 3 << QStringList{"click 1 2", "key End"} << 3 << QStringList{} << "cur=1,5 editing=0 sel=-";
    QTest::newRow("... Home") << 3 << QStringList{"click 1 3", "key Home"} << 3 << QStringList{}
                              << "cur=1,1 editing=0 sel=-";
    QTest::newRow("... Ctrl+End") << 3 << QStringList{"click 0 2", "key Ctrl+End"} << 3 << QStringList{}
                                  << "cur=2,5 editing=0 sel=-";
    QTest::newRow("... Ctrl+Home") << 3 << QStringList{"click 2 4", "key Ctrl+Home"} << 3 << QStringList{}
                                   << "cur=0,1 editing=0 sel=-";
    QTest::newRow("Enter without an editor goes down and stays on the last row")
        << 3 << QStringList{"click 0 1", "key Return", "key Return", "key Return"} << 3 << QStringList{}
        << "cur=2,1 editing=0 sel=-";

    // Editing.
    QTest::newRow("typing starts editing the current cell with the character")
        << 3 << QStringList{"click 1 1", "type Q7"} << 3 << QStringList{"1,1=N2"}
        << "cur=1,1 editing=1 sel=-";
    QTest::newRow("... Enter commits and goes down")
        << 3 << QStringList{"click 1 1", "type Q7", "key Return"} << 3 << QStringList{"1,1=Q7"}
        << "cur=2,1 editing=0 sel=-";
    QTest::newRow("F2 edits in place") << 3 << QStringList{"click 1 1", "key F2", "type X", "key Return"} << 3
                                       << QStringList{"1,1=N2X"} << "cur=2,1 editing=0 sel=-";
    QTest::newRow("double-click edits in place") << 3 << QStringList{"dbl 0 2", "type 5", "key Return"} << 3
                                                 << QStringList{"0,2=E15"} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("Tab commits and goes right: A1, Tab, 1000.5")
        << 3 << QStringList{"click 0 1", "type A1", "key Tab", "type 1000.5", "key Return"} << 3
        << QStringList{"0,1=A1", "0,2=1000.5"} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("Tab from the code cell goes on to the next row")
        << 3 << QStringList{"click 0 4", "type A", "key Tab", "type B", "key Tab", "type C", "key Escape"}
        << 3 << QStringList{"0,4=A", "0,5=B", "1,1=N2"} << "cur=1,1 editing=0 sel=-";
    QTest::newRow("Shift+Tab goes left, back to the row before")
        << 3 << QStringList{"click 1 1", "type A", "key Shift+Tab", "type B", "key Return"} << 3
        << QStringList{"1,1=A", "0,5=B"} << "cur=1,5 editing=0 sel=-";
    QTest::newRow("Tab without an editor walks the cells")
        << 3 << QStringList{"click 0 5", "key Tab"} << 3 << QStringList{} << "cur=1,1 editing=0 sel=-";
    QTest::newRow("Escape throws away only the edit")
        << 3 << QStringList{"click 1 3", "type 7", "key Escape"} << 3 << QStringList{"1,3=X2"}
        << "cur=1,3 editing=0 sel=-";
    QTest::newRow("a click elsewhere commits") << 3 << QStringList{"dbl 2 1", "type P9", "click 0 0"} << 3
                                               << QStringList{"2,1=N3P9"} << "cur=0,0 editing=0 sel=0";
    QTest::newRow("the wheel during an edit commits it")
        << 40 << QStringList{"click 0 1", "type X", "wheel"} << 40 << QStringList{"0,1=X"}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("the wheel over the editor commits it")
        << 40 << QStringList{"dbl 0 1", "type X", "wheelOnEditor"} << 40 << QStringList{"0,1=N1X"}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("the scroll bar during an edit commits it")
        << 40 << QStringList{"click 0 2", "type 9", "scrollbar"} << 40 << QStringList{"0,2=9"}
        << "cur=0,2 editing=0 sel=-";
    QTest::newRow("arrows in the editor move its caret, not the grid")
        << 3 << QStringList{"dbl 1 1", "key Left", "type Z", "key Return"} << 3 << QStringList{"1,1=NZ2"}
        << "cur=2,1 editing=0 sel=-";
    QTest::newRow("the number column never changes")
        << 3 << QStringList{"click 0 0", "type 9", "key F2", "type 8", "dbl 0 0"} << 3 << QStringList{"0,0=1"}
        << "cur=0,0 editing=0 sel=0";
    QTest::newRow("the last row's code cell appends a numbered row")
        << 3 << QStringList{"dbl 2 5"} << 4 << QStringList{"3,0=4", "3,1="} << "cur=2,5 editing=1 sel=-";
    QTest::newRow("another row's code cell appends nothing")
        << 3 << QStringList{"dbl 0 5", "type c1", "key Return"} << 3 << QStringList{"0,5=c1"}
        << "cur=1,5 editing=0 sel=-";
    QTest::newRow("below the last row nothing opens")
        << 3 << QStringList{"dblBelow"} << 3 << QStringList{} << "cur=0,1 editing=0 sel=-";

    // Rows in and out, and back by undo.
    QTest::newRow("Delete takes out the clicked row, the other numbers stay")
        << 3 << QStringList{"click 1 2", "key Delete"} << 2 << QStringList{"0,0=1", "1,0=3", "1,1=N3"}
        << "cur=1,2 editing=0 sel=-";
    QTest::newRow("... and undo brings it back, selected")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z"} << 3 << QStringList{"1,0=2", "1,1=N2"}
        << "cur=1,2 editing=0 sel=1";
    QTest::newRow("... redo takes it out again (Ctrl+Y)")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z", "key Ctrl+Y"} << 2
        << QStringList{"1,1=N3"} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("... and Ctrl+Shift+Z")
        << 3 << QStringList{"click 1 2", "key Delete", "key Ctrl+Z", "key Ctrl+Shift+Z"} << 2
        << QStringList{"1,1=N3"} << "cur=1,2 editing=0 sel=-";
    QTest::newRow("the context menu deletes the row right-clicked")
        << 3 << QStringList{"click 0 1", "menu Delete rows 2 2"} << 2 << QStringList{"0,1=N1", "1,1=N2"}
        << "cur=1,2 editing=0 sel=-";
    QTest::newRow("Delete takes out the selected rows")
        << 4 << QStringList{"click 0 0", "shift 1 0", "ctrl 3 1", "key Delete"} << 1 << QStringList{"0,1=N3"}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("deleting every row leaves the empty row of a new table")
        << 3 << QStringList{"click 0 1", "key Ctrl+A", "key Delete"} << 1 << QStringList{"0,0=1", "0,1="}
        << "cur=0,1 editing=0 sel=-";
    QTest::newRow("... and undo brings them all back")
        << 3 << QStringList{"click 0 1", "key Ctrl+A", "key Delete", "key Ctrl+Z"} << 3
        << QStringList{"0,1=N1", "2,1=N3"} << "cur=0,1 editing=0 sel=0-2";
    QTest::newRow("undo of a cell edit, then of the append")
        << 3 << QStringList{"dbl 2 5", "type K", "key Return", "key Ctrl+Z"} << 4 << QStringList{"2,5="}
        << "cur=2,5 editing=0 sel=-";
    QTest::newRow("... then of the append")
        << 3 << QStringList{"dbl 2 5", "type K", "key Return", "key Ctrl+Z", "key Ctrl+Z"} << 3
        << QStringList{"2,5="} << "cur=2,5 editing=0 sel=-";
    QTest::newRow("Ctrl+I inserts a row above, numbered by its place")
        << 3 << QStringList{"click 1 2", "key Ctrl+I"} << 4 << QStringList{"1,0=2", "1,1=", "2,0=2", "2,1=N2"}
        << "cur=1,2 editing=0 sel=-";
    QTest::newRow("the context menu inserts a row below")
        << 3 << QStringList{"menu Insert row below 0 1"} << 4 << QStringList{"1,0=2", "1,1=", "2,1=N2"}
        << "cur=1,1 editing=0 sel=-";
}

void TestGrid::gestures() {
    QFETCH(int, rows);
    QFETCH(QStringList, script);
    QFETCH(int, rowsAfter);
    QFETCH(QStringList, cells);
    QFETCH(QString, state);

    GridWindow w(rows);
    QVERIFY(showActive(&w.dialog));
    for (const QString& step : script)
        perform(w, step);

    QCOMPARE(w.grid->pointModel()->rowCount(), rowsAfter);
    QCOMPARE(cellsOf(w, cells), cells);
    QCOMPARE(w.state(), state);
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
    perform(w, editing ? "dbl 1 1" : "dbl 1 0");
    QCOMPARE(w.grid->isEditing(), editing);
    perform(w, "key " + key);
    QCOMPARE(!w.dialog.isVisible(), windowCloses);
    QVERIFY(!w.grid->isEditing());
}

void TestGrid::commitAndDiscardForTheWindow() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    QSignalSpy spy(w.grid, &ASListctrl::cellEdited);
    w.grid->commitEdit(); // nothing open: nothing happens
    QCOMPARE(spy.count(), 0);

    perform(w, "dbl 0 2");
    perform(w, "type 5");
    w.grid->commitEdit();
    QCOMPARE(w.grid->pointModel()->cell(0, 2), "E15");
    QCOMPARE(spy.count(), 1);
    QVERIFY(!w.grid->isEditing());
    QCOMPARE(QApplication::focusWidget(), w.grid);

    perform(w, "dbl 2 4");
    perform(w, "type 5");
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
    w.grid->setTable(numberedRows(1));
    QApplication::processEvents();
    QVERIFY(!w.grid->isEditing());
    QCOMPARE(w.state(), "cur=0,1 editing=0 sel=-");
    QVERIFY(!w.grid->undoStack()->canUndo());
    perform(w, "click 0 2");
    QCOMPARE(w.grid->pointModel()->cell(0, 1), "N1");
}

// Plain rows, the current row, a selected row and the current cell's frame each look their own way.
void TestGrid::highlightLooksApartFromSelection() {
    GridWindow w(4);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 1 2");
    w.grid->selectionModel()->select(w.grid->pointModel()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    QCOMPARE(w.state(), "cur=1,2 editing=0 sel=2");
    const QImage picture = w.grid->viewport()->grab().toImage();
    auto colourAt = [&](QPoint at) { return picture.pixelColor(at * picture.devicePixelRatio()).rgb(); };
    // A point in the empty code cell of each row, away from the grid lines.
    auto colourOf = [&](int row) {
        return colourAt(w.grid->visualRect(w.grid->pointModel()->index(row, PointRow::CodeColumn)).center());
    };
    const QRgb plain = colourOf(0);
    const QRgb current = colourOf(1);
    const QRgb selected = colourOf(2);
    QVERIFY(current != plain);
    QVERIFY(current != selected);
    QVERIFY(selected != plain);
    QCOMPARE(colourOf(3), plain);
    // The current cell's frame, just inside its left edge.
    const QRect cell = w.grid->visualRect(w.grid->pointModel()->index(1, 2));
    const QRgb frame = colourAt(QPoint(cell.left() + 1, cell.center().y()));
    QVERIFY(frame != current);
    QVERIFY(frame != plain);
}

void TestGrid::editorFollowsItsColumnWhenResized() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    perform(w, "dbl 1 3");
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
    const QString tabs = "A1\t100.5\t200.25\t10\tK\r\nA2\t101\t201\t\t\r\nA3\t102\t202\t12\t\r\n";
    const QString commas = "A1,100.5,200.25,10,K\nA2,101,201,\nA3,102,202,12\n";
    QTest::newRow("tabs, before the current row, numbered by their places")
        << QStringList{"click 1 2"} << tabs << ""
        << QStringList{"0,1=N1", "1,0=2",   "1,1=A1", "1,5=K",  "2,0=3",
                       "3,0=4",  "3,2=102", "4,0=2",  "4,1=N2", "5,1=N3"}
        << "cur=1,2 editing=0 sel=1-3";
    QTest::newRow("commas, over two selected rows: they keep their numbers, the third follows")
        << QStringList{"click 0 0", "shift 1 0"} << commas << ""
        << QStringList{"0,0=1", "0,1=A1", "1,0=2", "1,1=A2", "1,4=", "2,0=3", "2,1=A3", "3,0=3", "3,1=N3"}
        << "cur=0,1 editing=0 sel=0-2";
    QTest::newRow("one value goes into the current cell")
        << QStringList{"click 2 3"} << "4711.5\n"
        << "" << QStringList{"2,3=4711.5", "2,2=E3"} << "cur=2,3 editing=0 sel=-";
    QTest::newRow("a wrong column count changes nothing")
        << QStringList{"click 1 1"} << "A1\t1\t2\t3\nA2\t1\t2\nA3\t1\t2\t3\n"
        << "Nothing was pasted: line 2 has 3 values, but a point needs 4 or 5 in this order: name, easting, "
           "northing, elevation and an optional code, separated by tabs or commas."
        << QStringList{"0,1=N1", "1,1=N2", "2,1=N3"} << "cur=1,1 editing=0 sel=-";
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
    const PointTable before = w.grid->pointModel()->table();
    for (const QString& step : script)
        perform(w, step);
    QApplication::clipboard()->setText(text);
    QString shown;
    std::optional<ModalAnswer> answer;
    if (!message.isEmpty())
        answer.emplace(whenModalOpens([&](QWidget* modal) {
            shown = qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        }));
    perform(w, "key Ctrl+V");
    if (answer)
        QVERIFY(answer->answered());
    QCOMPARE(shown, message);
    QCOMPARE(cellsOf(w, cells), cells);
    QCOMPARE(w.state(), state);
    QCOMPARE(w.grid->undoStack()->count(), message.isEmpty() ? 1 : 0);
    // The whole paste is one step.
    QTest::keyClick(w.grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.grid->pointModel()->table() == before);
}

void TestGrid::copyGivesSpreadsheetLines() {
    GridWindow w(4);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 1 0");
    perform(w, "shift 2 0");
    perform(w, "key Ctrl+C");
    QCOMPARE(QApplication::clipboard()->text(), "N2\tE2\tX2\tH2\t\nN3\tE3\tX3\tH3\t\n");
    perform(w, "click 3 2");
    perform(w, "key Ctrl+C");
    QCOMPARE(QApplication::clipboard()->text(), "E4");
    // Cut of the current cell empties it, as one step.
    perform(w, "key Ctrl+X");
    QCOMPARE(w.grid->pointModel()->cell(3, 2), "");
    perform(w, "key Ctrl+Z");
    QCOMPARE(w.grid->pointModel()->cell(3, 2), "E4");
}

// Undo makes deleting safe; only more than confirmRowCount rows at once are asked about.
void TestGrid::bigDeletesAsk() {
    const int rows = int(ASListctrl::confirmRowCount) + 2;
    GridWindow w(rows);
    QVERIFY(showActive(&w.dialog));
    perform(w, "click 0 1");
    perform(w, "key Ctrl+A");
    {
        const auto no = whenModalOpens([](QWidget* modal) {
            QCOMPARE(qobject_cast<QMessageBox*>(modal)->text(),
                     QString("Delete %1 rows? Undo (Ctrl+Z) brings them back.").arg(rows));
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
        });
        QTest::keyClick(w.grid, Qt::Key_Delete);
        QVERIFY(no.answered());
    }
    QCOMPARE(w.grid->pointModel()->rowCount(), rows);
    PointTableModel* model = w.grid->pointModel();
    w.grid->selectionModel()->select(
        QItemSelection(model->index(0, 0), model->index(int(ASListctrl::confirmRowCount) - 1, 5)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w.grid, Qt::Key_Delete); // exactly confirmRowCount rows: no question
    QCOMPARE(w.grid->pointModel()->rowCount(), 2);
    QCOMPARE(w.grid->pointModel()->cell(0, 1), QString("N%1").arg(ASListctrl::confirmRowCount + 1));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

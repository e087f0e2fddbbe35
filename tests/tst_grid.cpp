// Mouse events go through the window system layer, as a real mouse's do: a double-click arrives as a
// button-down, a release, a second button-down and the double-click itself.
#define QTEST_QPA_MOUSE_HANDLING

#include "ASListctrl.h"
#include "PointTableModel.h"
#include "gui/WindowDriver.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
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
        grid->pointModel()->setTable(numberedRows(rows));
    }

    QPoint centreOf(int row, int column) const {
        return grid->visualRect(grid->pointModel()->index(row, column)).center();
    }

    QString state() const {
        const QModelIndexList selected = grid->selectionModel()->selectedRows();
        return QStringLiteral("edit=%1,%2 hl=%3 editing=%4 sel=%5")
            .arg(grid->editRow())
            .arg(grid->editColumn())
            .arg(grid->highlightRow())
            .arg(grid->isEditing() ? 1 : 0)
            .arg(selected.isEmpty() ? -1 : selected.first().row());
    }
};

Qt::Key keyNamed(const QString& name) {
    static const QHash<QString, Qt::Key> keys{
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape},
        {"F2", Qt::Key_F2},         {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right}, {"Delete", Qt::Key_Delete},
    };
    if (!keys.contains(name))
        qFatal("no key %s", qPrintable(name));
    return keys.value(name);
}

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

// One gesture of a script: "dbl R C", "click R C", "dblBelow", "type TEXT", "key NAME", "wheel",
// "wheelOnEditor", "scrollbar", "menu ENTRY R C".
void perform(GridWindow& w, const QString& step) {
    const QStringList words = step.split(u' ');
    const QString& verb = words[0];
    QWidget* viewport = w.grid->viewport();
    auto cellAt = [&](int first) { return w.centreOf(words[first].toInt(), words[first + 1].toInt()); };
    if (verb == u"dbl") {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellAt(1));
    } else if (verb == u"click") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellAt(1));
    } else if (verb == u"dblBelow") {
        const int last = w.grid->pointModel()->rowCount() - 1;
        QPoint below = w.centreOf(last, 1);
        below.ry() += 3 * w.grid->rowHeight(last);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
    } else if (verb == u"type") {
        QTest::keyClicks(QApplication::focusWidget(), words.mid(1).join(u' '));
    } else if (verb == u"key") {
        QTest::keyClick(QApplication::focusWidget(), keyNamed(words[1]));
    } else if (verb == u"wheel") {
        sendWheel(viewport, w.centreOf(0, 4));
    } else if (verb == u"wheelOnEditor") {
        sendWheel(w.grid->cellEditor(), QPoint(5, 5));
    } else if (verb == u"scrollbar") {
        // What a click on the scroll bar's down arrow does.
        w.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (verb == u"menu") {
        whenMenuOpens(words[1] + u' ' + words[2]);
        const QPoint at = cellAt(3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
    QApplication::processEvents();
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
    QCOMPARE(w.grid->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w.grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(w.state(), "edit=-1,-1 hl=-1 editing=0 sel=-1");
}

void TestGrid::gestures_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QStringList>("cells");  // "row,column=text" that must hold afterwards
    QTest::addColumn<QStringList>("edited"); // the cellEdited signals, "row,column"
    QTest::addColumn<QString>("state");

    QTest::newRow("double-click, type, button-down on another cell commits")
        << 3 << QStringList{"dbl 2 1", "type P9", "click 0 2"} << 3 << QStringList{"2,1=N3P9", "0,2=E1"}
        << QStringList{"2,1"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("typed text is not in the table before the commit")
        << 3 << QStringList{"dbl 2 1", "type P9"} << 3 << QStringList{"2,1=N3"} << QStringList{}
        << "edit=2,1 hl=-1 editing=1 sel=-1";
    QTest::newRow("double-click on another cell commits the first by its button-down")
        << 3 << QStringList{"dbl 0 1", "type A", "dbl 1 2", "type B", "click 2 3"} << 3
        << QStringList{"0,1=N1A", "1,2=E2B"} << QStringList{"0,1", "1,2"}
        << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("button-down on column 0 leaves the editor open, a later one on column 1 commits")
        << 3 << QStringList{"dbl 0 1", "type X", "click 1 0"} << 3 << QStringList{"0,1=N1"} << QStringList{}
        << "edit=0,1 hl=-1 editing=1 sel=-1";
    QTest::newRow("... and a later button-down on column 1 commits")
        << 3 << QStringList{"dbl 0 1", "type X", "click 1 0", "click 1 1"} << 3 << QStringList{"0,1=N1X"}
        << QStringList{"0,1"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("a single click on a row does not select it")
        << 3 << QStringList{"click 1 1", "click 1 0"} << 3 << QStringList{"1,1=N2"} << QStringList{}
        << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("column 0 while editing: no button-down commits the shown editor any more")
        << 3 << QStringList{"dbl 0 1", "type X", "dbl 2 0", "click 1 1"} << 3 << QStringList{"0,1=N1"}
        << QStringList{} << "edit=2,0 hl=2 editing=1 sel=-1";
    QTest::newRow("... until a double-click on column 1 or higher moves it")
        << 3 << QStringList{"dbl 0 1", "type X", "dbl 2 0", "dbl 1 2", "type Y", "click 0 3"} << 3
        << QStringList{"0,1=N1", "1,2=E2Y"} << QStringList{"1,2"} << "edit=-1,-1 hl=2 editing=0 sel=-1";
    QTest::newRow("column 0 highlights the row and removes the previous highlight")
        << 3 << QStringList{"dbl 1 0", "dbl 2 0"} << 3 << QStringList{"1,0=2", "2,0=3"} << QStringList{}
        << "edit=2,0 hl=2 editing=0 sel=-1";
    QTest::newRow("column 0 never changes")
        << 3 << QStringList{"dbl 0 0", "type 9", "key F2", "type 8", "key Return", "click 0 1"} << 3
        << QStringList{"0,0=1"} << QStringList{} << "edit=0,0 hl=0 editing=0 sel=-1";
    QTest::newRow("scroll bar throws the typed text away")
        << 40 << QStringList{"dbl 0 1", "type X", "scrollbar"} << 40 << QStringList{"0,1=N1"} << QStringList{}
        << "edit=0,1 hl=-1 editing=0 sel=-1";
    QTest::newRow("... and no button-down commits it afterwards")
        << 40 << QStringList{"dbl 0 1", "type X", "scrollbar", "click 5 1"} << 40 << QStringList{"0,1=N1"}
        << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("wheel over the grid throws the typed text away")
        << 40 << QStringList{"dbl 0 1", "type X", "wheel", "click 5 1"} << 40 << QStringList{"0,1=N1"}
        << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("wheel over the editor itself throws the typed text away")
        << 40 << QStringList{"dbl 0 1", "type X", "wheelOnEditor", "click 5 1"} << 40 << QStringList{"0,1=N1"}
        << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("a new editor after scrolling edits again")
        << 40 << QStringList{"dbl 0 1", "type X", "wheel", "dbl 5 2", "type Z", "key Return"} << 40
        << QStringList{"0,1=N1", "5,2=E6Z"} << QStringList{"5,2"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("code cell of the only row appends row 2, then row 3")
        << 1 << QStringList{"dbl 0 5", "key Escape", "dbl 1 5"} << 3
        << QStringList{"1,0=2", "1,1=", "1,5=", "2,0=3", "2,2="} << QStringList{}
        << "edit=1,5 hl=-1 editing=1 sel=-1";
    QTest::newRow("code cell of the last of 10 rows appends row 11")
        << 10 << QStringList{"dbl 9 5"} << 11 << QStringList{"10,0=11", "10,1="} << QStringList{}
        << "edit=9,5 hl=-1 editing=1 sel=-1";
    QTest::newRow("code cell of another row appends nothing")
        << 10 << QStringList{"dbl 0 5", "type c1", "key Return"} << 10 << QStringList{"0,5=c1"}
        << QStringList{"0,5"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("below the last row nothing opens") << 3 << QStringList{"dblBelow"} << 3 << QStringList{}
                                                      << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("Enter commits") << 3 << QStringList{"dbl 1 3", "type 7", "key Return"} << 3
                                   << QStringList{"1,3=X27"} << QStringList{"1,3"}
                                   << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("keypad Enter commits")
        << 3 << QStringList{"dbl 1 4", "type 7", "key Enter"} << 3 << QStringList{"1,4=H27"}
        << QStringList{"1,4"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("Escape discards, and no button-down commits afterwards")
        << 3 << QStringList{"dbl 1 3", "type 7", "key Escape", "click 0 1"} << 3 << QStringList{"1,3=X2"}
        << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("an unchanged cell is committed all the same")
        << 3 << QStringList{"dbl 1 1", "key Return"} << 3 << QStringList{"1,1=N2"} << QStringList{"1,1"}
        << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("arrows move between cells, F2 edits the current one")
        << 3 << QStringList{"dbl 0 0", "key Right", "key Down", "key F2", "type Z", "key Return"} << 3
        << QStringList{"1,1=N2Z"} << QStringList{"1,1"} << "edit=-1,-1 hl=0 editing=0 sel=1";
    QTest::newRow("arrows in the editor move its caret, not the grid")
        << 3 << QStringList{"dbl 1 1", "key Down", "key Left", "type Z", "key Return"} << 3
        << QStringList{"1,1=NZ2", "2,1=N3"} << QStringList{"1,1"} << "edit=-1,-1 hl=-1 editing=0 sel=-1";
    QTest::newRow("F2 on the last row's code cell appends a row")
        << 2
        << QStringList{"dbl 1 0", "key Right", "key Right", "key Right", "key Right", "key Right", "key F2"}
        << 3 << QStringList{"2,0=3"} << QStringList{} << "edit=1,5 hl=1 editing=1 sel=1";
    QTest::newRow("F2 on a number cell highlights its row")
        << 3 << QStringList{"dbl 0 0", "key Down", "key F2"} << 3 << QStringList{} << QStringList{}
        << "edit=1,0 hl=1 editing=0 sel=1";
    QTest::newRow("Delete takes out the current row, the other numbers stay")
        << 3 << QStringList{"dbl 1 0", "key Delete"} << 2 << QStringList{"0,0=1", "1,0=3", "1,1=N3"}
        << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=1";
    QTest::newRow("the highlight moves up with its row")
        << 4 << QStringList{"dbl 2 0", "key Up", "key Up", "key Delete"} << 3
        << QStringList{"1,0=3", "1,1=N3"} << QStringList{} << "edit=-1,-1 hl=1 editing=0 sel=0";
    QTest::newRow("the only row is kept")
        << 1 << QStringList{"dbl 0 0", "key Delete"} << 1 << QStringList{"0,0=1"} << QStringList{}
        << "edit=0,0 hl=0 editing=0 sel=-1";
    QTest::newRow("context menu deletes the current row and discards the open editor")
        << 3 << QStringList{"dbl 0 1", "type X", "menu Delete row 2 2", "click 1 1"} << 2
        << QStringList{"0,0=2", "0,1=N2", "1,0=3"} << QStringList{} << "edit=-1,-1 hl=-1 editing=0 sel=0";
}

void TestGrid::gestures() {
    QFETCH(int, rows);
    QFETCH(QStringList, script);
    QFETCH(int, rowsAfter);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, edited);
    QFETCH(QString, state);

    GridWindow w(rows);
    QVERIFY(showActive(&w.dialog));
    QSignalSpy spy(w.grid, &ASListctrl::cellEdited);
    for (const QString& step : script)
        perform(w, step);

    QCOMPARE(w.grid->pointModel()->rowCount(), rowsAfter);
    for (const QString& expectation : cells) {
        const qsizetype comma = expectation.indexOf(u',');
        const qsizetype equals = expectation.indexOf(u'=');
        const int row = expectation.left(comma).toInt();
        const int column = expectation.mid(comma + 1, equals - comma - 1).toInt();
        QCOMPARE(QString("%1,%2=%3").arg(row).arg(column).arg(w.grid->pointModel()->cell(row, column)),
                 expectation);
    }
    QStringList signalled;
    for (const QList<QVariant>& arguments : spy)
        signalled << QString("%1,%2").arg(arguments[0].toInt()).arg(arguments[1].toInt());
    QCOMPARE(signalled, edited);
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
    perform(w, "dbl 1 0");
    perform(w, "dbl 2 1");
    perform(w, "type X");
    w.grid->pointModel()->setTable(numberedRows(1));
    QApplication::processEvents();
    QVERIFY(!w.grid->isEditing());
    QCOMPARE(w.state(), "edit=-1,-1 hl=-1 editing=0 sel=-1");
    perform(w, "click 0 1");
    QCOMPARE(w.grid->pointModel()->cell(0, 1), "N1");
}

void TestGrid::highlightLooksApartFromSelection() {
    GridWindow w(4);
    QVERIFY(showActive(&w.dialog));
    perform(w, "dbl 1 0");   // highlights row 1
    perform(w, "key Down");  // selects row 2
    perform(w, "key Right"); // the current cell leaves column 0 of row 2
    QCOMPARE(w.state(), "edit=1,0 hl=1 editing=0 sel=2");
    const QImage picture = w.grid->viewport()->grab().toImage();
    // A point in the empty code cell of each row, away from the grid lines and the focus frame.
    auto colourOf = [&](int row) {
        const QRect cell = w.grid->visualRect(w.grid->pointModel()->index(row, PointRow::CodeColumn));
        return picture.pixelColor(cell.center() * picture.devicePixelRatio()).rgb();
    };
    const QRgb plain = colourOf(0);
    const QRgb highlighted = colourOf(1);
    const QRgb selected = colourOf(2);
    QVERIFY(highlighted != plain);
    QVERIFY(highlighted != selected);
    QVERIFY(selected != plain);
    QCOMPARE(colourOf(3), plain);
}

void TestGrid::editorFollowsItsColumnWhenResized() {
    GridWindow w(3);
    QVERIFY(showActive(&w.dialog));
    perform(w, "dbl 1 3");
    w.grid->horizontalHeader()->resizeSection(1, 180);
    QCOMPARE(w.grid->cellEditor()->geometry(), w.grid->visualRect(w.grid->pointModel()->index(1, 3)));
    QVERIFY(w.grid->isEditing());
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

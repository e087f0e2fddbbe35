#include "ASListctrl.h"
#include "InterfaceLanguage.h"
#include "PlanView.h"
#include "PointTableModel.h"
#include "VXDLGEDIT.h"
#include "gui/WindowDriver.h"

#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <limits>

using namespace windowdriver;

namespace {

// Rows of name, easting and northing, numbered from 1.
PointTable tableOf(const QList<QStringList>& rows) {
    PointTable table;
    int number = 1;
    for (const QStringList& row : rows)
        table.appendRow(QString::number(number++), row[0], row[1], row[2], u"0");
    return table;
}

// The middle of every mark of one colour in a picture of the plan (marks are a few pixels wide and far
// apart).
QList<QPointF> marksOf(const QImage& image, QColor color) {
    struct Blob {
        double x = 0, y = 0;
        int n = 0;
    };
    QList<Blob> blobs;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() != color.rgb())
                continue;
            Blob* near = nullptr;
            for (Blob& blob : blobs) {
                if (qAbs(blob.x / blob.n - x) <= 4 && qAbs(blob.y / blob.n - y) <= 4)
                    near = &blob;
            }
            if (!near) {
                blobs.append(Blob());
                near = &blobs.last();
            }
            near->x += x;
            near->y += y;
            ++near->n;
        }
    }
    QList<QPointF> centres;
    for (const Blob& blob : blobs)
        centres << QPointF(blob.x / blob.n, blob.y / blob.n);
    return centres;
}

QColor pixelAt(PlanView& plan, QPointF at) {
    return plan.grab().toImage().pixelColor(at.toPoint());
}

QPointF viewPointOf(const PlanView& plan, int row) {
    const PlanPoint& point = plan.points().points()[size_t(plan.points().pointOfRow(row))];
    return plan.mapping().toView(point.easting, point.northing);
}

} // namespace

class TestPlanView : public QObject {
    Q_OBJECT
private slots:
    void init() { setInterfaceLanguage(UiLanguage::English); }
    void drawsNorthUpAtOneScaleAndFits();
    void countsSkippedCells();
    void selectionBothWays();
    void editMovesThePointAndANewFileIsRedrawn();
    void keysZoomPanAndFit();
    void exportsTheView();
    void exportsLargerWithoutThePointer_data();
    void exportsLargerWithoutThePointer();
    void statusTextsNeverOverlap_data();
    void statusTextsNeverOverlap();
    void farPointsAtTheDeepestZoom_data();
    void farPointsAtTheDeepestZoom();
};

void TestPlanView::drawsNorthUpAtOneScaleAndFits() {
    PointTableModel model;
    // A at the origin, B 100 m east, C 50 m north: three marks of an L.
    model.setTable(tableOf({{"A", "1000", "5000"}, {"B", "1100", "5000"}, {"C", "1000", "5050"}}));
    PlanView plan(&model);
    plan.resize(400, 300);
    const QImage image = plan.grab().toImage();
    QList<QPointF> marks = marksOf(image, PlanView::markColor());
    QCOMPARE(marks.size(), 3);
    std::sort(marks.begin(), marks.end(),
              [](QPointF a, QPointF b) { return a.x() + a.y() * 1000 > b.x() + b.y() * 1000; });
    // Sorted bottom first, then right first: B, A (same line, B to the right), then C above A.
    const QPointF b = marks[0], a = marks[1], c = marks[2];
    QVERIFY2(qAbs(a.y() - b.y()) < 0.5 && b.x() > a.x(), "B lies east of A on the same line");
    QVERIFY2(qAbs(a.x() - c.x()) < 0.5 && c.y() < a.y(), "C lies north of A, above it");
    // One scale on both axes: 100 m east is twice 50 m north.
    QVERIFY2(qAbs((b.x() - a.x()) - 2 * (a.y() - c.y())) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(b.x() - a.x()).arg(a.y() - c.y())));
    // Fitted: the wide side fills the plan to its margins.
    QVERIFY2(qAbs((b.x() - a.x()) - (400 - 2 * PlanView::fitMargin)) <= 2,
             qPrintable(QString::number(b.x() - a.x())));
    for (const QPointF mark : marks)
        QVERIFY(mark.x() >= PlanView::fitMargin - 1 && mark.y() >= PlanView::fitMargin - 1 &&
                mark.x() <= 400 - PlanView::fitMargin + 1);
    // Names beside the marks, not painted over them.
    QCOMPARE(image.pixelColor(a.toPoint()), PlanView::markColor());
}

void TestPlanView::countsSkippedCells() {
    PointTableModel model;
    model.setTable(tableOf({{"A", "1", "1"}, {"B", "east", "2"}, {"C", "3", ""}, {"D", "4", "4"}}));
    PlanView plan(&model);
    plan.resize(300, 200);
    QCOMPARE(plan.countText(), "2 shown, 2 skipped");
    QCOMPARE(marksOf(plan.grab().toImage(), PlanView::markColor()).size(), 2);
}

void TestPlanView::selectionBothWays() {
    VXDLGEDIT editor;
    editor.resize(1000, 500);
    PointTableModel* model = editor.grid()->pointModel();
    model->setTable(tableOf({{"A", "0", "0"}, {"B", "100", "0"}, {"C", "0", "100"}, {"D", "100", "100"}}));
    QVERIFY(!editor.plan());
    editor.command(VXDLGEDIT::Plan)->trigger();
    QVERIFY(editor.command(VXDLGEDIT::Plan)->isChecked());
    editor.show();
    PlanView* plan = editor.plan();
    QVERIFY(plan && plan->isVisible());

    // Grid to plan: the current row's point turns red.
    editor.grid()->setCurrentIndex(model->index(2, 1));
    QCOMPARE(plan->selectedRow(), 2);
    QCOMPARE(pixelAt(*plan, viewPointOf(*plan, 2)), PlanView::selectedColor());
    QCOMPARE(pixelAt(*plan, viewPointOf(*plan, 1)), PlanView::markColor());

    // Plan to grid: a click on a point selects its row.
    QTest::mouseClick(plan, Qt::LeftButton, {}, viewPointOf(*plan, 1).toPoint() + QPoint(2, -1));
    QCOMPARE(editor.grid()->currentIndex().row(), 1);
    QCOMPARE(editor.grid()->selectionModel()->selectedRows().value(0).row(), 1);
    QCOMPARE(plan->selectedRow(), 1);
    QCOMPARE(pixelAt(*plan, viewPointOf(*plan, 1)), PlanView::selectedColor());
    // A click on empty ground changes nothing.
    QTest::mouseClick(plan, Qt::LeftButton, {},
                      (viewPointOf(*plan, 0) + viewPointOf(*plan, 3)).toPoint() / 2);
    QCOMPARE(editor.grid()->currentIndex().row(), 1);

    // A row whose point is out of view is brought into it.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(plan, Qt::Key_Plus);
    editor.grid()->setCurrentIndex(model->index(3, 1));
    const QPointF d = viewPointOf(*plan, 3);
    QVERIFY2(QRectF(0, 0, plan->width(), plan->height()).contains(d),
             qPrintable(QStringLiteral("%1 %2").arg(d.x()).arg(d.y())));
    QCOMPARE(pixelAt(*plan, d), PlanView::selectedColor());

    // Unchecked, the plan goes away.
    editor.command(VXDLGEDIT::Plan)->trigger();
    QVERIFY(!plan->isVisible());
}

void TestPlanView::editMovesThePointAndANewFileIsRedrawn() {
    PointTableModel model;
    model.setTable(tableOf({{"A", "0", "0"}, {"B", "100", "100"}, {"C", "50", "50"}}));
    PlanView plan(&model);
    plan.resize(300, 300);
    plan.show();
    const QPointF before = viewPointOf(plan, 2);
    QCOMPARE(pixelAt(plan, before), PlanView::markColor());

    // C moves 25 m east when its easting is committed; its old place is empty.
    QVERIFY(model.setCell(2, PointRow::EastingColumn, "75"));
    const QPointF after = viewPointOf(plan, 2);
    QVERIFY(after.x() > before.x() + 10 && qAbs(after.y() - before.y()) < 0.5);
    QCOMPARE(pixelAt(plan, after), PlanView::markColor());
    QCOMPARE(pixelAt(plan, before), PlanView::backgroundColor());
    QCOMPARE(plan.countText(), "3 shown, 0 skipped");

    // An easting that is not a number takes the point out.
    QVERIFY(model.setCell(2, PointRow::EastingColumn, "?"));
    QCOMPARE(plan.countText(), "2 shown, 1 skipped");
    QCOMPARE(pixelAt(plan, after), PlanView::backgroundColor());

    // Another file: counted and fitted anew.
    model.setTable(tableOf({{"P", "600000", "3400000"}, {"Q", "600010", "3400000"}}));
    QCOMPARE(plan.countText(), "2 shown, 0 skipped");
    const QList<QPointF> marks = marksOf(plan.grab().toImage(), PlanView::markColor());
    QCOMPARE(marks.size(), 2);
    QVERIFY(qAbs(qAbs(marks[0].x() - marks[1].x()) - (plan.width() - 2 * PlanView::fitMargin)) <= 2);
}

void TestPlanView::keysZoomPanAndFit() {
    PointTableModel model;
    model.setTable(tableOf({{"A", "0", "0"}, {"B", "100", "100"}}));
    PlanView plan(&model);
    plan.resize(300, 300);
    plan.show();
    const double fitted = plan.mapping().scale();
    const QPointF centre = plan.mapping().centre();
    QTest::keyClick(&plan, Qt::Key_Plus);
    QCOMPARE(plan.mapping().scale(), fitted * 1.25);
    QCOMPARE(plan.mapping().centre(), centre);
    QTest::keyClick(&plan, Qt::Key_Right);
    QVERIFY(plan.mapping().centre().x() > centre.x()); // the view moves east
    QTest::keyClick(&plan, Qt::Key_Up);
    QVERIFY(plan.mapping().centre().y() > centre.y()); // and north
    QTest::keyClick(&plan, Qt::Key_Home);
    QCOMPARE(plan.mapping().scale(), fitted);
    QCOMPARE(plan.mapping().centre(), centre);

    // The wheel zooms about the pointer: the ground under it stays there.
    const QPoint pointer(60, 200);
    const QPointF ground = plan.mapping().toGround(pointer);
    QWheelEvent wheel(pointer, plan.mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&plan, &wheel);
    QCOMPARE(plan.mapping().scale(), fitted * 1.25);
    const QPointF back = plan.mapping().toView(ground.x(), ground.y());
    QVERIFY(qAbs(back.x() - pointer.x()) < 1e-6 && qAbs(back.y() - pointer.y()) < 1e-6);

    // A drag moves the ground with the pointer.
    const QPointF a = plan.mapping().toView(0, 0);
    QTest::mousePress(&plan, Qt::LeftButton, {}, {100, 100});
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), plan.mapToGlobal(QPointF(130, 90)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&plan, &move);
    QTest::mouseRelease(&plan, Qt::LeftButton, {}, {130, 90});
    const QPointF moved = plan.mapping().toView(0, 0) - a;
    QVERIFY2(qAbs(moved.x() - 30) < 1e-6 && qAbs(moved.y() + 10) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
    QVERIFY(plan.pointerText().startsWith("Y "));
}

void TestPlanView::exportsTheView() {
    PointTableModel model;
    model.setTable(tableOf({{"A", "0", "0"}, {"B", "100", "0"}, {"C", "0", "50"}}));
    PlanView plan(&model);
    plan.resize(400, 300);
    plan.show();
    QTemporaryDir dir;
    QString answer;
    QStringList filters;
    plan.setPathChooser([&](QWidget*, const QString& filter) {
        filters << filter;
        return answer;
    });

    answer = dir.filePath("plan.png");
    plan.savePngAction()->trigger();
    const QImage png(answer);
    QCOMPARE(png.size(), plan.size());
    QCOMPARE(marksOf(png, PlanView::markColor()).size(), 3);

    answer = dir.filePath("plan.svg");
    plan.saveSvgAction()->trigger();
    QFile svg(answer);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    QVERIFY(drawing.contains("<svg"));
    QVERIFY2(drawing.count("#0000a0") >= 3, drawing.left(2000).constData()); // a square per point
    QCOMPARE(filters, (QStringList{"PNG (*.png)", "SVG (*.svg)"}));

    // A place that cannot be written is reported, not passed over.
    answer = dir.filePath("no such folder/plan.png");
    QStringList messages;
    const auto errorBox = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        messages << (box ? box->windowTitle() + ": " + box->text() : QString());
        modal->close();
    });
    plan.savePngAction()->trigger();
    QCOMPARE(messages, QStringList{"VORLIX: Cannot write " + answer + "."});
    QVERIFY(!QFile::exists(answer));
}

void TestPlanView::exportsLargerWithoutThePointer_data() {
    QTest::addColumn<int>("scale");
    QTest::newRow("as shown") << 1;
    QTest::newRow("twice") << 2;
    QTest::newRow("four times") << 4;
}

void TestPlanView::exportsLargerWithoutThePointer() {
    QFETCH(int, scale);
    PointTableModel model;
    model.setTable(tableOf({{"A", "0", "0"}, {"B", "100", "0"}, {"C", "0", "50"}}));
    PlanView plan(&model);
    plan.resize(400, 300);
    plan.show();
    QTemporaryDir dir;
    plan.setPathChooser([&](QWidget*, const QString&) { return dir.filePath("plan.png"); });
    // The pointer is over the plan: the screen shows its coordinates at the right of the status line.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), plan.mapToGlobal(QPointF(200, 100)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(&plan, &move);
    QVERIFY(!plan.pointerText().isEmpty());
    const QImage screen = plan.grab().toImage();

    plan.savePngAction(scale)->trigger();
    const QImage png(dir.filePath("plan.png"));
    QCOMPARE(png.size(), plan.size() * scale);
    // Each mark where the view has it, a square `scale` times as large: the pixels are as fine.
    int markPixels = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            markPixels += png.pixelColor(x, y) == PlanView::markColor();
    QVERIFY2(markPixels >= 3 * (3 * scale - 1) * (3 * scale - 1) &&
                 markPixels <= 3 * (3 * scale + 1) * (3 * scale + 1),
             qPrintable(QString::number(markPixels)));
    for (int row = 0; row < 3; ++row) {
        const QPointF at = viewPointOf(plan, row) * scale;
        QCOMPARE(png.pixelColor(at.toPoint()), PlanView::markColor());
    }
    // The right half of the status line is empty in the picture, not on the screen.
    const auto inkInRightHalfOfStatus = [&plan](const QImage& image, int s) {
        const QColor background = plan.palette().color(QPalette::Window);
        int ink = 0;
        for (int y = (plan.height() - 8) * s; y < plan.height() * s - s; ++y)
            for (int x = plan.width() / 2 * s; x < plan.width() * s; ++x)
                ink += image.pixelColor(x, y) != background;
        return ink;
    };
    QVERIFY(inkInRightHalfOfStatus(screen, 1) > 0);
    QCOMPARE(inkInRightHalfOfStatus(png, scale), 0);
}

void TestPlanView::statusTextsNeverOverlap_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("wantCount");
    QTest::addColumn<int>("wantPointer");
    QTest::newRow("both fit") << 400 << 120 << 200 << 120 << 200;
    QTest::newRow("no pointer") << 100 << 120 << 0 << 100 << 0;
    QTest::newRow("coordinates cut short") << 300 << 120 << 200 << 120 << 170;
    QTest::newRow("counts cut short") << 300 << 200 << 120 << 170 << 120;
    QTest::newRow("both cut, coordinates keep half") << 210 << 200 << 300 << 100 << 100;
    QTest::newRow("short counts, long coordinates") << 210 << 40 << 300 << 40 << 160;
    QTest::newRow("no room") << 5 << 120 << 200 << 0 << 0;
}

void TestPlanView::statusTextsNeverOverlap() {
    QFETCH(int, available);
    QFETCH(int, count);
    QFETCH(int, pointer);
    QFETCH(int, wantCount);
    QFETCH(int, wantPointer);
    const int gap = 10;
    const PlanView::StatusWidths widths = PlanView::statusWidths(available, count, pointer, gap);
    QCOMPARE(widths.count, wantCount);
    QCOMPARE(widths.pointer, wantPointer);
    QVERIFY(widths.count + widths.pointer + (widths.pointer > 0 ? gap : 0) <= qMax(available, gap));
}

void TestPlanView::farPointsAtTheDeepestZoom_data() {
    // Where the current point lies in view pixels at the deepest zoom (y down): a mark just inside the int
    // range whose name runs out of it, and points beyond it.
    QTest::addColumn<double>("viewX");
    QTest::addColumn<double>("viewY");
    QTest::newRow("name at the end of int") << double(std::numeric_limits<int>::max()) - 12 << 150.0;
    QTest::newRow("25 km east") << 25000 * PlanMapping::maxScale << 150.0;
    QTest::newRow("25 km south-west") << -25000 * PlanMapping::maxScale << 25000 * PlanMapping::maxScale;
    QTest::newRow("a continent away") << 5e6 * PlanMapping::maxScale << -5e6 * PlanMapping::maxScale;
}

void TestPlanView::farPointsAtTheDeepestZoom() {
    QFETCH(double, viewX);
    QFETCH(double, viewY);
    PointTableModel model;
    model.setTable(tableOf({{"A", "0", "0"}, {"FAR", "0.00005", "0"}, {"B", "0.0001", "0"}}));
    PlanView plan(&model);
    plan.resize(400, 300);
    plan.show();
    plan.setSelectedRow(1);
    // Zoomed in as far as the plan goes about the middle, between A and B.
    while (plan.mapping().scale() < PlanMapping::maxScale)
        QTest::keyClick(&plan, Qt::Key_Plus);
    const QPointF a = viewPointOf(plan, 0);
    // FAR moves away to where its mark and name are far outside the view; the view stays on A.
    const QPointF ground = plan.mapping().toGround({viewX, viewY});
    QVERIFY(model.setCell(1, PointRow::EastingColumn, QString::number(ground.x(), 'f', 6)));
    QVERIFY(model.setCell(1, PointRow::NorthingColumn, QString::number(ground.y(), 'f', 6)));
    QCOMPARE(viewPointOf(plan, 0), a);
    QCOMPARE(plan.selectedRow(), 1);

    const QImage image = plan.grab().toImage();
    const QList<QPointF> marks = marksOf(image, PlanView::markColor());
    QCOMPARE(marks.size(), 2); // A and B, 10 pixels apart
    QVERIFY(qAbs(marks[0].x() - marks[1].x()) >= 9);
    QCOMPARE(marksOf(image, PlanView::selectedColor()).size(), 0);
    QVERIFY(plan.rowAt(a.toPoint()) == 0);
}

QTEST_MAIN(TestPlanView)
#include "tst_planview.moc"

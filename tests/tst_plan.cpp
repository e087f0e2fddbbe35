/*
 * Checks the non-widget core of the plan: which cells become points, how later edits change them,
 * the shared box, and the spatial index. It also checks the ground-to-view mapping and the
 * floorClamped helper. tableOf builds a PointTable whose easting and northing cells PlanPoints
 * reads; rows stay 0-based even though their numbers start at 1. PlanIndex is built from a
 * PlanPoints and must be given the same PlanPoints again in query, which reports matches as slots
 * into points(). Slots are turned back into table rows through each point's row field, while
 * pointOfRow goes the other way and gives -1 for a skipped row.
 */
#include "ClampedInt.h"
#include "NumberText.h"
#include "PlanIndex.h"
#include "PlanMapping.h"
#include "PlanPoints.h"
#include "PointTable.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <tuple>

// Registered so PlanBox can be a QTest data column; the data rows write it as min easting, min
// northing, max easting, max northing.
Q_DECLARE_METATYPE(PlanBox)
using PlanEdit = std::tuple<int, QString, QString>;
// The edit lists in boxFollowsEdits use a local alias for this same tuple type, so this one
// registration covers that column.
Q_DECLARE_METATYPE(QList<PlanEdit>)

namespace {

// Each row gets a running number from 1, the name "P" and "0" in its last cell; only the easting
// and northing vary.
PointTable tableOf(const QList<QPair<QString, QString>>& eastingNorthing) {
    PointTable table;
    int number = 1;
    for (const auto& [easting, northing] : eastingNorthing)
        table.appendRow(QString::number(number++), u"P", easting, northing, u"0");
    return table;
}

} // namespace

class TestPlan : public QObject {
    Q_OBJECT
private slots:
    void cellsThatAreNotNumbersAreSkipped_data();
    void cellsThatAreNotNumbersAreSkipped();
    void editMovesOrSkipsThePoint();
    void boxFollowsEdits_data();
    void boxFollowsEdits();
    void floorClampedRoundsDown_data();
    void floorClampedRoundsDown();
    void mapping_data();
    void mapping();
    void fitShowsEveryPointInsideTheMargin_data();
    void fitShowsEveryPointInsideTheMargin();
    void zoomKeepsThePointUnderThePointer_data();
    void zoomKeepsThePointUnderThePointer();
    void panMovesTheGroundWithThePointer();
    void queryFindsExactlyThePointsInside_data();
    void queryFindsExactlyThePointsInside();
    void queryThinsToTheLimit();
};

void TestPlan::cellsThatAreNotNumbersAreSkipped_data() {
    QTest::addColumn<QString>("easting");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<bool>("shown");
    QTest::newRow("numbers") << "100.5"
                             << "200.25" << true;
    QTest::newRow("zero is a number") << "0"
                                      << "0.000" << true;
    QTest::newRow("blanks around") << " 12 "
                                   << " -3" << true;
    QTest::newRow("trailing unit") << "12m"
                                   << "5" << false;
    QTest::newRow("decimal comma") << "5"
                                   << "12,5" << false;
    QTest::newRow("two points") << "100.5.3"
                                << "5" << false;
    QTest::newRow("empty easting") << ""
                                   << "5" << false;
    QTest::newRow("text northing") << "5"
                                   << "abc" << false;
    QTest::newRow("lone point") << "."
                                << "5" << false;
    QTest::newRow("sign only") << "-"
                               << "5" << false;
    QTest::newRow("overflow to infinity") << "1e999"
                                          << "5" << false;
    // A number followed by other text must reject the whole cell rather than keep the leading 7.
    QTest::newRow("non-Latin-1 text after a number") << QString::fromUtf8("7米") << "5" << false;
    QTest::newRow("non-Latin-1 text only") << QString::fromUtf8("米") << "5" << false;
}

void TestPlan::cellsThatAreNotNumbersAreSkipped() {
    QFETCH(QString, easting);
    QFETCH(QString, northing);
    QFETCH(bool, shown);
    // The row under test between two good rows: the counts and the rows of the shown points must agree.
    const PlanPoints points(tableOf({{"1", "1"}, {easting, northing}, {"2", "2"}}));
    QCOMPARE(points.shownCount(), shown ? 3 : 2);
    QCOMPARE(points.skippedCount(), shown ? 0 : 1);
    // A skipped row has no point, so pointOfRow gives a negative value for it.
    QCOMPARE(points.pointOfRow(1) >= 0, shown);
    // The good row after the skipped one must still map to a point that carries its own row
    // number.
    QCOMPARE(points.points()[size_t(points.pointOfRow(2))].row, 2);
    if (shown) {
        const PlanPoint& point = points.points()[size_t(points.pointOfRow(1))];
        // The expected value comes from textToNumber itself, so " 12 " must yield whatever the
        // parser makes of it, blanks and all.
        QCOMPARE(point.easting, textToNumber(QStringView(easting)));
        QCOMPARE(point.northing, textToNumber(QStringView(northing)));
    }
}

void TestPlan::editMovesOrSkipsThePoint() {
    PointTable table = tableOf({{"1", "1"}, {"x", "2"}, {"3", "3"}});
    PlanPoints points(table);
    QCOMPARE(points.skippedCount(), 1);

    table.setCell(0, PlanPoints::eastingColumn, "10");
    table.setCell(1, PlanPoints::eastingColumn, "20");
    table.setCell(2, PlanPoints::northingColumn, "none");
    // The range is inclusive, since row 2's new "none" is seen below: row 0 moves, row 1 becomes
    // shown and row 2 becomes skipped.
    points.updateRows(table, 0, 2);
    // Rows 0 and 1 are now (10, 1) and (20, 2), and row 2 is the one skipped.
    QCOMPARE(points.shownCount(), 2);
    QCOMPARE(points.skippedCount(), 1);
    QCOMPARE(points.points()[size_t(points.pointOfRow(0))].easting, 10.0);
    QCOMPARE(points.points()[size_t(points.pointOfRow(1))].easting, 20.0);
    QCOMPARE(points.pointOfRow(2), -1);

    // The box and the index leave the skipped row's old place out.
    PlanBox box;
    QVERIFY(points.bounds(box));
    // Row 2's old northing of 3 must no longer count, so the top of the box falls to row 1's 2.
    QCOMPARE(box.maxNorthing, 2.0);
    const PlanIndex index(points);
    std::set<qint32> rows;
    // A limit of 0 reports every point in the box, as queryFindsExactlyThePointsInside relies on.
    index.query(points, {-1e9, -1e9, 1e9, 1e9}, 0,
                [&](qint32 slot) { rows.insert(points.points()[size_t(slot)].row); });
    QCOMPARE(rows, (std::set<qint32>{0, 1}));
}

void TestPlan::boxFollowsEdits_data() {
    // Cells written into rows of the table {(0,0) (5,5) (10,10)}: row, easting, northing.
    using Edit = std::tuple<int, QString, QString>;
    QTest::addColumn<QList<Edit>>("edits");
    QTest::newRow("a corner moves in") << QList<Edit>{{2, "6", "6"}};
    QTest::newRow("a corner moves out") << QList<Edit>{{2, "20", "-3"}};
    QTest::newRow("the middle moves, the box stays") << QList<Edit>{{1, "7", "2"}};
    QTest::newRow("a corner is skipped") << QList<Edit>{{0, "x", "0"}};
    // Once nothing is shown, bounds reports false in both readings, which the first comparison
    // checks.
    QTest::newRow("every point skipped") << QList<Edit>{{0, "x", "0"}, {1, "", "5"}, {2, "10", "-"}};
    QTest::newRow("skipped, then shown again far away")
        << QList<Edit>{{0, "x", "0"}, {1, "", "5"}, {2, "10", "-"}, {1, "-50", "70"}};
    // Both extremes are replaced in turn, so the box is briefly built from one moved corner and
    // the middle point.
    QTest::newRow("two corners swap") << QList<Edit>{{0, "10", "10"}, {2, "0", "0"}};
}

void TestPlan::boxFollowsEdits() {
    using Edit = std::tuple<int, QString, QString>;
    QFETCH(QList<Edit>, edits);
    PointTable table = tableOf({{"0", "0"}, {"5", "5"}, {"10", "10"}});
    PlanPoints points(table);
    // Each edit is committed on its own, as the editor does, then the box must be that of a fresh reading.
    for (const auto& [row, easting, northing] : edits) {
        table.setCell(row, PlanPoints::eastingColumn, easting);
        table.setCell(row, PlanPoints::northingColumn, northing);
        // Updating one row at a time keeps the box correct across a series of partial updates, not
        // just after one full reread.
        points.updateRows(table, row, row);
    }
    const PlanPoints fresh(table);
    PlanBox box, expected;
    QCOMPARE(points.bounds(box), fresh.bounds(expected));
    // With nothing shown, the box fields are not compared.
    if (fresh.shownCount() > 0) {
        QCOMPARE(box.minEasting, expected.minEasting);
        QCOMPARE(box.minNorthing, expected.minNorthing);
        QCOMPARE(box.maxEasting, expected.maxEasting);
        QCOMPARE(box.maxNorthing, expected.maxNorthing);
    }
}

void TestPlan::floorClampedRoundsDown_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    // Within [-1000, 1000].
    QTest::newRow("fraction") << 2.5 << 2;
    QTest::newRow("negative fraction") << -2.5 << -3;
    // Rounding is a floor, not a cut toward zero: -1e-12 becomes -1, not 0.
    QTest::newRow("just below zero") << -1e-12 << -1;
    QTest::newRow("negative whole") << -3.0 << -3;
    QTest::newRow("minus zero") << -0.0 << 0;
    QTest::newRow("the low end") << -1000.0 << -1000;
    QTest::newRow("below the low end") << -1000.5 << -1000;
    QTest::newRow("just below the high end") << 999.75 << 999;
    // Values far outside int must clamp before any conversion, landing on the bound.
    QTest::newRow("beyond the int range") << 1e300 << 1000;
    QTest::newRow("far below the int range") << -1e300 << -1000;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1000;
    // NaN goes to the low bound, -1000.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << -1000;
}

void TestPlan::floorClampedRoundsDown() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(floorClamped(value, -1000, 1000), expected);
}

void TestPlan::mapping_data() {
    QTest::addColumn<double>("easting");
    QTest::addColumn<double>("northing");
    QTest::addColumn<QPointF>("expected");
    // A 200 x 100 view centred on (1000, 5000) at 2 view units per metre.
    QTest::newRow("centre") << 1000.0 << 5000.0 << QPointF(100, 50);
    // 10 m east at 2 units per metre gives 100 + 20 = 120.
    QTest::newRow("east is right") << 1010.0 << 5000.0 << QPointF(120, 50);
    // View y grows downward, so 10 m north gives 50 - 20 = 30.
    QTest::newRow("north is up") << 1000.0 << 5010.0 << QPointF(100, 30);
    // 50 m west gives 100 - 100 = 0, and 25 m south gives 50 + 50 = 100.
    QTest::newRow("south-west corner") << 950.0 << 4975.0 << QPointF(0, 100);
}

void TestPlan::mapping() {
    QFETCH(double, easting);
    QFETCH(double, northing);
    QFETCH(QPointF, expected);
    PlanMapping mapping;
    mapping.setViewSize({200, 100});
    mapping.fit({990, 4990, 1010, 5010}, 0); // 20 m both ways: height decides, 100 / 20 = 5
    // A factor of 0.4 turns the fitted 5 into 5 × 0.4 = 2.
    mapping.zoomAbout({100, 50}, 0.4);       // to 2 units per metre, about the centre
    QCOMPARE(mapping.scale(), 2.0);
    QCOMPARE(mapping.toView(easting, northing), expected);
    // The inverse must give back the exact ground point.
    QCOMPARE(mapping.toGround(expected), QPointF(easting, northing));
}

void TestPlan::fitShowsEveryPointInsideTheMargin_data() {
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<PlanBox>("box");
    QTest::addColumn<double>("expectedScale");
    // The usable area is 200 × 200; 200 / 100 = 2 across and 200 / 10 = 20 down, and the smaller,
    // 2, wins.
    QTest::newRow("wide box, width decides") << QSizeF(220, 220) << PlanBox{0, 0, 100, 10} << 2.0;
    // The usable area is 400 × 100; 400 / 10 = 40 and 100 / 50 = 2, so 2.
    QTest::newRow("tall box, height decides") << QSizeF(420, 120) << PlanBox{0, 0, 10, 50} << 2.0;
    // Zero width leaves only the height: 100 / 25 = 4.
    QTest::newRow("north-south line") << QSizeF(420, 120) << PlanBox{5, 0, 5, 25} << 4.0;
    // With zero extent both ways the scale stays at 1, which the fit leaves as it was.
    QTest::newRow("single point keeps the scale") << QSizeF(100, 100) << PlanBox{7, 8, 7, 8} << 1.0;
}

void TestPlan::fitShowsEveryPointInsideTheMargin() {
    QFETCH(QSizeF, view);
    QFETCH(PlanBox, box);
    QFETCH(double, expectedScale);
    const double margin = 10;
    PlanMapping mapping;
    mapping.setViewSize(view);
    mapping.fit(box, margin);
    QCOMPARE(mapping.scale(), expectedScale);
    for (const QPointF corner :
         {mapping.toView(box.minEasting, box.minNorthing), mapping.toView(box.maxEasting, box.maxNorthing)}) {
        // The 1e-9 slack absorbs floating-point rounding at the margin edges.
        QVERIFY2(corner.x() >= margin - 1e-9 && corner.x() <= view.width() - margin + 1e-9,
                 qPrintable(QString::number(corner.x())));
        QVERIFY2(corner.y() >= margin - 1e-9 && corner.y() <= view.height() - margin + 1e-9,
                 qPrintable(QString::number(corner.y())));
    }
    // The middle of the box is the middle of the view.
    QCOMPARE(mapping.toView((box.minEasting + box.maxEasting) / 2, (box.minNorthing + box.maxNorthing) / 2),
             QPointF(view.width() / 2, view.height() / 2));
}

void TestPlan::zoomKeepsThePointUnderThePointer_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("factor");
    QTest::newRow("in, top left") << QPointF(3, 4) << 2.0;
    QTest::newRow("out, bottom right") << QPointF(290, 190) << 0.5;
    // A factor of 1000 on ground coordinates in the hundreds of thousands tests precision far from
    // the origin.
    QTest::newRow("far in, off centre") << QPointF(50, 150) << 1000.0;
}

void TestPlan::zoomKeepsThePointUnderThePointer() {
    QFETCH(QPointF, pointer);
    QFETCH(double, factor);
    PlanMapping mapping;
    mapping.setViewSize({300, 200});
    mapping.fit({600000, 3400000, 600500, 3400300}, 10);
    // The ground point under the pointer is taken before zooming, so it can be mapped back
    // afterwards.
    const QPointF ground = mapping.toGround(pointer);
    const double scale = mapping.scale();
    mapping.zoomAbout(pointer, factor);
    // The zoom multiplies the scale by exactly the factor.
    QCOMPARE(mapping.scale(), scale * factor);
    const QPointF after = mapping.toView(ground.x(), ground.y());
    QVERIFY2(qAbs(after.x() - pointer.x()) < 1e-6 && qAbs(after.y() - pointer.y()) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(after.x()).arg(after.y())));
}

void TestPlan::panMovesTheGroundWithThePointer() {
    PlanMapping mapping;
    mapping.setViewSize({300, 200});
    mapping.fit({0, 0, 100, 100}, 0);
    const QPointF before = mapping.toView(30, 70);
    mapping.pan({15, -25});
    // A pan is given in view units, so every drawn point shifts by that same offset.
    QCOMPARE(mapping.toView(30, 70), before + QPointF(15, -25));
}

void TestPlan::queryFindsExactlyThePointsInside_data() {
    QTest::addColumn<PlanBox>("box");
    QTest::newRow("everything") << PlanBox{-1e9, -1e9, 1e9, 1e9};
    QTest::newRow("a corner") << PlanBox{-5, -5, 20, 13};
    QTest::newRow("a strip") << PlanBox{40.5, -100, 41.5, 100};
    QTest::newRow("outside") << PlanBox{200, 200, 300, 300};
    // A zero-width box on the index's lower edge must still find the point at (0, 0).
    QTest::newRow("a line on the edge") << PlanBox{0, 0, 0, 100};
    // The view of the most zoomed-out plan, and one far away: no bucket number may leave the int range.
    QTest::newRow("the widest ground") << PlanBox{-1e300, -1e300, 1e300, 1e300};
    // This box lies entirely beyond the data and must find nothing without overflowing.
    QTest::newRow("far away") << PlanBox{1e15, -1e15, 1e16, -1e14};
}

void TestPlan::queryFindsExactlyThePointsInside() {
    QFETCH(PlanBox, box);
    QList<QPair<QString, QString>> cells;
    // The fixed seed makes the 2000 points the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 100);
    for (int i = 0; i < 2000; ++i)
        cells.append(
            {QString::number(coordinate(random), 'f', 3), QString::number(coordinate(random), 'f', 3)});
    cells.append(qMakePair(QString("0"), QString("0"))); // on the lower edge of the index
    // Placed on the upper edge, where a bucket computed from 100 could fall just past the last
    // one.
    cells.append(qMakePair(QString("100"), QString("100")));
    const PlanPoints points(tableOf(cells));
    const PlanIndex index(points);

    std::vector<qint32> expected;
    // The expected set comes from a full scan using PlanBox::contains, so the index must agree
    // with contains exactly, edges included.
    for (size_t slot = 0; slot < points.points().size(); ++slot) {
        const PlanPoint& point = points.points()[slot];
        if (box.contains(point.easting, point.northing))
            expected.push_back(qint32(slot));
    }
    std::vector<qint32> found;
    index.query(points, box, 0, [&](qint32 slot) { found.push_back(slot); });
    // The index reports slots in its own order, while the scan gives them in ascending order, so
    // the found slots are sorted first.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void TestPlan::queryThinsToTheLimit() {
    QList<QPair<QString, QString>> cells;
    // This builds a 100 × 100 grid at 1 m spacing, where i = 250 gives easting 50 and northing 2.
    for (int i = 0; i < 10000; ++i)
        cells.append({QString::number(i % 100), QString::number(i / 100)});
    const PlanPoints points(tableOf(cells));
    const PlanIndex index(points);
    qsizetype drawn = 0;
    int westHalf = 0;
    // Every point is inside the box, but at most 1000 of the 10000 may be reported.
    index.query(points, {-1, -1, 200, 200}, 1000, [&](qint32 slot) {
        ++drawn;
        // The comparison adds 1 for each drawn point west of easting 50.
        westHalf += points.points()[size_t(slot)].easting < 50;
    });
    // Thinning must stay under the limit without dropping below half of it.
    QVERIFY2(drawn <= 1000 && drawn >= 500, qPrintable(QString::number(drawn)));
    // Thinned evenly, not the first thousand points.
    QVERIFY2(westHalf > drawn / 3 && westHalf < drawn * 2 / 3, qPrintable(QString::number(westHalf)));
}

// Runs without creating an application object, since nothing here is a widget.
QTEST_APPLESS_MAIN(TestPlan)
#include "tst_plan.moc"

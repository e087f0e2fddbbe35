#pragma once

#include "PlanPoints.h"

#include <functional>
#include <vector>

// A uniform grid of buckets over the shown points, so a view asks only for the points inside its rectangle.
// About four points fall in a bucket on average. A query may thin its answer: when more points lie in the
// rectangle than a frame can draw, every k-th point is given, bucket after bucket, so the marks stay spread
// as the points are.
//
// The index keeps a copy of each point's coordinates in bucket order beside its slot: a frame reads them in
// the order it draws them instead of jumping through the points of the table, which on a million points is
// what a frame's time went to.
class PlanIndex {
public:
    PlanIndex() = default;
    explicit PlanIndex(const PlanPoints& points) { rebuild(points); }

    void rebuild(const PlanPoints& points);

    // Calls visit(slot) for the points inside box, at most about maxPoints of them (0: no limit). Returns
    // how many points lie inside the buckets that box touches, drawn or not.
    using Visitor = std::function<void(qint32 slot)>;
    qsizetype query(const PlanPoints& points, const PlanBox& box, qsizetype maxPoints,
                    const Visitor& visit) const;
    // The same, for the drawing of a frame: visit(slot, easting, northing), called inline.
    template <class Visit>
    qsizetype forEachInside(const PlanBox& box, qsizetype maxPoints, Visit&& visit) const;

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    qsizetype usedBytes() const;

private:
    int columnOf(double easting) const;
    int rowOf(double northing) const;

    PlanBox m_box;
    int m_columns = 0;
    int m_rows = 0;
    double m_bucketWidth = 1;
    double m_bucketHeight = 1;
    std::vector<qint32> m_start; // first entry of each bucket in m_slots, one more at the end
    std::vector<qint32> m_slots; // slots of points, bucket after bucket
    struct Spot {
        double easting;
        double northing;
    };
    std::vector<Spot> m_spots; // their coordinates, in the same order
};

template <class Visit>
qsizetype PlanIndex::forEachInside(const PlanBox& box, qsizetype maxPoints, Visit&& visit) const {
    if (m_columns == 0 || box.maxEasting < m_box.minEasting || box.minEasting > m_box.maxEasting ||
        box.maxNorthing < m_box.minNorthing || box.minNorthing > m_box.maxNorthing)
        return 0;
    const int firstColumn = columnOf(box.minEasting);
    const int lastColumn = columnOf(box.maxEasting);
    const int firstRow = rowOf(box.minNorthing);
    const int lastRow = rowOf(box.maxNorthing);

    qsizetype candidates = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        const size_t base = size_t(row) * size_t(m_columns);
        candidates += m_start[base + size_t(lastColumn) + 1] - m_start[base + size_t(firstColumn)];
    }
    const qsizetype step =
        maxPoints > 0 && candidates > maxPoints ? (candidates + maxPoints - 1) / maxPoints : 1;

    // The candidates are numbered bucket after bucket; those whose number is a multiple of step are taken.
    qsizetype number = 0;
    const auto visitRange = [&](qint32 begin, qint32 end, bool inside) {
        for (qsizetype i = begin + (step - number % step) % step; i < end; i += step) {
            const Spot& spot = m_spots[size_t(i)];
            if (inside || box.contains(spot.easting, spot.northing))
                visit(m_slots[size_t(i)], spot.easting, spot.northing);
        }
        number += end - begin;
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        const size_t base = size_t(row) * size_t(m_columns);
        const qint32 rowBegin = m_start[base + size_t(firstColumn)];
        const qint32 rowEnd = m_start[base + size_t(lastColumn) + 1];
        // The buckets of a row lie one after the other; those wholly inside the box need no test per point.
        if (row == firstRow || row == lastRow || lastColumn - firstColumn < 2) {
            visitRange(rowBegin, rowEnd, false);
            continue;
        }
        const qint32 middleBegin = m_start[base + size_t(firstColumn) + 1];
        const qint32 middleEnd = m_start[base + size_t(lastColumn)];
        visitRange(rowBegin, middleBegin, false);
        visitRange(middleBegin, middleEnd, true);
        visitRange(middleEnd, rowEnd, false);
    }
    return candidates;
}

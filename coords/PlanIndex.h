#pragma once

#include "PlanPoints.h"

#include <functional>
#include <vector>

// A uniform grid of buckets over the shown points, so a view asks only for the points inside its rectangle.
// About four points fall in a bucket on average. A query may thin its answer: when more points lie in the
// rectangle than a frame can draw, each bucket gives every k-th of its points, so the marks stay spread as
// the points are.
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
};

#include "PlanIndex.h"

#include "ClampedInt.h"
#include "HugePages.h"

#include <algorithm>
#include <cmath>

void PlanIndex::rebuild(const PlanPoints& points) {
    m_start.clear();
    m_slots.clear();
    m_spots.clear();
    m_columns = m_rows = 0;
    if (!points.bounds(m_box))
        return;

    // Buckets in proportion to the box, about four points each; a line of points gets one row of buckets.
    const double width = std::max(m_box.width(), 1e-9);
    const double height = std::max(m_box.height(), 1e-9);
    const double buckets = std::max<double>(1, double(points.shownCount()) / 4);
    const double side = std::sqrt(width * height / buckets);
    // Boxes of any size (up to the whole double range) stay within the limits.
    m_columns = floorClamped(std::ceil(width / side), 1, 4096);
    m_rows = floorClamped(std::ceil(height / side), 1, 4096);
    if (m_columns * qint64(m_rows) > buckets * 4) {
        // A thin strip: the area formula would give far too many buckets across it.
        m_columns = floorClamped(width >= height ? buckets : 1.0, 1, 4096);
        m_rows = floorClamped(width >= height ? 1.0 : buckets, 1, 4096);
    }
    m_bucketWidth = width / m_columns;
    m_bucketHeight = height / m_rows;

    // Counting sort of the slots by bucket: one walk counts, one places. Working a point's bucket out twice
    // is cheaper than keeping it in a list of its own on the way.
    const std::vector<PlanPoint>& all = points.points();
    const double columnsPerMetre = 1 / m_bucketWidth, rowsPerMetre = 1 / m_bucketHeight;
    const auto bucketOf = [&](const PlanPoint& point) {
        const int column =
            floorClamped((point.easting - m_box.minEasting) * columnsPerMetre, 0, m_columns - 1);
        const int row = floorClamped((point.northing - m_box.minNorthing) * rowsPerMetre, 0, m_rows - 1);
        return size_t(row) * size_t(m_columns) + size_t(column);
    };
    m_start.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    for (const PlanPoint& point : all) {
        if (point.row >= 0)
            ++m_start[bucketOf(point) + 1];
    }
    for (size_t i = 1; i < m_start.size(); ++i)
        m_start[i] += m_start[i - 1];
    const size_t shown = size_t(m_start.back());
    m_slots.reserve(shown);
    m_spots.reserve(shown);
    adviseHugePages(m_slots.data(), shown * sizeof(qint32));
    adviseHugePages(m_spots.data(), shown * sizeof(Spot));
    m_slots.resize(shown);
    m_spots.resize(shown);
    std::vector<qint32> next(m_start.begin(), m_start.end() - 1);
    for (size_t slot = 0; slot < all.size(); ++slot) {
        const PlanPoint& point = all[slot];
        if (point.row < 0)
            continue;
        const size_t at = size_t(next[bucketOf(point)]++);
        m_slots[at] = qint32(slot);
        m_spots[at] = {point.easting, point.northing};
    }
}

int PlanIndex::columnOf(double easting) const {
    return floorClamped((easting - m_box.minEasting) / m_bucketWidth, 0, m_columns - 1);
}

int PlanIndex::rowOf(double northing) const {
    return floorClamped((northing - m_box.minNorthing) / m_bucketHeight, 0, m_rows - 1);
}

qsizetype PlanIndex::query(const PlanPoints&, const PlanBox& box, qsizetype maxPoints,
                           const Visitor& visit) const {
    return forEachInside(box, maxPoints, [&visit](qint32 slot, double, double) { visit(slot); });
}

qsizetype PlanIndex::usedBytes() const {
    return qsizetype((m_start.capacity() + m_slots.capacity()) * sizeof(qint32) +
                     m_spots.capacity() * sizeof(Spot));
}

#include "PlanIndex.h"

#include "ClampedInt.h"

#include <algorithm>
#include <cmath>

void PlanIndex::rebuild(const PlanPoints& points) {
    m_start.clear();
    m_slots.clear();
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

    // Counting sort of the slots by bucket.
    const std::vector<PlanPoint>& all = points.points();
    m_start.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    for (const PlanPoint& point : all) {
        if (point.row >= 0)
            ++m_start[size_t(rowOf(point.northing)) * size_t(m_columns) + size_t(columnOf(point.easting)) +
                      1];
    }
    for (size_t i = 1; i < m_start.size(); ++i)
        m_start[i] += m_start[i - 1];
    m_slots.resize(size_t(m_start.back()));
    std::vector<qint32> next(m_start.begin(), m_start.end() - 1);
    for (size_t slot = 0; slot < all.size(); ++slot) {
        const PlanPoint& point = all[slot];
        if (point.row >= 0)
            m_slots[size_t(next[size_t(rowOf(point.northing)) * size_t(m_columns) +
                                size_t(columnOf(point.easting))]++)] = qint32(slot);
    }
}

int PlanIndex::columnOf(double easting) const {
    return floorClamped((easting - m_box.minEasting) / m_bucketWidth, 0, m_columns - 1);
}

int PlanIndex::rowOf(double northing) const {
    return floorClamped((northing - m_box.minNorthing) / m_bucketHeight, 0, m_rows - 1);
}

qsizetype PlanIndex::query(const PlanPoints& points, const PlanBox& box, qsizetype maxPoints,
                           const Visitor& visit) const {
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

    const std::vector<PlanPoint>& all = points.points();
    qsizetype phase = 0; // carried across buckets, so sparse buckets still give their share
    for (int row = firstRow; row <= lastRow; ++row) {
        const size_t base = size_t(row) * size_t(m_columns);
        // A bucket wholly inside the box needs no test per point.
        const bool rowInside = row > firstRow && row < lastRow;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const bool inside = rowInside && column > firstColumn && column < lastColumn;
            const qint32 end = m_start[base + size_t(column) + 1];
            for (qint32 i = m_start[base + size_t(column)]; i < end; ++i) {
                if (phase++ % step != 0)
                    continue;
                const qint32 slot = m_slots[size_t(i)];
                const PlanPoint& point = all[size_t(slot)];
                if (inside || box.contains(point.easting, point.northing))
                    visit(slot);
            }
        }
    }
    return candidates;
}

qsizetype PlanIndex::usedBytes() const {
    return qsizetype((m_start.capacity() + m_slots.capacity()) * sizeof(qint32));
}

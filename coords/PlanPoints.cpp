#include "PlanPoints.h"

#include "HugePages.h"
#include "NumberText.h"
#include "PointTable.h"
#include "RowChecks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// The ground position of a row from its easting and northing cells, nothing when either is not a finite
// number.
std::optional<PlanPoint> pointOf(const std::pair<QAnyStringView, QAnyStringView>& cells, qsizetype row) {
    static_assert(PlanPoints::northingColumn == PlanPoints::eastingColumn + 1);
    const std::optional<double> easting = rowchecks::numberOf(cells.first);
    if (!easting || !std::isfinite(*easting))
        return std::nullopt;
    const std::optional<double> northing = rowchecks::numberOf(cells.second);
    if (!northing || !std::isfinite(*northing))
        return std::nullopt;
    return PlanPoint{*easting, *northing, qint32(row)};
}

std::optional<PlanPoint> pointOf(const PointTable& table, qsizetype row) {
    return pointOf(table.cellPairView(row, PlanPoints::eastingColumn), row);
}

} // namespace

void PlanPoints::rebuild(const PointTable& table) {
    // One walk over the table fills both lists and the box. A million points are some tens of megabytes,
    // asked for at once so the system can give them in large pages.
    const size_t rows = size_t(table.size());
    m_points = {};
    m_pointOfRow = {};
    m_points.reserve(rows);
    m_pointOfRow.reserve(rows);
    adviseHugePages(m_points.data(), m_points.capacity() * sizeof(PlanPoint));
    adviseHugePages(m_pointOfRow.data(), m_pointOfRow.capacity() * sizeof(qint32));
    m_boxed = false;
    for (qsizetype row = 0; row < qsizetype(rows); ++row) {
        if (const std::optional<PlanPoint> point = pointOf(table, row)) {
            m_pointOfRow.push_back(qint32(m_points.size()));
            m_points.push_back(*point);
            include(*point);
        } else {
            m_pointOfRow.push_back(-1);
        }
    }
    if (m_points.size() < rows - rows / 16) // many rows skipped: give their room back
        m_points.shrink_to_fit();
    m_shown = qsizetype(m_points.size());
}

void PlanPoints::updateRows(const PointTable& table, qsizetype first, qsizetype last) {
    // The box grows with each new place; only a point leaving its edge can make it smaller.
    bool remeasure = false;
    for (qsizetype row = qMax<qsizetype>(first, 0); row <= last && row < table.size(); ++row) {
        if (size_t(row) >= m_pointOfRow.size())
            m_pointOfRow.resize(size_t(row) + 1, -1);
        qint32& slot = m_pointOfRow[size_t(row)];
        const std::optional<PlanPoint> point = pointOf(table, row);
        if (slot >= 0 && onEdgeOfBox(m_points[size_t(slot)]))
            remeasure = true;
        if (point && slot >= 0) {
            m_points[size_t(slot)] = *point;
        } else if (point) {
            slot = qint32(m_points.size());
            m_points.push_back(*point);
            ++m_shown;
        } else if (slot >= 0) {
            // The slot stays, marked empty, so the slots of other rows keep their meaning.
            m_points[size_t(slot)].row = -1;
            slot = -1;
            --m_shown;
        }
        if (point)
            include(*point);
    }
    if (remeasure)
        measureBox();
}

qint32 PlanPoints::pointOfRow(qsizetype row) const {
    if (row < 0 || size_t(row) >= m_pointOfRow.size())
        return -1;
    return m_pointOfRow[size_t(row)];
}

bool PlanPoints::bounds(PlanBox& box) const {
    if (m_boxed)
        box = m_box;
    return m_boxed;
}

void PlanPoints::include(const PlanPoint& point) {
    if (!m_boxed) {
        m_box = {point.easting, point.northing, point.easting, point.northing};
        m_boxed = true;
        return;
    }
    m_box.minEasting = std::min(m_box.minEasting, point.easting);
    m_box.maxEasting = std::max(m_box.maxEasting, point.easting);
    m_box.minNorthing = std::min(m_box.minNorthing, point.northing);
    m_box.maxNorthing = std::max(m_box.maxNorthing, point.northing);
}

bool PlanPoints::onEdgeOfBox(const PlanPoint& point) const {
    return point.easting == m_box.minEasting || point.easting == m_box.maxEasting ||
           point.northing == m_box.minNorthing || point.northing == m_box.maxNorthing;
}

void PlanPoints::measureBox() {
    m_boxed = false;
    for (const PlanPoint& point : m_points) {
        if (point.row >= 0)
            include(point);
    }
}

qsizetype PlanPoints::usedBytes() const {
    return qsizetype(m_points.capacity() * sizeof(PlanPoint) + m_pointOfRow.capacity() * sizeof(qint32));
}

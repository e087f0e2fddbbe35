#include "PlanPoints.h"

#include "NumberText.h"
#include "PointTable.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace {

std::optional<double> numberOf(QAnyStringView text) {
    return text.visit([](auto view) -> std::optional<double> {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QStringView>)
            return leadingNumber(view);
        else // Latin-1 (or UTF-8): the number itself is ASCII, any other byte ends it.
            return leadingNumber(QByteArrayView(view.data(), view.size()));
    });
}

// The ground position of a row, nothing when either cell is not a finite number.
std::optional<PlanPoint> pointOf(const PointTable& table, qsizetype row) {
    PointTable::NumberDigits digits;
    const std::optional<double> easting = numberOf(table.cellView(row, PlanPoints::eastingColumn, digits));
    if (!easting || !std::isfinite(*easting))
        return std::nullopt;
    const std::optional<double> northing = numberOf(table.cellView(row, PlanPoints::northingColumn, digits));
    if (!northing || !std::isfinite(*northing))
        return std::nullopt;
    return PlanPoint{*easting, *northing, qint32(row)};
}

} // namespace

void PlanPoints::rebuild(const PointTable& table) {
    m_points.clear();
    m_pointOfRow.assign(size_t(table.size()), -1);
    m_points.reserve(size_t(table.size()));
    for (qsizetype row = 0; row < table.size(); ++row) {
        if (const std::optional<PlanPoint> point = pointOf(table, row)) {
            m_pointOfRow[size_t(row)] = qint32(m_points.size());
            m_points.push_back(*point);
        }
    }
    m_points.shrink_to_fit();
    m_shown = qsizetype(m_points.size());
}

void PlanPoints::updateRows(const PointTable& table, qsizetype first, qsizetype last) {
    for (qsizetype row = qMax<qsizetype>(first, 0); row <= last && row < table.size(); ++row) {
        if (size_t(row) >= m_pointOfRow.size())
            m_pointOfRow.resize(size_t(row) + 1, -1);
        qint32& slot = m_pointOfRow[size_t(row)];
        const std::optional<PlanPoint> point = pointOf(table, row);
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
    }
}

qint32 PlanPoints::pointOfRow(qsizetype row) const {
    if (row < 0 || size_t(row) >= m_pointOfRow.size())
        return -1;
    return m_pointOfRow[size_t(row)];
}

bool PlanPoints::bounds(PlanBox& box) const {
    bool any = false;
    for (const PlanPoint& point : m_points) {
        if (point.row < 0)
            continue;
        if (!any) {
            box = {point.easting, point.northing, point.easting, point.northing};
            any = true;
            continue;
        }
        box.minEasting = std::min(box.minEasting, point.easting);
        box.maxEasting = std::max(box.maxEasting, point.easting);
        box.minNorthing = std::min(box.minNorthing, point.northing);
        box.maxNorthing = std::max(box.maxNorthing, point.northing);
    }
    return any;
}

qsizetype PlanPoints::usedBytes() const {
    return qsizetype(m_points.capacity() * sizeof(PlanPoint) + m_pointOfRow.capacity() * sizeof(qint32));
}

#pragma once

#include <QtGlobal>

#include <vector>

class PointTable;

// A rectangle on the ground in metres: easting to the right, northing up.
struct PlanBox {
    double minEasting = 0;
    double minNorthing = 0;
    double maxEasting = 0;
    double maxNorthing = 0;

    double width() const { return maxEasting - minEasting; }
    double height() const { return maxNorthing - minNorthing; }
    bool contains(double easting, double northing) const {
        return easting >= minEasting && easting <= maxEasting && northing >= minNorthing &&
               northing <= maxNorthing;
    }
};

// One point of the plan: where it lies and the table row it came from.
struct PlanPoint {
    double easting = 0;
    double northing = 0;
    qint32 row = 0;
};

// The points of a table that the plan can draw: rows whose easting and northing cells are both wholly
// numbers (NumberText.h). A cell that is not ("12,5", "100.5.3", text, empty) or reads as infinity ("1e999")
// leaves its row out, never drawn where a part of it would put it; such rows are counted as skipped. A row
// keeps its slot through edits, so a committed cell moves its point in place.
class PlanPoints {
public:
    static constexpr int eastingColumn = 2;
    static constexpr int northingColumn = 3;

    PlanPoints() = default;
    explicit PlanPoints(const PointTable& table) { rebuild(table); }

    void rebuild(const PointTable& table);
    // Reads rows first to last of the table again (after an edit); the rows must still be there.
    void updateRows(const PointTable& table, qsizetype first, qsizetype last);

    const std::vector<PlanPoint>& points() const { return m_points; }
    qsizetype shownCount() const { return m_shown; }
    qsizetype skippedCount() const { return qsizetype(m_pointOfRow.size()) - m_shown; }
    // The slot in points() of a row, -1 when the row is skipped or not there.
    qint32 pointOfRow(qsizetype row) const;
    bool isShown(qint32 slot) const { return m_points[size_t(slot)].row >= 0; }
    // The box around every shown point; false when there is none. Kept up to date by rebuild and updateRows,
    // so asking costs nothing.
    bool bounds(PlanBox& box) const;

    // Bytes held, for measurements.
    qsizetype usedBytes() const;

private:
    void include(const PlanPoint& point);
    bool onEdgeOfBox(const PlanPoint& point) const;
    void measureBox();

    std::vector<PlanPoint> m_points;  // shown points, and slots of rows skipped after an edit (row -1)
    std::vector<qint32> m_pointOfRow; // slot per table row, -1 when skipped
    qsizetype m_shown = 0;
    PlanBox m_box;        // around the shown points when there are any
    bool m_boxed = false; // m_box holds at least one point
};

/*
 * Converts between ground metres and view coordinates using one scale and one centre point, and
 * changes those two values to fit a box, zoom, pan or follow a point. toView and toGround are
 * exact inverses, and the other methods are built on them, so a change to one formula must be
 * mirrored in the other.
 */
#include "PlanMapping.h"

#include <algorithm>

QPointF PlanMapping::toView(double easting, double northing) const {
    // Northing is subtracted because view y grows downward; with a view 800 wide, centre easting
    // 500 and scale 2, easting 510 lands at x = 400 + 20 = 420.
    return {m_size.width() / 2 + (easting - m_centre.x()) * m_scale,
            m_size.height() / 2 - (northing - m_centre.y()) * m_scale};
}

QPointF PlanMapping::toViewClamped(double easting, double northing) const {
    // The test v >= -viewLimit is false for NaN, so NaN goes to -viewLimit instead of passing
    // through std::min.
    const auto clamped = [](double v) { return v >= -viewLimit ? std::min(v, viewLimit) : -viewLimit; };
    const QPointF at = toView(easting, northing);
    return {clamped(at.x()), clamped(at.y())};
}

QPointF PlanMapping::toGround(QPointF viewPoint) const {
    return {m_centre.x() + (viewPoint.x() - m_size.width() / 2) / m_scale,
            m_centre.y() - (viewPoint.y() - m_size.height() / 2) / m_scale};
}

PlanBox PlanMapping::visibleGround() const {
    const QPointF topLeft = toGround({0, 0});
    const QPointF bottomRight = toGround({m_size.width(), m_size.height()});
    // The top edge of the view holds the largest northing, so the minimum northing comes from the
    // bottom right corner and the maximum from the top left.
    return {topLeft.x(), bottomRight.y(), bottomRight.x(), topLeft.y()};
}

void PlanMapping::fit(const PlanBox& box, double margin) {
    m_centre = {(box.minEasting + box.maxEasting) / 2, (box.minNorthing + box.maxNorthing) / 2};
    const double width = std::max(1.0, m_size.width() - 2 * margin);
    const double height = std::max(1.0, m_size.height() - 2 * margin);
    double scale = m_scale;
    // A box with neither width nor height keeps the current scale, so only the centre moves.
    if (box.width() > 0 && box.height() > 0)
        scale = std::min(width / box.width(), height / box.height());
    else if (box.width() > 0)
        scale = width / box.width();
    else if (box.height() > 0)
        scale = height / box.height();
    m_scale = std::clamp(scale, minScale, maxScale);
}

void PlanMapping::zoomAbout(QPointF viewPoint, double factor) {
    const QPointF ground = toGround(viewPoint);
    // The scale is clamped before the centre is solved, so the centre matches the scale actually
    // in use and viewPoint still shows the same ground.
    m_scale = std::clamp(m_scale * factor, minScale, maxScale);
    m_centre = {ground.x() - (viewPoint.x() - m_size.width() / 2) / m_scale,
                ground.y() + (viewPoint.y() - m_size.height() / 2) / m_scale};
}

void PlanMapping::pan(QPointF delta) {
    // Dividing by the scale turns view units into metres; a drag downward raises the centre's
    // northing, so the ground follows the pointer.
    m_centre = {m_centre.x() - delta.x() / m_scale, m_centre.y() + delta.y() / m_scale};
}

void PlanMapping::bringIntoView(double easting, double northing, double margin) {
    const QPointF at = toView(easting, northing);
    if (at.x() < margin || at.y() < margin || at.x() > m_size.width() - margin ||
        at.y() > m_size.height() - margin)
        m_centre = {easting, northing};
}

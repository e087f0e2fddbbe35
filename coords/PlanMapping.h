#pragma once

#include "PlanPoints.h"

#include <QPointF>
#include <QSizeF>

// Ground to view and back: easting to the right, northing up, one scale (view units per metre) on both axes.
// The view's origin is its top left corner; the ground point `centre` sits in the middle of the view.
class PlanMapping {
public:
    static constexpr double minScale = 1e-6;
    static constexpr double maxScale = 1e5;
    // How far outside the view a drawn position may lie, in view units: far beyond any screen, and so far
    // inside the int range and the painter's fixed-point coordinates that marks and names placed there
    // (a few hundred units further) still fit.
    static constexpr double viewLimit = 1 << 22;

    void setViewSize(QSizeF size) { m_size = size; }
    QSizeF viewSize() const { return m_size; }
    double scale() const { return m_scale; }
    QPointF centre() const { return m_centre; } // x easting, y northing

    // A view point from ground coordinates, and back.
    QPointF toView(double easting, double northing) const;
    // toView kept within ±viewLimit on both axes (NaN goes to -viewLimit): what is drawn, or turned into
    // pixels, is placed with this.
    QPointF toViewClamped(double easting, double northing) const;
    QPointF toGround(QPointF viewPoint) const; // x easting, y northing
    // The ground inside the view.
    PlanBox visibleGround() const;

    // The whole box in the view with `margin` view units free on every side; a single point (or a box of no
    // size) is centred at the scale it has.
    void fit(const PlanBox& box, double margin);
    // Multiplies the scale by factor and keeps the ground point under viewPoint where it is.
    void zoomAbout(QPointF viewPoint, double factor);
    // Moves the ground with the pointer: a drag by delta view units.
    void pan(QPointF delta);
    // Centres the view on a ground point unless it already lies `margin` view units inside the view.
    void bringIntoView(double easting, double northing, double margin);

private:
    QSizeF m_size{1, 1};
    QPointF m_centre;
    double m_scale = 1;
};

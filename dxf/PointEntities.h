#pragma once

#include "DxfWriter.h"
#include "GsiRecordReader.h"

#include <QByteArray>

// The two entities of one point: a POINT on layer POINT (or the layer it is given) at easting, northing and
// elevation, and its label, a TEXT on layer ANNOTATION at the same place reading "<name>  <elevation>" (the
// name alone when the point has no elevation; it then stands at 0.0000). Coordinates have four decimals.
//
// A drawing of a million points is 26 million groups, so a point is composed in one piece straight into the
// writer's buffer: the fixed texts are copied as blocks of known length and whole-millimetre coordinates are
// printed by integer arithmetic; only other values go through the general fixed-point printing.
class PointEntities {
public:
    // `textStyle`, when given, is the label's text style (group 7): a drawing of Chinese names labels them
    // in a style whose font has their glyphs.
    explicit PointEntities(double labelHeight, QByteArrayView textStyle = {});

    void write(DxfWriter& dxf, const GsiPoint& point, QByteArrayView pointLayer = "POINT");

private:
    // Up to 17 characters for whole millimetres below 10^14; any other finite double needs at most about 330.
    static constexpr qsizetype coordinateRoom = 400;
    char* putCoordinate(char* out, const GsiCoordinate& value);
    // Writes the groups of both entities from `start` on; returns the end.
    char* compose(char* start, const GsiPoint& point, QByteArrayView pointLayer);

    QByteArray m_height;  // the value of the height group
    QByteArray m_style;   // "\r\n7\r\n<style>" for a label with a text style, else empty
    QByteArray m_scratch; // a coordinate printed the general way
    QByteArray m_aside;   // a point that does not fit what is left of the writer's buffer
};

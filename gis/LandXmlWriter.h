#pragma once

#include "IoStatus.h"
#include "WorkProgress.h"

#include <QIODevice>
#include <QString>

class PointTable;

// What a LandXML export did beyond writing the points.
struct LandXmlCounts {
    qint64 skipped = 0; // rows without an easting or northing
    qint64 renamed = 0; // points whose name was taken already (see below)
};

// The points as a LandXML 1.2 document for civil CAD programs: units in metres, the coordinate system when
// one is chosen ("EPSG:NNNN", empty for none) with its name when it has one, and one CgPoint per row that has
// an easting and a northing, its text "northing easting elevation" (just "northing easting" without an
// elevation), its name and code as attributes. LandXML refers to points by name, so names are unique within
// CgPoints: a name seen before gets
// "_2", "_3", … (the first unused), counted in `renamed`; a point without a name has no name attribute.
// Characters that XML 1.0 cannot hold (control characters) become U+FFFD.
IoStatus writePointsAsLandXml(const PointTable& table, QIODevice& out, const QString& coordinateSystem,
                              const QString& systemName, WorkProgress* progress, LandXmlCounts& counts);

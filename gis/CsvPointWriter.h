#pragma once

#include "IoStatus.h"
#include "WorkProgress.h"

#include <QIODevice>

class PointTable;

// The points as comma-separated text for spreadsheets and GIS programs (RFC 4180): a header line "name,code,
// easting,northing,elevation", then one line per row that has an easting and a northing, UTF-8, lines ended
// with CR LF. Numbers are written locale-free in the shortest form that reads back as the same value; a text
// holding a comma, a quote or a line break is quoted. Written here rather than through GDAL: a million points
// take a fraction of the time. Rows left out are counted in `skipped`.
IoStatus writePointsAsCsv(const PointTable& table, QIODevice& out, WorkProgress* progress, qint64& skipped);

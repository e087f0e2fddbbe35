#pragma once

#include "IoStatus.h"
#include "PointExport.h"
#include "WorkProgress.h"

class PointTable;

// Writes the points of `table` through GDAL/OGR into a new file at `path` (GeoPackage, Shapefile, GeoJSON or
// KML): one layer named after the file, 3D points, fields name, code and elevation. `coordinateSystem` is
// "EPSG:NNNN" or empty for none; GeoJSON and KML need one, as they are written in WGS 84. Rows without an
// easting or northing are skipped and counted in `skipped`. Cancelled through `progress`, it stops at the
// next chunk and returns IoStatus::cancellation(); the file is then incomplete, the caller discards it.
IoStatus writePointsWithOgr(const PointTable& table, const QString& path, ExportFormat format,
                            const QString& coordinateSystem, WorkProgress* progress, qint64& skipped);

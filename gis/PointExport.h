// gis/PointExport.h
#pragma once
#include "IoStatus.h"
#include "PointTable.h"
#include "WorkProgress.h"
#include <QString>
#include <QStringView>
#include <optional>
enum class ExportFormat { GeoPackage, Shapefile, GeoJson, Kml, Csv, LandXml };
// The names of the command line and of settings: "gpkg", "shp", "geojson", "kml", "csv", "landxml".
std::optional<ExportFormat> exportFormatFromName(QStringView name);
QString exportFormatName(ExportFormat format);
// The file extension a new name gets: "gpkg", "shp", "geojson", "kml", "csv", "xml".
QString exportFormatExtension(ExportFormat format);
// GeoPackage, Shapefile, GeoJSON and KML are written through GDAL, in a module opened when needed; without
// it they fail with "GIS formats are not available: the GDAL module is missing".
bool exportNeedsGdal(ExportFormat format);
// KML and GeoJSON are written in WGS 84 and so need the points' own coordinate system.
bool exportNeedsCoordinateSystem(ExportFormat format);
// Why KML or GeoJSON is refused for points without a coordinate system, in the user's language.
QString missingCoordinateSystemText(ExportFormat format);
// A coordinate system as the user types it: "EPSG:NNNN" (or a bare number) is checked against the PROJ
// database (in the GDAL module); empty or "local" means none, checked without the module. Returns the
// normalised "EPSG:NNNN" ("" for local), or nullopt with `why` set.
std::optional<QString> checkCoordinateSystem(const QString& text, QString* why);
struct ExportRequest {
    ExportFormat format = ExportFormat::GeoPackage;
    QString coordinateSystem; // "EPSG:NNNN", or empty for local (no system)
    // CSV: names and codes exactly as they are, without the apostrophe that keeps a spreadsheet from taking
    // one for a formula (CsvPointWriter.h).
    bool rawText = false;
};
// Writes every row of `table` whose easting and northing are numbers as a 3D point with name, code and
// elevation attributes. Replaces an existing file only once the new one is complete (as saving does). With
// `progress`, rows written are its progress and cancel stops it leaving no partial output.
IoStatus exportPoints(const PointTable& table, const QString& outputPath, const ExportRequest& request,
                      WorkProgress* progress = nullptr);

/*
 * Maps each export format to its command-line name and file extension through one six-entry table.
 * It also answers which formats go through the GDAL module and which need a coordinate system.
 * Lookups by format and by name both walk the table in order.
 */
#include "PointExport.h"

#include <QCoreApplication>

#include <array>

namespace {

struct FormatNames {
    ExportFormat format;
    const char* name;
    const char* extension;
};

// Name and extension differ only for LandXML, whose files end in .xml. Since lookups match the
// name, "xml" is not accepted as a format name.
constexpr std::array<FormatNames, 6> formats{{
    {ExportFormat::GeoPackage, "gpkg", "gpkg"},
    {ExportFormat::Shapefile, "shp", "shp"},
    {ExportFormat::GeoJson, "geojson", "geojson"},
    {ExportFormat::Kml, "kml", "kml"},
    {ExportFormat::Csv, "csv", "csv"},
    {ExportFormat::LandXml, "landxml", "xml"},
}};

const FormatNames& namesOf(ExportFormat format) {
    for (const FormatNames& names : formats) {
        if (names.format == format)
            return names;
    }
    // Reached only for a value missing from the table; it then answers with the GeoPackage entry.
    return formats.front();
}

} // namespace

std::optional<ExportFormat> exportFormatFromName(QStringView name) {
    for (const FormatNames& names : formats) {
        // Compared without regard to case: "GPKG" gives GeoPackage.
        if (name.compare(QLatin1StringView(names.name), Qt::CaseInsensitive) == 0)
            return names.format;
    }
    return std::nullopt;
}

QString exportFormatName(ExportFormat format) {
    return QString::fromLatin1(namesOf(format).name);
}

QString exportFormatExtension(ExportFormat format) {
    return QString::fromLatin1(namesOf(format).extension);
}

bool exportNeedsGdal(ExportFormat format) {
    // CSV and LandXML are written by this program itself; every other format needs GDAL.
    return format != ExportFormat::Csv && format != ExportFormat::LandXml;
}

bool exportNeedsCoordinateSystem(ExportFormat format) {
    return format == ExportFormat::GeoJson || format == ExportFormat::Kml;
}

QString missingCoordinateSystemText(ExportFormat format) {
    return QCoreApplication::translate("pointexport",
                                       "%1 is written in WGS 84 longitude and latitude, so it needs the "
                                       "coordinate system of the points: choose one by its EPSG code (the "
                                       "points have a local system now)")
        .arg(format == ExportFormat::Kml ? QStringLiteral("KML") : QStringLiteral("GeoJSON"));
}

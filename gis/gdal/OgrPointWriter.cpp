#include "OgrPointWriter.h"

#include "CheckedGdalFile.h"
#include "ExportRows.h"
#include "GdalSession.h"
#include "NativeName.h"
#include "PackedRTree.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Rows between progress reports, and between commits of a GeoPackage: large enough that SQLite writes
// whole pages, small enough that Cancel answers at once.
constexpr qsizetype chunkRows = 1 << 16;

const char* driverName(ExportFormat format) {
    switch (format) {
    case ExportFormat::GeoPackage:
        return "GPKG";
    case ExportFormat::Shapefile:
        return "ESRI Shapefile";
    case ExportFormat::GeoJson:
        return "GeoJSON";
    case ExportFormat::Kml:
        return "KML";
    default:
        return nullptr;
    }
}

struct DatasetClose {
    void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using DatasetPointer = std::unique_ptr<GDALDataset, DatasetClose>;

// A GDAL setting for this thread while the export runs: others exporting at the same time keep theirs.
class ThreadSetting {
public:
    ThreadSetting(const char* key, const char* value)
        : m_key(key) {
        if (const char* old = CPLGetThreadLocalConfigOption(key, nullptr))
            m_old = old;
        CPLSetThreadLocalConfigOption(key, value);
    }
    ~ThreadSetting() { CPLSetThreadLocalConfigOption(m_key, m_old ? m_old->c_str() : nullptr); }
    ThreadSetting(const ThreadSetting&) = delete;
    ThreadSetting& operator=(const ThreadSetting&) = delete;

private:
    const char* m_key;
    std::optional<std::string> m_old;
};

// GDAL's own reason, or `fallback` when it gave none. SQLite says "database or disk is full" for a full disk;
// the system's words for it come first, as for every other format.
QString gdalReason(const QString& fallback) {
    const QString reason = GdalQuiet::lastMessage();
    if (reason.contains(QLatin1StringView("database or disk is full")))
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), reason);
    return reason.isEmpty() ? fallback : reason;
}

// The widest text field of a shapefile, in bytes.
constexpr qsizetype shapefileTextLimit = 254;

// The longest text of a column in UTF-8 bytes, for the width of a shapefile's text fields; the first row
// whose text is longer than a shapefile takes goes to `tooLong` (-1 when none).
int widestText(const PointTable& table, int column, qsizetype& tooLong) {
    qsizetype widest = 1;
    tooLong = -1;
    PointTable::NumberDigits digits;
    std::string utf8;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const QAnyStringView cell = table.cellView(row, column, digits);
        if (cell.size() * 3 <= widest)
            continue; // cannot be wider in any encoding
        assignUtf8(utf8, cell);
        widest = qMax(widest, qsizetype(utf8.size()));
        if (widest > shapefileTextLimit) {
            tooLong = row;
            return int(shapefileTextLimit);
        }
    }
    return int(widest);
}

// GeoPackage keeps names beginning with "gpkg" for its own tables.
QByteArray layerNameFor(const QString& path, ExportFormat format) {
    QString name = QFileInfo(path).completeBaseName();
    if (format == ExportFormat::GeoPackage &&
        (name.isEmpty() || name.startsWith(QLatin1StringView("gpkg"), Qt::CaseInsensitive)))
        name.prepend(QLatin1StringView("points_"));
    return name.toUtf8();
}

// A coordinate in a message: the shortest text that reads back as it, in plain digits where that is short
// ("601000.123"), with an exponent where it would take hundreds of digits ("1e+300").
QString readableNumber(double value) {
    char buffer[64];
    const bool plain = std::fabs(value) < 1e15;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       plain ? std::chars_format::fixed : std::chars_format::scientific);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

} // namespace

IoStatus writePointsWithOgr(const PointTable& table, const QString& path, ExportFormat format,
                            const QString& coordinateSystem, WorkProgress* progress, qint64& skipped) {
    skipped = 0;
    registerGdalDrivers();
    GdalQuiet quiet;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName(format));
    if (!driver)
        return IoStatus::failure(QCoreApplication::translate("pointexport", "GDAL has no driver for %1")
                                     .arg(exportFormatName(format)));

    // The points' own system; GeoJSON and KML take longitude, latitude in WGS 84 instead.
    std::unique_ptr<OGRSpatialReference> source;
    if (!coordinateSystem.isEmpty()) {
        source = std::make_unique<OGRSpatialReference>();
        if (source->SetFromUserInput(coordinateSystem.toUtf8().constData()) != OGRERR_NONE)
            return IoStatus::failure(
                QCoreApplication::translate("pointexport",
                                            "%1 is not in the PROJ database of coordinate systems")
                    .arg(coordinateSystem));
        source->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    // Without a system GDAL would give a GeoPackage's points the "undefined geographic" system (srs_id 0),
    // and a GIS program would take metres for degrees; "undefined Cartesian" (srs_id -1) is what they are.
    if (!source && format == ExportFormat::GeoPackage) {
        source = std::make_unique<OGRSpatialReference>();
        source->importFromWkt(R"(LOCAL_CS["Undefined Cartesian SRS",UNIT["metre",1]])");
    }
    const bool toWgs84 = exportNeedsCoordinateSystem(format);
    std::unique_ptr<OGRSpatialReference> wgs84;
    std::unique_ptr<OGRCoordinateTransformation> transformation;
    if (toWgs84) {
        if (!source)
            return IoStatus::failure(missingCoordinateSystemText(format));
        wgs84 = std::make_unique<OGRSpatialReference>();
        wgs84->importFromEPSG(4326);
        wgs84->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        transformation.reset(OGRCreateCoordinateTransformation(source.get(), wgs84.get()));
        if (!transformation)
            return IoStatus::failure(
                QCoreApplication::translate("pointexport", "no transformation from %1 to WGS 84: %2")
                    .arg(coordinateSystem, GdalQuiet::lastMessage()));
    }

    // SQLite syncs every commit by default; the finished file is synced once before it is moved into place.
    ThreadSetting synchronous("OGR_SQLITE_SYNCHRONOUS", "OFF");
    ThreadSetting cache("OGR_SQLITE_CACHE", "256");

    CPLStringList datasetOptions;
    CPLStringList layerOptions;
    switch (format) {
    case ExportFormat::GeoPackage:
        layerOptions.SetNameValue("SPATIAL_INDEX", "NO"); // packed below, much faster than SQLite builds it
        break;
    case ExportFormat::Shapefile:
        layerOptions.SetNameValue("ENCODING", "UTF-8");
        break;
    case ExportFormat::GeoJson:
        layerOptions.SetNameValue("RFC7946", "YES");
        // 1e-9 degrees is 0.1 mm: the surveyor's millimetres survive.
        layerOptions.SetNameValue("COORDINATE_PRECISION", "9");
        break;
    case ExportFormat::Kml:
        datasetOptions.SetNameValue("NameField", "name");
        datasetOptions.SetNameValue("AltitudeMode", "absolute");
        break;
    default:
        break;
    }
    // GeoJSON and KML are one text file each whose writers would not notice a full disk: they write through
    // a file whose every write is checked. GeoPackage and Shapefile check their own writes.
    std::optional<CheckedGdalFile> checked;
    if (format == ExportFormat::GeoJson || format == ExportFormat::Kml)
        checked.emplace(path);
    const auto writeFailure = [&]() -> std::optional<IoStatus> {
        if (checked && checked->error() != 0)
            return IoStatus::failure(QString::fromLocal8Bit(std::strerror(checked->error())));
        return std::nullopt;
    };
    const QByteArray nativePath =
        checked ? checked->gdalPath() : nativename::encodeName(path); // the name's own bytes
    DatasetPointer dataset(
        driver->Create(nativePath.constData(), 0, 0, 0, GDT_Unknown, datasetOptions.List()));
    if (!dataset) {
        if (std::optional<IoStatus> failed = writeFailure())
            return *failed;
    }
    if (!dataset)
        return IoStatus::failure(
            gdalReason(QCoreApplication::translate("pointexport", "the file cannot be created")));
    const QByteArray layerName = layerNameFor(path, format);
    OGRLayer* layer = dataset->CreateLayer(layerName.constData(), toWgs84 ? wgs84.get() : source.get(),
                                           wkbPoint25D, layerOptions.List());
    if (!layer)
        return IoStatus::failure(
            gdalReason(QCoreApplication::translate("pointexport", "the layer cannot be created")));
    OGRFieldDefn name("name", OFTString);
    OGRFieldDefn code("code", OFTString);
    OGRFieldDefn elevation("elevation", OFTReal);
    if (format == ExportFormat::Shapefile) {
        // A longer text would be cut short in the file: refused instead, naming the row.
        qsizetype longName = -1;
        qsizetype longCode = -1;
        name.SetWidth(widestText(table, PointRow::NameColumn, longName));
        code.SetWidth(widestText(table, PointRow::CodeColumn, longCode));
        if (longName >= 0)
            return IoStatus::failure(
                QCoreApplication::translate("pointexport",
                                            "row %1: the name is longer than the %2 bytes a shapefile holds")
                    .arg(longName + 1)
                    .arg(shapefileTextLimit));
        if (longCode >= 0)
            return IoStatus::failure(
                QCoreApplication::translate("pointexport",
                                            "row %1: the code is longer than the %2 bytes a shapefile holds")
                    .arg(longCode + 1)
                    .arg(shapefileTextLimit));
    }
    for (OGRFieldDefn* field : {&name, &code, &elevation}) {
        if (layer->CreateField(field) != OGRERR_NONE)
            return IoStatus::failure(
                gdalReason(QCoreApplication::translate("pointexport", "the fields cannot be created")));
    }

    // Found by name: a layer may have fields of its own before ours (KML has Name and Description).
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    const int nameField = definition->GetFieldIndex("name");
    const int codeField = definition->GetFieldIndex("code");
    const int elevationField = definition->GetFieldIndex("elevation");
    if (nameField < 0 || codeField < 0 || elevationField < 0)
        return IoStatus::failure(
            gdalReason(QCoreApplication::translate("pointexport", "the fields cannot be created")));

    const bool transactions = format == ExportFormat::GeoPackage;
    PackedRTree index;
    if (transactions) {
        QString why;
        if (!index.prepare(*dataset, *layer, &why))
            return IoStatus::failure(
                QCoreApplication::translate("pointexport", "the spatial index cannot be made: %1").arg(why));
        index.reserve(table.size());
    }
    if (progress)
        progress->setTotal(table.size());
    // One feature and one point for every row: no allocation per point but the texts' UTF-8.
    OGRFeature feature(definition);
    auto* point = new OGRPoint(0, 0, 0);
    feature.SetGeometryDirectly(point);
    std::string nameText;
    std::string codeText;
    ExportRows rows(table);
    for (qsizetype first = 0; first < rows.size(); first += chunkRows) {
        if (progress && !progress->checkpoint(first))
            return IoStatus::cancellation();
        if (transactions && dataset->StartTransaction() != OGRERR_NONE)
            return IoStatus::failure(
                gdalReason(QCoreApplication::translate("pointexport", "the file cannot be written")));
        const qsizetype end = qMin(rows.size(), first + chunkRows);
        for (qsizetype row = first; row < end; ++row) {
            const std::optional<ExportPoint> found = rows.point(row);
            if (!found) {
                ++skipped;
                continue;
            }
            double x = found->easting;
            double y = found->northing;
            if (transformation && !transformation->Transform(1, &x, &y)) {
                return IoStatus::failure(
                    QCoreApplication::translate(
                        "pointexport", "row %1 (easting %2, northing %3) cannot be placed in WGS 84 from %4")
                        .arg(row + 1)
                        .arg(readableNumber(found->easting), readableNumber(found->northing),
                             coordinateSystem));
            }
            point->setX(x);
            point->setY(y);
            point->setZ(found->elevation.value_or(0.0));
            assignUtf8(nameText, found->name);
            assignUtf8(codeText, found->code);
            feature.SetField(nameField, nameText.c_str());
            feature.SetField(codeField, codeText.c_str());
            if (found->elevation)
                feature.SetField(elevationField, *found->elevation);
            else
                feature.SetFieldNull(elevationField);
            feature.SetFID(OGRNullFID);
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
                return IoStatus::failure(
                    gdalReason(QCoreApplication::translate("pointexport", "the file cannot be written")));
            if (transactions)
                index.add(feature.GetFID(), x, y);
        }
        if (transactions && dataset->CommitTransaction() != OGRERR_NONE)
            return IoStatus::failure(
                gdalReason(QCoreApplication::translate("pointexport", "the file cannot be written")));
        if (std::optional<IoStatus> failed = writeFailure())
            return *failed;
    }
    if (progress && !progress->checkpoint(rows.size()))
        return IoStatus::cancellation();
    if (transactions) {
        QString why;
        if (!index.finish(&why))
            return IoStatus::failure(
                QCoreApplication::translate("pointexport", "the spatial index cannot be made: %1").arg(why));
    }
    // Closing writes what GDAL still holds (the index of a GeoPackage, the end of a GeoJSON file); a full
    // disk shows here.
    CPLErrorReset();
    dataset.reset();
    if (std::optional<IoStatus> failed = writeFailure())
        return *failed;
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal)
        return IoStatus::failure(
            gdalReason(QCoreApplication::translate("pointexport", "the file cannot be written")));
    return IoStatus::success();
}

/*
 * Tests the point export by building tables of survey rows, passing them to exportPoints with a
 * format, a coordinate system and sometimes a progress object, then reading the result back and
 * listing the folder. The output is read through GDAL as a GIS program would, through SQL on the
 * GeoPackage's R-tree, through an XML reader, or as raw bytes. SmallDisk, permissionsOf and the
 * root-only branches set up full disks, file modes and links owned by another user. Each test that
 * changes shared state, such as a translator or a mount, undoes it before comparing, so later
 * tests start clean.
 */
#include "PointExport.h"
#include "TestFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

using namespace testsupport;
using namespace testfiles;

namespace {

// What a GIS program reads back from one point of an export.
struct ReadPoint {
    QString name;
    QString code;
    // These stay 0 when the feature has no geometry or a geometry other than a point, so a missing
    // point shows up as coordinates 0, 0, 0.
    double x = 0;
    double y = 0;
    double z = 0;
    // Empty when the elevation field is unset or null, which tells a point without elevation apart
    // from one at 0.
    std::optional<double> elevation;
};

struct ReadLayer {
    // False when GDAL cannot open the file as a vector dataset or finds other than exactly one
    // layer; every other field then keeps its default.
    bool opened = false;
    QString epsg; // the layer's system by its EPSG code, "" when it has none (or GeoPackage's "undefined")
    QList<ReadPoint> points;
    // Kept unflattened so a test can check the point type with wkbFlatten and the Z flag with
    // wkbHasZ separately.
    OGRwkbGeometryType geometryType = wkbUnknown;
};

// Opens the file with GDAL as any GIS program would and reads its one layer.
ReadLayer readWithGdal(const QString& path) {
    // Registers GDAL's drivers before Open; without it Open would have no driver for any format.
    GDALAllRegister();
    ReadLayer result;
    // The unique_ptr owns the dataset, so it is destroyed on the early return as well as the
    // normal one.
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset || dataset->GetLayerCount() != 1)
        return result;
    result.opened = true;
    OGRLayer* layer = dataset->GetLayer(0);
    result.geometryType = layer->GetGeomType();
    // A system GDAL reports as local counts as none and leaves epsg empty; a non-local system
    // whose code cannot be identified gives "?", which matches neither "" nor a code in the tests.
    if (const OGRSpatialReference* system = layer->GetSpatialRef(); system && !system->IsLocal()) {
        // AutoIdentifyEPSG changes the object it is called on, and the layer's system is const, so
        // it runs on a copy.
        OGRSpatialReference copy(*system);
        copy.AutoIdentifyEPSG();
        const char* code = copy.GetAuthorityCode(nullptr);
        result.epsg = code ? QString::fromLatin1(code) : QStringLiteral("?");
    }
    // The field indices are looked up once from the layer definition and reused for every feature.
    const int nameField = layer->GetLayerDefn()->GetFieldIndex("name");
    const int codeField = layer->GetLayerDefn()->GetFieldIndex("code");
    const int elevationField = layer->GetLayerDefn()->GetFieldIndex("elevation");
    for (const auto& feature : *layer) {
        ReadPoint point;
        point.name = QString::fromUtf8(feature->GetFieldAsString(nameField));
        point.code = QString::fromUtf8(feature->GetFieldAsString(codeField));
        // IsFieldSetAndNotNull separates an empty elevation from 0; GetFieldAsDouble alone would
        // read both as 0.
        if (feature->IsFieldSetAndNotNull(elevationField))
            point.elevation = feature->GetFieldAsDouble(elevationField);
        if (const OGRGeometry* geometry = feature->GetGeometryRef();
            geometry && wkbFlatten(geometry->getGeometryType()) == wkbPoint) {
            const OGRPoint* p = geometry->toPoint();
            point.x = p->getX();
            point.y = p->getY();
            point.z = p->getZ();
        }
        result.points.append(point);
    }
    return result;
}

// Runs one SQL statement and returns the first column of its first row as text, or an empty string
// when there is no result set or no row; the row and result set are handed back to GDAL before
// returning.
QString firstValue(GDALDataset& dataset, const char* sql) {
    QString value;
    if (OGRLayer* result = dataset.ExecuteSQL(sql, nullptr, nullptr)) {
        if (OGRFeature* row = result->GetNextFeature()) {
            value = QString::fromUtf8(row->GetFieldAsString(0));
            OGRFeature::DestroyFeature(row);
        }
        dataset.ReleaseResultSet(result);
    }
    return value;
}

// Counts the features whose geometry meets the rectangle, then clears the filter so later reads
// and counts on the same layer see every feature again.
qint64 pointsWithin(OGRLayer& layer, double minX, double minY, double maxX, double maxY) {
    layer.SetSpatialFilterRect(minX, minY, maxX, maxY);
    // TRUE makes GDAL count even when no fast count is available, rather than returning -1.
    const qint64 count = layer.GetFeatureCount(TRUE);
    layer.SetSpatialFilter(nullptr);
    return count;
}

// The spatial index of a GeoPackage (packed by the export, not by SQLite) is sound by SQLite's own check,
// finds the points, and takes a point added later (its trigger is in place).
void checkSpatialIndex(const QString& path, const char* table) {
    // Opened for update because the check inserts a feature to prove the insert trigger works.
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    QVERIFY(dataset);
    // A GeoPackage names its R-tree table rtree_<table>_<geometry column>; the geometry column
    // here is "geom".
    const QByteArray rtree = QByteArray("rtree_") + table + "_geom";
    const QByteArray check = "SELECT rtreecheck('" + rtree + "')";
    // SQLite's rtreecheck returns "ok" only when the tree's structure is consistent.
    QCOMPARE(firstValue(*dataset, check.constData()), u"ok");
    OGRLayer* layer = dataset->GetLayerByName(table);
    QVERIFY(layer);
    // One R-tree entry per feature: a missing or extra entry makes these counts differ.
    QCOMPARE(firstValue(*dataset, ("SELECT count(*) FROM " + rtree).constData()),
             QString::number(layer->GetFeatureCount()));
    // Only P1 at 601000.123, 5340000.456 lies in this 1 m square; 601010.5, 5340020.25 and 600000,
    // 5339000 fall outside it.
    QCOMPARE(pointsWithin(*layer, 601000, 5340000, 601001, 5340001), 1);
    // This box runs from just below 600000, 5339000 to just above 601010.5, 5340020.25, so all
    // three points of sitePoints lie in it.
    QCOMPARE(pointsWithin(*layer, 599999, 5338999, 601011, 5340021), 3);
    OGRFeature added(layer->GetLayerDefn());
    // The new point lies in the same 1 m square as P1, so the count below reaches 2 only if the
    // trigger added it to the R-tree.
    added.SetGeometryDirectly(new OGRPoint(601000.5, 5340000.5, 1));
    QCOMPARE(layer->CreateFeature(&added), OGRERR_NONE);
    QCOMPARE(pointsWithin(*layer, 601000, 5340000, 601001, 5340001), 2);
    // The tree must still be consistent after the insert.
    QCOMPARE(firstValue(*dataset, check.constData()), u"ok");
}

// Three points on a site in UTM zone 33N, and two rows that are not points: they have no easting and no
// northing.
PointTable sitePoints() {
    // Each row gives a first column, name, easting, northing, elevation and an optional code. The
    // third row (index 2), the one named Straße 7 «北», is the row refusedExportKeepsTheOldFile
    // changes and expects by name.
    return table({
        row("1", "P1", "601000.123", "5340000.456", "182.345", "TREE"),
        row("2", "x", "", "", "1"),
        row(QString(), QString::fromUtf8("Straße 7 «北»"), "601010.5", "5340020.25", QString(), "KERB"),
        row("4", "y", " ", QString(), "1"),
        row("5", "P1", "600000", "5339000", "-3.5"),
    });
}

// An empty system stands for a local one, as the coordinateSystems rows show.
ExportRequest request(ExportFormat format, const QString& system = QString()) {
    return ExportRequest{format, system};
}

QStringList filesIn(const QString& folder) {
    // Lists files, folders and hidden entries together, so any staging file or folder an export
    // leaves behind shows up in a comparison.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A folder that fills up as a disk does: a small tmpfs where the test may mount one (CI runs as root), else
// a limit on the size of this process's files standing in for it, once the old files are written.
class SmallDisk {
public:
    // Mounting needs privileges; when the call fails m_mounted stays false and fill falls back to
    // a size limit.
    SmallDisk(const QString& folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
        , m_bytes(bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        m_mounted =
            ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    // MNT_DETACH unmounts even while a file inside is still open, and it runs before the
    // QTemporaryDir declared earlier removes the folder.
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // Not copyable, because a copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // From now on the disk is as small as that.
    void fill() {
        // A mounted tmpfs is already small from construction; only the fallback needs this call,
        // so files written before it are not cut short. The limit lasts as long as the SmallDisk.
        if (!m_mounted)
            m_limit.emplace(rlim_t(m_bytes));
    }
    // What a writer meets when the disk is full.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

private:
    QByteArray m_folder;
    qint64 m_bytes;
    bool m_mounted = false;
    // Holds the fallback limit; empty while the tmpfs is in use or before fill is called.
    std::optional<FileSizeLimit> m_limit;
};

// Returns the permission bits, including the set-id and sticky bits, or 0 when stat fails, for
// example on a missing file.
mode_t permissionsOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// The formats fullDiskKeepsTheOldFile runs through, one row each.
QList<ExportFormat> allFormats() {
    return {ExportFormat::GeoPackage, ExportFormat::Shapefile, ExportFormat::GeoJson,
            ExportFormat::Kml,        ExportFormat::Csv,       ExportFormat::LandXml};
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows that the slot of the same
// name without the suffix runs once each, fetching them by column name and type.
class TestPointExport : public QObject {
    Q_OBJECT
private slots:
    void formatNames();
    void coordinateSystems_data();
    void coordinateSystems();
    void gdalFormatsReadBack_data();
    void gdalFormatsReadBack();
    void spatialIndexOfManyPoints();
    void wgs84Formats_data();
    void wgs84Formats();
    void wgs84NeedsACoordinateSystem_data();
    void wgs84NeedsACoordinateSystem();
    void refusalInChinese();
    void refusedExportKeepsTheOldFile_data();
    void refusedExportKeepsTheOldFile();
    void localShapefileDropsTheOldSystem();
    void exportNames_data();
    void exportNames();
    void shapefileTextLimit_data();
    void shapefileTextLimit();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void linksOfOthersInSharedFolders_data();
    void linksOfOthersInSharedFolders();
    void companionsKeepTheirPermissions();
    void staleDebrisIsRemoved();
    void csvText();
    void csvFormulas_data();
    void csvFormulas();
    void landXml();
};

// Each format's short name, file extension and need for a system. LandXML is the one whose
// extension, xml, differs from its name.
void TestPointExport::formatNames() {
    const struct {
        ExportFormat format;
        const char* name;
        const char* extension;
        bool needsSystem;
    } formats[] = {
        {ExportFormat::GeoPackage, "gpkg", "gpkg", false},
        {ExportFormat::Shapefile, "shp", "shp", false},
        {ExportFormat::GeoJson, "geojson", "geojson", true},
        {ExportFormat::Kml, "kml", "kml", true},
        {ExportFormat::Csv, "csv", "csv", false},
        {ExportFormat::LandXml, "landxml", "xml", false},
    };
    for (const auto& f : formats) {
        QCOMPARE(exportFormatName(f.format), QString(f.name));
        QCOMPARE(exportFormatExtension(f.format), QString(f.extension));
        QCOMPARE(exportNeedsCoordinateSystem(f.format), f.needsSystem);
        // Names are parsed without regard to case: the upper-case form must give the same format.
        QCOMPARE(exportFormatFromName(QString(f.name)), f.format);
        QCOMPARE(exportFormatFromName(QString(f.name).toUpper()), f.format);
    }
    // An unknown name and an empty one both give no format.
    QCOMPARE(exportFormatFromName(u"dxf"), std::nullopt);
    QCOMPARE(exportFormatFromName(u""), std::nullopt);
}

void TestPointExport::coordinateSystems_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("checked"); // "!" when refused
    // An empty checked value means the input stands for a local system.
    QTest::newRow("empty is local") << ""
                                    << "";
    QTest::newRow("local") << "local"
                           << "";
    QTest::newRow("Local, blanks") << " Local "
                                   << "";
    // Accepted codes come back as EPSG:<number>, trimmed and upper-case; a bare number gets the
    // prefix.
    QTest::newRow("EPSG code") << "EPSG:32633"
                               << "EPSG:32633";
    QTest::newRow("lower case, blanks") << " epsg:4326 "
                                        << "EPSG:4326";
    QTest::newRow("bare number") << "31256"
                                 << "EPSG:31256";
    // The refused rows are a code missing from PROJ's database, codes for something other than a
    // horizontal system, free text, zero, and an eleven-digit number.
    QTest::newRow("not in the database") << "EPSG:99999"
                                         << "!";
    QTest::newRow("an ellipsoid, no system") << "EPSG:7030"
                                             << "!";
    QTest::newRow("heights alone") << "EPSG:5703"
                                   << "!";
    QTest::newRow("earth-centred") << "EPSG:4978"
                                   << "!";
    QTest::newRow("text") << "UTM 33"
                          << "!";
    QTest::newRow("zero") << "EPSG:0"
                          << "!";
    QTest::newRow("too long") << "EPSG:12345678901"
                              << "!";
}

void TestPointExport::coordinateSystems() {
    QFETCH(QString, typed);
    QFETCH(QString, checked);
    QString why;
    // On refusal the result is empty and why must carry a reason; on success only the returned
    // text is compared.
    const std::optional<QString> result = checkCoordinateSystem(typed, &why);
    if (checked == u"!") {
        QCOMPARE(result, std::nullopt);
        QVERIFY(!why.isEmpty());
    } else {
        QCOMPARE(result, checked);
    }
}

void TestPointExport::gdalFormatsReadBack_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("epsg");
    // The last column is the EPSG code GDAL identifies in the written file, empty for a local
    // system.
    QTest::newRow("GeoPackage, UTM 33N") << ExportFormat::GeoPackage << "EPSG:32633"
                                         << "32633";
    QTest::newRow("GeoPackage, local") << ExportFormat::GeoPackage << ""
                                       << "";
    QTest::newRow("Shapefile, Austria GK East") << ExportFormat::Shapefile << "EPSG:31256"
                                                << "31256";
    QTest::newRow("Shapefile, local") << ExportFormat::Shapefile << "local"
                                      << "";
}

// Every point with a number for easting and northing arrives with its name, code, coordinates and elevation,
// in the coordinate system chosen; the rows without are counted.
void TestPointExport::gdalFormatsReadBack() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, system);
    QFETCH(QString, epsg);
    QTemporaryDir dir;
    const QString path = dir.filePath("site." + exportFormatExtension(format));
    const IoStatus status = exportPoints(sitePoints(), path, request(format, system));
    QVERIFY2(status.ok, qPrintable(status.message));
    // Rows 2 and 4 of sitePoints have an empty or blank easting and northing, so two rows are
    // reported without coordinates and three points are written.
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 2}}));

    const ReadLayer layer = readWithGdal(path);
    QVERIFY(layer.opened);
    QCOMPARE(layer.epsg, epsg);
    QCOMPARE(wkbFlatten(layer.geometryType), wkbPoint);
    QVERIFY(wkbHasZ(layer.geometryType));
    QCOMPARE(layer.points.size(), 3);
    // Points come back in row order: P1, then Straße 7 «北», then the second P1.
    const ReadPoint& first = layer.points[0];
    QCOMPARE(first.name, u"P1");
    QCOMPARE(first.code, u"TREE");
    QVERIFY(qAbs(first.x - 601000.123) < 0.001);
    QVERIFY(qAbs(first.y - 5340000.456) < 0.001);
    QVERIFY(qAbs(first.z - 182.345) < 0.001);
    QVERIFY(first.elevation && qAbs(*first.elevation - 182.345) < 0.001);
    const ReadPoint& second = layer.points[1];
    QCOMPARE(second.name, QString::fromUtf8("Straße 7 «北»"));
    QCOMPARE(second.code, u"KERB");
    QVERIFY(qAbs(second.x - 601010.5) < 0.001);
    QVERIFY(qAbs(second.y - 5340020.25) < 0.001);
    QCOMPARE(second.elevation, std::nullopt); // no elevation: the attribute is empty, the point at 0
    QCOMPARE(layer.points[2].name, u"P1");    // names need not be unique
    QVERIFY(qAbs(*layer.points[2].elevation + 3.5) < 0.001);
    if (format == ExportFormat::GeoPackage)
        checkSpatialIndex(path, "site");
    // Nothing of the writing is left beside the file.
    QStringList expected{"site." + exportFormatExtension(format)};
    // A shapefile's companions are .cpg, .dbf and .shx, plus .prj only when a system was chosen;
    // any other entry, such as a temporary file, fails the listing comparison.
    if (format == ExportFormat::Shapefile) {
        expected << "site.cpg"
                 << "site.dbf"
                 << "site.shx";
        if (!epsg.isEmpty())
            expected << "site.prj";
    }
    // The names here are all lower-case, so a plain sort gives the same order as QDir's
    // case-ignoring listing.
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
}

// 3600 points make a tree of three levels (51 cells a node): every point is found where it lies.
void TestPointExport::spatialIndexOfManyPoints() {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.gpkg");
    PointTable grid;
    // Point i*60+j sits at easting 601000+i and northing 5340000+j, a 60 by 60 grid at 1 m
    // spacing.
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 60; ++j)
            grid.appendRow(QString(), QString::number(i * 60 + j), QString::number(601000 + i),
                           QString::number(5340000 + j), u"1", u"");
    }
    QVERIFY(exportPoints(grid, path, request(ExportFormat::GeoPackage, "EPSG:32633")).ok);
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR));
    QVERIFY(dataset);
    QCOMPARE(firstValue(*dataset, "SELECT rtreecheck('rtree_grid_geom')"), u"ok");
    // rtreedepth on the root (nodeno 1) gives 2, meaning two levels below it: 3600 points at 51 a
    // node need 71 leaves, and those need 2 parent nodes under one root.
    QCOMPARE(firstValue(*dataset, "SELECT rtreedepth(data) FROM rtree_grid_geom_node WHERE nodeno = 1"),
             u"2");
    OGRLayer* layer = dataset->GetLayer(0);
    // Eastings 601011 to 601020 (10 columns) and northings 5340006 to 5340009 (4 rows) lie in this
    // box: 40 points.
    QCOMPARE(pointsWithin(*layer, 601010.5, 5340005.5, 601020.5, 5340009.5), 40);
    // Only 601059, 5340059 lies in this box, since the grid ends there and no point sits at 601060
    // or 5340060.
    QCOMPARE(pointsWithin(*layer, 601059, 5340059, 601060, 5340060), 1);
    // A box around the whole grid must find all 3600.
    QCOMPARE(pointsWithin(*layer, 600000, 5330000, 602000, 5350000), 3600);
}

void TestPointExport::wgs84Formats_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("GeoJSON") << ExportFormat::GeoJson;
    QTest::newRow("KML") << ExportFormat::Kml;
}

// Points of UTM zone 33N arrive as longitude, latitude. Easting 500000 on the equator is the zone's central
// meridian, 15° E, 0°, by the definition of the projection. The second pair comes from PROJ 9.1.1 through
// `echo "601000 5340000" | gdaltransform -s_srs EPSG:32633 -t_srs EPSG:4326` (a point in Vienna).
void TestPointExport::wgs84Formats() {
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("utm." + exportFormatExtension(format));
    const PointTable points =
        table({row("1", "M15", "500000", "0", "12.5", "BM"), row("2", "VIE", "601000", "5340000", "171.25")});
    const IoStatus status = exportPoints(points, path, request(format, "EPSG:32633"));
    QVERIFY2(status.ok, qPrintable(status.message));
    const ReadLayer layer = readWithGdal(path);
    QVERIFY(layer.opened);
    // WGS 84; GDAL's GeoJSON reader names its 3D form (EPSG:4979) for points with heights.
    QVERIFY2(layer.epsg == u"4326" || layer.epsg == u"4979", qPrintable(layer.epsg));
    QCOMPARE(layer.points.size(), 2);
    QCOMPARE(layer.points[0].name, u"M15");
    QCOMPARE(layer.points[0].code, u"BM");
    QVERIFY(qAbs(layer.points[0].x - 15.0) < 1e-9);
    QVERIFY(qAbs(layer.points[0].y) < 1e-9);
    QVERIFY(qAbs(layer.points[0].z - 12.5) < 0.001); // heights are not transformed
    QVERIFY(qAbs(layer.points[1].x - 16.359382316552) < 1e-7);
    QVERIFY(qAbs(layer.points[1].y - 48.2051900706488) < 1e-7);
    QVERIFY(qAbs(layer.points[1].z - 171.25) < 0.001);
}

void TestPointExport::wgs84NeedsACoordinateSystem_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("GeoJSON") << ExportFormat::GeoJson;
    QTest::newRow("KML") << ExportFormat::Kml;
}

void TestPointExport::wgs84NeedsACoordinateSystem() {
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("points." + exportFormatExtension(format));
    // GeoJSON and KML need a system to reach WGS 84, so a local one is refused before any file is
    // made, and the folder stays empty.
    const IoStatus status = exportPoints(sitePoints(), path, request(format, "local"));
    QVERIFY(!status.ok);
    QVERIFY2(status.message.contains(u"coordinate system"), qPrintable(status.message));
    QVERIFY2(status.message.contains(u"WGS 84"), qPrintable(status.message));
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TestPointExport::refusalInChinese() {
    // The translator is installed around both calls so both messages come out in Chinese, and
    // removed before the comparisons so a failing one does not leave this stack object installed
    // for later tests.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/i18n/vorlix_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    QTemporaryDir dir;
    // No system means a local one, which KML refuses.
    const IoStatus status = exportPoints(sitePoints(), dir.filePath("p.kml"), request(ExportFormat::Kml));
    QString why;
    // Only the reason is needed here; the result is dropped.
    checkCoordinateSystem(QStringLiteral("EPSG:99999"), &why);
    QCoreApplication::removeTranslator(&chinese);
    QCOMPARE(
        status.message,
        QString::fromUtf8("KML 以 WGS 84 经纬度写出，因此需要点的坐标系：请按 EPSG 编号选择坐标系（当前为本地"
                          "坐标系）"));
    QCOMPARE(why, QString::fromUtf8("PROJ 坐标系数据库中没有 EPSG:99999"));
}

void TestPointExport::refusedExportKeepsTheOldFile_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("noPoints");
    QTest::addColumn<QString>("notANumber"); // an easting that refuses the rows
    // Each row refuses in one way: an unknown or non-horizontal system, a table with no point, a
    // point GeoJSON cannot carry to longitude and latitude, or an easting that is not a plain
    // decimal number.
    QTest::newRow("GeoPackage, unknown EPSG code") << ExportFormat::GeoPackage << "EPSG:99999" << false << "";
    QTest::newRow("LandXML, not a system") << ExportFormat::LandXml << "EPSG:7030" << false << "";
    QTest::newRow("GeoPackage, no row is a point") << ExportFormat::GeoPackage << "" << true << "";
    QTest::newRow("CSV, no row is a point") << ExportFormat::Csv << "" << true << "";
    QTest::newRow("GeoJSON, beyond the projection") << ExportFormat::GeoJson << "EPSG:32633" << false << "";
    QTest::newRow("CSV, a decimal comma") << ExportFormat::Csv << "" << false << "12,5";
    QTest::newRow("GeoPackage, two points") << ExportFormat::GeoPackage << "" << false << "100.5.3";
    QTest::newRow("Shapefile, a thousands blank") << ExportFormat::Shapefile << "" << false << "12 345.6";
    QTest::newRow("LandXML, hexadecimal") << ExportFormat::LandXml << "EPSG:32633" << false << "0x10";
}

void TestPointExport::refusedExportKeepsTheOldFile() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, system);
    QFETCH(bool, noPoints);
    QFETCH(QString, notANumber);
    QTemporaryDir dir;
    const QString path = dir.filePath("old." + exportFormatExtension(format));
    // This content must survive byte for byte after every refusal.
    writeFile(path, "the old file");
    PointTable points =
        noPoints ? table({row("1", "A", "", "", "1"), row("2", "B", "", "", "")}) : sitePoints();
    if (format == ExportFormat::GeoJson) // far beyond the earth: no longitude and latitude
        points = table({row("1", "A", "1e30", "1e30", "0")});
    if (!notANumber.isEmpty())
        points.setCell(2, PointRow::EastingColumn, notANumber);
    const IoStatus status = exportPoints(points, path, request(format, system));
    QVERIFY(!status.ok);
    QVERIFY(!status.message.isEmpty());
    if (format == ExportFormat::GeoJson) // the numbers as they read, not 31 digits each
        QVERIFY2(status.message.startsWith(u"row 1 (easting 1e+30, northing 1e+30) cannot be placed"),
                 qPrintable(status.message));
    if (!notANumber.isEmpty()) {
        // Exactly one cell is refused, given by row index, column, the text as typed, the row's
        // name and the reason.
        QCOMPARE(status.refused.count(), 1);
        QCOMPARE(status.refused.listed()[0],
                 (RefusedCell{2, PointRow::EastingColumn, notANumber, QString::fromUtf8("Straße 7 «北»"),
                              RefusedCell::NotANumber}));
    }
    QCOMPARE(fileContents(path), QByteArray("the old file"));
    // Only the old file remains: no staging file or folder is left behind.
    QCOMPARE(filesIn(dir.path()), QStringList{"old." + exportFormatExtension(format)});
}

// A shapefile is several files: a new one without a system must not keep the old one's .prj, which would
// claim a system for it.
void TestPointExport::localShapefileDropsTheOldSystem() {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.shp");
    // This first export, with a system, writes site.prj; the second one, without a system, must
    // remove it.
    QVERIFY(exportPoints(sitePoints(), path, request(ExportFormat::Shapefile, "EPSG:32633")).ok);
    // Other programs' side files describe the old points too; files that only share the name stay.
    for (const char* stale :
         {"site.qix", "site.QIX", "site.fix", "site.aux.xml", "site.shp.aux.xml", "site.Sbn"})
        writeFile(dir.filePath(stale), "an old index or note");
    // site.txt and site2.dbf share a name or stem but are not side files of site.shp, so they must
    // stay.
    writeFile(dir.filePath("site.txt"), "a note of the surveyor");
    writeFile(dir.filePath("site2.dbf"), "another table");
    QVERIFY(QFile::exists(dir.filePath("site.prj")));
    // Written without a system; the side files above go with the old points, whatever their case.
    QVERIFY(exportPoints(table({row("1", "Q", "1", "2", "3")}), path, request(ExportFormat::Shapefile)).ok);
    QCOMPARE(filesIn(dir.path()),
             QStringList({"site.cpg", "site.dbf", "site.shp", "site.shx", "site.txt", "site2.dbf"}));
    const ReadLayer layer = readWithGdal(path);
    // An empty epsg shows no .prj was left for GDAL to read a system from.
    QCOMPARE(layer.epsg, QString());
    QCOMPARE(layer.points.size(), 1);
    QCOMPARE(layer.points[0].name, u"Q");
}

void TestPointExport::exportNames_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("layer");
    // The files as typed; beside an upper-case .SHP the companions are upper-case too, where GIS programs
    // look.
    QTest::newRow("OUT.SHP") << ExportFormat::Shapefile << "OUT.SHP"
                             << QStringList({"OUT.CPG", "OUT.DBF", "OUT.PRJ", "OUT.SHP", "OUT.SHX"}) << "OUT";
    // Beside a mixed-case .Shp the companions are lower-case; the layer column is empty because
    // GDAL does not read this one back.
    QTest::newRow("out.Shp") << ExportFormat::Shapefile << "out.Shp"
                             << QStringList({"out.cpg", "out.dbf", "out.prj", "out.Shp", "out.shx"}) << "";
    // GeoJSON is a single file, and the layer is named after its stem.
    QTest::newRow("SITE.GEOJSON") << ExportFormat::GeoJson << "SITE.GEOJSON" << QStringList({"SITE.GEOJSON"})
                                  << "SITE";
    // GeoPackage keeps layer names beginning with "gpkg" for itself; the file may have any name.
    QTest::newRow("gpkg_site.gpkg") << ExportFormat::GeoPackage << "gpkg_site.gpkg"
                                    << QStringList({"gpkg_site.gpkg"}) << "points_gpkg_site";
    // The reserved prefix is found without regard to case, so GPKG is also given points_ in front.
    QTest::newRow("GPKG.gpkg") << ExportFormat::GeoPackage << "GPKG.gpkg" << QStringList({"GPKG.gpkg"})
                               << "points_GPKG";
}

void TestPointExport::exportNames() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QString, layer);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const IoStatus status = exportPoints(sitePoints(), path, request(format, "EPSG:32633"));
    QVERIFY2(status.ok, qPrintable(status.message));
    // The listing is in QDir's case-ignoring order, as in the rows above, where out.prj comes
    // before out.Shp.
    QCOMPARE(filesIn(dir.path()), files);
    if (layer.isEmpty())
        return; // GDAL looks for NAME.shp or NAME.SHP only: a mixed-case name is for readers that ignore case
    const ReadLayer read = readWithGdal(path);
    QVERIFY(read.opened);
    QCOMPARE(read.points.size(), 3);
    QCOMPARE(read.epsg, format == ExportFormat::GeoJson ? u"4979" : u"32633"); // GeoJSON: WGS 84 with heights
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    // The layer name is read from a fresh dataset, since ReadLayer does not keep it.
    QCOMPARE(QString::fromUtf8(dataset->GetLayer(0)->GetName()), layer);
}

void TestPointExport::shapefileTextLimit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    const QString chinese254 = QString(84, QChar(0x5317)) + "ab"; // 84 × 3 bytes + 2
    QTest::newRow("name of 254 bytes") << chinese254 << "TREE"
                                       << "";
    QTest::newRow("code of 254 bytes") << "P1" << QString(254, u'c') << "";
    // One byte more, 255, is refused.
    QTest::newRow("name of 255 bytes") << chinese254 + "c"
                                       << "TREE"
                                       << "row 2: the name is longer than the 254 bytes a shapefile holds";
    // 85 characters of three bytes each plus one byte make 256.
    QTest::newRow("code of 256 bytes") << "P1" << QString(85, QChar(0x5317)) + "c"
                                       << "row 2: the code is longer than the 254 bytes a shapefile holds";
}

// A shapefile's text fields hold 254 bytes; a longer name or code would be cut short in the file.
void TestPointExport::shapefileTextLimit() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath("site.shp");
    // The long text is in the second row, which the refusal names as row 2, counting from 1.
    const PointTable points = table({row("1", "A", "1", "2", "3"), row("2", name, "4", "5", "6", code)});
    const IoStatus status = exportPoints(points, path, request(ExportFormat::Shapefile));
    if (!refusal.isEmpty()) {
        QVERIFY(!status.ok);
        QCOMPARE(status.message, refusal);
        // A refused shapefile leaves no file at all, not even a companion.
        QCOMPARE(filesIn(dir.path()), QStringList());
        return;
    }
    QVERIFY2(status.ok, qPrintable(status.message));
    const ReadLayer read = readWithGdal(path);
    QCOMPARE(read.points.size(), 2);
    // Read back through GDAL, the 254-byte text arrives whole rather than cut.
    QCOMPARE(read.points[1].name, name);
    QCOMPARE(read.points[1].code, code);
}

void TestPointExport::cancelLeavesNothing_data() {
    QTest::addColumn<ExportFormat>("format");
    for (ExportFormat format : {ExportFormat::GeoPackage, ExportFormat::Shapefile, ExportFormat::GeoJson,
                                ExportFormat::Kml, ExportFormat::Csv, ExportFormat::LandXml})
        QTest::newRow(qPrintable(exportFormatName(format))) << format;
}

// Cancelled halfway (at the first progress report after the start), an export leaves neither a file nor
// anything of its writing behind.
void TestPointExport::cancelLeavesNothing() {
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    PointTable points;
    for (int i = 0; i < 70000; ++i) // more than one chunk of every writer
        points.appendRow(QString::number(i + 1), u"P", u"601000", u"5340000", u"100", u"");
    WorkProgress progress;
    int checkpoints = 0;
    // The hook runs at each checkpoint; cancelling at the second one stops the export after it has
    // begun writing.
    progress.setCheckpointHook([&] {
        if (++checkpoints == 2)
            progress.cancel();
    });
    const IoStatus status = exportPoints(points, dir.filePath("big." + exportFormatExtension(format)),
                                         request(format, "EPSG:32633"), &progress);
    QVERIFY(status.cancelled);
    // Exactly two: after the cancel the export must return without reaching another checkpoint.
    QCOMPARE(checkpoints, 2);
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TestPointExport::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<ExportFormat>("format");
    for (ExportFormat format : allFormats())
        QTest::newRow(qPrintable(exportFormatName(format))) << format;
}

// A disk that fills up halfway fails the export with the system's reason, and the old files are kept as
// they were: GDAL's GeoJSON and KML writers would not see the failed writes themselves.
void TestPointExport::fullDiskKeepsTheOldFile() {
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    // Declared after dir, so the disk is unmounted before the temporary folder is removed; the
    // disk holds 256 KiB.
    SmallDisk disk(dir.path(), 256 * 1024);
    const QString path = dir.filePath("site." + exportFormatExtension(format));
    // Written before fill, so the fallback size limit cannot stop the old file itself.
    writeFile(path, "the old file");
    const QStringList before = filesIn(dir.path());
    PointTable points;
    // The test relies on 20000 points with distinct names and coordinates exceeding 256 KiB in
    // every format.
    for (int i = 0; i < 20000; ++i)
        points.appendRow(QString::number(i + 1), "P" + QString::number(i), QString::number(601000 + i),
                         QString::number(5340000 + i), u"100.5", u"TREE");
    disk.fill();
    const IoStatus status = exportPoints(points, path, request(format, "EPSG:32633"));
    QVERIFY(!status.ok);
    // SQLite says "full" for a file that may not grow as for a full disk.
    const QString reason =
        format == ExportFormat::GeoPackage ? QString::fromLocal8Bit(std::strerror(ENOSPC)) : disk.reason();
    QVERIFY2(status.message.contains(reason), qPrintable(status.message));
    QCOMPARE(fileContents(path), QByteArray("the old file"));
    // The listing from before the export must match, so no staging file or folder survives the
    // failure.
    QCOMPARE(filesIn(dir.path()), before);
}

void TestPointExport::linksOfOthersInSharedFolders_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("folderOfNobody");
    QTest::addColumn<bool>("linkOfNobody");
    QTest::addColumn<bool>("followed");
    // CSV is replaced as saving replaces a file, GeoPackage through the staging folder: both follow links.
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::GeoPackage}) {
        const QString name = exportFormatName(format);
        // Only this first kind of row is refused: a sticky folder everyone may write to, a link
        // owned by nobody, and a folder not owned by nobody. Owning the link ourselves, the folder
        // owner owning it, a folder without the sticky bit, or one others cannot write to each
        // lets the link be followed.
        QTest::newRow(qPrintable(name + ", sticky folder everyone writes to, nobody's link"))
            << format << 01777 << false << true << false;
        QTest::newRow(qPrintable(name + ", sticky folder everyone writes to, our link"))
            << format << 01777 << false << false << true;
        QTest::newRow(qPrintable(name + ", sticky folder and link of nobody"))
            << format << 01777 << true << true << true;
        QTest::newRow(qPrintable(name + ", folder everyone writes to, not sticky, nobody's link"))
            << format << 0777 << false << true << true;
        QTest::newRow(qPrintable(name + ", sticky folder only we write to, nobody's link"))
            << format << 01755 << false << true << true;
    }
}

// A link that another user planted in a folder like /tmp must not lead our export into a file of their
// choosing (the kernel's rule for such links, which we apply since we follow links ourselves); anywhere
// else, and for our own links, the file a link names is replaced and the link stays.
void TestPointExport::linksOfOthersInSharedFolders() {
    QFETCH(ExportFormat, format);
    QFETCH(int, folderMode);
    QFETCH(bool, folderOfNobody);
    QFETCH(bool, linkOfNobody);
    QFETCH(bool, followed);
    // Giving the folder or link to another uid needs root, so other users skip the test.
    if (::geteuid() != 0)
        QSKIP("giving a link to another user needs root");
    constexpr uid_t nobody = 65534;
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    QVERIFY(QDir(dir.path()).mkdir("shared"));
    // The mode is set with chmod after mkdir because the mode a new folder gets is reduced by the
    // umask.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
    if (folderOfNobody)
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), nobody, nobody), 0);
    const QString extension = exportFormatExtension(format);
    const QString victim = dir.filePath("private." + extension);
    writeFile(victim, "private");
    QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    const QString link = shared + "/out." + extension;
    QVERIFY(QFile::link(victim, link));
    // lchown changes the owner of the link itself, not of the file it names.
    if (linkOfNobody)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), nobody, nobody), 0);

    const IoStatus status = exportPoints(sitePoints(), link, request(format));
    // In both outcomes the link stays a link, and the shared folder holds nothing else.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(filesIn(shared), QStringList{"out." + extension});
    if (followed) {
        QVERIFY2(status.ok, qPrintable(status.message));
        QVERIFY(fileContents(victim) != "private");
        // The replaced target keeps the 0600 it had before.
        QCOMPARE(permissionsOf(victim), 0600u);
    } else {
        QVERIFY(!status.ok);
        QVERIFY2(status.message.contains(u"link of another user"), qPrintable(status.message));
        // A refused export leaves the target untouched.
        QCOMPARE(fileContents(victim), QByteArray("private"));
    }
}

// A private shapefile stays private when it is written again: each companion keeps its own permissions, and
// a companion the old one did not have takes those of the main file.
void TestPointExport::companionsKeepTheirPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.shp");
    // This export has no system and writes no .prj; the second one, with a system, creates it.
    QVERIFY(exportPoints(sitePoints(), path, request(ExportFormat::Shapefile)).ok);
    const auto modeOf = [&](const QString& name) { return permissionsOf(dir.filePath(name)); };
    const QStringList companions{"site.dbf", "site.shx", "site.cpg"};
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // Every companion is made private, and then .dbf is given 0640, so the checks show each
    // companion keeps its own mode rather than one shared mode.
    for (const QString& name : companions)
        ::chmod(QFile::encodeName(dir.filePath(name)).constData(), 0600);
    ::chmod(QFile::encodeName(dir.filePath("site.dbf")).constData(), 0640);
    // No .prj exists before the second export, so its mode can only come from the main file.
    QVERIFY(!QFile::exists(dir.filePath("site.prj")));

    QVERIFY(exportPoints(sitePoints(), path, request(ExportFormat::Shapefile, "EPSG:32633")).ok);
    QCOMPARE(modeOf("site.shp"), 0600u);
    QCOMPARE(modeOf("site.shx"), 0600u);
    QCOMPARE(modeOf("site.cpg"), 0600u);
    QCOMPARE(modeOf("site.dbf"), 0640u);
    QCOMPARE(modeOf("site.prj"), 0600u); // new, as private as the main file
}

// What killed exports left behind (kill -9, a power cut) is removed by the next export into the folder once
// it is a day old and ours by name and owner; anything else stays.
void TestPointExport::staleDebrisIsRemoved() {
    QTemporaryDir dir;
    const auto age = [&](const QString& name, int hours) {
        // Sets both the access and modification times to the given number of hours ago;
        // AT_SYMLINK_NOFOLLOW changes the entry itself.
        const timespec when[2]{{::time(nullptr) - hours * 3600, 0}, {::time(nullptr) - hours * 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), when,
                             AT_SYMLINK_NOFOLLOW),
                 0);
    };
    // Two staging folders have the six-character suffix the export uses; the one with seven
    // characters does not match its names.
    for (const char* folder : {".vorlix-export-Ab12Cd", ".vorlix-export-Fresh1", ".vorlix-export-extra12"}) {
        QVERIFY(QDir(dir.path()).mkdir(folder));
        writeFile(dir.filePath(QString(folder) + "/site.gpkg"), "half a file");
    }
    // 25 hours is past a day, so that folder is removed; 23 hours is not yet a day, so that one
    // stays.
    age(".vorlix-export-Ab12Cd", 25);
    age(".vorlix-export-Fresh1", 23);
    age(".vorlix-export-extra12", 48); // not a name of ours
    // Of these files only site.csv's day-old leftover goes. other.csv's belongs to another export
    // name, .backup has no suffix of the export's, Fresh1 is an hour old, and N0body belongs to
    // another user when the test runs as root.
    const QStringList stale{"site.csv.vorlix-Qw12Er", "other.csv.vorlix-Qw12Er", "site.csv.backup",
                            "site.csv.vorlix-Fresh1", "site.csv.vorlix-N0body"};
    for (const QString& name : stale) {
        writeFile(dir.filePath(name), "half a file");
        age(name, name.endsWith("Fresh1") ? 1 : 30);
    }
    // Without root the file cannot be given away, so it stays ours and is removed like the other
    // day-old leftover.
    const bool root = ::geteuid() == 0;
    if (root) // another user's: not ours to remove
        QCOMPARE(::chown(QFile::encodeName(dir.filePath("site.csv.vorlix-N0body")).constData(), 65534, 65534),
                 0);

    // Between them, the two exports must remove the day-old staging folder and site.csv's day-old
    // leftover, and leave everything else.
    QVERIFY(exportPoints(sitePoints(), dir.filePath("site.gpkg"), request(ExportFormat::GeoPackage)).ok);
    QVERIFY(exportPoints(sitePoints(), dir.filePath("site.csv"), request(ExportFormat::Csv)).ok);
    QStringList expected{".vorlix-export-Fresh1",
                         ".vorlix-export-extra12",
                         "other.csv.vorlix-Qw12Er",
                         "site.csv",
                         "site.csv.backup",
                         "site.csv.vorlix-Fresh1",
                         "site.gpkg"};
    if (root)
        expected << "site.csv.vorlix-N0body";
    // Sorted ignoring case to match the listing, which puts -extra12 before -Fresh1.
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(filesIn(dir.path()), expected);
}

void TestPointExport::csvText() {
    QTemporaryDir dir;
    const QString path = dir.filePath("points.csv");
    const PointTable points = table({
        row("1", "P1", "1234.500", "2345.678", "12.345", "TREE"),
        row("2", "a,b", "500000", "-0.001", QString(), "say \"hi\""),
        row("3", "none", "", "", "1"),
        row("4", QString::fromUtf8("北"), "1e3", " 7 ", "0"),
    });
    const IoStatus status = exportPoints(points, path, request(ExportFormat::Csv));
    QVERIFY(status.ok);
    // Only row 3 has no coordinates.
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 1}}));
    // Numbers are written as parsed: 1234.500 becomes 1234.5, 1e3 becomes 1000 and " 7 " becomes
    // 7. A cell with a comma or quote is quoted with its quotes doubled, an empty elevation or
    // code leaves an empty field, and every line ends in CR LF.
    QCOMPARE(fileContents(path), QString::fromUtf8("name,code,easting,northing,elevation\r\n"
                                                   "P1,TREE,1234.5,2345.678,12.345\r\n"
                                                   "\"a,b\",\"say \"\"hi\"\"\",500000,-0.001,\r\n"
                                                   "北,,1000,7,0\r\n")
                                     .toUtf8());
}

void TestPointExport::csvFormulas_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("guarded"); // as the cell is written with the guard
    // A cell that starts with =, +, @, a tab or a carriage return, or with a - not followed by a
    // number, gets an apostrophe; the result is then quoted if it holds a comma, a quote or a
    // carriage return.
    QTest::newRow("a formula") << "=cmd|' /C calc'!A0" << QByteArray("'=cmd|' /C calc'!A0");
    QTest::newRow("plus") << "+HYPERLINK(\"http://x\")" << QByteArray("\"'+HYPERLINK(\"\"http://x\"\")\"");
    QTest::newRow("at") << "@SUM(1+1)" << QByteArray("'@SUM(1+1)");
    QTest::newRow("tab") << "\t=1" << QByteArray("'\t=1");
    QTest::newRow("carriage return, quoted") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("minus, a formula") << "-2+3+cmd" << QByteArray("'-2+3+cmd");
    QTest::newRow("minus alone") << "-" << QByteArray("'-");
    QTest::newRow("a negative number") << "-12.5" << QByteArray("-12.5");
    QTest::newRow("a negative number with an exponent") << "-1e3" << QByteArray("-1e3");
    // A leading apostrophe gets a second one, so a reader that strips one apostrophe gets the text
    // back as typed.
    QTest::newRow("an apostrophe, so that one is always taken off") << "'=1" << QByteArray("''=1");
    QTest::newRow("a formula with a comma, quoted") << "=A1,B1" << QByteArray("\"'=A1,B1\"");
    QTest::newRow("an equals sign later") << "P=1" << QByteArray("P=1");
    // Only the first character counts: a leading blank or a full-width equals sign is left as it
    // is.
    QTest::newRow("a blank first") << " =1" << QByteArray(" =1");
    QTest::newRow("not ASCII") << QString::fromUtf8("＝1")
                               << QByteArray("\xEF\xBC\x9D"
                                             "1");
}

// Names and codes that a spreadsheet would run get an apostrophe before them, unless asked not to.
void TestPointExport::csvFormulas() {
    QFETCH(QString, cell);
    QFETCH(QByteArray, guarded);
    QTemporaryDir dir;
    const QString path = dir.filePath("points.csv");
    // The same text goes into both name and code, so one line checks both.
    const PointTable points = table({row("1", cell, "1", "2", "3", cell)});
    QVERIFY(exportPoints(points, path, request(ExportFormat::Csv)).ok);
    const QByteArray heading = "name,code,easting,northing,elevation\r\n";
    QCOMPARE(fileContents(path), heading + guarded + ',' + guarded + ",1,2,3\r\n");

    // With rawText the guard is off, and the text is quoted only where CSV needs it.
    ExportRequest raw = request(ExportFormat::Csv);
    raw.rawText = true;
    QVERIFY(exportPoints(points, path, raw).ok);
    QByteArray plain = cell.toUtf8();
    // Mirrors the export's quoting: a comma, quote or carriage return quotes the cell and doubles
    // any quotes.
    if (plain.contains(',') || plain.contains('"') || plain.contains('\r'))
        plain = '"' + plain.replace("\"", "\"\"") + '"';
    QCOMPARE(fileContents(path), heading + plain + ',' + plain + ",1,2,3\r\n");
}

void TestPointExport::landXml() {
    QTemporaryDir dir;
    const QString path = dir.filePath("points.xml");
    const PointTable points = table({
        row("1", "P1", "601000.123", "5340000.456", "182.345", "TREE"),
        row("2", "P1", "601001", "5340001", QString(), "<&\">"),
        row("3", "P1_2", "601002", "5340002", "1"),
        row("4", QString(), "601003", "5340003", "2"),
        row("5", "skipped", "", "", "2"),
    });
    const IoStatus status = exportPoints(points, path, request(ExportFormat::LandXml, "EPSG:32633"));
    QVERIFY2(status.ok, qPrintable(status.message));
    // One row lacks coordinates, and two names are changed to make them unique.
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 1},
                                            FileNote{0, FileNote::NamesMadeUnique, 2}}));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QString landXml = QStringLiteral("http://www.landxml.org/schema/LandXML-1.2");
    // The root element must be LandXML in the 1.2 namespace, with a date and a time attribute.
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), u"LandXML");
    QCOMPARE(xml.namespaceUri(), landXml);
    QCOMPARE(xml.attributes().value("version"), u"1.2");
    QVERIFY(!xml.attributes().value("date").isEmpty());
    QVERIFY(!xml.attributes().value("time").isEmpty());
    QStringList names;
    QStringList codes;
    QStringList texts;
    QString linearUnit;
    QString epsg;
    QString application;
    while (!xml.atEnd()) {
        // readNext returns the token type; NoToken and every token other than a start element are
        // skipped.
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        // Every element, not only the root, must be in the LandXML namespace.
        QCOMPARE(xml.namespaceUri(), landXml);
        if (xml.name() == u"Metric")
            linearUnit = xml.attributes().value("linearUnit").toString();
        else if (xml.name() == u"CoordinateSystem")
            epsg = xml.attributes().value("epsgCode").toString();
        else if (xml.name() == u"Application")
            application = xml.attributes().value("name").toString();
        else if (xml.name() == u"CgPoint") {
            // A point without a name attribute is recorded as "-", so the unnamed fourth row shows
            // as "-".
            names << (xml.attributes().hasAttribute("name") ? xml.attributes().value("name").toString()
                                                            : QStringLiteral("-"));
            codes << xml.attributes().value("code").toString();
            // readElementText reads up to the end element, so each point's whole text is
            // collected.
            texts << xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(linearUnit, u"meter");
    QCOMPARE(epsg, u"32633");
    QCOMPARE(application, u"Vorlix");
    // The second "P1" and then the point really named "P1_2" get the next free names.
    QCOMPARE(names, QStringList({"P1", "P1_2", "P1_2_2", "-"}));
    QCOMPARE(codes, QStringList({"TREE", "<&\">", "", ""}));
    // Each point's text is northing, easting and, when there is one, elevation, separated by
    // blanks; the second point has no elevation.
    QCOMPARE(texts, QStringList({"5340000.456 601000.123 182.345", "5340001 601001", "5340002 601002 1",
                                 "5340003 601003 2"}));
}

// Runs the tests with a core application and no GUI; the moc include supplies the meta-object
// QTest needs to find the slots.
QTEST_GUILESS_MAIN(TestPointExport)
#include "tst_pointexport.moc"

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

#include <memory>

using namespace testsupport;
using namespace testfiles;

namespace {

// What a GIS program reads back from one point of an export.
struct ReadPoint {
    QString name;
    QString code;
    double x = 0;
    double y = 0;
    double z = 0;
    std::optional<double> elevation;
};

struct ReadLayer {
    bool opened = false;
    QString epsg; // the layer's system by its EPSG code, "" when it has none (or GeoPackage's "undefined")
    QList<ReadPoint> points;
    OGRwkbGeometryType geometryType = wkbUnknown;
};

// Opens the file with GDAL as any GIS program would and reads its one layer.
ReadLayer readWithGdal(const QString& path) {
    GDALAllRegister();
    ReadLayer result;
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset || dataset->GetLayerCount() != 1)
        return result;
    result.opened = true;
    OGRLayer* layer = dataset->GetLayer(0);
    result.geometryType = layer->GetGeomType();
    if (const OGRSpatialReference* system = layer->GetSpatialRef(); system && !system->IsLocal()) {
        OGRSpatialReference copy(*system);
        copy.AutoIdentifyEPSG();
        const char* code = copy.GetAuthorityCode(nullptr);
        result.epsg = code ? QString::fromLatin1(code) : QStringLiteral("?");
    }
    const int nameField = layer->GetLayerDefn()->GetFieldIndex("name");
    const int codeField = layer->GetLayerDefn()->GetFieldIndex("code");
    const int elevationField = layer->GetLayerDefn()->GetFieldIndex("elevation");
    for (const auto& feature : *layer) {
        ReadPoint point;
        point.name = QString::fromUtf8(feature->GetFieldAsString(nameField));
        point.code = QString::fromUtf8(feature->GetFieldAsString(codeField));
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

qint64 pointsWithin(OGRLayer& layer, double minX, double minY, double maxX, double maxY) {
    layer.SetSpatialFilterRect(minX, minY, maxX, maxY);
    const qint64 count = layer.GetFeatureCount(TRUE);
    layer.SetSpatialFilter(nullptr);
    return count;
}

// The spatial index of a GeoPackage (packed by the export, not by SQLite) is sound by SQLite's own check,
// finds the points, and takes a point added later (its trigger is in place).
void checkSpatialIndex(const QString& path, const char* table) {
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    QVERIFY(dataset);
    const QByteArray rtree = QByteArray("rtree_") + table + "_geom";
    const QByteArray check = "SELECT rtreecheck('" + rtree + "')";
    QCOMPARE(firstValue(*dataset, check.constData()), u"ok");
    OGRLayer* layer = dataset->GetLayerByName(table);
    QVERIFY(layer);
    QCOMPARE(firstValue(*dataset, ("SELECT count(*) FROM " + rtree).constData()),
             QString::number(layer->GetFeatureCount()));
    QCOMPARE(pointsWithin(*layer, 601000, 5340000, 601001, 5340001), 1);
    QCOMPARE(pointsWithin(*layer, 599999, 5338999, 601011, 5340021), 3);
    OGRFeature added(layer->GetLayerDefn());
    added.SetGeometryDirectly(new OGRPoint(601000.5, 5340000.5, 1));
    QCOMPARE(layer->CreateFeature(&added), OGRERR_NONE);
    QCOMPARE(pointsWithin(*layer, 601000, 5340000, 601001, 5340001), 2);
    QCOMPARE(firstValue(*dataset, check.constData()), u"ok");
}

// Three points on a site in UTM zone 33N, and two rows that are not points: they have no easting and no
// northing.
PointTable sitePoints() {
    return table({
        row("1", "P1", "601000.123", "5340000.456", "182.345", "TREE"),
        row("2", "x", "", "", "1"),
        row(QString(), QString::fromUtf8("Straße 7 «北»"), "601010.5", "5340020.25", QString(), "KERB"),
        row("4", "y", " ", QString(), "1"),
        row("5", "P1", "600000", "5339000", "-3.5"),
    });
}

ExportRequest request(ExportFormat format, const QString& system = QString()) {
    return ExportRequest{format, system};
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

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
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void csvText();
    void landXml();
};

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
        QCOMPARE(exportFormatFromName(QString(f.name)), f.format);
        QCOMPARE(exportFormatFromName(QString(f.name).toUpper()), f.format);
    }
    QCOMPARE(exportFormatFromName(u"dxf"), std::nullopt);
    QCOMPARE(exportFormatFromName(u""), std::nullopt);
}

void TestPointExport::coordinateSystems_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("checked"); // "!" when refused
    QTest::newRow("empty is local") << ""
                                    << "";
    QTest::newRow("local") << "local"
                           << "";
    QTest::newRow("Local, blanks") << " Local "
                                   << "";
    QTest::newRow("EPSG code") << "EPSG:32633"
                               << "EPSG:32633";
    QTest::newRow("lower case, blanks") << " epsg:4326 "
                                        << "EPSG:4326";
    QTest::newRow("bare number") << "31256"
                                 << "EPSG:31256";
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
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 2}}));

    const ReadLayer layer = readWithGdal(path);
    QVERIFY(layer.opened);
    QCOMPARE(layer.epsg, epsg);
    QCOMPARE(wkbFlatten(layer.geometryType), wkbPoint);
    QVERIFY(wkbHasZ(layer.geometryType));
    QCOMPARE(layer.points.size(), 3);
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
    if (format == ExportFormat::Shapefile) {
        expected << "site.cpg"
                 << "site.dbf"
                 << "site.shx";
        if (!epsg.isEmpty())
            expected << "site.prj";
    }
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
}

// 3600 points make a tree of three levels (51 cells a node): every point is found where it lies.
void TestPointExport::spatialIndexOfManyPoints() {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.gpkg");
    PointTable grid;
    for (int i = 0; i < 60; ++i) {
        for (int j = 0; j < 60; ++j)
            grid.appendRow(QString(), QString::number(i * 60 + j), QString::number(601000 + i),
                           QString::number(5340000 + j), u"1", u"");
    }
    QVERIFY(exportPoints(grid, path, request(ExportFormat::GeoPackage, "EPSG:32633")).ok);
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR));
    QVERIFY(dataset);
    QCOMPARE(firstValue(*dataset, "SELECT rtreecheck('rtree_grid_geom')"), u"ok");
    QCOMPARE(firstValue(*dataset, "SELECT rtreedepth(data) FROM rtree_grid_geom_node WHERE nodeno = 1"),
             u"2");
    OGRLayer* layer = dataset->GetLayer(0);
    QCOMPARE(pointsWithin(*layer, 601010.5, 5340005.5, 601020.5, 5340009.5), 40);
    QCOMPARE(pointsWithin(*layer, 601059, 5340059, 601060, 5340060), 1);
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
    const IoStatus status = exportPoints(sitePoints(), path, request(format, "local"));
    QVERIFY(!status.ok);
    QVERIFY2(status.message.contains(u"coordinate system"), qPrintable(status.message));
    QVERIFY2(status.message.contains(u"WGS 84"), qPrintable(status.message));
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TestPointExport::refusalInChinese() {
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/i18n/vorlix_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    QTemporaryDir dir;
    const IoStatus status = exportPoints(sitePoints(), dir.filePath("p.kml"), request(ExportFormat::Kml));
    QString why;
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
    if (!notANumber.isEmpty()) {
        QCOMPARE(status.refused.count(), 1);
        QCOMPARE(status.refused.listed()[0],
                 (RefusedCell{2, PointRow::EastingColumn, notANumber, QString::fromUtf8("Straße 7 «北»"),
                              RefusedCell::NotANumber}));
    }
    QCOMPARE(fileContents(path), QByteArray("the old file"));
    QCOMPARE(filesIn(dir.path()), QStringList{"old." + exportFormatExtension(format)});
}

// A shapefile is several files: a new one without a system must not keep the old one's .prj, which would
// claim a system for it.
void TestPointExport::localShapefileDropsTheOldSystem() {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.shp");
    QVERIFY(exportPoints(sitePoints(), path, request(ExportFormat::Shapefile, "EPSG:32633")).ok);
    writeFile(dir.filePath("site.qix"), "an old spatial index");
    QVERIFY(QFile::exists(dir.filePath("site.prj")));
    QVERIFY(exportPoints(table({row("1", "Q", "1", "2", "3")}), path, request(ExportFormat::Shapefile)).ok);
    QCOMPARE(filesIn(dir.path()), QStringList({"site.cpg", "site.dbf", "site.shp", "site.shx"}));
    const ReadLayer layer = readWithGdal(path);
    QCOMPARE(layer.epsg, QString());
    QCOMPARE(layer.points.size(), 1);
    QCOMPARE(layer.points[0].name, u"Q");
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
    progress.setCheckpointHook([&] {
        if (++checkpoints == 2)
            progress.cancel();
    });
    const IoStatus status = exportPoints(points, dir.filePath("big." + exportFormatExtension(format)),
                                         request(format, "EPSG:32633"), &progress);
    QVERIFY(status.cancelled);
    QCOMPARE(checkpoints, 2);
    QCOMPARE(filesIn(dir.path()), QStringList());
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
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 1}}));
    QCOMPARE(fileContents(path), QString::fromUtf8("name,code,easting,northing,elevation\r\n"
                                                   "P1,TREE,1234.5,2345.678,12.345\r\n"
                                                   "\"a,b\",\"say \"\"hi\"\"\",500000,-0.001,\r\n"
                                                   "北,,1000,7,0\r\n")
                                     .toUtf8());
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
    QCOMPARE(status.notes, QList<FileNote>({FileNote{0, FileNote::RowsWithoutCoordinates, 1},
                                            FileNote{0, FileNote::NamesMadeUnique, 2}}));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QString landXml = QStringLiteral("http://www.landxml.org/schema/LandXML-1.2");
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
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        QCOMPARE(xml.namespaceUri(), landXml);
        if (xml.name() == u"Metric")
            linearUnit = xml.attributes().value("linearUnit").toString();
        else if (xml.name() == u"CoordinateSystem")
            epsg = xml.attributes().value("epsgCode").toString();
        else if (xml.name() == u"Application")
            application = xml.attributes().value("name").toString();
        else if (xml.name() == u"CgPoint") {
            names << (xml.attributes().hasAttribute("name") ? xml.attributes().value("name").toString()
                                                            : QStringLiteral("-"));
            codes << xml.attributes().value("code").toString();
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
    QCOMPARE(texts, QStringList({"5340000.456 601000.123 182.345", "5340001 601001", "5340002 601002 1",
                                 "5340003 601003 2"}));
}

QTEST_GUILESS_MAIN(TestPointExport)
#include "tst_pointexport.moc"

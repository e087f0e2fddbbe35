/*
 * Builds one table of generated points and exports it to each format in turn, timing every round
 * by wall clock and by CPU, then prints the medians with the size of the file. A last block writes
 * the same table through GDAL's CSV driver for comparison. The timed helper turns a failed round
 * into negative seconds, and any negative wall time ends the whole run with false, so the formats
 * after it are not measured. Every round of a format writes over the same path, so the size
 * printed is that of the last round's file.
 */
#include "ExportBench.h"

#include "PeakMemory.h"
#include "PointExport.h"
#include "SamplePoints.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both stay at -1 when the timed work fails, which is how callers tell a failure from a
// measurement.
struct Seconds {
    double wall = -1;
    double cpu = -1;
};

// Takes its own copy so sorting leaves the caller's order alone; needs at least one value. For {3,
// 1, 4, 2} the sorted middle pair 2 and 3 gives 2.5; for an odd count the single middle value is
// taken.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The sample points moved onto a UTM 33N site, with codes, so that every format (GeoJSON and KML need a
// coordinate system) and every field has work to do.
PointTable makeExportPoints(int count) {
    // Codes cycle by row modulo six: row 7 gets "FENCE", and every sixth row gets the empty code.
    static const char* const codes[] = {"TREE", "FENCE", "KERB", "MH", "BLDG", ""};
    const PointTable sample = makeSamplePoints(count);
    PointTable table;
    table.reserve(count);
    for (qsizetype row = 0; row < sample.size(); ++row) {
        const PointRow point = sample.row(row);
        // Only easting and northing are shifted: a sample easting of -12.345 becomes 449987.655,
        // written again with three decimals. Number, name and elevation pass through as they are.
        table.appendRow(point.number, point.name,
                        QString::number(point.easting.toDouble() + 450000.0, 'f', 3),
                        QString::number(point.northing.toDouble() + 5000000.0, 'f', 3), point.elevation,
                        QLatin1StringView(codes[row % std::size(codes)]));
    }
    return table;
}

// The CSV through GDAL's CSV driver, one feature reused as in our GDAL writer: the figure to compare with.
bool writeCsvThroughGdal(const PointTable& table, const QString& path) {
    // The previous round's file is removed first, so every round creates a new dataset rather than
    // meeting an existing one.
    GDALAllRegister();
    QFile::remove(path);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("CSV");
    // A vector dataset: zero size, zero bands, GDT_Unknown. No CSV driver or a failed Create both
    // give false.
    GDALDataset* dataset =
        driver ? driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr) : nullptr;
    if (!dataset)
        return false;
    // wkbNone: attribute rows only, with no geometry column.
    OGRLayer* layer = dataset->CreateLayer("points", nullptr, wkbNone, nullptr);
    OGRFieldDefn name("name", OFTString);
    OGRFieldDefn code("code", OFTString);
    OGRFieldDefn easting("easting", OFTReal);
    OGRFieldDefn northing("northing", OFTReal);
    OGRFieldDefn elevation("elevation", OFTReal);
    // The order of creation fixes the field indices 0 to 4 that SetField uses below.
    for (OGRFieldDefn* field : {&name, &code, &easting, &northing, &elevation})
        layer->CreateField(field);
    OGRFeature feature(layer->GetLayerDefn());
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointRow point = table.row(row);
        feature.SetField(0, point.name.toUtf8().constData());
        feature.SetField(1, point.code.toUtf8().constData());
        feature.SetField(2, point.easting.toDouble());
        feature.SetField(3, point.northing.toDouble());
        feature.SetField(4, point.elevation.toDouble());
        // Clears the id that the previous CreateFeature set on the reused feature, so every row is
        // written as a new feature.
        feature.SetFID(OGRNullFID);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) {
            GDALClose(dataset);
            return false;
        }
    }
    // Closing the dataset is what finishes the file, so it stays inside the timed work.
    GDALClose(dataset);
    return true;
}

// CPU time is sampled before the wall clock starts; a work that returns false yields the default
// Seconds of -1.
template <typename Work> Seconds timed(Work work) {
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return {};
    return {double(timer.nsecsElapsed()) / 1e9, cpuSeconds() - cpu};
}

// File size in 10^6 bytes, taken from whatever file is at path after the last round.
void printFigures(const char* label, const std::vector<double>& wall, const std::vector<double>& cpu,
                  const QString& path, const char* goal) {
    std::printf("%-22s %7.2f s wall %7.2f s CPU %8.1f MB   %s\n", label, median(wall), median(cpu),
                double(QFileInfo(path).size()) / 1e6, goal);
}

} // namespace

bool runExportBench(const QString& dir, int points, int runs) {
    QDir().mkpath(dir);
    const PointTable table = makeExportPoints(points);
    struct Job {
        ExportFormat format;
        const char* label;
        const char* goal;
    };
    // Only GeoPackage and CSV carry a goal to compare against.
    const Job jobs[] = {
        {ExportFormat::GeoPackage, "GeoPackage", "(goal: 5 s)"},
        {ExportFormat::Csv, "CSV", "(goal: 1 s)"},
        {ExportFormat::Shapefile, "Shapefile", ""},
        {ExportFormat::GeoJson, "GeoJSON (to WGS 84)", ""},
        {ExportFormat::Kml, "KML (to WGS 84)", ""},
        {ExportFormat::LandXml, "LandXML", ""},
    };
    std::printf("%d points, %d runs each, median; wall time includes the sync to disk\n", points, runs);
    for (const Job& job : jobs) {
        // The extension comes from the format, so each format has one file in dir.
        const QString path = dir + QStringLiteral("/points.") + exportFormatExtension(job.format);
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            const Seconds seconds = timed([&] {
                // EPSG:32633 is the UTM 33N system the points were moved into.
                const IoStatus status =
                    exportPoints(table, path, ExportRequest{job.format, QStringLiteral("EPSG:32633")});
                // The message is printed here because timed sees only the boolean.
                if (!status)
                    std::fprintf(stderr, "%s: %s\n", job.label, qPrintable(status.message));
                return status.ok;
            });
            // A failed export stops the whole benchmark, including the GDAL comparison.
            if (seconds.wall < 0)
                return false;
            wall.push_back(seconds.wall);
            cpu.push_back(seconds.cpu);
        }
        printFigures(job.label, wall, cpu, path, job.goal);
    }
    // A file of its own, so it does not overwrite points.csv from the CSV job.
    const QString gdalCsv = dir + QStringLiteral("/points-gdal.csv");
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        const Seconds seconds = timed([&] { return writeCsvThroughGdal(table, gdalCsv); });
        if (seconds.wall < 0)
            return false;
        wall.push_back(seconds.wall);
        cpu.push_back(seconds.cpu);
    }
    printFigures("CSV by GDAL's driver", wall, cpu, gdalCsv, "(no sync; for comparison)");
    return true;
}

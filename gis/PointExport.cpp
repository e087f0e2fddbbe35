#include "PointExport.h"

#include "CsvPointWriter.h"
#include "LandXmlWriter.h"
#include "OgrPointWriter.h"
#include "OutputFile.h"
#include "RowChecks.h"
#include "StagingFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

void noteCount(IoStatus& status, FileNote::Kind kind, qint64 count) {
    if (status.ok && count > 0)
        status.notes.append(FileNote{0, kind, count});
}

// An export without a single point is refused rather than written: the old file stays.
IoStatus unlessEmpty(IoStatus status, const PointTable& table, qint64 skipped) {
    if (status.ok && skipped == table.size())
        return IoStatus::failure(QCoreApplication::translate(
            "pointexport", "no row has numbers for easting and northing; nothing was exported"));
    return status;
}

IoStatus exportThroughGdal(const PointTable& table, const QString& outputPath, const ExportRequest& request,
                           WorkProgress* progress) {
    StagingFolder staging(outputPath);
    if (const std::optional<QString> problem = staging.problem())
        return IoStatus::failure(*problem);
    qint64 skipped = 0;
    IoStatus status = writePointsWithOgr(table, staging.stagedPath(), request.format,
                                         request.coordinateSystem, progress, skipped);
    // The last moment a Cancel counts: the staged files go with the staging folder.
    if (progress && progress->isCancelled())
        return IoStatus::cancellation();
    status = unlessEmpty(status, table, skipped);
    if (!status)
        return status;
    status = staging.moveIntoPlace();
    noteCount(status, FileNote::RowsWithoutCoordinates, skipped);
    return status;
}

} // namespace

IoStatus exportPoints(const PointTable& table, const QString& outputPath, const ExportRequest& request,
                      WorkProgress* progress) {
    QString why;
    const std::optional<QString> system = checkCoordinateSystem(request.coordinateSystem, &why);
    if (!system)
        return IoStatus::failure(why);
    if (exportNeedsCoordinateSystem(request.format) && system->isEmpty())
        return IoStatus::failure(missingCoordinateSystemText(request.format));
    // A shapefile is a set of files named after the .shp; without it GDAL would make a folder instead.
    if (request.format == ExportFormat::Shapefile &&
        QFileInfo(outputPath).suffix().compare(QLatin1StringView("shp"), Qt::CaseInsensitive) != 0)
        return IoStatus::failure(
            QCoreApplication::translate("pointexport", "the name of a shapefile ends in .shp"));

    // Coordinates go out as digits: a row whose cells are not wholly numbers stops the export before a file
    // is made, and the rows are named.
    if (RefusedRows refused = rowchecks::rowsWithoutNumbers(table); !refused.isEmpty())
        return IoStatus::refusal(std::move(refused));

    const ExportRequest checked{request.format, *system};
    switch (request.format) {
    case ExportFormat::Csv: {
        qint64 skipped = 0;
        IoStatus status = replaceFile(
            outputPath,
            [&](QIODevice& out) {
                const IoStatus written = writePointsAsCsv(table, out, progress, skipped,
                                                          request.rawText ? CsvText::Raw : CsvText::Guarded);
                return unlessEmpty(written, table, skipped);
            },
            progress);
        noteCount(status, FileNote::RowsWithoutCoordinates, skipped);
        return status;
    }
    case ExportFormat::LandXml: {
        LandXmlCounts counts;
        IoStatus status = replaceFile(
            outputPath,
            [&](QIODevice& out) {
                const IoStatus written = writePointsAsLandXml(table, out, *system, progress, counts);
                return unlessEmpty(written, table, counts.skipped);
            },
            progress);
        noteCount(status, FileNote::RowsWithoutCoordinates, counts.skipped);
        noteCount(status, FileNote::NamesMadeUnique, counts.renamed);
        return status;
    }
    default:
        return exportThroughGdal(table, outputPath, checked, progress);
    }
}

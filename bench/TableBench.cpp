/*
 * Two steps of one benchmark: writeSampleGsi16 writes sample points as a GSI-16 file, and
 * runTableBench reads such a file once, measuring wall time, CPU time and the resident memory
 * before and after, then prints the cost of each row. Running them in separate processes keeps the
 * writer's memory out of the peak that the reader prints.
 */
#include "TableBench.h"

#include "CoordinateFiles.h"
#include "PeakMemory.h"
#include "SamplePoints.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool writeSampleGsi16(const QString& path, qsizetype points) {
    const PointTable table = makeSamplePoints(points);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    // On success the file is flushed and closed when the QFile goes out of scope.
    if (!writeCoordinateFile(CoordinateFormat::Gsi16, file, table)) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
        return false;
    }
    return true;
}

bool runTableBench(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const qint64 bytes = file.size();
    // Sampled before the table exists, so the difference covers everything the read allocates.
    const long residentBefore = residentKiB();
    PointTable table;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const IoStatus status = readCoordinateFile(QFileInfo(path).suffix(), file, table);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    // A file that yields no rows counts as a failure, which also keeps the per-row division below
    // from dividing by zero.
    if (!status || table.isEmpty()) {
        std::fprintf(stderr, "%s: no point read\n", qPrintable(path));
        return false;
    }
    // Taken while the table is still alive, so its memory is included in the figure.
    const long residentAfter = residentKiB();
    const double rows = double(table.size());
    // Per-row cost from resident growth: 102400 KiB more for 1000000 rows gives 104.9 bytes a row,
    // printed beside the table's own usedBytes per row.
    std::printf(
        "read %lld points, %.1f MB in %.3f s (%.1f MB/s), CPU %.3f s; RSS %ld -> %ld KiB, peak %ld KiB; "
        "%.1f bytes per row (%.1f in the table's store)\n",
        qlonglong(table.size()), double(bytes) / 1e6, seconds, double(bytes) / 1e6 / seconds, cpu,
        residentBefore, residentAfter, peakResidentKiB(),
        double(residentAfter - residentBefore) * 1024.0 / rows, double(table.usedBytes()) / rows);
    return true;
}

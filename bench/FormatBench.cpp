#include "FormatBench.h"

#include "CoordinateFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct BenchFormat {
    CoordinateFormat format;
    const char* label;
    const char* fileName;
};

const BenchFormat benchFormats[] = {
    {CoordinateFormat::Gsi16, "GSI-16", "points16.gsi"}, {CoordinateFormat::Gsi8, "GSI-8", "points8.gsi"},
    {CoordinateFormat::Orv, "ORV", "points.orv"},        {CoordinateFormat::South, "SOUTH", "points.dat"},
    {CoordinateFormat::Topcon, "TOPCON", "points.pts"},  {CoordinateFormat::Idx, "IDX", "points.idx"},
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double megabytesPerSecond(qint64 bytes, double seconds) {
    return double(bytes) / 1e6 / seconds;
}

// Seconds for one write of the whole table, or a negative value when it fails.
double timeWrite(const QString& path, CoordinateFormat format, const PointTable& table) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    if (!writeCoordinateFile(format, file, table))
        return -1;
    file.close();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds for one read into a fresh table; the table is freed after the clock stops.
double timeRead(const QString& path, qsizetype& points) {
    PointTable table;
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    readCoordinateFile(QFileInfo(path).suffix(), file, table);
    file.close();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    points = table.size();
    return seconds;
}

void printHeading() {
    std::printf("%-8s %9s %11s %13s %11s %13s\n", "format", "file MB", "write MB/s", "write pts/s",
                "read MB/s", "read pts/s");
}

} // namespace

bool runFormatBench(const QString& dir, const PointTable& table, int runs) {
    QDir().mkpath(dir);
    printHeading();
    for (const BenchFormat& entry : benchFormats) {
        const QString path = QDir(dir).filePath(QLatin1String(entry.fileName));
        std::vector<double> writes;
        std::vector<double> reads;
        for (int run = 0; run < runs; ++run) {
            const double written = timeWrite(path, entry.format, table);
            if (written < 0) {
                std::fprintf(stderr, "%s: cannot write %s\n", entry.label, qPrintable(path));
                return false;
            }
            writes.push_back(written);
            qsizetype points = 0;
            const double read = timeRead(path, points);
            if (read < 0 || points != table.size()) {
                std::fprintf(stderr, "%s: read %lld of %lld points from %s\n", entry.label, qlonglong(points),
                             qlonglong(table.size()), qPrintable(path));
                return false;
            }
            reads.push_back(read);
        }
        const qint64 bytes = QFileInfo(path).size();
        const double write = median(writes);
        const double read = median(reads);
        std::printf("%-8s %9.1f %11.1f %13.0f %11.1f %13.0f\n", entry.label, double(bytes) / 1e6,
                    megabytesPerSecond(bytes, write), double(table.size()) / write,
                    megabytesPerSecond(bytes, read), double(table.size()) / read);
        std::fflush(stdout);
    }
    return true;
}

bool runReadBench(const QString& path, int runs) {
    std::vector<double> reads;
    qsizetype points = 0;
    for (int run = 0; run < runs; ++run) {
        const double read = timeRead(path, points);
        if (read < 0) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return false;
        }
        reads.push_back(read);
    }
    const qint64 bytes = QFileInfo(path).size();
    const double read = median(reads);
    std::printf("%s: %lld points, %.1f MB, read %.1f MB/s, %.0f points/s\n", qPrintable(path),
                qlonglong(points), double(bytes) / 1e6, megabytesPerSecond(bytes, read),
                double(points) / read);
    return true;
}

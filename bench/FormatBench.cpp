/*
 * For each entry of a fixed format list, every round writes the table to one file and reads it
 * straight back, timing both with a Stopwatch that takes wall and CPU time together. The medians
 * of the rounds make one printed row per format. runReadBench reuses timeRead on a single existing
 * file. A failed open or write, or a read that yields a different point count, stops the run with
 * false.
 */
#include "FormatBench.h"

#include "CoordinateFiles.h"
#include "PeakMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// timeRead passes only the suffix of fileName to the reader, so both GSI entries reach it as .gsi.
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

// Takes its own copy to sort; needs at least one value. Four values {1, 2, 3, 4} give 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double megabytesPerSecond(qint64 bytes, double seconds) {
    return double(bytes) / 1e6 / seconds;
}

// Seconds of the wall clock and of the processor (user and system) for one operation: a busy machine
// stretches the first, hardly the second.
struct Seconds {
    double wall = -1;
    double cpu = -1;
};

// CPU time is sampled in the initializer, before the wall timer starts; elapsed can be read any
// number of times.
class Stopwatch {
public:
    Stopwatch()
        : m_cpu(cpuSeconds()) {
        m_timer.start();
    }
    Seconds elapsed() const { return {double(m_timer.nsecsElapsed()) / 1e9, cpuSeconds() - m_cpu}; }

private:
    QElapsedTimer m_timer;
    double m_cpu;
};

// Seconds for one write of the whole table, or a negative value when it fails.
Seconds timeWrite(const QString& path, CoordinateFormat format, const PointTable& table) {
    // Started before the open, so opening and closing the file count toward the write.
    const Stopwatch stopwatch;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    if (!writeCoordinateFile(format, file, table))
        return {};
    // Closed inside the measurement, so the final flush is part of the write time.
    file.close();
    return stopwatch.elapsed();
}

// Seconds for one read into a fresh table; the table is freed after the clock stops.
Seconds timeRead(const QString& path, qsizetype& points) {
    PointTable table;
    const Stopwatch stopwatch;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The reader's status is ignored here; the caller checks the point count instead.
    readCoordinateFile(QFileInfo(path).suffix(), file, table);
    file.close();
    const Seconds seconds = stopwatch.elapsed();
    // points is set only on this path; after a failed open it keeps the caller's value.
    points = table.size();
    return seconds;
}

void printHeading() {
    std::printf("%-8s %8s %11s %9s %12s %10s %9s %12s\n", "format", "file MB", "write MB/s", "(by CPU)",
                "write pts/s", "read MB/s", "(by CPU)", "read pts/s");
}

} // namespace

bool runFormatBench(const QString& dir, const PointTable& table, int runs) {
    QDir().mkpath(dir);
    printHeading();
    for (const BenchFormat& entry : benchFormats) {
        // The same path on every round, so each write replaces the previous one and the file stays
        // for later runs.
        const QString path = QDir(dir).filePath(QLatin1String(entry.fileName));
        std::vector<double> writes, writeCpu;
        std::vector<double> reads, readCpu;
        for (int run = 0; run < runs; ++run) {
            const Seconds written = timeWrite(path, entry.format, table);
            if (written.wall < 0) {
                std::fprintf(stderr, "%s: cannot write %s\n", entry.label, qPrintable(path));
                return false;
            }
            writes.push_back(written.wall);
            writeCpu.push_back(written.cpu);
            qsizetype points = 0;
            const Seconds read = timeRead(path, points);
            // A count mismatch counts as a failure just like a failed open.
            if (read.wall < 0 || points != table.size()) {
                std::fprintf(stderr, "%s: read %lld of %lld points from %s\n", entry.label, qlonglong(points),
                             qlonglong(table.size()), qPrintable(path));
                return false;
            }
            reads.push_back(read.wall);
            readCpu.push_back(read.cpu);
        }
        const qint64 bytes = QFileInfo(path).size();
        const double write = median(writes);
        const double read = median(reads);
        // Throughput uses the file's size and the medians: a 50 MB file with a median write of 0.5
        // s prints 100.0 MB/s.
        std::printf("%-8s %8.1f %11.1f %9.1f %12.0f %10.1f %9.1f %12.0f\n", entry.label, double(bytes) / 1e6,
                    megabytesPerSecond(bytes, write), megabytesPerSecond(bytes, median(writeCpu)),
                    double(table.size()) / write, megabytesPerSecond(bytes, read),
                    megabytesPerSecond(bytes, median(readCpu)), double(table.size()) / read);
        // Flushed per row so each format appears as soon as it is done, even when stdout is a
        // pipe.
        std::fflush(stdout);
    }
    return true;
}

bool runReadBench(const QString& path, int runs) {
    std::vector<double> reads;
    // After the loop this holds the last round's count, which is the one printed.
    qsizetype points = 0;
    for (int run = 0; run < runs; ++run) {
        const Seconds read = timeRead(path, points);
        // Only a failed open fails here; any point count is accepted.
        if (read.wall < 0) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return false;
        }
        reads.push_back(read.wall);
    }
    const qint64 bytes = QFileInfo(path).size();
    const double read = median(reads);
    std::printf("%s: %lld points, %.1f MB, read %.1f MB/s, %.0f points/s\n", qPrintable(path),
                qlonglong(points), double(bytes) / 1e6, megabytesPerSecond(bytes, read),
                double(points) / read);
    return true;
}

// vorlix-bench: measures the coordinate readers and writers and the GSI-to-DXF converter on large files.
// Run by hand (bench/run.sh runs the whole set); not part of the test suite.

#include "DxfBench.h"
#include "ExportBench.h"
#include "FieldGsiSample.h"
#include "FormatBench.h"
#include "SamplePoints.h"
#include "TableBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// The text goes to stderr with exit status 2 whenever no mode below matches both its name and its
// argument count, so a mistyped mode and a missing path look alike.
const char usage[] = R"(usage: vorlix-bench MODE ARGUMENTS

  formats DIR [POINTS [RUNS]]   write and read every coordinate format with POINTS generated points
                                (default 1000000) in DIR, RUNS rounds (default 3), median figures
  read FILE [RUNS]              read one coordinate file (format by extension) RUNS times
  gsi16 FILE [POINTS]           write a GSI-16 file of POINTS generated points (default 1000000)
  field16 FILE [LINES]          write a field GSI-16 file: a station, then LINES measurement lines of 8 words
  table FILE                    read one coordinate file into a point table once; time and memory
  dxf GSI DXF                   convert GSI to DXF once; time, MB/s and peak memory
  baseline                      peak memory of this process without any conversion
  export DIR [POINTS [RUNS]]    export POINTS generated points (default 1000000) to every export format in
                                DIR, RUNS rounds (default 3), median figures
)";

// An absent, non-numeric, zero or negative argument gives the fallback. For example, "formats DIR"
// has no arguments.value(2), the empty string fails toInt, and the run uses 1000000 points.
int toInt(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program path, so index 0 is the mode and index 1 its first file or folder.
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);

    // Modes are tried in this order. Each one checks its own argument count (table and dxf want an
    // exact count), and a mismatch falls through to the usage text. Status 1 is kept for a run
    // that failed.
    if (mode == u"formats" && arguments.size() >= 2) {
        const int points = toInt(arguments.value(2), 1'000'000);
        const int runs = toInt(arguments.value(3), 3);
        QElapsedTimer timer;
        timer.start();
        // The points are generated and timed before the format runs start, so generating them
        // never counts in the median figures.
        const PointTable table = makeSamplePoints(points);
        std::printf("%d points generated in %.1f s; %d runs each, median\n", points,
                    double(timer.elapsed()) / 1000.0, runs);
        return runFormatBench(arguments[1], table, runs) ? 0 : 1;
    }
    if (mode == u"read" && arguments.size() >= 2)
        return runReadBench(arguments[1], toInt(arguments.value(2), 1)) ? 0 : 1;
    if (mode == u"gsi16" && arguments.size() >= 2)
        return writeSampleGsi16(arguments[1], toInt(arguments.value(2), 1'000'000)) ? 0 : 1;
    if (mode == u"field16" && arguments.size() >= 2)
        return writeFieldGsi16(arguments[1], toInt(arguments.value(2), 1'000'000)) ? 0 : 1;
    if (mode == u"table" && arguments.size() == 2)
        return runTableBench(arguments[1]) ? 0 : 1;
    if (mode == u"dxf" && arguments.size() == 3)
        return runDxfBench(arguments[1], arguments[2], true) ? 0 : 1;
    if (mode == u"export" && arguments.size() >= 2)
        return runExportBench(arguments[1], toInt(arguments.value(2), 1'000'000),
                              toInt(arguments.value(3), 3))
                   ? 0
                   : 1;
    // The same DXF routine runs with no files and no conversion, giving the process's peak memory
    // with nothing converted to compare with the dxf mode's figure.
    if (mode == u"baseline")
        return runDxfBench(QString(), QString(), false) ? 0 : 1;

    std::fputs(usage, stderr);
    return 2;
}

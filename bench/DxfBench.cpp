#include "DxfBench.h"

#include "GsiToDxf.h"
#include "PeakMemory.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

bool runDxfBench(const QString& gsiPath, const QString& dxfPath, bool convert) {
    const qint64 bytes = QFileInfo(gsiPath).size();
    if (!convert) {
        std::printf("baseline: peak RSS %ld KiB\n", peakResidentKiB());
        return true;
    }
    // The drawing replaces its file through a temporary file and a rename, so a device such as /dev/null
    // would be replaced by a plain file.
    const QFileInfo target(dxfPath);
    if (target.exists() && !target.isFile()) {
        std::fprintf(stderr, "%s: not a plain file; give a file name to write the drawing to\n",
                     qPrintable(dxfPath));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    const DxfConversion result = convertGsiToDxf(gsiPath, dxfPath);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(dxfPath), qPrintable(result.error));
        return false;
    }
    std::printf("dxf: %lld points, %.1f MB in %.3f s, %.1f MB/s of input, %.0f points/s, peak RSS %ld KiB\n",
                qlonglong(result.points), double(bytes) / 1e6, seconds, double(bytes) / 1e6 / seconds,
                double(result.points) / seconds, peakResidentKiB());
    return true;
}

#pragma once

#include <QString>

// Exports `points` generated points (a site in UTM zone 33N, with codes) to every export format in dir and
// prints wall and CPU seconds and the file size, the median of `runs` rounds; beside them the same CSV
// written through GDAL's own CSV driver, the figure that decided for our own CSV writer. The wall time
// includes the sync to disk. False when an export fails.
bool runExportBench(const QString& dir, int points, int runs);

#pragma once

#include <QString>

// Writes a GSI-16 file of `points` sample points (makeSamplePoints), the input of the table benchmark.
bool writeSampleGsi16(const QString& path, qsizetype points);

// Reads one coordinate file (format by extension) into a point table once, as the editor's Open does, and
// prints the time, the resident memory before and after, the peak of the process and the bytes each row
// costs. One read per process, so that the peak belongs to this read alone.
bool runTableBench(const QString& path);

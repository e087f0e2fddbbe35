#pragma once

#include "PointTable.h"

#include <QString>

// Writes the table in each coordinate format (GSI-16, GSI-8, ORV, SOUTH, TOPCON, IDX) into dir, then reads
// each file back into a fresh table, and prints MB/s (10^6 bytes) by the wall clock and by CPU time (user and
// system: what one core gives, however busy the machine is) and points/s, the median of `runs` rounds. The
// files stay in dir for later runs. False when a write fails or a read gives another number of points than
// the table has.
bool runFormatBench(const QString& dir, const PointTable& table, int runs);

// Reads one coordinate file (format by extension) `runs` times and prints the median figures; made for
// profilers, which want one operation alone.
bool runReadBench(const QString& path, int runs);

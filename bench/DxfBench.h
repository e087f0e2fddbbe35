#pragma once

#include <QString>

// One GSI-to-DXF conversion of gsiPath into dxfPath, as the converter window runs it, then a line with the
// points, the input MB/s and the peak resident memory of the process. With convert false only the peak of the
// process itself is printed: the baseline that the conversion adds to.
bool runDxfBench(const QString& gsiPath, const QString& dxfPath, bool convert);

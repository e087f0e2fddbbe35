#pragma once

#include <QString>

// Writes a field GSI-16 file as an instrument records a traverse: one station set-up, then `lines`
// measurement lines of 8 words each (11 name, 21 and 22 angles in degrees-minutes-seconds, 31 slope
// distance, 32 horizontal distance, 33 height difference, 87 reflector height, 88 instrument height),
// about 195 bytes a line. Every measurement line gives a point.
bool writeFieldGsi16(const QString& path, qsizetype lines);

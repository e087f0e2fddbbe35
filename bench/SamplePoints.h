#pragma once

#include "PointTable.h"

#include <cstdint>

// A survey-like table for measuring: names such as "P123", "STN4" or "GPS12" (at most 8 characters, so GSI-8
// keeps them whole), a site grid of a few tens of kilometres with negative coordinates west and south of its
// origin, elevations from below sea level to mountains, always three decimals. Values stay inside the GSI-8
// range so every format holds the same points. The same seed gives the same table.
PointTable makeSamplePoints(qsizetype count, std::uint32_t seed = 20150508);

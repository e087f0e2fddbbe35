/*
 * Builds a reproducible table of random survey-like points: a seeded Mersenne Twister draws each
 * name and coordinate in order, so the same count and seed give the same rows.
 */
#include "SamplePoints.h"

#include <cstdio>
#include <random>

namespace {

QString fixed3(double value) {
    char text[32];
    // The length snprintf returns is passed on, so no terminator is scanned for.
    const int length = std::snprintf(text, sizeof text, "%.3f", value);
    return QString::fromLatin1(text, length);
}

} // namespace

PointTable makeSamplePoints(qsizetype count, std::uint32_t seed) {
    static const char* const prefixes[] = {"P", "STN", "BM", "CP", "T", "K", "GPS", "A"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> prefix(0, int(std::size(prefixes)) - 1);
    // The largest suffix, 99999, with the longest prefix "GPS" gives eight characters.
    std::uniform_int_distribution<int> suffix(1, 99999);
    // Thousandths, so every value has exactly three decimals.
    std::uniform_int_distribution<std::int64_t> easting(-20'000'000, 79'999'999);
    std::uniform_int_distribution<std::int64_t> northing(-15'000'000, 84'999'999);
    std::uniform_int_distribution<std::int64_t> elevation(-120'000, 2'999'999);

    PointTable table;
    table.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        PointRow row;
        row.number = PointTable::generatedNumber(i);
        row.name = QLatin1String(prefixes[prefix(random)]) + QString::number(suffix(random));
        row.easting = fixed3(double(easting(random)) / 1000.0);
        row.northing = fixed3(double(northing(random)) / 1000.0);
        row.elevation = fixed3(double(elevation(random)) / 1000.0);
        table.append(std::move(row));
    }
    return table;
}

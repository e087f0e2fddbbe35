/*
 * Reads the fixed positions of a GSI coordinate record. wordStart locates each word; the kind
 * tests check the first line, later lines, and whether reading may go on after a record.
 * coordinate turns a word's sign, units code and digits into metres. Digit-only data in 0.001 m
 * units stays exact as thousandths, which appendFixed prints without floating-point rounding; any
 * other data goes through a double.
 */
#include "GsiRecord.h"

#include "NumberText.h"

#include <charconv>

namespace gsi {

namespace {

qsizetype wordStart(GsiKind kind, int index) {
    const int width = dataWidth(kind);
    // Each word is the data width plus 8 characters, and GSI-16 skips the leading "*": word 3
    // starts at 1 + 3 × 24 = 73 in GSI-16 and at 3 × 16 = 48 in GSI-8.
    return (kind == GsiKind::Gsi16 ? 1 : 0) + qsizetype(index) * (width + 8);
}

// Empty data passes with value 0; at a non-digit, value is left as it was.
bool allDigits(QByteArrayView data, std::uint64_t& value) {
    std::uint64_t n = 0;
    for (char c : data) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + std::uint64_t(c - '0');
    }
    value = n;
    return true;
}

// Metres per data unit as a ratio numerator / denominator, so that the conversion rounds only once.
struct UnitScale {
    double numerator;
    double denominator;
};

// Code 6 gives 1/10000 m per unit, so 12345 reads as 1.2345 m. The feet codes put 0.3048 m per
// foot into the numerator: code 1 gives 3048/10000000 m per 0.001 ft.
UnitScale scaleOf(char units) {
    switch (units) {
    case '6':
        return {1.0, 10000.0};
    case '8':
        return {1.0, 100000.0};
    case '1':
        return {3048.0, 10000000.0}; // 0.001 ft
    case '7':
        return {3048.0, 100000000.0}; // 0.0001 ft
    default:
        return {1.0, 1000.0};
    }
}

// A coordinate record's four words carry the indices 11, 81, 82 and 83; a measurement line of the same
// length (11, 21, 22, 31) is no record. The line must reach the last index.
bool hasRecordIndices(GsiKind kind, QByteArrayView line) {
    static const char* const indices[4] = {"11", "81", "82", "83"};
    for (int i = 0; i < 4; ++i) {
        if (line.sliced(wordStart(kind, i), 2) != QByteArrayView(indices[i]))
            return false;
    }
    return true;
}

} // namespace

GsiKind kindOfFirstLine(QByteArrayView line) {
    // GSI-16 must be exactly 97 characters, with the star and the trailing blank. GSI-8 allows 63
    // or 64 characters, the last blank being optional.
    if (line.size() == 97 && line.startsWith('*') && line.endsWith(' ') &&
        hasRecordIndices(GsiKind::Gsi16, line))
        return GsiKind::Gsi16;
    if ((line.size() == 63 || line.size() == 64) && hasRecordIndices(GsiKind::Gsi8, line))
        return GsiKind::Gsi8;
    return GsiKind::None;
}

bool lineParses(GsiKind kind, QByteArrayView line) {
    switch (kind) {
    case GsiKind::Gsi16:
        return line.size() >= 96 && line.startsWith('*') && hasRecordIndices(kind, line);
    case GsiKind::Gsi8:
        return line.size() >= 63 && hasRecordIndices(kind, line);
    case GsiKind::None:
        break;
    }
    return false;
}

bool readingGoesOn(GsiKind kind, QByteArrayView line) {
    switch (kind) {
    case GsiKind::Gsi16:
        return line.size() == 97 && line.startsWith('*') && line.endsWith(' ');
    case GsiKind::Gsi8:
        return line.size() <= 64 && line.startsWith("11");
    case GsiKind::None:
        break;
    }
    return false;
}

GsiWord word(GsiKind kind, QByteArrayView line, int index) {
    const qsizetype start = wordStart(kind, index);
    return GsiWord{line[start + 5], line[start + 6], line.sliced(start + 7, dataWidth(kind))};
}

QByteArrayView nameData(GsiKind kind, QByteArrayView line) {
    QByteArrayView data = word(kind, line, 0).data;
    while (!data.isEmpty() && data.front() == '0')
        data = data.sliced(1);
    return data;
}

GsiCoordinate coordinate(const GsiWord& word) {
    GsiCoordinate c;
    c.negative = word.sign == '-';
    const UnitScale scale = scaleOf(word.units);
    std::uint64_t n = 0;
    double magnitude;
    if (allDigits(word.data, n)) {
        // Only units of 0.001 m count as exact, so thousandths holds the digits as written:
        // 00012345 in code 0 prints as 12.345 without passing through a double.
        c.exact = scale.numerator == 1.0 && scale.denominator == 1000.0;
        c.thousandths = n;
        magnitude = double(n) * scale.numerator / scale.denominator;
    } else {
        magnitude = textToNumber(word.data) * scale.numerator / scale.denominator;
    }
    c.metres = c.negative ? -magnitude : magnitude;
    return c;
}

} // namespace gsi

void GsiCoordinate::appendFixed(QByteArray& out, int decimals) const {
    if (exact) {
        appendThousandths(out, thousandths, negative, decimals);
        return;
    }
    // The correctly rounded text that "%.*f" prints, without printf's cost (a field file reduces every
    // point).
    char buffer[400];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::fixed, decimals);
    if (written.ec == std::errc())
        out.append(buffer, written.ptr - buffer);
    else
        ::appendFixed(out, metres, decimals);
}

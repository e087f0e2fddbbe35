#pragma once

// The GSI coordinate record: one point per line, four words of W + 8 characters.
//
//   GSI-16 (W = 16): "*" then words 11 (name), 81 (easting), 82 (northing), 83 (elevation); 97 characters.
//   GSI-8  (W = 8):  the same four words without the "*"; 64 characters.
//   word:  index (2) | information (4, the last one the units code) | sign (1) | data (W) | blank (1)
//
// Name data: right-aligned, left-padded with "0", in the 8-bit code page (whole characters, at most W bytes).
// Coordinate data: W digits, the magnitude in the units of the word's units code, implied decimals, no point.
// Units code (sixth character of the word): 0 = 0.001 m, 6 = 0.0001 m, 8 = 0.00001 m, 1 = 0.001 ft,
// 7 = 0.0001 ft (international foot); anything else is read as 0.001 m. We always write "..10".
// When reading, a line is a record only if its words carry the indices 11, 81, 82 and 83 (GSI-16 positions
// 2, 26, 50, 74; GSI-8 1, 17, 33, 49); otherwise only positions count: blanks and information characters
// are not checked. A file whose first line is no record may still be a field GSI file (FieldGsiReader.h).

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

enum class GsiKind { None, Gsi16, Gsi8 };

struct GsiWord {
    char units;
    char sign;
    QByteArrayView data;
};

// A coordinate of a record, ready to be printed with a fixed number of decimals.
struct GsiCoordinate {
    bool negative = false;
    bool exact = false; // value is `thousandths` thousandths of a metre
    std::uint64_t thousandths = 0;
    double metres = 0.0; // the value itself, always filled

    bool isZero() const { return metres == 0.0; }
    void appendFixed(QByteArray& out, int decimals) const;
};

namespace gsi {

// Field GSI lines have no fixed length; a longer line than this is taken as no GSI and gives no point.
inline constexpr qsizetype fieldLineCap = 8192;

inline constexpr int dataWidth(GsiKind kind) {
    return kind == GsiKind::Gsi16 ? 16 : 8;
}
inline constexpr qsizetype lineLength(GsiKind kind) {
    return kind == GsiKind::Gsi16 ? 97 : 64;
}

// The kind of a file is decided by its first line alone.
GsiKind kindOfFirstLine(QByteArrayView line);
// Whether a line after the first one is taken as a record of that kind.
bool lineParses(GsiKind kind, QByteArrayView line);
// Whether reading goes on after a record line that was taken.
bool readingGoesOn(GsiKind kind, QByteArrayView line);

// Word 0 is the name, 1 to 3 are easting, northing and elevation. The line must have passed lineParses.
GsiWord word(GsiKind kind, QByteArrayView line, int index);
// The name data with its leading "0" padding removed, still in the code page.
QByteArrayView nameData(GsiKind kind, QByteArrayView line);
GsiCoordinate coordinate(const GsiWord& word);

} // namespace gsi

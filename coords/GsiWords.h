#pragma once

// The words of a GSI line as field instruments write them, in any order and of either width:
//
//   word:  index (2 digits) | information (4, the last one the units code) | sign | data (8 or 16)
//
// Words are separated by blanks; a GSI-16 line may start with "*". A data field of dashes only holds no
// value. Units codes: lengths 0 = 1/1000 m, 1 = 1/1000 ft, 6 = 1/10000 m, 7 = 1/10000 ft, 8 = 1/100000 m;
// angles 2 = 1/100000 gon, 3 = 1/100000 degree, 4 = degrees, minutes, seconds and tenths (the last 8
// digits, dddmmsst), 5 = 1/10000 mil; "." (not given) is 1/1000 m for a length and gon for an angle. An
// angle with any other units code is no angle (angleFault).

#include <QByteArrayView>
#include <QVarLengthArray>

#include <cstdint>
#include <optional>

struct GsiFieldWord {
    int index = 0; // word index, 11 for the point name
    char units = '.';
    bool negative = false;
    QByteArrayView data; // 8 or 16 characters
};

using GsiFieldWords = QVarLengthArray<GsiFieldWord, 16>;

namespace gsi {

// Splits a line into its words; false when anything in it is not a GSI word (a blank line is none either).
// Words that carry a number (angles 21 and 22, distances 31 to 33, coordinates and station values 81 to 88)
// must hold digits or dashes only.
bool splitWords(QByteArrayView line, GsiFieldWords& words);

// A data field of dashes only: no value given.
bool isNoValue(QByteArrayView data);

// A length in metres; nothing when the data holds no value. `feet` is set when the units were feet.
std::optional<double> lengthOf(const GsiFieldWord& word, bool& feet);
// What makes an angle word unreadable: a units code that names no angle unit (only 2, 3, 4, 5 and "." do;
// a length's code or any other character would otherwise pass for gon), or degrees, minutes and seconds
// with 60 or more minutes or seconds ("03599999" is no angle). A word of dashes holds no angle and has
// no fault.
enum class AngleFault { None, Units, Sexagesimal };
AngleFault angleFault(const GsiFieldWord& word);

// An angle in radians; nothing when the data holds no value or the word has a fault.
std::optional<double> angleOf(const GsiFieldWord& word);

// The angle of the digits dddmmsst in tenths of a second, by integer arithmetic only: "03244000" is
// 32 degrees 44 minutes 0.0 seconds, 1178400 tenths, exactly.
std::int64_t sexagesimalTenths(QByteArrayView eightDigits);

} // namespace gsi

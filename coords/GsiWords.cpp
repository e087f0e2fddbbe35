/*
 * Splits a GSI line into field words and turns a word's data into a length in metres or an angle
 * in radians. splitWords skips blanks and asks wordAt for a word at the preferred width, then at
 * the other. Each word's data is a view into the line, so the line must outlive the words.
 * lengthOf and angleOf first check for a field of dashes, and angleOf also asks angleFault, so a
 * word with a faulty angle gives nothing.
 */
#include "GsiWords.h"

#include <cmath>
#include <numbers>

namespace gsi {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool carriesNumber(int index) {
    return index == 21 || index == 22 || (index >= 31 && index <= 33) || (index >= 81 && index <= 88);
}

bool allDigits(QByteArrayView data) {
    for (char c : data) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

std::uint64_t digitsValue(QByteArrayView data) {
    std::uint64_t n = 0;
    for (char c : data)
        n = n * 10 + std::uint64_t(c - '0');
    return n;
}

// The word at `at` with a data field of `width` characters, if the line holds one there: the word ends at
// the end of the line or at a blank.
bool wordAt(QByteArrayView line, qsizetype at, int width, GsiFieldWord& word) {
    // Index (2) + information (4) + sign (1) + data. For a starred GSI-16 line, at = 1 and width
    // 16 give end = 24, which must be the end of the line or a blank.
    const qsizetype end = at + 7 + width;
    if (end > line.size() || (end < line.size() && line[end] != ' '))
        return false;
    if (!isDigit(line[at]) || !isDigit(line[at + 1]))
        return false;
    const char sign = line[at + 6];
    if (sign != '+' && sign != '-')
        return false;
    word.index = (line[at] - '0') * 10 + (line[at + 1] - '0');
    word.units = line[at + 5];
    word.negative = sign == '-';
    word.data = line.sliced(at + 7, width);
    // Only number-carrying indices are checked, so a name word (11) may hold any characters.
    if (carriesNumber(word.index) && !allDigits(word.data) && !isNoValue(word.data))
        return false;
    return true;
}

} // namespace

bool isNoValue(QByteArrayView data) {
    if (data.isEmpty())
        return false;
    for (char c : data) {
        if (c != '-')
            return false;
    }
    return true;
}

bool splitWords(QByteArrayView line, GsiFieldWords& words) {
    words.clear();
    qsizetype at = line.startsWith('*') ? 1 : 0;
    // A GSI-16 line usually starts with "*": try that width first there, GSI-8 first elsewhere.
    const int preferred = at == 1 ? 16 : 8;
    const int other = at == 1 ? 8 : 16;
    for (;;) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        // Reached only after trailing blanks, so a blank or empty line has no words and gives
        // false.
        if (at == line.size())
            return !words.isEmpty();
        GsiFieldWord word;
        // A word that fits neither width rejects the whole line.
        if (wordAt(line, at, preferred, word))
            at += 7 + preferred;
        else if (wordAt(line, at, other, word))
            at += 7 + other;
        else
            return false;
        words.append(word);
    }
}

std::optional<double> lengthOf(const GsiFieldWord& word, bool& feet) {
    if (isNoValue(word.data))
        return std::nullopt;
    double metres = double(digitsValue(word.data));
    switch (word.units) {
    case '1':
        // 0.001 ft is 0.0003048 m. Multiplying by 3048 and then dividing once rounds only once:
        // 1000 gives 3048000 / 1e7 = 0.3048 m.
        metres = metres * 3048.0 / 10000000.0; // 0.001 ft, rounded once
        feet = true;
        break;
    case '7':
        metres = metres * 3048.0 / 100000000.0;
        feet = true;
        break;
    case '6':
        metres /= 10000.0;
        break;
    case '8':
        metres /= 100000.0;
        break;
    default:
        metres /= 1000.0;
        break;
    }
    return word.negative ? -metres : metres;
}

std::int64_t sexagesimalTenths(QByteArrayView eightDigits) {
    const auto number = [&](qsizetype from, qsizetype count) {
        return std::int64_t(digitsValue(eightDigits.sliced(from, count)));
    };
    const std::int64_t degrees = number(0, 3);
    const std::int64_t minutes = number(3, 2);
    const std::int64_t seconds = number(5, 2);
    const std::int64_t tenths = number(7, 1);
    return ((degrees * 60 + minutes) * 60 + seconds) * 10 + tenths;
}

AngleFault angleFault(const GsiFieldWord& word) {
    if (isNoValue(word.data))
        return AngleFault::None;
    switch (word.units) {
    case '2':
    case '3':
    case '5':
    case '.':
        return AngleFault::None;
    case '4': {
        const QByteArrayView digits = word.data.last(8); // dddmmsst
        // Minutes are digits 3–4 and seconds are digits 5–6 of dddmmsst.
        const bool fits = digitsValue(digits.sliced(3, 2)) < 60 && digitsValue(digits.sliced(5, 2)) < 60;
        return fits ? AngleFault::None : AngleFault::Sexagesimal;
    }
    default:
        return AngleFault::Units;
    }
}

std::optional<double> angleOf(const GsiFieldWord& word) {
    if (isNoValue(word.data) || angleFault(word) != AngleFault::None)
        return std::nullopt;
    constexpr double pi = std::numbers::pi;
    double radians;
    switch (word.units) {
    case '3':
        // 180 degrees is 18,000,000 units of 1/100000 degree, which maps to pi.
        radians = double(digitsValue(word.data)) * pi / 18000000.0;
        break;
    case '4':
        // 180 degrees is 180 × 3600 × 10 = 6,480,000 tenths of a second.
        radians = double(sexagesimalTenths(word.data.last(8))) * pi / 6480000.0;
        break;
    case '5':
        // 3200 mil is 32,000,000 units of 1/10000 mil, which maps to pi.
        radians = double(digitsValue(word.data)) * pi / 32000000.0;
        break;
    default: // '2', or "." (not given): gon
        // 200 gon is 20,000,000 units of 1/100000 gon.
        radians = double(digitsValue(word.data)) * pi / 20000000.0;
        break;
    }
    return word.negative ? -radians : radians;
}

} // namespace gsi

#include "NumberText.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The ASCII character of a text unit; anything else reads as a character that no number holds.
char asciiOf(char c) {
    return c;
}

char asciiOf(char16_t c) {
    return c < 0x80 ? char(c) : '\x7f';
}

// 10^0 to 10^22: every one is exactly a double.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Where the parts of a number lie in its text: the digits before and after the point, and the exponent's
// letter (null when it has none) and digits.
template <typename Char> struct NumberParts {
    const Char* whole;
    const Char* wholeEnd;
    bool point;
    const Char* fraction;
    const Char* fractionEnd;
    const Char* exponent;
    const Char* exponentDigits;
    const Char* end;
};

// The value of a number that is not the usual kind, without its sign: from_chars of its plain ASCII text.
// Kept out of line, so the usual reading needs no room for the text.
template <typename Char> [[gnu::noinline]] double fromChars(const NumberParts<Char>& parts) {
    QVarLengthArray<char, 64> number;
    for (const Char* c = parts.whole; c < parts.wholeEnd; ++c)
        number.append(asciiOf(*c));
    if (parts.point) {
        number.append('.');
        for (const Char* c = parts.fraction; c < parts.fractionEnd; ++c)
            number.append(asciiOf(*c));
    }
    if (parts.exponent) {
        number.append('e');
        if (asciiOf(parts.exponent[1]) == '-')
            number.append('-');
        for (const Char* c = parts.exponentDigits; c < parts.end && isDigit(asciiOf(*c)); ++c)
            number.append(asciiOf(*c));
    }
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Like strtod: overflow gives infinity, underflow gives zero.
        bool hugeExponent = false;
        for (char c : number) {
            if (c == 'e') {
                hugeExponent = true;
                break;
            }
        }
        const bool tiny = hugeExponent && number.contains('-');
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return value;
}

template <typename Char> double parseLeadingNumber(const Char* p, const Char* end, bool* found = nullptr) {
    while (p < end && isBlank(asciiOf(*p)))
        ++p;
    bool negative = false;
    if (p < end && (asciiOf(*p) == '+' || asciiOf(*p) == '-')) {
        negative = asciiOf(*p) == '-';
        ++p;
    }
    // The digits before and after the point, and their value as one integer (exact up to 19 digits).
    std::uint64_t digitsValue = 0;
    const auto readDigits = [&] {
        const Char* first = p;
        for (; p < end && isDigit(asciiOf(*p)); ++p)
            digitsValue = digitsValue * 10 + std::uint64_t(asciiOf(*p) - '0');
        return first;
    };
    const Char* whole = readDigits();
    const Char* wholeEnd = p;
    const bool point = p < end && asciiOf(*p) == '.';
    const Char* fraction = p;
    if (point) {
        ++p;
        fraction = readDigits();
    }
    const Char* fractionEnd = p;
    const std::ptrdiff_t digitCount = (wholeEnd - whole) + (fractionEnd - fraction);
    if (found)
        *found = digitCount > 0;
    if (digitCount == 0)
        return 0.0;
    // An exponent counts only with digits: "2e" and "2e-x" are 2.
    bool exponent = false;
    const Char* exponentDigits = p;
    if (p < end && (asciiOf(*p) == 'e' || asciiOf(*p) == 'E')) {
        exponentDigits = p + 1;
        if (exponentDigits < end && (asciiOf(*exponentDigits) == '+' || asciiOf(*exponentDigits) == '-'))
            ++exponentDigits;
        exponent = exponentDigits < end && isDigit(asciiOf(*exponentDigits));
    }

    // The usual survey number: an integer up to 2^53 and at most 22 decimals. Both it and the power of ten
    // are exact doubles, so their quotient is the correctly rounded value, the same that from_chars gives.
    const std::ptrdiff_t decimals = fractionEnd - fraction;
    if (!exponent && digitCount <= 19 && digitsValue <= (std::uint64_t(1) << 53) && decimals <= 22) {
        const double value = double(digitsValue) / exactPowersOfTen[decimals];
        return negative ? -value : value;
    }

    // Anything else goes to from_chars.
    const double value = fromChars(NumberParts<Char>{whole, wholeEnd, point, fraction, fractionEnd,
                                                     exponent ? p : nullptr, exponentDigits, end});
    return negative ? -value : value;
}

template <typename Char> std::optional<double> leadingNumberOf(const Char* begin, const Char* end) {
    bool found = false;
    const double value = parseLeadingNumber(begin, end, &found);
    return found ? std::optional<double>(value) : std::nullopt;
}

template <typename Char> std::optional<double> wholeNumberOf(const Char* begin, const Char* end) {
    while (begin < end && isBlank(asciiOf(*begin)))
        ++begin;
    while (end > begin && isBlank(asciiOf(end[-1])))
        --end;
    const Char* p = begin;
    if (p < end && (asciiOf(*p) == '+' || asciiOf(*p) == '-'))
        ++p;
    const auto skipDigits = [&] {
        const Char* first = p;
        while (p < end && isDigit(asciiOf(*p)))
            ++p;
        return p - first;
    };
    std::ptrdiff_t digits = skipDigits();
    if (p < end && asciiOf(*p) == '.') {
        ++p;
        digits += skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    if (p < end && (asciiOf(*p) == 'e' || asciiOf(*p) == 'E')) {
        ++p;
        if (p < end && (asciiOf(*p) == '+' || asciiOf(*p) == '-'))
            ++p;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;
    const double value = parseLeadingNumber(begin, end);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> wholeNumber(QStringView text) {
    return wholeNumberOf(text.utf16(), text.utf16() + text.size());
}

std::optional<double> wholeNumber(QByteArrayView text) {
    return wholeNumberOf(text.data(), text.data() + text.size());
}

double textToNumber(QStringView text) {
    return parseLeadingNumber(text.utf16(), text.utf16() + text.size());
}

double textToNumber(QByteArrayView text) {
    return parseLeadingNumber(text.data(), text.data() + text.size());
}

std::optional<double> leadingNumber(QStringView text) {
    return leadingNumberOf(text.utf16(), text.utf16() + text.size());
}

std::optional<double> leadingNumber(QByteArrayView text) {
    return leadingNumberOf(text.data(), text.data() + text.size());
}

void appendFixed(QByteArray& out, double value, int decimals) {
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    out.append(buffer, length);
}

QString numberToText(double value) {
    QByteArray text;
    appendFixed(text, value, 3);
    return QString::fromLatin1(text);
}

void appendThousandths(QByteArray& out, std::uint64_t thousandths, bool negative, int decimals) {
    // Below 10^14 the double nearest to n / 1000 always prints back as the exact decimal, so integer
    // formatting gives the same text as printf without its cost.
    constexpr std::uint64_t exactLimit = 100'000'000'000'000ULL;
    if (thousandths >= exactLimit) {
        const double value = double(thousandths) / 1000.0;
        appendFixed(out, negative ? -value : value, decimals);
        return;
    }
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = thousandthsBefore(end, thousandths, qMin(decimals, 20));
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

char* thousandthsBefore(char* end, std::uint64_t thousandths, int decimals) {
    char* p = end;
    for (int i = 3; i < decimals; ++i)
        *--p = '0';
    std::uint64_t n = thousandths;
    for (int i = 0; i < 3; ++i) {
        *--p = char('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return p;
}

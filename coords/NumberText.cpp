#include "NumberText.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename CharAt> double parseLeadingNumber(qsizetype size, CharAt at, bool* found = nullptr) {
    qsizetype i = 0;
    while (i < size && isBlank(at(i)))
        ++i;
    bool negative = false;
    if (i < size && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    // Collect the plain ASCII number (without sign) for from_chars.
    QVarLengthArray<char, 64> number;
    bool anyDigit = false;
    while (i < size && isDigit(at(i))) {
        number.append(at(i++));
        anyDigit = true;
    }
    if (i < size && at(i) == '.') {
        number.append('.');
        ++i;
        while (i < size && isDigit(at(i))) {
            number.append(at(i++));
            anyDigit = true;
        }
    }
    if (found)
        *found = anyDigit;
    if (!anyDigit)
        return 0.0;
    if (i < size && (at(i) == 'e' || at(i) == 'E')) {
        qsizetype j = i + 1;
        if (j < size && (at(j) == '+' || at(j) == '-'))
            ++j;
        if (j < size && isDigit(at(j))) {
            number.append('e');
            if (at(i + 1) == '-')
                number.append('-');
            while (j < size && isDigit(at(j)))
                number.append(at(j++));
        }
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
    return negative ? -value : value;
}

} // namespace

double textToNumber(QStringView text) {
    return parseLeadingNumber(text.size(), [&](qsizetype i) {
        const char16_t c = text[i].unicode();
        return c < 0x80 ? char(c) : '\x7f';
    });
}

double textToNumber(QByteArrayView text) {
    return parseLeadingNumber(text.size(), [&](qsizetype i) { return text[i]; });
}

std::optional<double> leadingNumber(QStringView text) {
    bool found = false;
    const double value = parseLeadingNumber(
        text.size(),
        [&](qsizetype i) {
            const char16_t c = text[i].unicode();
            return c < 0x80 ? char(c) : '\x7f';
        },
        &found);
    return found ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> leadingNumber(QByteArrayView text) {
    bool found = false;
    const double value = parseLeadingNumber(
        text.size(), [&](qsizetype i) { return text[i]; }, &found);
    return found ? std::optional<double>(value) : std::nullopt;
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

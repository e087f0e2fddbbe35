#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The only two conversions between cell texts and numbers.
//
// Text to number reads the longest leading decimal number: blanks skipped, an optional sign, digits with an
// optional point and fraction, an optional exponent. The rest of the text is ignored; a text that does not
// start with a number gives 0. "12.5m" -> 12.5, " -3" -> -3, "abc" -> 0, "1e3" -> 1000, "--5" -> 0.
// No hexadecimal, no "inf" or "nan": those are not survey numbers.
double textToNumber(QStringView text);
double textToNumber(QByteArrayView text);
// The same reading, but telling a text without a leading number (which text to number reads as 0) from "0":
// nothing for "abc" or "", 0 for "0". What the plan uses to leave out cells that are not numbers.
std::optional<double> leadingNumber(QStringView text);
std::optional<double> leadingNumber(QByteArrayView text);
// The one test of a cell that must become digits: the whole text, blanks around it aside, is one decimal
// number (an optional sign, digits with at most one point, an optional exponent) of finite value. Its value
// then, nothing otherwise: "12.5", " -3 ", ".5", "1e3" are numbers; "", "12,5", "12.5m", "100.5.3",
// "12 345.6", "0x10", "inf" and "1e999" are not. What is written as digits is never a guess at a number.
std::optional<double> wholeNumber(QStringView text);
std::optional<double> wholeNumber(QByteArrayView text);

// Fixed notation, C locale, a leading minus for negative values (also for -0): "%.3f" / "%.4f".
QString numberToText(double value); // three decimals
void appendFixed(QByteArray& out, double value, int decimals);

// Appends value / 1000 in fixed notation with `decimals` (3 or 4) decimals, exactly as "%.*f" of the double
// value / 1000.0 would print it, negated when `negative`. Fast for the digit strings of GSI words.
void appendThousandths(QByteArray& out, std::uint64_t thousandths, bool negative, int decimals);

// Writes a count of thousandths as "whole.ddd", with zeros up to `decimals` decimals (at least 3), ending
// just before `end`, and returns where it starts: the digits of appendThousandths for writers that fill their
// own buffer. No sign; room for 20 digits and the decimals is the caller's.
char* thousandthsBefore(char* end, std::uint64_t thousandths, int decimals);

#include "LabelHeight.h"

#include <QLocale>

#include <charconv>
#include <cmath>

std::optional<double> parseLabelHeight(QStringView text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double height = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(height) || height <= 0)
        return std::nullopt;
    return height;
}

QByteArray labelHeightText(double height) {
    // The shortest fixed notation that reads back as the same number, then padded to six decimals.
    char digits[400]; // the largest double has 309 integer digits
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, height, std::chars_format::fixed);
    QByteArray text(digits, written.ptr - digits);
    const qsizetype point = text.indexOf('.');
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (point < 0)
        text += '.';
    if (decimals < 6)
        text += QByteArray(6 - decimals, '0');
    return text;
}

/*
 * Writes a point table as CSV: a heading, then one CR LF record per row that ExportRows gives as a
 * point, with name, code, easting, northing and an elevation that is left empty when there is
 * none; other rows are counted in skipped. Records gather in a buffer that is written each time it
 * passes 1 MiB and once at the end.
 */
#include "CsvPointWriter.h"

#include "DelimitedLayout.h"
#include "DeviceError.h"
#include "ExportRows.h"

#include <cerrno>
#include <charconv>
#include <string>

namespace {

void appendNumber(QByteArray& out, double value) {
    // The shortest fixed-point text that reads back as the same value: "500000", never "5e+05".
    char buffer[400];
    // Any finite double fits in 400 characters in fixed form, even the smallest subnormal with
    // over 320 places after the point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr - buffer);
}

// A text holding a comma, quote, CR or LF is quoted, with each quote doubled, and the guard
// apostrophe goes inside the quotes: guarded =A1,B is written as "'=A1,B", and a"b as "a""b".
void appendText(QByteArray& out, const std::string& text, CsvText mode) {
    const bool guard = mode == CsvText::Guarded && csvTextNeedsGuard(text);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        if (guard)
            out.append('\'');
        out.append(text.data(), qsizetype(text.size()));
        return;
    }
    out.append('"');
    if (guard)
        out.append('\'');
    for (const char c : text) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

} // namespace

bool csvTextNeedsGuard(const std::string& text) {
    if (text.empty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
    case '\'':
        return true;
    case '-':
        // A leading minus needs the guard only when the text is not a number: -5 stays as it is,
        // while -x gets an apostrophe.
        return !delimited::isNumber(QByteArrayView(text.data(), qsizetype(text.size())));
    default:
        return false;
    }
}

IoStatus writePointsAsCsv(const PointTable& table, QIODevice& out, WorkProgress* progress, qint64& skipped,
                          CsvText text) {
    skipped = 0;
    constexpr qsizetype piece = 1 << 20;
    constexpr qsizetype rowsBetweenReports = 1 << 16;
    QByteArray buffer;
    buffer.reserve(piece + 4096);
    buffer.append("name,code,easting,northing,elevation\r\n");
    auto flush = [&]() {
        if (out.write(buffer) != buffer.size())
            return false;
        buffer.resize(0); // keeps the capacity, unlike clear()
        return true;
    };
    if (progress)
        progress->setTotal(table.size());
    ExportRows rows(table);
    std::string name;
    std::string code;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Progress is checked at row 0 and then every 65536 rows; a refused checkpoint ends the
        // write with a cancellation, leaving whatever was already flushed in the device.
        if (row % rowsBetweenReports == 0 && progress && !progress->checkpoint(row))
            return IoStatus::cancellation();
        const std::optional<ExportPoint> point = rows.point(row);
        if (!point) {
            ++skipped;
            continue;
        }
        assignUtf8(name, point->name);
        assignUtf8(code, point->code);
        appendText(buffer, name, text);
        buffer.append(',');
        appendText(buffer, code, text);
        buffer.append(',');
        appendNumber(buffer, point->easting);
        buffer.append(',');
        appendNumber(buffer, point->northing);
        buffer.append(',');
        if (point->elevation)
            appendNumber(buffer, *point->elevation);
        buffer.append("\r\n");
        if (buffer.size() >= piece && !flush())
            return IoStatus::failure(deviceErrorText(out, errno, QStringLiteral("write failed")));
    }
    if (!flush())
        return IoStatus::failure(deviceErrorText(out, errno, QStringLiteral("write failed")));
    // The last checkpoint reports every row; a cancellation here is returned even though the whole
    // file has been written.
    if (progress && !progress->checkpoint(rows.size()))
        return IoStatus::cancellation();
    return IoStatus::success();
}

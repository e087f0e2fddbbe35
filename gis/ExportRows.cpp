/*
 * Turns table rows into export points and converts cell text to UTF-8 for the writers. point reads
 * one row's cell views and keeps the row only when both easting and northing are finite numbers.
 * assignUtf8 copies a cell in whichever encoding its view holds.
 */
#include "ExportRows.h"

#include "RowChecks.h"

#include <type_traits>

std::optional<double> finiteNumberOf(QAnyStringView text) {
    return rowchecks::numberOf(text);
}

std::optional<ExportPoint> ExportRows::point(qsizetype row) {
    const PointTable::CellViews cells = m_table.cellViews(row, m_digits);
    const std::optional<double> easting = finiteNumberOf(cells[PointRow::EastingColumn]);
    // Northing is not read once easting fails. An elevation that is not a number leaves the point
    // without one rather than dropping the row.
    if (!easting)
        return std::nullopt;
    const std::optional<double> northing = finiteNumberOf(cells[PointRow::NorthingColumn]);
    if (!northing)
        return std::nullopt;
    return ExportPoint{row,
                       *easting,
                       *northing,
                       finiteNumberOf(cells[PointRow::ElevationColumn]),
                       cells[PointRow::NameColumn],
                       cells[PointRow::CodeColumn]};
}

void assignUtf8(std::string& out, QAnyStringView text) {
    out.clear();
    text.visit([&out](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            const QByteArray bytes = view.toUtf8();
            out.assign(bytes.constData(), size_t(bytes.size()));
        } else if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            out.assign(view.data(), size_t(view.size()));
        } else {
            // Latin-1: ASCII (nearly every cell) as it is, the upper half as two bytes each.
            for (const char c : view) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x80) {
                    out.push_back(c);
                } else {
                    // Example: byte 0xE9 becomes 0xC3 0xA9. The top two bits go into a 110xxxxx
                    // lead byte and the low six into a 10xxxxxx trail byte.
                    out.push_back(char(0xC0 | (byte >> 6)));
                    out.push_back(char(0x80 | (byte & 0x3F)));
                }
            }
        }
    });
}

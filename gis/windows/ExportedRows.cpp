/*
 * Counts the rows of a table that hold a point, where both the easting and the northing cell begin
 * with a finite number, and the rows that do not.
 */
#include "ExportedRows.h"

#include "NumberText.h"
#include "PointTable.h"

#include <cmath>
#include <type_traits>

namespace {

bool holdsNumber(QAnyStringView cell) {
    // UTF-16 views go to leadingNumber as they are; Latin-1 and UTF-8 views go as the same bytes.
    const std::optional<double> number = cell.visit([](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return leadingNumber(view);
        else
            return leadingNumber(QByteArrayView(view.data(), view.size()));
    });
    return number && std::isfinite(*number);
}

} // namespace

ExportedRows ExportedRows::of(const PointTable& table) {
    ExportedRows rows;
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const bool point = holdsNumber(table.cellView(row, PointRow::EastingColumn, digits)) &&
                           holdsNumber(table.cellView(row, PointRow::NorthingColumn, digits));
        ++(point ? rows.points : rows.skipped);
    }
    return rows;
}

/*
 * Checks table rows before they are written. Each function walks every row once through cellViews
 * without copying cells, and records at most one RefusedCell per row, the first cell that stops
 * it. The blank and comma tests look at each code unit the same way for Latin-1, UTF-8 and UTF-16
 * views.
 */
#include "RowChecks.h"

#include "NumberText.h"

#include <type_traits>

namespace rowchecks {

namespace {

bool isBlankChar(char16_t c) {
    // Only these six ASCII whitespace characters are blank; a no-break space counts as content.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Calls test(char16_t) on every unit of the cell until it says true; whether any did.
template <typename Test> bool anyUnit(QAnyStringView cell, Test test) {
    return cell.visit([&](auto text) {
        if constexpr (std::is_same_v<decltype(text), QStringView>) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (test(char16_t(text.utf16()[i])))
                    return true;
            }
        } else {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (test(char16_t(static_cast<unsigned char>(text.data()[i]))))
                    return true;
            }
        }
        return false;
    });
}

bool holdsComma(QAnyStringView cell) {
    return anyUnit(cell, [](char16_t c) { return c == u','; });
}

RefusedCell refusal(const PointTable::CellViews& cells, qsizetype row, int column, RefusedCell::Reason why) {
    return RefusedCell{row, column, cells[size_t(column)].toString(), cells[PointRow::NameColumn].toString(),
                       why};
}

} // namespace

// A cell is blank when no unit lies outside the six blank characters, so an empty cell is blank
// too.
bool isBlank(QAnyStringView cell) {
    return !anyUnit(cell, [](char16_t c) { return !isBlankChar(c); });
}

// Latin-1 and UTF-8 views go to wholeNumber as raw bytes.
std::optional<double> numberOf(QAnyStringView cell) {
    return cell.visit([](auto text) -> std::optional<double> {
        if constexpr (std::is_same_v<decltype(text), QStringView>)
            return wholeNumber(text);
        else // Latin-1 (or UTF-8): a number is ASCII, and any other byte is no part of one.
            return wholeNumber(QByteArrayView(text.data(), text.size()));
    });
}

// A row with neither easting nor northing has no position, so its coordinates are not checked at
// all.
bool hasNoPosition(const PointTable::CellViews& cells) {
    return isBlank(cells[PointRow::EastingColumn]) && isBlank(cells[PointRow::NorthingColumn]);
}

RefusedRows rowsWithoutNumbers(const PointTable& table) {
    RefusedRows refused;
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        // The digits buffer is reused for every row, so each refusal copies its cells to strings
        // before the next row is read.
        const PointTable::CellViews cells = table.cellViews(row, digits);
        if (hasNoPosition(cells))
            continue;
        // Checked in the order easting, northing, elevation, and the first failure ends the row.
        // "100", "", "5" gives MissingCoordinate for the northing, while "100", "200", "" passes.
        for (int column : {PointRow::EastingColumn, PointRow::NorthingColumn, PointRow::ElevationColumn}) {
            const QAnyStringView cell = cells[size_t(column)];
            if (isBlank(cell)) {
                if (column == PointRow::ElevationColumn)
                    continue; // a point without height
                refused.add(refusal(cells, row, column, RefusedCell::MissingCoordinate));
                break;
            }
            if (!numberOf(cell)) {
                refused.add(refusal(cells, row, column, RefusedCell::NotANumber));
                break;
            }
        }
    }
    return refused;
}

// The columns are chosen by the caller; each row reports only its first cell that holds a comma.
RefusedRows rowsWithCommas(const PointTable& table, std::span<const int> columns) {
    RefusedRows refused;
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointTable::CellViews cells = table.cellViews(row, digits);
        for (int column : columns) {
            if (holdsComma(cells[size_t(column)])) {
                refused.add(refusal(cells, row, column, RefusedCell::CommaInCell));
                break;
            }
        }
    }
    return refused;
}

} // namespace rowchecks

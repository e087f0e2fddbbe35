#pragma once

#include "PointTable.h"
#include "RefusedRows.h"

#include <QAnyStringView>

#include <optional>
#include <span>

// What every writer checks before it writes a byte, so that a refused table leaves the earlier file as it
// was. Cells are texts exactly as typed; only where a format needs digits (GSI, the exports) must a cell be
// wholly a number, and only where a comma separates fields must a cell hold none.
namespace rowchecks {

// A cell of nothing but blanks counts as empty.
bool isBlank(QAnyStringView cell);
// The cell's value when it is wholly a number (wholeNumber, NumberText.h).
std::optional<double> numberOf(QAnyStringView cell);

// A row whose easting and northing are both empty (a blank row, Ctrl+I) is no point: the writers that need
// digits leave it out and say how many they left out, and never write it as 0/0/0.
bool hasNoPosition(const PointTable::CellViews& cells);

// The rows whose easting or northing is not a number (or is empty while the other is not), or whose
// elevation is neither empty nor a number. Rows without a position are left alone.
RefusedRows rowsWithoutNumbers(const PointTable& table);

// The rows with a comma in one of `columns`: what a comma-separated file would read back as another field.
RefusedRows rowsWithCommas(const PointTable& table, std::span<const int> columns);

} // namespace rowchecks

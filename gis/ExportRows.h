#pragma once

#include "PointTable.h"

#include <QAnyStringView>

#include <optional>
#include <string>

// One row of the table as the exports see it: a point when its easting and northing cells are wholly finite
// numbers (the rule of the plan), an elevation when that cell is too. exportPoints refuses a table with a row
// that is neither a point nor a row without easting and northing, so only such blank rows are left out. Name
// and code are views into the table, valid until the next row is read or the table changes.
struct ExportPoint {
    qsizetype row = 0;
    double easting = 0;
    double northing = 0;
    std::optional<double> elevation;
    QAnyStringView name;
    QAnyStringView code;
};

class ExportRows {
public:
    explicit ExportRows(const PointTable& table)
        : m_table(table) {}

    qsizetype size() const { return m_table.size(); }
    // The point of `row`, nothing when its row has no easting or northing.
    std::optional<ExportPoint> point(qsizetype row);

private:
    const PointTable& m_table;
    PointTable::NumberDigits m_digits{};
};

// The number of a cell that is wholly a finite number, nothing otherwise ("12,5", "1e999").
std::optional<double> finiteNumberOf(QAnyStringView text);

// The text as UTF-8 into `out`, reusing its room: what GDAL takes, without a QString per cell.
void assignUtf8(std::string& out, QAnyStringView text);

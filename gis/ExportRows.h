#pragma once

#include "PointTable.h"

#include <QAnyStringView>

#include <optional>
#include <string>

// One row of the table as the exports see it: a point when its easting and northing cells start with a
// finite number (the rule of the plan), an elevation when that cell does too. Name and code are views into
// the table, valid until the next row is read or the table changes.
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

// The number at the start of a cell, nothing when it has none or it is not finite ("1e999").
std::optional<double> finiteNumberOf(QAnyStringView text);

// The text as UTF-8 into `out`, reusing its room: what GDAL takes, without a QString per cell.
void assignUtf8(std::string& out, QAnyStringView text);

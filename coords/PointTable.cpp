#include "PointTable.h"

QString& PointRow::cell(int column) {
    return const_cast<QString&>(static_cast<const PointRow*>(this)->cell(column));
}

const QString& PointRow::cell(int column) const {
    switch (column) {
    case NumberColumn:
        return number;
    case NameColumn:
        return name;
    case EastingColumn:
        return easting;
    case NorthingColumn:
        return northing;
    case ElevationColumn:
        return elevation;
    default:
        return code;
    }
}

PointTable PointTable::withStartRow() {
    PointTable table;
    table.appendNumbered();
    return table;
}

PointRow& PointTable::appendNumbered() {
    PointRow row;
    row.number = generatedNumber(size());
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

QString PointTable::generatedNumber(qsizetype index) {
    return QString::number(index + 1);
}

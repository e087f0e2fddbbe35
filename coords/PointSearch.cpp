/*
 * Searches the name column in two passes, and each pass goes once round the table, starting after
 * a given row.
 */
#include "PointSearch.h"

namespace {

template <typename Match> qsizetype nextRow(const PointTable& table, qsizetype after, Match match) {
    const qsizetype size = table.size();
    PointTable::NumberDigits digits;
    for (qsizetype step = 1; step <= size; ++step) {
        // The double modulo keeps the row in range for any after, even a negative one: with size 5
        // and after -1, step 1 gives row 0. The row after itself is checked last.
        const qsizetype row = ((after + step) % size + size) % size;
        if (match(table.cellView(row, PointRow::NameColumn, digits)))
            return row;
    }
    return -1;
}

} // namespace

qsizetype findPointByName(const PointTable& table, QStringView name, qsizetype after) {
    const QStringView wanted = name.trimmed();
    if (wanted.isEmpty() || table.isEmpty())
        return -1;
    const qsizetype exact = nextRow(table, after, [&](QAnyStringView cell) {
        return QAnyStringView::compare(cell, wanted, Qt::CaseInsensitive) == 0;
    });
    if (exact >= 0)
        return exact;
    return nextRow(table, after, [&](QAnyStringView cell) {
        return cell.toString().contains(wanted, Qt::CaseInsensitive);
    });
}

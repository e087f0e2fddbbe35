/*
 * Collects the rows a writer refuses and turns them into translated report text. add keeps the
 * first twenty cells in full and counts all of them. The text functions build a count summary, one
 * line for each listed cell, and a closing count of the cells not listed.
 */
#include "RefusedRows.h"

#include "PointRow.h"

#include <QCoreApplication>

void RefusedRows::add(RefusedCell cell) {
    // Past listedLimit the cell is dropped but still counted, so count() can exceed
    // listed().size().
    if (m_listed.size() < listedLimit)
        m_listed.append(std::move(cell));
    ++m_count;
}

QString columnWord(int column) {
    switch (column) {
    case PointRow::NumberColumn:
        return QCoreApplication::translate("refusedrows", "point number");
    case PointRow::NameColumn:
        return QCoreApplication::translate("refusedrows", "name");
    case PointRow::EastingColumn:
        return QCoreApplication::translate("refusedrows", "easting");
    case PointRow::NorthingColumn:
        return QCoreApplication::translate("refusedrows", "northing");
    case PointRow::ElevationColumn:
        return QCoreApplication::translate("refusedrows", "elevation");
    default:
        break;
    }
    return QCoreApplication::translate("refusedrows", "code");
}

QString refusedCellText(const RefusedCell& cell) {
    // Rows are shown 1-based: row 2 of the table reads "row 3".
    const QString row = cell.name.isEmpty()
                            ? QCoreApplication::translate("refusedrows", "row %1 (no name)").arg(cell.row + 1)
                            : QCoreApplication::translate("refusedrows", "row %1 (%2)")
                                  .arg(QString::number(cell.row + 1), cell.name);
    switch (cell.reason) {
    case RefusedCell::NotANumber:
        return QCoreApplication::translate("refusedrows", "%1: the %2 is not a number: %3")
            .arg(row, columnWord(cell.column), cell.text);
    case RefusedCell::MissingCoordinate:
        return QCoreApplication::translate("refusedrows", "%1: the %2 is empty")
            .arg(row, columnWord(cell.column));
    case RefusedCell::CommaInCell:
        return QCoreApplication::translate(
                   "refusedrows", "%1: the %2 holds a comma, which would read back as a field separator: %3")
            .arg(row, columnWord(cell.column), cell.text);
    case RefusedCell::NotInCodePage: {
        QStringList codes;
        // toUcs4 makes a character outside the Basic Multilingual Plane show as one code point
        // rather than two surrogates; "é" gives "U+00E9", padded to four hex digits.
        for (char32_t c : cell.text.toUcs4())
            codes << QStringLiteral("U+%1").arg(
                QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0'));
        return QCoreApplication::translate("refusedrows",
                                           "%1: the %2 holds \"%3\" (%4), which the code page cannot hold")
            .arg(row, columnWord(cell.column), cell.text, codes.join(u' '));
    }
    }
    // Reached only for a reason value outside the enum.
    return row;
}

QString refusedRowsSummary(const RefusedRows& rows) {
    return rows.count() == 1
               ? QCoreApplication::translate("refusedrows", "1 row cannot be written as it stands")
               : QCoreApplication::translate("refusedrows", "%1 rows cannot be written as they stand")
                     .arg(rows.count());
}

QString refusedRowsText(const RefusedRows& rows) {
    QStringList lines{refusedRowsSummary(rows) + u':'};
    for (const RefusedCell& cell : rows.listed())
        lines << refusedCellText(cell);
    // `more` counts the refused rows that are not listed; with 23 refused and 20 listed it gives
    // "and 3 more rows".
    if (const qint64 more = rows.count() - rows.listed().size(); more > 0)
        lines << (more == 1 ? QCoreApplication::translate("refusedrows", "and 1 more row")
                            : QCoreApplication::translate("refusedrows", "and %1 more rows").arg(more));
    return lines.join(u'\n');
}

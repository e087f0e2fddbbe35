#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Rows that a writer will not write as they stand, each with the cell that stops it and why. A writer that
// finds one writes nothing at all: the surveyor's numbers and names go out exactly, or not, never changed on
// the way. The editor, vorlix-cli and the exports share this report and its wording.
struct RefusedCell {
    enum Reason {
        NotANumber,        // a coordinate that is not wholly a number ("12,5", "100.5.3", "0x10")
        MissingCoordinate, // the easting or the northing is empty while the other is not
        CommaInCell,       // a comma in a comma-separated file reads back as a separator
        NotInCodePage,     // `text` is the first character of the cell that the file's code page cannot hold
    };
    qsizetype row = 0; // 0-based row of the table
    int column = 0;    // PointRow column
    QString text;      // the cell as it stands
    QString name;      // the row's point name
    Reason reason = NotANumber;

    friend bool operator==(const RefusedCell&, const RefusedCell&) = default;
};

class RefusedRows {
public:
    // The rows named one by one; the rest are only counted.
    static constexpr qsizetype listedLimit = 20;

    // One cell per row: the first cell that stops it.
    void add(RefusedCell cell);
    bool isEmpty() const { return m_count == 0; }
    qint64 count() const { return m_count; }
    // The first listedLimit rows, in table order.
    const QList<RefusedCell>& listed() const { return m_listed; }

    friend bool operator==(const RefusedRows&, const RefusedRows&) = default;

private:
    QList<RefusedCell> m_listed;
    qint64 m_count = 0;
};

// The words of the report, in the language of the window that shows them (English without a translator, as in
// vorlix-cli):
// "row 3 (P3): the elevation is not a number: 12,5".
QString refusedCellText(const RefusedCell& cell);
// "5 rows cannot be written as they stand" — the reason given for the refusal as a whole.
QString refusedRowsSummary(const RefusedRows& rows);
// The summary, the listed rows one a line, then "… and N more rows" when there are more.
QString refusedRowsText(const RefusedRows& rows);
// "easting", "name", … for a PointRow column.
QString columnWord(int column);

#pragma once

#include "PointTable.h"
#include "RowSpans.h"

#include <QString>
#include <QStringView>

// Points as a spreadsheet or a text editor holds them, one line per point and no heading:
// name, easting, northing, elevation and code. What the editor copies and what it takes when pasting.

// The rows of `spans` as lines of tab-separated values, each line ended by a line feed. A value holding a
// tab, a quote or a line break is quoted as spreadsheets do ("a""b"), so it pastes back as it was.
QString pointRowsText(const PointTable& table, const RowSpans& spans);

// What a pasted text holds: the rows (with empty number cells) or why it does not fit.
struct PastedRows {
    enum Problem {
        None,
        NoRows,      // no line with a value
        ColumnCount, // `line` has `values` values, not 4 or 5
        NotANumber,  // on `line`, `value` stands where a coordinate goes and is no number
    };
    Problem problem = None;
    qsizetype line = 0; // counted from 1, as the pasted text's lines
    int values = 0;
    QString value;
    PointTable rows;
};

// Reads pasted lines: values separated by tabs when the text holds a tab, by commas otherwise, each
// optionally in double quotes; blank lines are skipped; a line ends with LF, CR LF or CR. Every line needs 4
// or 5 values (the code may be left out; empty values after the fifth are dropped, as spreadsheets add
// them). Easting, northing and elevation are empty or a decimal number with a point ("1234.5", "-3",
// "1e3"), read the same in every locale, so "1234,5" from a spreadsheet that writes decimal commas is
// refused rather than cut to 1234. A first line whose coordinates are all words is a heading and skipped.
// Values are kept as texts, without the blanks around them.
PastedRows parsePastedRows(QStringView text);

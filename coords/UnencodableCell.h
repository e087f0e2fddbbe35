#pragma once

#include "CodePage.h"
#include "PointTable.h"

#include <QString>

#include <optional>

// A cell holding a character that the file's code page has no place for. Written as "?", the surveyor's
// name would change without a word, so the save is refused and this says where.
struct UnencodableCell {
    qsizetype row = 0; // 0-based row of the table
    int column = 0;    // PointRow column
    QString text;      // the whole cell
    QString name;      // the row's point name, which the user looks for
    QString character; // the first character the code page cannot hold (a surrogate pair kept whole)
};

// The first cell, row by row, of the columns a format writes (the code only when `withCode`) that the code
// page cannot hold; none when every cell fits. ASCII cells, nearly all of them, are passed without a look at
// the code page.
std::optional<UnencodableCell> findUnencodableCell(const PointTable& table, const CodePage& codePage,
                                                   bool withCode);

// row 3 (point 控制1), Name "控制1": "控" (U+63A7) has no place in the code page windows-1252; choose
// another with VORLIX_ANSI_CODEPAGE (see "Code pages" in the README), such as GBK or UTF-8
QString unencodableCellText(const UnencodableCell& cell, const QByteArray& codePage);

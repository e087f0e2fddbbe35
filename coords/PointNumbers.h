#pragma once

#include "PointTable.h"

#include <vector>

// Point numbers as a surveyor reads them: a number cell of decimal digits (blanks around it aside) is that
// whole number, so "007" and "7" name the same point; any other text ("P12", "7a") is a name of its own,
// equal only to the same text. An empty cell names no point.

// The number for a new row: one above the largest number in the table, 1 when there is none. Rows added one
// after another take this number onward, so no new row ever repeats a number the table holds. Numbers of
// more than 18 digits cannot be reached by counting on and are left out of the count.
quint64 nextFreeNumber(const PointTable& table);

// A row whose number an earlier row already has.
struct RepeatedNumber {
    qsizetype row = 0;      // counted from 0
    qsizetype firstRow = 0; // the first row with that number
    friend bool operator==(const RepeatedNumber&, const RepeatedNumber&) = default;
};

struct RepeatedNumbers {
    std::vector<RepeatedNumber> first; // the first `limit` repeats, in row order
    qsizetype count = 0;               // all of them
};

RepeatedNumbers repeatedNumbers(const PointTable& table, qsizetype limit);

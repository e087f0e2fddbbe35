#pragma once

#include <QtGlobal>

#include <vector>

// Rows of the point table as ascending runs that neither touch nor overlap: what the editor deletes,
// inserts and keeps in its undo history. A selection of 10,000 rows in one block is one run, so what a
// change remembers of its places stays small.
struct RowSpan {
    qsizetype first = 0;
    qsizetype count = 0;

    qsizetype end() const { return first + count; }
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

using RowSpans = std::vector<RowSpan>;

// The runs of any list of row numbers (in any order, repeats allowed).
RowSpans spansOfRows(std::vector<qsizetype> rows);
// One run of `count` rows from `first`; no run when count is 0.
RowSpans spanOf(qsizetype first, qsizetype count);
// How many rows the runs hold.
qsizetype rowsIn(const RowSpans& spans);
// Whether every run holds rows and lies within rows 0 to size - 1, each after the one before it (touching is
// allowed): what taking them out of a table of `size` rows, or putting rows in at them, needs.
bool spansWithin(const RowSpans& spans, qsizetype size);

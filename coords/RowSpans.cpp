/*
 * Turns row numbers into ascending runs and checks runs against a table size; spansOfRows sorts
 * and drops repeats before merging, so its runs never overlap.
 */
#include "RowSpans.h"

#include <algorithm>

RowSpans spansOfRows(std::vector<qsizetype> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RowSpans spans;
    for (qsizetype row : rows) {
        // Each sorted row either extends the last run, when it is that run's end, or starts a new
        // one: rows 7, 3, 4, 3 become {3, 2} and {7, 1}.
        if (!spans.empty() && spans.back().end() == row)
            ++spans.back().count;
        else
            spans.push_back({row, 1});
    }
    return spans;
}

RowSpans spanOf(qsizetype first, qsizetype count) {
    return count > 0 ? RowSpans{{first, count}} : RowSpans{};
}

qsizetype rowsIn(const RowSpans& spans) {
    qsizetype total = 0;
    for (const RowSpan& span : spans)
        total += span.count;
    return total;
}

bool spansWithin(const RowSpans& spans, qsizetype size) {
    qsizetype next = 0;
    for (const RowSpan& span : spans) {
        // The test count > size - first cannot overflow as first + count could; first < next
        // rejects a run that begins inside the one before. With size 10, {8, 3} fails because 3 >
        // 2.
        if (span.count < 1 || span.first < next || span.count > size - span.first)
            return false;
        next = span.end();
    }
    return true;
}

/*
 * Undo steps for the point grid. CellEditCommand swaps one cell's text between two stored texts.
 * RowsCommand removes and inserts row spans as one step and keeps what it removed. Both write only
 * through PointTableModel, so views get its notices, then call the optional ShowRows to move the
 * current cell and selection.
 */
#include "TableCommands.h"

#include "PointTableModel.h"

#include <algorithm>

CellEditCommand::CellEditCommand(PointTableModel* model, ShowRows show, int row, int column, QString before,
                                 QString after)
    : m_model(model)
    , m_show(std::move(show))
    , m_row(row)
    , m_column(column)
    , m_before(std::move(before))
    , m_after(std::move(after)) {}

void CellEditCommand::redo() {
    put(m_after);
}

void CellEditCommand::undo() {
    put(m_before);
}

void CellEditCommand::put(const QString& text) {
    m_model->setCell(m_row, m_column, text);
    // An empty selection: only the current cell moves to the edited cell.
    if (m_show)
        m_show(m_row, m_column, {});
}

RowsCommand::RowsCommand(PointTableModel* model, ShowRows show, const QString& text, RowSpans removed,
                         RowSpans inserted, PointTable insertedRows, int column, bool selectInserted)
    : QUndoCommand(text)
    , m_model(model)
    , m_show(std::move(show))
    , m_removed(std::move(removed))
    , m_inserted(std::move(inserted))
    , m_insertedRows(std::move(insertedRows))
    , m_column(column)
    , m_selectInserted(selectInserted) {}

// A step works on the table it was made for: its places must lie within it. One that does not (a fault in
// whatever made the step) changes nothing and leaves the history, rather than move rows to other places.
bool RowsCommand::fits(const RowSpans& out, const RowSpans& in, qsizetype inCount) const {
    // kept counts the rows left after taking out: with 100 rows, 10 out and 5 in, kept is 90 and
    // the in-places must lie within 95.
    const qsizetype kept = m_model->rowCount() - rowsIn(out);
    return spansWithin(out, m_model->rowCount()) && rowsIn(in) == inCount && spansWithin(in, kept + inCount);
}

void RowsCommand::redo() {
    if (!fits(m_removed, m_inserted, m_insertedRows.size())) {
        setObsolete(true);
        return;
    }
    // Filled on each redo, so undo puts back exactly what this redo took.
    if (!m_removed.empty())
        m_removedRows = *m_model->takeRows(m_removed);
    if (!m_inserted.empty())
        m_model->insertRows(m_inserted, m_insertedRows);
    if (!m_show)
        return;
    if (!m_inserted.empty()) {
        m_show(m_inserted.front().first, m_column, m_selectInserted ? m_inserted : RowSpans{});
    } else if (!m_removed.empty()) {
        const qsizetype last = m_model->rowCount() - 1;
        // std::min keeps the current row inside the table when the removal reached its end.
        m_show(std::min(m_removed.front().first, last), m_column, {});
    }
}

void RowsCommand::undo() {
    // The mirror of redo, so fits gets the spans swapped: the inserted places come out, then the
    // removed rows go back.
    if (!fits(m_inserted, m_removed, m_removedRows.size())) {
        setObsolete(true);
        return;
    }
    // Inserted places refer to the table after the removal, so they must come out before the
    // removed rows return to their places from before the step.
    if (!m_inserted.empty())
        m_model->takeRows(m_inserted);
    if (!m_removed.empty())
        m_model->insertRows(m_removed, m_removedRows);
    if (!m_show)
        return;
    if (!m_removed.empty()) {
        // The rows put back are selected.
        m_show(m_removed.front().first, m_column, m_removed);
    } else if (!m_inserted.empty()) {
        const qsizetype last = m_model->rowCount() - 1;
        m_show(std::min(m_inserted.front().first, last), m_column, {});
    }
}

qsizetype RowsCommand::keptBytes() const {
    // Counts the kept rows and both span lists, not the model's table.
    return m_removedRows.usedBytes() + m_insertedRows.usedBytes() +
           qsizetype((m_removed.size() + m_inserted.size()) * sizeof(RowSpan));
}

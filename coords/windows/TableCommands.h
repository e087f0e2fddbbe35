#pragma once

#include "PointTable.h"
#include "RowSpans.h"

#include <QUndoCommand>

#include <functional>

class PointTableModel;

// What the grid shows after an undo step ran: `current` becomes the current cell (row, column), and the rows
// of `select` are selected (none: no row is).
using ShowRows = std::function<void(qsizetype currentRow, int column, const RowSpans& select)>;

// One committed cell: the texts before and after, nothing else of the table.
class CellEditCommand : public QUndoCommand {
public:
    CellEditCommand(PointTableModel* model, ShowRows show, int row, int column, QString before,
                    QString after);
    void redo() override;
    void undo() override;

private:
    void put(const QString& text);

    PointTableModel* m_model;
    ShowRows m_show;
    int m_row;
    int m_column;
    QString m_before;
    QString m_after;
};

// Rows taken out and rows put in, as one step: a delete, an insert, a paste over selected rows. It keeps the
// rows it took (packed as the table packs them, filled when it first runs) and the rows it puts in, with
// their places, never a copy of the table: deleting 10,000 of a million rows keeps 10,000 rows.
class RowsCommand : public QUndoCommand {
public:
    // `removed`: places in the table before the step. `inserted`: places in the table after the removal.
    // `column` is the column the current cell keeps; `selectInserted` selects the rows put in.
    RowsCommand(PointTableModel* model, ShowRows show, const QString& text, RowSpans removed,
                RowSpans inserted, PointTable insertedRows, int column, bool selectInserted);
    void redo() override;
    void undo() override;

    // Bytes of rows this step keeps for undo and redo.
    qsizetype keptBytes() const;

private:
    // Whether taking `out` from the table and then putting `inCount` rows in at `in` stays within it.
    bool fits(const RowSpans& out, const RowSpans& in, qsizetype inCount) const;

    PointTableModel* m_model;
    ShowRows m_show;
    RowSpans m_removed;
    RowSpans m_inserted;
    PointTable m_removedRows;
    PointTable m_insertedRows;
    int m_column;
    bool m_selectInserted;
};

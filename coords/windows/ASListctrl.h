#pragma once

#include "CellEditor.h"
#include "RowSpans.h"

#include <QPointer>
#include <QTableView>

#include <functional>

class PointTable;
class PointTableModel;
class QAction;
class QUndoStack;

// The grid of the coordinate editor: the point table in six columns, one line per point, worked as a
// spreadsheet is.
//
// - Selection is what you see: a click (left or right) makes its cell current — framed, its row washed —
//   and ends any row selection; a click on a row's number selects that row; Shift+click, Shift+arrows and a
//   drag select the rows between, Ctrl+click adds or removes one row, Ctrl+A selects all.
// - Editing: typing a character starts editing the current cell with that character, F2 and a double-click
//   edit the text in place, Backspace starts with an empty cell. Enter commits and goes down, Tab and
//   Shift+Tab commit and go right and left (on to the next or previous row), Escape throws away only the
//   edit. Scrolling, a click elsewhere and every command commit the open edit first; nothing typed is lost.
//   Opening the last row's code cell appends an empty numbered row. The number column never changes.
// - Numbers stay unique: a row added by insert, paste or the append rule is numbered on from the largest
//   number of the table (nextFreeNumber), never by its place, which another row may already have.
// - Without an open edit Enter goes down (never closing the window), the arrows, Home/End, Ctrl+Home/
//   Ctrl+End and PageUp/PageDown move the current cell; on the last row Enter stays there.
// - Every change is a step of undoStack(): a committed cell, an insert, a delete, a paste, the append.
//   Delete and "Delete rows" take out the selected rows (the current row when none is selected), asking
//   first only above confirmRowCount rows, since undo brings them back. Taking out every row leaves the
//   empty row of a new table.
// - Copy puts the selected rows (or the current cell) on the clipboard as tab-separated lines; Paste takes
//   such lines (or comma-separated ones) in place of the selected rows (keeping their numbers, any further
//   rows directly after the last of them) or before the current row, or one value into the current cell;
//   a text that does not fit is refused with the reason.
class ASListctrl : public QTableView {
    Q_OBJECT
public:
    // Deleting more rows than this at once asks first.
    static constexpr qsizetype confirmRowCount = 1000;

    explicit ASListctrl(QWidget* parent = nullptr);
    ~ASListctrl() override;

    PointTableModel* pointModel() const { return m_model; }
    QUndoStack* undoStack() const { return m_undo; }
    // Room for all six columns and a dozen rows.
    QSize sizeHint() const override;

    // A whole new table, as when a file is opened: the edit and the undo history go with the old one.
    void setTable(PointTable table);

    // While the table is locked (a file is being written from it or read to replace it) nothing changes it:
    // no cell editor opens, and edits, pastes, inserts, deletes, undo and redo do nothing. Moving around,
    // selecting, scrolling and Copy go on. Locking commits an open edit first.
    void setTableLocked(bool locked);
    bool isTableLocked() const { return m_locked; }

    // The cell being edited, -1 when none is.
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    // The current row, washed; -1 when there is none.
    int highlightRow() const;
    // The selected rows as runs; empty when only a current cell is chosen.
    RowSpans selectedSpans() const;

    // True while the cell editor is shown over a cell.
    bool isEditing() const;
    // The editor, while it exists (tests and the window read its text).
    QLineEdit* cellEditor() const;
    // Writes the open editor's text into its cell as one undo step and emits cellEdited; nothing when no
    // editor is open.
    void commitEdit();
    // Closes the open editor; its cell keeps its text.
    void discardEdit();
    // Opens the editor on a cell: with its text, or with `start` in place of it.
    void editCell(int row, int column, const QString* start = nullptr);
    // Changes one cell as one undo step (what a commit does), for the window and tests.
    void setCellText(int row, int column, const QString& text);
    // Makes a cell current without selecting rows, and scrolls it into view (Find).
    void showCell(int row, int column);
    // Selects one row, its name cell current, and scrolls it into view (a point clicked in the plan).
    void showRow(int row);

    // The commands of the Edit menu; each commits an open edit first.
    void undo();
    void redo();
    void copy();
    void cut();
    // Pastes the clipboard's text; false (with the reason shown) when it does not fit.
    bool paste();
    bool pasteText(const QString& text);
    void insertRowAbove();
    void insertRowBelow();
    // Takes out the selected rows, or the current one; asks above confirmRowCount rows.
    void deleteSelectedRows();
    // Takes out rows as one undo step, without asking.
    void deleteRows(const RowSpans& rows);
    // The actions of the context menu, for the window's menus and tests.
    QAction* deleteRowAction() const { return m_deleteRows; }

signals:
    void cellEdited(int row, int column);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Pick { Only, Extend, Toggle, Row };

    void pick(int row, int column, Pick how);
    void moveBy(int rows, int columns, bool extend);
    void moveTo(int row, int column, bool extend);
    void moveNext(CellEditor::Next next);
    void commitAndMove(CellEditor::Next next);
    void showRows(qsizetype row, int column, const RowSpans& select);
    void insertRowAt(int row);
    // A row to add: empty, with the next free number, so no two rows share a number.
    PointTable emptyNumberedRow() const;
    void replaceRows(const RowSpans& removed, const PointTable& pasted);
    void pushRows(RowSpans removed, RowSpans inserted, PointTable rows, int column, bool selectInserted);
    void destroyEditor();
    void placeEditor();
    int currentRow() const;
    int currentColumn() const;
    int pageRows() const;
    bool isOwnShortcut(const QKeyEvent* event) const;
    bool runOwnShortcut(const QKeyEvent* event);

    PointTableModel* m_model;
    QUndoStack* m_undo;
    QAction* m_insertAbove;
    QAction* m_insertBelow;
    QAction* m_deleteRows;
    QAction* m_cut;
    QAction* m_copy;
    QAction* m_paste;
    QPointer<CellEditor> m_editor;
    bool m_editorShown = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_anchorRow = -1;
    bool m_dragging = false;
    bool m_scrolling = false; // a commit made by scrolling leaves the view where the scroll takes it
    bool m_locked = false;
};

#pragma once

#include <QPointer>
#include <QTableView>

class CellEditor;
class PointTableModel;
class QAction;

// The grid of the coordinate editor: the point table in six columns, one line per point, and a one-line cell
// editor of its own.
//
// - A double-click on a cell of columns 1 to 5 opens the cell editor over it (editRow, editColumn); opening
//   the code cell of the last row appends an empty numbered row. A double-click on the number cell
//   highlights its row instead (highlightRow) and removes the highlight of the row before. Below the last
//   row a double-click opens nothing.
// - A left button-down on a cell of columns 1 to 5 commits the open editor into its cell and emits
//   cellEdited — but only while the editor was opened on such a cell: a double-click on a number cell
//   leaves an open editor shown and no button-down commits it then. Any single click neither selects a
//   row nor opens an editor.
// - Scrolling by the scroll bars or the wheel throws the editor and its text away.
// - Enter in the editor commits it, Escape discards it; F2 edits the current cell as a double-click on it
//   would, the arrow keys move between cells, and Delete (or the context menu) takes out the current row.
// - The number column never changes through the grid.
class ASListctrl : public QTableView {
    Q_OBJECT
public:
    explicit ASListctrl(QWidget* parent = nullptr);
    ~ASListctrl() override;

    PointTableModel* pointModel() const { return m_model; }
    // Room for all six columns and a dozen rows.
    QSize sizeHint() const override;

    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    int highlightRow() const { return m_highlightRow; }

    // True while the cell editor is shown over a cell.
    bool isEditing() const;
    // The editor, while it exists (tests and the window read its text).
    QLineEdit* cellEditor() const;
    // Writes the open editor's text into its cell and emits cellEdited; nothing when no editor is open.
    void commitEdit();
    // Closes the open editor; its cell keeps its text.
    void discardEdit();

    // Takes out one row (the current one for the Delete key and the menu). The only row stays, so the
    // append rule always has a last row to work on.
    void deleteRow(int row);
    QAction* deleteRowAction() const { return m_deleteRow; }

signals:
    void cellEdited(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buttonDownAt(int column);
    void openCell(int row, int column);
    void highlight(int row);
    void showEditor(int row, int column);
    void writeEditor();
    void destroyEditor();
    void placeEditor();
    int currentRow() const;
    void resetEditState();

    PointTableModel* m_model;
    QAction* m_deleteRow;
    QPointer<CellEditor> m_editor;
    bool m_editorShown = false;
    int m_editorRow = -1; // the cell the editor was opened over
    int m_editorColumn = -1;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_highlightRow = -1;
};

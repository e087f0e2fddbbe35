/*
 * Implements the point grid as a QTableView over a PointTableModel, where cell commits, inserts,
 * deletes and pastes are pushed onto a QUndoStack as CellEditCommand or RowsCommand steps. One
 * CellEditor line edit is created lazily over the viewport and reused; m_editRow, m_editColumn and
 * m_editorShown say which cell it holds. commitEdit runs before commands, scrolls, clicks and row
 * changes, so typed text reaches its cell before the rows can move. Row changes go through
 * pushRows, whose showRows callback sets the selection and current cell when a step is done or
 * undone. Clicks and keys are handled here through pick; m_anchorRow is the fixed end of Shift
 * selections, and m_locked gates every path that changes the table.
 */
#include "ASListctrl.h"

#include "HighlightRowDelegate.h"
#include "PointNumbers.h"
#include "PointRowsText.h"
#include "PointTableModel.h"
#include "TableCommands.h"
#include "WindowTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUndoStack>

#include <algorithm>

namespace {

// Starting widths in pixels, one per column in model order; a column with no entry here starts at
// width 0.
constexpr int columnWidths[PointRow::columnCount] = {50, 100, 150, 150, 150, 100};
// The editor, setCellText and the single-value paste work only from NameColumn to CodeColumn, so
// the columns before NameColumn (the number) are never written here.
constexpr int firstEditableColumn = PointRow::NameColumn;
constexpr int lastColumn = PointRow::CodeColumn;

// A text that is one value: no tab, no comma, one line.
bool isSingleValue(const QString& text) {
    // Trailing line breaks are cut first, so "12.5\r\n" copied from another program still counts
    // as one value, while "a\nb" or "1,2" do not.
    const QString trimmed = QString(text).remove(QRegularExpression(QStringLiteral("[\r\n]+$")));
    return !trimmed.contains(u'\t') && !trimmed.contains(u',') && !trimmed.contains(u'\n') &&
           !trimmed.contains(u'\r');
}

} // namespace

// The model, the undo stack and the actions have this view as their parent, so they are deleted
// with it.
ASListctrl::ASListctrl(QWidget* parent)
    : QTableView(parent)
    , m_model(new PointTableModel(this))
    , m_undo(new QUndoStack(this))
    , m_insertAbove(new QAction(tr("Insert row above"), this))
    , m_insertBelow(new QAction(tr("Insert row below"), this))
    , m_deleteRows(new QAction(tr("Delete rows"), this))
    , m_cut(new QAction(tr("Cut"), this))
    , m_copy(new QAction(tr("Copy"), this))
    , m_paste(new QAction(tr("Paste"), this)) {
    // No flicker: Qt paints every widget into its window's back buffer and shows the finished picture, so
    // the rows never appear half drawn while the grid scrolls or an edit repaints it.
    setModel(m_model);
    setItemDelegate(new HighlightRowDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own editors never open; only editCell shows the shared CellEditor, so every typed
    // change goes through commitEdit and the undo stack.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Off because event() takes Tab itself to walk the cells.
    setTabKeyNavigation(false);
    setAccessibleName(tr("Points"));

    // A million rows stay cheap: every row has the same fixed height and no size is measured from contents.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Font height plus 6 px of padding; with Fixed mode Qt never measures a row from its contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < PointRow::columnCount; ++column)
        setColumnWidth(column, columnWidths[column]);

    // Scrolling takes the typed text into its cell first; the editor does not travel with the rows.
    auto commitForScroll = [this] {
        // While this flag is set, showRows (the callback of the cell step) skips scrollTo, so the
        // commit does not pull the view back to the edited cell against the scroll.
        m_scrolling = true;
        commitEdit();
        m_scrolling = false;
    };
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, commitForScroll);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, commitForScroll);
    // A resized column moves the open editor onto its cell's new rectangle.
    connect(header, &QHeaderView::sectionResized, this, &ASListctrl::placeEditor);
    // Runs before the model drops its rows, so the editor never points at a cell of the replaced
    // table.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Undo steps commit first, so an editor open here belongs to a table being replaced.
        destroyEditor();
        m_editRow = -1;
        m_editColumn = -1;
    });
    // Only when the reset left no current cell; an empty table keeps none.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new table starts on its first name; an undo step sets its own current cell afterwards.
        if (!currentIndex().isValid() && m_model->rowCount() > 0)
            selectionModel()->setCurrentIndex(m_model->index(0, firstEditableColumn),
                                              QItemSelectionModel::NoUpdate);
    });
    // Repaints the whole viewport, so the old and the new current row are both redrawn.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { viewport()->update(); });

    connect(m_insertAbove, &QAction::triggered, this, &ASListctrl::insertRowAbove);
    connect(m_insertBelow, &QAction::triggered, this, &ASListctrl::insertRowBelow);
    connect(m_deleteRows, &QAction::triggered, this, &ASListctrl::deleteSelectedRows);
    connect(m_cut, &QAction::triggered, this, &ASListctrl::cut);
    connect(m_copy, &QAction::triggered, this, &ASListctrl::copy);
    connect(m_paste, &QAction::triggered, this, &ASListctrl::paste);
    // Shown in the context menu; the keys themselves are handled by keyPressEvent.
    m_insertAbove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_deleteRows->setShortcut(QKeySequence::Delete);
    m_cut->setShortcut(QKeySequence::Cut);
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste->setShortcut(QKeySequence::Paste);
    // WidgetShortcut keeps these sequences from acting window-wide, where they would clash with
    // the window's menu commands of the same keys.
    for (QAction* action : {m_insertAbove, m_insertBelow, m_deleteRows, m_cut, m_copy, m_paste})
        action->setShortcutContext(Qt::WidgetShortcut);

    // On an empty model the index is invalid and no cell becomes current.
    selectionModel()->setCurrentIndex(m_model->index(0, firstEditableColumn), QItemSelectionModel::NoUpdate);
    m_anchorRow = 0;
}

// The children made in the constructor go with the QObject parent.
ASListctrl::~ASListctrl() = default;

// Width is the header length (700 px from the starting widths) plus the vertical scroll bar and
// both frame edges; height holds the header, 12 rows (with 22-px rows, 264 px), the horizontal
// scroll bar and the frame.
QSize ASListctrl::sizeHint() const {
    const int frame = 2 * frameWidth();
    const int width = horizontalHeader()->length() + verticalScrollBar()->sizeHint().width() + frame;
    const int height = horizontalHeader()->sizeHint().height() + 12 * verticalHeader()->defaultSectionSize() +
                       horizontalScrollBar()->sizeHint().height() + frame;
    return {width, height};
}

// The undo history is cleared because its steps name rows of the old table. showRows with no spans
// clears the selection and makes row 0's name cell current; on an empty table it does nothing.
void ASListctrl::setTable(PointTable table) {
    destroyEditor();
    m_editRow = -1;
    m_editColumn = -1;
    m_model->setTable(std::move(table));
    m_undo->clear();
    showRows(0, firstEditableColumn, {});
}

// The commit comes before the flag: setCellText refuses while locked, so locking first would drop
// the typed text. Copy stays enabled.
void ASListctrl::setTableLocked(bool locked) {
    commitEdit();
    m_locked = locked;
    for (QAction* action : {m_insertAbove, m_insertBelow, m_deleteRows, m_cut, m_paste})
        action->setEnabled(!locked);
}

int ASListctrl::highlightRow() const {
    return currentRow();
}

// Qt can report one row selection as several ranges (per block of columns or per click); they are
// sorted and merged, adjacent runs included. Example: ranges over rows 5–7 and 3–5 give {3,3} and
// {5,3}; 5 <= 6, so the count becomes max(6,8)−3 = 5, one run over rows 3–7.
RowSpans ASListctrl::selectedSpans() const {
    RowSpans spans;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        spans.push_back({range.top(), range.bottom() - range.top() + 1});
    std::sort(spans.begin(), spans.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    RowSpans merged;
    for (const RowSpan& span : spans) {
        if (!merged.empty() && span.first <= merged.back().end())
            merged.back().count = std::max(merged.back().end(), span.end()) - merged.back().first;
        else
            merged.push_back(span);
    }
    return merged;
}

// m_editor is a QPointer, so it reads null once the editor has been deleted.
bool ASListctrl::isEditing() const {
    return m_editor && m_editorShown;
}

QLineEdit* ASListctrl::cellEditor() const {
    return m_editor;
}

// Does nothing while locked or outside the editable columns. Any other open edit is committed
// first; the current cell is set and scrolled to before placeEditor, so the editor takes the
// cell's rectangle after the scroll.
void ASListctrl::editCell(int row, int column, const QString* start) {
    if (m_locked)
        return;
    if (row < 0 || row >= m_model->rowCount() || column < firstEditableColumn || column > lastColumn)
        return;
    commitEdit();
    // Made once and reused; Enter, Tab and the like come back through commitAndMove, Escape
    // through discardEdit.
    if (!m_editor)
        m_editor = new CellEditor(
            viewport(), [this](CellEditor::Next next) { commitAndMove(next); }, [this] { discardEdit(); });
    m_editor->setAccessibleName(m_model->headerData(column, Qt::Horizontal).toString());
    m_editRow = row;
    m_editColumn = column;
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
    scrollTo(m_model->index(row, column));
    placeEditor();
    // Backspace passes an empty text and a typed key passes its character; otherwise the cell's
    // own text is shown. end(false) puts the cursor after the text without selecting it.
    m_editor->setText(start ? *start : m_model->cell(row, column));
    m_editor->show();
    m_editorShown = true;
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->end(false);
    // The append rule: opening the last row's code cell gives the table a new empty row.
    if (column == PointRow::CodeColumn && row == m_model->rowCount() - 1)
        pushRows({}, spanOf(row + 1, 1), emptyNumberedRow(), -1, false);
}

// Row, column and text are read before the fields are reset, because setCellText and the signal
// still need them.
void ASListctrl::commitEdit() {
    if (!isEditing())
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    const QString text = m_editor->text();
    m_editorShown = false; // before the focus moves, so the editor's focus-out does not commit again
    // Focus goes back to the view before the editor hides, so it does not jump elsewhere in the
    // window.
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    m_editRow = -1;
    m_editColumn = -1;
    // The cell may be gone when the rows changed meanwhile; then nothing is written.
    if (row >= m_model->rowCount())
        return;
    setCellText(row, column, text);
    emit cellEdited(row, column);
}

// Also refused while locked or outside the editable columns. An unchanged text pushes no step, so
// committing an untouched editor leaves the undo history alone.
void ASListctrl::setCellText(int row, int column, const QString& text) {
    if (m_locked)
        return;
    if (row < 0 || row >= m_model->rowCount() || column < firstEditableColumn || column > lastColumn)
        return;
    const QString before = m_model->cell(row, column);
    if (before == text)
        return;
    m_undo->push(new CellEditCommand(
        m_model, [this](qsizetype r, int c, const RowSpans& s) { showRows(r, c, s); }, row, column, before,
        text));
}

// The editor is only hidden and is reused by the next editCell; its text is never written.
void ASListctrl::discardEdit() {
    if (m_editor) {
        m_editorShown = false;
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
    }
    m_editRow = -1;
    m_editColumn = -1;
}

// Pick::Only clears any row selection; the cell is then centred rather than just brought to an
// edge.
void ASListctrl::showCell(int row, int column) {
    commitEdit();
    if (row < 0 || row >= m_model->rowCount())
        return;
    pick(row, column, Pick::Only);
    scrollTo(m_model->index(row, column), QAbstractItemView::PositionAtCenter);
}

void ASListctrl::showRow(int row) {
    commitEdit();
    if (row < 0 || row >= m_model->rowCount())
        return;
    pick(row, PointRow::NameColumn, Pick::Row);
}

// The open edit becomes its own step first, so this undo takes back the typed text instead of
// losing it.
void ASListctrl::undo() {
    if (m_locked)
        return;
    commitEdit();
    m_undo->undo();
}

void ASListctrl::redo() {
    if (m_locked)
        return;
    commitEdit();
    m_undo->redo();
}

// Allowed while locked. With no rows selected the current cell's text is copied, the number column
// included; with no current cell an empty text goes on the clipboard.
void ASListctrl::copy() {
    commitEdit();
    const RowSpans rows = selectedSpans();
    QString text;
    if (!rows.empty())
        text = pointRowsText(m_model->table(), rows);
    else if (currentRow() >= 0)
        text = m_model->cell(currentRow(), currentColumn());
    QApplication::clipboard()->setText(text);
}

// Rows are taken out through deleteRows, without the question deleteSelectedRows asks; with no
// rows selected the current cell is emptied, which setCellText ignores on the number column.
void ASListctrl::cut() {
    if (m_locked)
        return;
    copy();
    if (!selectedSpans().empty())
        deleteRows(selectedSpans());
    else
        setCellText(currentRow(), currentColumn(), QString());
}

bool ASListctrl::paste() {
    return pasteText(QApplication::clipboard()->text());
}

// One value goes into the current cell only when no rows are selected, the cell is editable and
// the text is not blank. Example: "12.5\r\n" becomes "12.5". Anything else is parsed as rows, and
// each problem shows its reason and returns before the table changes.
bool ASListctrl::pasteText(const QString& text) {
    if (m_locked)
        return false;
    commitEdit();
    RowSpans selected = selectedSpans();
    if (selected.empty() && currentColumn() >= firstEditableColumn && isSingleValue(text) &&
        !text.trimmed().isEmpty()) {
        setCellText(currentRow(), currentColumn(), QString(text).remove(u'\r').remove(u'\n'));
        return true;
    }
    PastedRows pasted = parsePastedRows(text);
    switch (pasted.problem) {
    case PastedRows::None:
        break;
    case PastedRows::NoRows:
        windowkit::showMessage(this, tr("Nothing was pasted: the clipboard holds no points."),
                               QMessageBox::Warning);
        return false;
    case PastedRows::ColumnCount:
        windowkit::showMessage(
            this,
            tr("Nothing was pasted: line %1 has %2 values, but a point needs 4 or 5 in this "
               "order: name, easting, northing, elevation and an optional code, separated "
               "by tabs or commas.")
                .arg(pasted.line)
                .arg(pasted.values),
            QMessageBox::Warning);
        return false;
    case PastedRows::NotANumber:
        windowkit::showMessage(
            this,
            tr("Nothing was pasted: on line %1, \"%2\" stands where a coordinate goes and is "
               "not a number (a point separates the decimals; no thousands separators).")
                .arg(pasted.line)
                .arg(pasted.value),
            QMessageBox::Warning);
        return false;
    }
    // The empty row of a new table is taken over rather than left below the points.
    const PointTable& table = m_model->table();
    if (selected.empty() && table.size() == 1) {
        // Only the editable cells are checked; the start row's number does not stop the takeover.
        bool blank = true;
        for (int column = firstEditableColumn; column <= lastColumn; ++column)
            blank = blank && table.cell(0, column).isEmpty();
        if (blank)
            selected = spanOf(0, 1);
    }
    if (!selected.empty()) {
        replaceRows(selected, pasted.rows);
        return true;
    }
    // Before the current row, numbered on from the largest number.
    const int at = std::max(currentRow(), 0);
    const quint64 next = nextFreeNumber(m_model->table());
    PointTable rows;
    rows.reserve(pasted.rows.size());
    PointTable::NumberDigits digits;
    for (qsizetype i = 0; i < pasted.rows.size(); ++i) {
        const auto cell = [&](int column) { return pasted.rows.cellView(i, column, digits).toString(); };
        rows.appendRow(QString::number(next + quint64(i)), cell(1), cell(2), cell(3), cell(4), cell(5));
    }
    RowSpans places = spanOf(at, rows.size()); // before the rows are moved away
    // true: the pasted rows end up selected.
    pushRows({}, std::move(places), std::move(rows), std::max(currentColumn(), firstEditableColumn), true);
    return true;
}

// The pasted rows take the places of the selected ones, one for one, keeping their numbers; more pasted rows
// follow the last selected one, one after another, numbered on from the largest number; selected rows left
// over go. The places are those of the table after the selected rows are taken out, which are the same as
// before up to the last replaced row.
void ASListctrl::replaceRows(const RowSpans& removed, const PointTable& pasted) {
    // Places are taken from the selected runs in order until there is one per pasted row. Example:
    // runs {2,2} and {7,1} with 4 pasted rows give places 2, 3 and 7, then 8 for the fourth, which
    // is numbered next+0; with 2 pasted rows row 7 is only removed.
    std::vector<qsizetype> places;
    for (const RowSpan& span : removed) {
        for (qsizetype row = span.first; row < span.end() && qsizetype(places.size()) < pasted.size(); ++row)
            places.push_back(row);
    }
    const qsizetype replaced = qsizetype(places.size());
    const PointTable& table = m_model->table();
    const quint64 next = nextFreeNumber(table);
    PointTable rows;
    rows.reserve(pasted.size());
    PointTable::NumberDigits digits;
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        const bool over = i < replaced;
        if (!over)
            places.push_back(places.back() + 1);
        const QString number = over ? table.cell(places[size_t(i)], PointRow::NumberColumn)
                                    : QString::number(next + quint64(i - replaced));
        const auto cell = [&](int column) { return pasted.cellView(i, column, digits).toString(); };
        rows.appendRow(number, cell(1), cell(2), cell(3), cell(4), cell(5));
    }
    // The list of places is turned back into runs for the step.
    pushRows(removed, spansOfRows(std::move(places)), std::move(rows),
             std::max(currentColumn(), firstEditableColumn), true);
}

// With no current row the new row goes first.
void ASListctrl::insertRowAbove() {
    if (m_locked)
        return;
    commitEdit();
    insertRowAt(std::max(currentRow(), 0));
}

// With no current row the new row goes after the last one.
void ASListctrl::insertRowBelow() {
    if (m_locked)
        return;
    commitEdit();
    insertRowAt(currentRow() < 0 ? m_model->rowCount() : currentRow() + 1);
}

// The new row is not selected; the current column is kept, at least the name column.
void ASListctrl::insertRowAt(int row) {
    pushRows({}, spanOf(row, 1), emptyNumberedRow(), std::max(currentColumn(), firstEditableColumn), false);
}

PointTable ASListctrl::emptyNumberedRow() const {
    PointTable added;
    added.appendRow(QString::number(nextFreeNumber(m_model->table())), {}, {}, {}, {});
    return added;
}

// Example: 1500 selected rows is more than 1000 and asks; No is the default, so Enter does not
// delete.
void ASListctrl::deleteSelectedRows() {
    if (m_locked)
        return;
    commitEdit();
    RowSpans rows = selectedSpans();
    if (rows.empty() && currentRow() >= 0)
        rows = spanOf(currentRow(), 1);
    const qsizetype count = rowsIn(rows);
    if (count == 0)
        return;
    if (count > confirmRowCount) {
        QMessageBox question(QMessageBox::Question, windowkit::programName(),
                             tr("Delete %1 rows? Undo (Ctrl+Z) brings them back.").arg(count),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return;
    }
    deleteRows(rows);
}

void ASListctrl::deleteRows(const RowSpans& rows) {
    if (m_locked)
        return;
    commitEdit();
    if (rows.empty())
        return;
    const int column = std::max(currentColumn(), firstEditableColumn);
    // Fewer than all rows: a plain removal.
    if (rowsIn(rows) < m_model->rowCount()) {
        pushRows(rows, {}, {}, column, false);
        return;
    }
    // Without any row the append rule would have nothing to work on: the table of a new editor stays.
    if (m_model->rowCount() == 1 && m_model->table() == PointTable::withStartRow())
        return;
    // Removing all rows and putting the start row in one step lets a single undo bring every row
    // back.
    pushRows(rows, spanOf(0, 1), PointTable::withStartRow(), column, false);
}

// Everything is refused while locked. A negative column gives the step no show callback, so when
// the step runs or is undone the view's current cell and selection are left alone.
void ASListctrl::pushRows(RowSpans removed, RowSpans inserted, PointTable rows, int column,
                          bool selectInserted) {
    if (m_locked)
        return;
    ShowRows show;
    if (column >= 0)
        show = [this](qsizetype r, int c, const RowSpans& s) { showRows(r, c, s); };
    m_undo->push(new RowsCommand(m_model, std::move(show), QString(), std::move(removed), std::move(inserted),
                                 std::move(rows), column, selectInserted));
}

// A row outside the table leaves the view as it is. Each span selects its rows across all columns,
// replacing the old selection; the anchor moves to the row so a later Shift selection starts
// there.
void ASListctrl::showRows(qsizetype row, int column, const RowSpans& select) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(int(row), column);
    QItemSelection selection;
    for (const RowSpan& span : select)
        selection.select(m_model->index(int(span.first), 0), m_model->index(int(span.end() - 1), lastColumn));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_anchorRow = int(row);
    if (!m_scrolling)
        scrollTo(index);
}

// Invalid rows are ignored and the column is clamped into 0..lastColumn. Only, Row and Toggle move
// the anchor; Extend selects from it.
void ASListctrl::pick(int row, int column, Pick how) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    column = std::clamp(column, 0, lastColumn);
    const QModelIndex index = m_model->index(row, column);
    QItemSelectionModel* selection = selectionModel();
    auto rowsBetween = [&](int a, int b) {
        return QItemSelection(m_model->index(std::min(a, b), 0), m_model->index(std::max(a, b), lastColumn));
    };
    switch (how) {
    case Pick::Only:
        selection->clearSelection();
        m_anchorRow = row;
        break;
    case Pick::Row:
        selection->select(rowsBetween(row, row), QItemSelectionModel::ClearAndSelect);
        m_anchorRow = row;
        break;
    case Pick::Extend:
        // The anchor can point past the end after rows were taken out; then the current row (or 0)
        // becomes the anchor. Example: anchor 4, Shift+click on row 9 selects rows 4–9 and the
        // anchor stays 4.
        if (m_anchorRow < 0 || m_anchorRow >= m_model->rowCount())
            m_anchorRow = std::max(currentRow(), 0);
        selection->select(rowsBetween(m_anchorRow, row), QItemSelectionModel::ClearAndSelect);
        break;
    case Pick::Toggle:
        // The current row counts as chosen when Ctrl+click starts a selection.
        if (!selection->hasSelection() && currentRow() >= 0 && currentRow() != row)
            selection->select(rowsBetween(currentRow(), currentRow()), QItemSelectionModel::Select);
        selection->select(rowsBetween(row, row), QItemSelectionModel::Toggle);
        m_anchorRow = row;
        break;
    }
    // NoUpdate keeps the current cell from changing the selection just made.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    viewport()->update();
}

void ASListctrl::moveTo(int row, int column, bool extend) {
    // The row is clamped into the table, so PageDown past the end stops on the last row.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    pick(row, column, extend ? Pick::Extend : Pick::Only);
}

void ASListctrl::moveBy(int rows, int columns, bool extend) {
    // Starts from row 0 and column 0 when there is no current cell. Unlike Tab, the arrows can
    // reach the number column: column −1 is clamped to 0 in pick.
    moveTo(std::max(currentRow(), 0) + rows, std::max(currentColumn(), 0) + columns, extend);
}

// Example: Right from row 3's code cell goes to row 4's name cell, and on the last row it stays;
// Right from the number column lands on the name column; Left from row 0's name cell stays.
void ASListctrl::moveNext(CellEditor::Next next) {
    const int row = std::max(currentRow(), 0);
    const int column = std::max(currentColumn(), 0);
    const int last = m_model->rowCount() - 1;
    switch (next) {
    case CellEditor::Next::Stay:
        break;
    case CellEditor::Next::Down:
        moveTo(row + 1, column, false); // on the last row it stays there
        break;
    case CellEditor::Next::Up:
        moveTo(row - 1, column, false);
        break;
    case CellEditor::Next::Right:
        if (column < lastColumn)
            moveTo(row, std::max(column + 1, firstEditableColumn), false);
        else if (row < last)
            moveTo(row + 1, firstEditableColumn, false);
        break;
    case CellEditor::Next::Left:
        if (column > firstEditableColumn)
            moveTo(row, column - 1, false);
        else if (row > 0)
            moveTo(row - 1, lastColumn, false);
        break;
    }
}

void ASListctrl::commitAndMove(CellEditor::Next next) {
    // Read before the commit, which clears it; a callback from an editor that is already closed
    // then moves nothing.
    const bool wasEditing = isEditing();
    commitEdit();
    if (wasEditing)
        moveNext(next);
}

bool ASListctrl::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The grid's own keys go to the grid, not to the window's menu commands of the same keys.
        auto* key = static_cast<QKeyEvent*>(event);
        // An accepted ShortcutOverride makes Qt deliver the key to this widget as a KeyPress,
        // where keyPressEvent runs it, instead of firing the window's shortcut.
        if (isOwnShortcut(key)) {
            event->accept();
            return true;
        }
    }
    // Handled here because QWidget::event uses Tab to move focus before keyPressEvent would see
    // it.
    if (event->type() == QEvent::KeyPress) {
        // Tab walks the cells, not the window's focus chain.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Backtab and Shift+Tab both go left.
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers() & Qt::ShiftModifier;
            moveNext(back ? CellEditor::Next::Left : CellEditor::Next::Right);
            return true;
        }
    }
    return QTableView::event(event);
}

// Should list the same keys as runOwnShortcut; Ctrl+Y and Ctrl+Shift+Z are named beside
// QKeySequence::Redo because the platform's Redo sequence may be only one of them.
bool ASListctrl::isOwnShortcut(const QKeyEvent* event) const {
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           event->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
           event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Delete) ||
           event->matches(QKeySequence::SelectAll) ||
           event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_I);
}

bool ASListctrl::runOwnShortcut(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo))
        undo();
    else if (event->matches(QKeySequence::Redo) ||
             event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
             event->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z))
        redo();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::Delete))
        deleteSelectedRows();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_I))
        insertRowAbove();
    else
        return false;
    return true;
}

// The keypad flag is dropped, so keypad arrows, Home, End and Enter act like the main keys. Left
// and Right never extend a selection.
void ASListctrl::keyPressEvent(QKeyEvent* event) {
    if (runOwnShortcut(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const int row = std::max(currentRow(), 0);
    const int column = std::max(currentColumn(), 0);
    switch (event->key()) {
    case Qt::Key_F2:
        editCell(row, column);
        break;
    case Qt::Key_Backspace: {
        const QString empty;
        editCell(row, column, &empty);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveNext(shift ? CellEditor::Next::Up : CellEditor::Next::Down);
        break;
    case Qt::Key_Up:
        moveBy(-1, 0, shift);
        break;
    case Qt::Key_Down:
        moveBy(1, 0, shift);
        break;
    case Qt::Key_Left:
        moveBy(0, -1, false);
        break;
    case Qt::Key_Right:
        moveBy(0, 1, false);
        break;
    case Qt::Key_PageUp:
        moveBy(-pageRows(), 0, shift);
        break;
    case Qt::Key_PageDown:
        moveBy(pageRows(), 0, shift);
        break;
    // Home goes to the name column, not the number column; Ctrl+Home also goes to the first row.
    case Qt::Key_Home:
        if (control)
            moveTo(0, firstEditableColumn, shift);
        else
            moveTo(row, firstEditableColumn, false);
        break;
    case Qt::Key_End:
        if (control)
            moveTo(m_model->rowCount() - 1, lastColumn, shift);
        else
            moveTo(row, lastColumn, false);
        break;
    default: {
        // A character typed on the grid starts editing the current cell with it.
        const QString text = event->text();
        // A printable character typed on the number column is not taken: it falls through and goes
        // to the window.
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !text.isEmpty() &&
            text.front().isPrint() && column >= firstEditableColumn) {
            editCell(row, column, &text);
            break;
        }
        // Escape and the rest go to the window.
        event->ignore();
        return;
    }
    }
    event->accept();
}

int ASListctrl::pageRows() const {
    // Rows that fit in the viewport, less one, and never under 1. Example: 440 px at 22 px a row
    // gives 20 − 1 = 19.
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
}

// The base class is never called, so Qt's own click selection never runs; focus moves to the view
// before the commit. A click off the cells only commits.
void ASListctrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    setFocus(Qt::MouseFocusReason);
    commitEdit();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->button() == Qt::RightButton) {
        // A right click on a selected row keeps the selection the context menu is about.
        const bool inSelection = selectionModel()->isRowSelected(index.row(), QModelIndex());
        if (inSelection)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else
            pick(index.row(), index.column(), Pick::Only);
        return;
    }
    // Middle and other buttons choose nothing.
    if (event->button() != Qt::LeftButton)
        return;
    if (modifiers & Qt::ShiftModifier)
        pick(index.row(), index.column(), Pick::Extend);
    else if (modifiers & Qt::ControlModifier)
        pick(index.row(), index.column(), Pick::Toggle);
    else if (index.column() == PointRow::NumberColumn)
        pick(index.row(), index.column(), Pick::Row);
    else
        pick(index.row(), index.column(), Pick::Only);
    // Set only by a left press on a cell; mouseMoveEvent extends the selection only while it is
    // set.
    m_dragging = true;
}

void ASListctrl::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    event->accept();
}

void ASListctrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && event->buttons() & Qt::LeftButton) {
        // Dragging over rows selects them, from the row the press chose.
        const QModelIndex index = indexAt(event->position().toPoint());
        // Only a change of row reselects; moving within the row keeps the selection as it is.
        if (index.isValid() && index.row() != currentRow())
            pick(index.row(), currentColumn(), Pick::Extend);
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

// The base class is never called; a double-click on the number column opens no editor but still
// emits doubleClicked.
void ASListctrl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (index.column() >= firstEditableColumn)
        editCell(index.row(), index.column());
    emit doubleClicked(index);
}

void ASListctrl::wheelEvent(QWheelEvent* event) {
    // Same commit as for the scroll bars, so the wheel does not carry the editor away from its
    // cell.
    m_scrolling = true;
    commitEdit();
    m_scrolling = false;
    QTableView::wheelEvent(event);
}

void ASListctrl::contextMenuEvent(QContextMenuEvent* event) {
    commitEdit();
    // Insert and delete are enabled only with a current row on an unlocked table; after the menu
    // closes they go back to the lock state alone.
    const bool hasRow = currentRow() >= 0 && !m_locked;
    m_insertAbove->setEnabled(hasRow);
    m_insertBelow->setEnabled(hasRow);
    m_deleteRows->setEnabled(hasRow);
    QMenu menu(this);
    menu.addAction(m_insertAbove);
    menu.addAction(m_insertBelow);
    menu.addAction(m_deleteRows);
    menu.addSeparator();
    menu.addAction(m_cut);
    menu.addAction(m_copy);
    menu.addAction(m_paste);
    menu.exec(event->globalPos());
    for (QAction* action : {m_insertAbove, m_insertBelow, m_deleteRows})
        action->setEnabled(!m_locked);
}

void ASListctrl::destroyEditor() {
    if (!m_editor)
        return;
    m_editorShown = false;
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    // deleteLater deletes the editor when control returns to the event loop; the pointer is
    // cleared at once so the next editCell makes a fresh editor.
    m_editor->deleteLater();
    m_editor = nullptr;
}

void ASListctrl::placeEditor() {
    // Only while it holds a cell; visualRect is in viewport coordinates, the editor's parent.
    if (m_editor && m_editRow >= 0)
        m_editor->setGeometry(visualRect(m_model->index(m_editRow, m_editColumn)));
}

// −1 when nothing is current, as on an empty table.
int ASListctrl::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int ASListctrl::currentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

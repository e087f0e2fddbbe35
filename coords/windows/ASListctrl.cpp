#include "ASListctrl.h"

#include "CellEditor.h"
#include "HighlightRowDelegate.h"
#include "PointTableModel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

namespace {

constexpr int columnWidths[PointRow::columnCount] = {50, 100, 150, 150, 150, 100};

// One repaint per user action: the grid is not drawn while an action changes it, then once as a whole.
class RedrawSuspended {
public:
    explicit RedrawSuspended(QAbstractItemView* view)
        : m_view(view)
        , m_wasEnabled(view->updatesEnabled()) {
        m_view->setUpdatesEnabled(false);
    }
    ~RedrawSuspended() {
        m_view->setUpdatesEnabled(m_wasEnabled);
        m_view->viewport()->update();
    }

private:
    QAbstractItemView* m_view;
    bool m_wasEnabled;
};

} // namespace

ASListctrl::ASListctrl(QWidget* parent)
    : QTableView(parent)
    , m_model(new PointTableModel(this))
    , m_deleteRow(new QAction(tr("Delete row"), this)) {
    // No flicker: Qt paints every widget into its window's back buffer and shows the finished picture, so
    // the rows never appear half drawn while the grid scrolls or an edit repaints it.
    setModel(m_model);
    setItemDelegate(new HighlightRowDelegate(this, [this] { return m_highlightRow; }));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);

    // A million rows stay cheap: every row has the same fixed height and no size is measured from contents.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < PointRow::columnCount; ++column)
        setColumnWidth(column, columnWidths[column]);

    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &ASListctrl::destroyEditor);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &ASListctrl::destroyEditor);
    connect(header, &QHeaderView::sectionResized, this, &ASListctrl::placeEditor);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        destroyEditor();
        resetEditState();
    });

    m_deleteRow->setShortcut(QKeySequence::Delete);
    m_deleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(m_deleteRow, &QAction::triggered, this, [this] { deleteRow(currentRow()); });
}

ASListctrl::~ASListctrl() = default;

QSize ASListctrl::sizeHint() const {
    const int frame = 2 * frameWidth();
    const int width = horizontalHeader()->length() + verticalScrollBar()->sizeHint().width() + frame;
    const int height = horizontalHeader()->sizeHint().height() + 12 * verticalHeader()->defaultSectionSize() +
                       horizontalScrollBar()->sizeHint().height() + frame;
    return {width, height};
}

bool ASListctrl::isEditing() const {
    return m_editor && m_editorShown;
}

QLineEdit* ASListctrl::cellEditor() const {
    return m_editor;
}

void ASListctrl::commitEdit() {
    if (!isEditing())
        return;
    RedrawSuspended redraw(this);
    writeEditor();
}

void ASListctrl::discardEdit() {
    if (m_editor) {
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
        m_editorShown = false;
    }
    m_editRow = -1;
    m_editColumn = -1;
}

void ASListctrl::deleteRow(int row) {
    if (row < 0 || row >= m_model->rowCount() || m_model->rowCount() < 2)
        return;
    RedrawSuspended redraw(this);
    // The editor belongs to a cell whose row may move or go.
    discardEdit();
    if (m_highlightRow == row)
        m_highlightRow = -1;
    else if (m_highlightRow > row)
        --m_highlightRow;
    m_model->removeRow(row);
    const int next = qMin(row, m_model->rowCount() - 1);
    selectionModel()->setCurrentIndex(m_model->index(next, qMax(currentIndex().column(), 0)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ASListctrl::mousePressEvent(QMouseEvent* event) {
    // The click goes no further: a single click neither selects a row nor starts an edit.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    RedrawSuspended redraw(this);
    buttonDownAt(columnAt(qRound(event->position().x())));
}

void ASListctrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ASListctrl::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with a button held would select rows.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void ASListctrl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    openCell(index.row(), index.column());
    emit doubleClicked(index);
}

void ASListctrl::wheelEvent(QWheelEvent* event) {
    destroyEditor();
    QTableView::wheelEvent(event);
}

void ASListctrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            // As a double-click there: its button-down first, then the opening.
            RedrawSuspended redraw(this);
            buttonDownAt(current.column());
            openCell(current.row(), current.column());
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Delete)) {
        m_deleteRow->trigger();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ASListctrl::contextMenuEvent(QContextMenuEvent* event) {
    m_deleteRow->setEnabled(currentRow() >= 0 && m_model->rowCount() > 1);
    QMenu menu(this);
    menu.addAction(m_deleteRow);
    menu.exec(event->globalPos());
    m_deleteRow->setEnabled(true);
}

void ASListctrl::buttonDownAt(int column) {
    if (m_editColumn >= 1 && column >= 1) {
        if (m_editor && m_editRow != -1)
            writeEditor();
        m_editRow = -1;
        m_editColumn = -1;
    }
}

void ASListctrl::openCell(int row, int column) {
    RedrawSuspended redraw(this);
    m_editRow = row;
    m_editColumn = column;
    if (column == PointRow::NumberColumn) {
        highlight(row);
        return;
    }
    showEditor(row, column);
    if (column == PointRow::CodeColumn && row == m_model->rowCount() - 1)
        m_model->appendNumberedRow();
}

void ASListctrl::highlight(int row) {
    m_highlightRow = row;
    const QModelIndex numberCell = m_model->index(row, PointRow::NumberColumn);
    selectionModel()->setCurrentIndex(numberCell, QItemSelectionModel::NoUpdate);
    scrollTo(numberCell, QAbstractItemView::EnsureVisible);
    setFocus(Qt::MouseFocusReason);
}

void ASListctrl::showEditor(int row, int column) {
    if (!m_editor)
        m_editor = new CellEditor(
            viewport(), [this] { commitEdit(); }, [this] { discardEdit(); });
    m_editorRow = row;
    m_editorColumn = column;
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
    placeEditor();
    m_editor->setText(m_model->cell(row, column));
    m_editor->show();
    m_editorShown = true;
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->end(false);
}

void ASListctrl::writeEditor() {
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    m_editorShown = false;
    const int row = m_editorRow;
    const int column = m_editorColumn;
    m_editRow = -1;
    m_editColumn = -1;
    // The rows may have changed since the editor opened; a cell that is gone takes nothing.
    if (m_model->setCell(row, column, m_editor->text()))
        emit cellEdited(row, column);
}

void ASListctrl::destroyEditor() {
    if (!m_editor)
        return;
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Scrolling may be the editor's own wheel event passed on to the grid: delete it once that is over.
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
    m_editorShown = false;
}

void ASListctrl::placeEditor() {
    if (m_editor)
        m_editor->setGeometry(visualRect(m_model->index(m_editorRow, m_editorColumn)));
}

int ASListctrl::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ASListctrl::resetEditState() {
    m_editRow = -1;
    m_editColumn = -1;
    m_highlightRow = -1;
    m_editorRow = -1;
    m_editorColumn = -1;
}

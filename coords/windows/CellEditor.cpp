/*
 * Turns the line edit's keys into calls to the two callbacks the grid supplies. The event override
 * catches Tab and Shift+Tab before Qt's focus chain moves the focus. keyPressEvent handles Enter
 * and Escape and accepts every key it sees. focusOutEvent commits in place.
 */
#include "CellEditor.h"

#include <QKeyEvent>

CellEditor::CellEditor(QWidget* parent, std::function<void(Next)> commit, std::function<void()> discard)
    : QLineEdit(parent)
    , m_commit(std::move(commit))
    , m_discard(std::move(discard)) {
    setFrame(true);
}

bool CellEditor::event(QEvent* event) {
    // Tab belongs to the table, not to the window's focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl or Alt held, Tab is left to QLineEdit::event.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift held; both go left.
            if (key->key() == Qt::Key_Backtab ||
                (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier)) {
                m_commit(Next::Left);
                // Returning true consumes the event, so QWidget::event never moves the focus to
                // the next widget.
                return true;
            }
            if (key->key() == Qt::Key_Tab) {
                m_commit(Next::Right);
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift with Enter, on either key, moves up; plain Enter moves down.
        m_commit(event->modifiers() & Qt::ShiftModifier ? Next::Up : Next::Down);
        break;
    case Qt::Key_Escape:
        m_discard();
        break;
    default:
        QLineEdit::keyPressEvent(event);
        break;
    }
    event->accept();
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a visible editor commits, and Stay leaves the current cell where it is.
    if (isVisible() && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason)
        m_commit(Next::Stay);
}

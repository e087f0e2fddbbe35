#include "CellEditor.h"

#include <QKeyEvent>

CellEditor::CellEditor(QWidget* parent, std::function<void()> commit, std::function<void()> discard)
    : QLineEdit(parent)
    , m_commit(std::move(commit))
    , m_discard(std::move(discard)) {
    setFrame(true);
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_commit();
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

#pragma once

#include <QLineEdit>

#include <functional>

// The grid's one-line cell editor. Enter, Tab and Shift+Tab commit through the grid and name where the
// current cell goes next; Escape discards. Every other key stays with it, so neither Enter nor Escape
// reaches (and closes) the window that holds the grid, and the arrow keys move the caret. Losing the focus
// to another control commits too (not to a pop-up menu, nor when the whole window loses the focus).
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    enum class Next { Stay, Down, Up, Right, Left };

    CellEditor(QWidget* parent, std::function<void(Next)> commit, std::function<void()> discard);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void(Next)> m_commit;
    std::function<void()> m_discard;
};

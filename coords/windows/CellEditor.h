#pragma once

#include <QLineEdit>

#include <functional>

// The grid's one-line cell editor. Enter commits and Escape discards through the grid; every key it gets
// stays with it, so neither Enter nor Escape reaches (and closes) the window that holds the grid, and the
// arrow keys move the caret, not the grid's current cell.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    CellEditor(QWidget* parent, std::function<void()> commit, std::function<void()> discard);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_commit;
    std::function<void()> m_discard;
};

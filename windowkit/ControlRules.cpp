/*
 * Makes every push button in a window auto default and every drop-down box non-editable; only
 * controls already in the window when it is called are changed.
 */
#include "ControlRules.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace windowkit {

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void applyControlRules(QWidget* window) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setAutoDefault(true);
    const QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    for (QComboBox* box : boxes)
        box->setEditable(false);
}

} // namespace windowkit

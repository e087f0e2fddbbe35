#include "ControlRules.h"

#include <QComboBox>
#include <QPushButton>

namespace windowkit {

void applyControlRules(QWidget* window) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        button->setAutoDefault(true);
    const QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    for (QComboBox* box : boxes)
        box->setEditable(false);
}

} // namespace windowkit

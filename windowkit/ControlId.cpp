/*
 * Keeps a control's number in a dynamic property and finds a control by searching every descendant
 * of a window for that number.
 */
#include "ControlId.h"

#include <QVariant>

namespace windowkit {

void setControlId(QWidget* control, int id) {
    control->setProperty(controlIdProperty, id);
}

int controlIdOf(const QWidget* control) {
    const QVariant id = control->property(controlIdProperty);
    // Asking findControl for 0 therefore matches the first child that has no number.
    return id.isValid() ? id.toInt() : 0;
}

QWidget* findControl(const QWidget* window, int id) {
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (controlIdOf(child) == id)
            return child;
    }
    return nullptr;
}

} // namespace windowkit

#pragma once

#include <QWidget>

// Every control that has a number in the window templates carries it as the property "controlId", so code and
// tests can name a control by its number (1000, 1001, 2 ...). Designer files set it as a dynamic property.
namespace windowkit {

inline constexpr char controlIdProperty[] = "controlId";

void setControlId(QWidget* control, int id);
int controlIdOf(const QWidget* control); // 0 when the control has no number
// The control with that number inside `window`, or nullptr.
QWidget* findControl(const QWidget* window, int id);

template <typename T> T* control(const QWidget* window, int id) {
    return qobject_cast<T*>(findControl(window, id));
}

} // namespace windowkit

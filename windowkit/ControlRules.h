#pragma once

class QKeyEvent;
class QWidget;

// The keyboard and choice rules every window follows; each window calls applyControlRules(this) right after
// setupUi, so a rule written here reaches every window, later ones included.
//
// - Enter on a focused push button presses that button; with the focus on any other control, Enter presses
//   the window's default button. (Qt does both for "auto default" buttons, so every push button becomes one.)
// - A drop-down box offers a fixed list: it is not editable, so typed text can only pick one of its entries
//   (keyboard search), never leave a value the box does not list.
namespace windowkit {

void applyControlRules(QWidget* window);

// Return or the keypad's Enter: for windows whose Enter does something other than press a button.
bool isEnterKey(const QKeyEvent* event);

} // namespace windowkit

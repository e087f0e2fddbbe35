#pragma once

#include <QPushButton>

// A button that is only its picture (the icon), as on the launcher. Flat buttons of the style show neither
// keyboard focus nor hover, so this one paints both itself in the palette's highlight colour: a light wash
// under the mouse, a deeper one while pressed, and a 2-pixel frame while it has the focus. The frame's
// straight edges fall on whole device pixels at 1x and 2x, so it stays sharp on high-DPI screens.
// Designer files promote a QPushButton to it (header "PictureButton.h").
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

/*
 * Draws a push button as its icon alone: a translucent highlight wash while hovered or pressed,
 * the icon centred and nudged while down, and a rounded highlight frame while focused. Entering
 * and leaving repaint, so the hover wash follows the pointer.
 */
#include "PictureButton.h"

#include <QPainter>

namespace {

constexpr int frameWidth = 2;
constexpr qreal cornerRadius = 4;
// Room between the frame and the picture.
constexpr int pictureMargin = 5;

} // namespace

PictureButton::PictureButton(QWidget* parent)
    : QPushButton(parent) {}

QSize PictureButton::sizeHint() const {
    // The hint is the icon plus the margin on each side, so a 24×24 icon gives 34×34.
    return iconSize() + QSize(2 * pictureMargin, 2 * pictureMargin);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QRectF area = rect();

    if (isDown() || underMouse()) {
        QColor wash = highlight;
        wash.setAlphaF(isDown() ? 0.35 : 0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(area, cornerRadius, cornerRadius);
    }

    // Integer division centres the icon and drops half a pixel when the room left over is odd.
    QRect picture(QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2),
                  iconSize());
    if (isDown())
        picture.translate(1, 1); // the picture sinks a little while pressed
    icon().paint(&painter, picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    if (hasFocus()) {
        // A pen centred half its width inside the edge covers whole pixels at every integer scale.
        const qreal inset = frameWidth / 2.0;
        painter.setPen(QPen(highlight, frameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    }
}

void PictureButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    // Without this repaint the hover wash would not appear or clear until something else repainted
    // the button.
    update();
}

void PictureButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    update();
}

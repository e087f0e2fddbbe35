/*
 * Paints the link picture with antialiasing, from fixed coordinates inside the widget's fixed 231
 * x 67 size. The cable is drawn first so that the instrument and the laptop cover its ends.
 */
#include "LinkPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor ink(0x1d, 0x3b, 0x53);
const QColor accent(0x00, 0x8c, 0x8c);
const QColor warm(0xf2, 0x9e, 0x1f);
const QColor screen(0xd6, 0xe9, 0xe9);

void drawInstrument(QPainter& p) {
    // Tripod legs.
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    // All three legs start at the base's underside, (30, 38).
    p.drawLine(QPointF(30, 38), QPointF(14, 64));
    p.drawLine(QPointF(30, 38), QPointF(30, 64));
    p.drawLine(QPointF(30, 38), QPointF(46, 64));
    // Base, body and telescope.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(0xe8, 0xee, 0xf2));
    p.drawRoundedRect(QRectF(18, 32, 24, 6), 1.5, 1.5);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(21, 12, 18, 20), 2.5, 2.5);
    p.setBrush(QColor(0xf4, 0xf8, 0xfb));
    p.drawRoundedRect(QRectF(24, 16, 12, 8), 1, 1);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(25, 4, 10, 9), 2, 2);
    p.drawEllipse(QPointF(30, 8.5), 2.2, 2.2);
}

void drawLaptop(QPainter& p) {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(0xf4, 0xf8, 0xfb));
    p.drawRoundedRect(QRectF(170, 14, 46, 32), 2, 2);
    p.fillRect(QRectF(174, 18, 38, 24), screen);
    // A few rows of points on the screen.
    p.setPen(QPen(QColor(0x7f, 0x97, 0xa8), 1));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(177, 22.5 + row * 5), QPointF(209 - (row % 2) * 8, 22.5 + row * 5));
    QPainterPath base;
    base.moveTo(164, 54);
    base.lineTo(222, 54);
    base.lineTo(216, 46);
    base.lineTo(170, 46);
    base.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(0xdc, 0xe8, 0xf0));
    p.drawPath(base);
}

void drawCable(QPainter& p) {
    QPainterPath cable;
    cable.moveTo(39, 24);
    // The cable starts at the body's right edge (39, 24) and ends inside the plug at (164, 50).
    cable.cubicTo(80, 64, 120, 6, 164, 50);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    // The plug at the laptop and a spark of data half way.
    p.setBrush(warm);
    p.setPen(QPen(ink, 1));
    p.drawRoundedRect(QRectF(158, 46, 8, 6), 1, 1);
    // pointAtPercent(0.5) is half the path's length, not half its curve parameter.
    p.drawEllipse(cable.pointAtPercent(0.5), 3.2, 3.2);
}

} // namespace

LinkPicture::LinkPicture(QWidget* parent)
    : QWidget(parent) {
    // The size stays fixed because the drawing does not scale with the widget.
    setFixedSize(sizeHint());
}

void LinkPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawCable(p);
    drawInstrument(p);
    drawLaptop(p);
}

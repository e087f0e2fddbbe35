#include "IdiomatIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

namespace {

// A bold capital A in the left half of the bubble: the outline with its flat top and the triangle inside.
QPainterPath letterA() {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF({{12.2, 14.0},
                               {15.0, 14.0},
                               {18.8, 26.3},
                               {16.1, 26.3},
                               {15.27, 23.6},
                               {11.93, 23.6},
                               {11.1, 26.3},
                               {8.4, 26.3}}));
    path.closeSubpath();
    path.addPolygon(QPolygonF({{13.6, 18.2}, {14.6, 21.4}, {12.6, 21.4}}));
    path.closeSubpath();
    return path;
}

// 文 in the right half: the dot, the long horizontal, and the two sweeps that cross below it.
QPainterPath characterWen() {
    QPainterPath path;
    path.moveTo(32.6, 11.8);
    path.lineTo(33.6, 14.6);
    path.moveTo(25.2, 16.4);
    path.lineTo(40.8, 16.4);
    path.moveTo(37.4, 16.8);
    path.quadTo(35.0, 25.4, 25.4, 29.6);
    path.moveTo(28.6, 16.8);
    path.quadTo(31.2, 25.6, 41.2, 29.4);
    // Drawn a little large above; the font's glyph took nine tenths of it.
    return QTransform().translate(33, 21).scale(0.9, 0.9).translate(-33, -21).map(path);
}

} // namespace

void paintIdiomatIcon(QPainter& p) {
    p.save();
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, QColor(0x12, 0xa5, 0xa5));
    g.setColorAt(1, QColor(0x0b, 0x5e, 0x7a));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 5, 42, 32), 9, 9);
    QPainterPath tail;
    tail.moveTo(12, 34);
    tail.lineTo(10, 45);
    tail.lineTo(22, 36);
    tail.closeSubpath();
    p.fillPath(bubble.united(tail), g);
    p.fillPath(letterA(), Qt::white);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xf2, 0x9e, 0x1f), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(characterWen());
    p.restore();
}

QIcon idiomatIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 48.0, size / 48.0);
        paintIdiomatIcon(p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

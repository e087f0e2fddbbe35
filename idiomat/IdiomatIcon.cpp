#include "IdiomatIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QIcon idiomatIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 48.0, size / 48.0);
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
        QFont font;
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(6, 8, 17, 26), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QColor(0xf2, 0x9e, 0x1f));
        p.drawText(QRectF(23, 8, 20, 26), Qt::AlignCenter, QString::fromUtf8("文"));
        icon.addPixmap(pixmap);
    }
    return icon;
}

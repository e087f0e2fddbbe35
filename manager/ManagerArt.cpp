/*
 * Paints the manager's icons instead of loading image files. Each public function hands a drawing
 * in logical pixels to paintedIcon, which renders it into a 1x and a 2x pixmap of one QIcon. Two
 * helpers draw shapes that several icons share: a page with a cut corner and three ruled lines,
 * and a plug shell with two rows of pins. Both helpers take their outline colour from ink. The
 * command icons are 16 x 16, and the tree icons use treeImageSize.
 */
#include "ManagerArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace managerart {

namespace {

const QColor ink(0x1d, 0x3b, 0x53);
const QColor paper(0xff, 0xff, 0xff);

// An icon painted at 1x and 2x from one drawing in logical pixels.
QIcon paintedIcon(QSize size, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        // The pixmap has size times ratio device pixels, and the ratio keeps the painter in
        // logical units. At 2x, a 16 x 16 drawing fills 32 x 32 pixels, and the transparent fill
        // leaves only the strokes visible.
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawDocument(QPainter& p, const QRectF& r) {
    QPainterPath page;
    // The cut corner is 35% of the width: an 8-wide page loses a 2.8 x 2.8 triangle at the top
    // right.
    const qreal fold = r.width() * 0.35;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawPath(page);
    p.setPen(QPen(QColor(0x7f, 0x97, 0xa8), 0.8));
    for (int i = 1; i <= 3; ++i) {
        // The lines share the height below the fold. For the 8 x 10 page, (10 - 2.8) / 4.5 = 1.6,
        // so the lines fall at 4.4, 6.0 and 7.6 below the top.
        const qreal y = r.top() + fold + i * (r.height() - fold) / 4.5;
        p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.right() - 1.5, y));
    }
}

void drawPlug(QPainter& p, const QRectF& r) {
    // A trapezoid connector shell with pins, the usual shape of a serial plug.
    QPainterPath shell;
    shell.moveTo(r.left(), r.top());
    shell.lineTo(r.right(), r.top());
    // The bottom edge is inset by 12% of the width on each side, so the shell narrows downward.
    shell.lineTo(r.right() - r.width() * 0.12, r.bottom());
    shell.lineTo(r.left() + r.width() * 0.12, r.bottom());
    shell.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0xc9, 0xd3, 0xdb));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(r.left() + r.width() * (0.2 + i * 0.15), r.top() + r.height() * 0.38), 0.7,
                      0.7);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(r.left() + r.width() * (0.27 + i * 0.15), r.top() + r.height() * 0.7), 0.7,
                      0.7);
}

} // namespace

QIcon moveIcon() {
    return paintedIcon({16, 16}, [](QPainter& p) {
        // The second page is drawn later, 5 right and 3 down, so it covers part of the first.
        drawDocument(p, QRectF(1.5, 1.5, 8, 10));
        drawDocument(p, QRectF(6.5, 4.5, 8, 10));
    });
}

QIcon deleteIcon() {
    return paintedIcon({16, 16}, [](QPainter& p) {
        p.setPen(QPen(QColor(0xd0, 0x21, 0x21), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

QIcon portSettingsIcon() {
    return paintedIcon({16, 16}, [](QPainter& p) {
        drawPlug(p, QRectF(1.5, 3.5, 13, 7));
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // A short cable runs down from the middle of the plug's bottom edge at 10.5 to 14.5.
        p.drawLine(QPointF(8, 10.5), QPointF(8, 14.5));
    });
}

QIcon treeIcon(TreeImage image) {
    switch (image) {
    case TreeImage::SerialPlug:
        return paintedIcon(treeImageSize, [](QPainter& p) {
            drawPlug(p, QRectF(1.5, 3.5, 11, 7));
            QPainterPath cable;
            // The cable leaves the plug's right edge at mid-height and curves down to 19, 13,
            // inside the 20-wide image.
            cable.moveTo(12.5, 7);
            cable.cubicTo(16, 7, 15, 13, 19, 13);
            p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(cable);
        });
    case TreeImage::Folder:
        return paintedIcon(treeImageSize, [](QPainter& p) {
            QPainterPath folder;
            folder.moveTo(2.5, 3.5);
            folder.lineTo(8, 3.5);
            folder.lineTo(9.5, 5.5);
            folder.lineTo(17.5, 5.5);
            folder.lineTo(17.5, 14.5);
            folder.lineTo(2.5, 14.5);
            folder.closeSubpath();
            p.setPen(QPen(QColor(0x9a, 0x6b, 0x00), 1));
            p.setBrush(QColor(0xf6, 0xc8, 0x45));
            p.drawPath(folder);
            p.setBrush(QColor(0xfb, 0xdc, 0x74));
            p.drawRect(QRectF(2.5, 7.5, 15, 7));
        });
    case TreeImage::Page:
        return paintedIcon(treeImageSize, [](QPainter& p) {
            p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 1));
            p.setBrush(QColor(0xd8, 0xe6, 0xfb));
            p.drawRect(QRectF(4.5, 1.5, 11, 13));
            p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 0.9));
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(6.5, 4.5 + i * 2.6), QPointF(13.5 - (i % 2) * 2, 4.5 + i * 2.6));
        });
    }
    // Reached only for a value outside the enum; it gives an empty icon.
    return {};
}

} // namespace managerart

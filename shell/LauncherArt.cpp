/*
 * Paints the launcher's artwork with QPainter in logical units. picture() makes a 175 x 60 pixmap
 * scaled by the device pixel ratio, draws the background, the illustration chosen by Picture from
 * the card, magnifier, table and word helpers, then the caption at the largest size that fits.
 * pictureIcon bundles the 1x and 2x pixmaps. programIcon paints the 48-unit badge design scaled to
 * seven sizes, and the module-level colours are shared by every helper.
 */
#include "LauncherArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace launcherart {

namespace {

// Shared palette: `ink` for outlines and text, `accent` for card headers and "TO", `warm` for
// arrows and the pencil, `paper` for card and table fills.
const QColor ink(0x1d, 0x3b, 0x53);
const QColor accent(0x00, 0x8c, 0x8c);
const QColor warm(0xf2, 0x9e, 0x1f);
const QColor paper(0xff, 0xff, 0xff);

void drawBackground(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfb));
    g.setColorAt(1, QColor(0xdc, 0xe8, 0xf0));
    p.setPen(QPen(QColor(0xb4, 0xc7, 0xd6), 1));
    p.setBrush(g);
    // Insetting by half a unit keeps the 1-unit pen, which straddles the path, fully inside the
    // pixmap instead of clipped at its edges.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

void drawCard(QPainter& p, const QRectF& r) {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawRoundedRect(r, 2.5, 2.5);
    // The header is 28 % of the card's height: 7.84 units for a card 28 tall.
    QRectF header(r.left(), r.top(), r.width(), r.height() * 0.28);
    QPainterPath top;
    top.addRoundedRect(header, 2.5, 2.5);
    p.fillPath(top, accent);
    p.setPen(QPen(QColor(0x9a, 0xae, 0xbd), 1));
    for (int i = 1; i <= 3; ++i) {
        // Three lines over the body at steps of body height / 4.2; for a card 28 tall the body is
        // 20.16 and the lines lie 4.8, 9.6 and 14.4 below the header, and i % 2 shortens the first
        // and third by 5 units.
        const qreal y = header.bottom() + i * (r.height() - header.height()) / 4.2;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 5, y));
    }
}

void drawMagnifier(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.72 radius along each axis, about 1.02 radius from the centre, just
    // outside the rim; it is drawn before the lens so the glass covers its start.
    const QPointF handleStart = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(handleStart, handleStart + QPointF(radius * 0.8, radius * 0.8));
    p.setPen(QPen(ink, 2));
    QRadialGradient glass(centre, radius);
    glass.setColorAt(0, QColor(255, 255, 255, 200));
    // Alpha 200 on both stops lets the card behind show through the lens.
    glass.setColorAt(1, QColor(0xb8, 0xe0, 0xe0, 200));
    p.setBrush(glass);
    p.drawEllipse(centre, radius, radius);
}

void drawTable(QPainter& p, const QRectF& r) {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawRect(r);
    // The shaded band is the header row of the 4 x 4 grid drawn next.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4), QColor(0xd6, 0xe9, 0xe9));
    p.setPen(QPen(QColor(0x7f, 0x97, 0xa8), 0.8));
    for (int row = 1; row < 4; ++row)
        p.drawLine(QPointF(r.left(), r.top() + row * r.height() / 4),
                   QPointF(r.right(), r.top() + row * r.height() / 4));
    for (int column = 1; column < 4; ++column)
        p.drawLine(QPointF(r.left() + column * r.width() / 4, r.top()),
                   QPointF(r.left() + column * r.width() / 4, r.bottom()));
    // The outline is drawn again because the header fill and the grid lines painted over its inner
    // half.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void drawWord(QPainter& p, const QRectF& r, const QString& word, const QColor& colour, int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, word);
}

// Coordinates are in picture units: illustrations stay in the band from y 6 to 34, above the
// caption box that starts at y 38.
void drawIllustration(QPainter& p, Picture picture) {
    switch (picture) {
    case Picture::ExchangeManager:
        drawCard(p, QRectF(66, 6, 38, 28));
        drawMagnifier(p, QPointF(100, 16), 9);
        // Two arrows: data going both ways.
        p.setPen(QPen(warm, 2, Qt::SolidLine, Qt::RoundCap));
        // A right-pointing arrow at y 14 with its head at x 58, then a left-pointing one at y 24
        // with its head at x 44.
        p.drawLine(QPointF(44, 14), QPointF(58, 14));
        p.drawLine(QPointF(54, 10), QPointF(58, 14));
        p.drawLine(QPointF(54, 18), QPointF(58, 14));
        p.drawLine(QPointF(44, 24), QPointF(58, 24));
        p.drawLine(QPointF(48, 20), QPointF(44, 24));
        p.drawLine(QPointF(48, 28), QPointF(44, 24));
        break;
    case Picture::CoordinateEditor:
        drawTable(p, QRectF(56, 6, 44, 28));
        drawCard(p, QRectF(90, 13, 26, 21));
        // A pencil across the card.
        p.setPen(QPen(warm, 3, Qt::SolidLine, Qt::RoundCap));
        // The pencil's body runs up to the right, and the short ink stroke below its lower end is
        // the tip.
        p.drawLine(QPointF(104, 30), QPointF(118, 16));
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(102, 32), QPointF(104, 30));
        break;
    case Picture::GsiToDxf:
        drawWord(p, QRectF(40, 6, 36, 28), QStringLiteral("TO"), accent, 17);
        drawCard(p, QRectF(80, 7, 50, 27));
        drawWord(p, QRectF(80, 13, 50, 22), QStringLiteral("DXF"), ink, 15);
        p.setPen(QPen(warm, 2, Qt::SolidLine, Qt::RoundCap));
        // An arrow pointing into "TO", with its head at x 40 where the word's box begins.
        p.drawLine(QPointF(22, 20), QPointF(40, 20));
        p.drawLine(QPointF(35, 15), QPointF(40, 20));
        p.drawLine(QPointF(35, 25), QPointF(40, 20));
        break;
    }
}

} // namespace

QString caption(Picture picture, UiLanguage language) {
    const bool chinese = language == UiLanguage::Chinese;
    switch (picture) {
    case Picture::ExchangeManager:
        return chinese ? QString::fromUtf8("数据交换管理器") : QStringLiteral("Data Exchange Manager");
    case Picture::CoordinateEditor:
        return chinese ? QString::fromUtf8("坐标编辑器") : QStringLiteral("Coordinate Editor");
    case Picture::GsiToDxf:
        // The GsiToDxf case falls through to the one English caption used in both languages.
        break;
    }
    return QStringLiteral("Gsi To Dxf");
}

QPixmap picture(Picture which, UiLanguage language, qreal devicePixelRatio) {
    // The pixmap is in device pixels, 350 x 120 at ratio 2, and setDevicePixelRatio lets the
    // painter keep working in 175 x 60 logical units.
    QPixmap pixmap(pictureSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Transparent, so the area outside the rounded background shows what lies behind the button.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p, QRectF(QPointF(0, 0), QSizeF(pictureSize)));
    drawIllustration(p, which);

    // The largest bold caption, up to 13 pixels, that fits the width in the language's own font.
    const QRectF captionBox(4, 38, pictureSize.width() - 8, 19);
    const QString text = caption(which, language);
    QFont font;
    font.setBold(true);
    // Sizes are tried from 13 down to 8 against the box width of 167; when none fits, the loop
    // ends with the font at 8 pixels.
    for (int pixels = 13; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(text) <= captionBox.width())
            break;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(captionBox, Qt::AlignCenter, text);
    return pixmap;
}

QIcon pictureIcon(Picture which, UiLanguage language) {
    QIcon icon;
    // The two pixmaps let QIcon choose the sharp one for the screen's pixel ratio.
    icon.addPixmap(picture(which, language, 1.0));
    icon.addPixmap(picture(which, language, 2.0));
    return icon;
}

void paintProgramIcon(QPainter& p) {
    // save and restore hand the painter back unchanged, since callers paint the icon into their
    // own canvases.
    p.save();
    // Round badge.
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, QColor(0x12, 0xa5, 0xa5));
    g.setColorAt(1, QColor(0x0b, 0x5e, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 10, 10);
    // Tripod.
    p.setPen(QPen(QColor(0xf2, 0x9e, 0x1f), 3, Qt::SolidLine, Qt::RoundCap));
    // Three legs from the instrument's base at (24, 27): two spread outward and one goes straight
    // down.
    p.drawLine(QPointF(24, 27), QPointF(12, 43));
    p.drawLine(QPointF(24, 27), QPointF(36, 43));
    p.drawLine(QPointF(24, 27), QPointF(24, 44));
    // Instrument body and telescope.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRoundedRect(QRectF(15, 13, 18, 14), 3, 3);
    p.drawRoundedRect(QRectF(10, 8, 28, 7), 3, 3);
    p.setBrush(QColor(0x1d, 0x3b, 0x53));
    p.drawEllipse(QPointF(24, 20), 3.2, 3.2);
    p.drawEllipse(QPointF(37, 11.5), 2, 2);
    p.restore();
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At 16 pixels the scale is 1/3, so the 46-unit badge becomes about 15.3 pixels across.
        p.scale(size / 48.0, size / 48.0);
        paintProgramIcon(p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace launcherart

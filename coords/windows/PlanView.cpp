/*
 * Draws the point table as a plan. PlanPoints holds the points taken from the model, PlanIndex
 * finds those inside a ground box, and PlanMapping converts between ground and view coordinates.
 * Model signals rebuild the points and then the index, and repaint. Each paint draws the marks
 * into a cached image, then names placed through a grid of taken cells, the scale bar and a status
 * strip under the plan. Zooming, panning and resizing change the mapping. The exports call the
 * same drawPlan with a vector flag and an export target.
 */
#include "PlanView.h"

#include "ClampedInt.h"
#include "NumberText.h"
#include "PointRow.h"
#include "PointTableModel.h"
#include "WindowTexts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

// A step of the scale bar: 1, 2 or 5 times a power of ten, the longest not over `metres`.
double roundLength(double metres) {
    // For 37 m the power is 10 and 5 × 10 is over, so 20 is returned; for 0.7 m the power is 0.1
    // and 0.5 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(metres)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * power <= metres)
            return step * power;
    }
    return power;
}

// Which parts of the view hold a name already, in cells of a few pixels; a name goes only where all its
// cells are free, so names never run into each other.
class LabelSpace {
public:
    // Each cell covers 4 × 4 pixels.
    static constexpr int cell = 4;
    // One cell more each way so the last pixel has a cell: a width of 322 gives 81 columns, and
    // pixel 321 falls in column 80.
    explicit LabelSpace(QSize size)
        : m_columns(size.width() / cell + 1)
        , m_rows(size.height() / cell + 1)
        , m_taken(size_t(m_columns) * size_t(m_rows), false) {}

    // False when take(rect) must fail for any rect with the left, top and bottom of this one: the cells
    // of its first column are out of the view or taken. Cheap, so a name is measured only where it may go.
    bool mayTake(const QRect& rect) const {
        const int left = rect.left() / cell;
        const int top = rect.top() / cell, bottom = rect.bottom() / cell;
        if (left < 0 || top < 0 || left >= m_columns || bottom >= m_rows)
            return false;
        for (int y = top; y <= bottom; ++y)
            if (m_taken[size_t(y) * size_t(m_columns) + size_t(left)])
                return false;
        return true;
    }

    // Every cell is checked before any is marked, so a failed take leaves the grid unchanged.
    bool take(const QRect& rect) {
        const int left = rect.left() / cell, right = rect.right() / cell;
        const int top = rect.top() / cell, bottom = rect.bottom() / cell;
        // A rect that reaches past the right or bottom edge is refused, so such a name is drawn
        // only when it is forced.
        if (left < 0 || top < 0 || right >= m_columns || bottom >= m_rows)
            return false;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (m_taken[size_t(y) * size_t(m_columns) + size_t(x)])
                    return false;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                m_taken[size_t(y) * size_t(m_columns) + size_t(x)] = true;
        return true;
    }

private:
    int m_columns;
    int m_rows;
    std::vector<bool> m_taken;
};

} // namespace

PlanView::PlanView(PointTableModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_fit(new QAction(tr("Fit"), this))
    , m_savePng(new QAction(tr("Save as PNG..."), this))
    , m_savePng2(new QAction(tr("Save as PNG, twice as large..."), this))
    , m_savePng4(new QAction(tr("Save as PNG, four times as large..."), this))
    , m_saveSvg(new QAction(tr("Save as SVG..."), this))
    , m_choosePath([](QWidget* parent, const QString& filter) {
        // The default chooser is a save dialog with the one filter; it returns an empty string
        // when cancelled.
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        // For "PNG (*.png)" the text after the last dot is "png)", and chopping one character
        // leaves "png".
        dialog.setDefaultSuffix(filter.section(u'.', -1).chopped(1));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }) {
    // Strong focus lets a click or Tab give the plan the keys that zoom and pan.
    setFocusPolicy(Qt::StrongFocus);
    // Narrower than this a plan shows little but its scale bar; the grid scrolls instead.
    setMinimumSize(320, 200);
    // Tracking makes mouseMoveEvent run with no button held, so the pointer's coordinates follow
    // the mouse.
    setMouseTracking(true);
    // Every paint covers the whole widget (the plan from the image or a fill, the strip from its
    // own fill), so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_fit->setShortcut(Qt::Key_Home);
    // Home triggers only while the plan has the focus, not in the window's other widgets.
    m_fit->setShortcutContext(Qt::WidgetShortcut);
    connect(m_fit, &QAction::triggered, this, &PlanView::fitAll);
    addAction(m_fit);
    // Each PNG action captures its own scale by value.
    for (const auto& [action, scale] : {std::pair{m_savePng, 1}, {m_savePng2, 2}, {m_savePng4, 4}}) {
        connect(action, &QAction::triggered, this, [this, scale] {
            exportView(QStringLiteral("PNG (*.png)"),
                       [this, scale](const QString& path) { return savePng(path, scale); });
        });
    }
    connect(m_saveSvg, &QAction::triggered, this, [this] {
        exportView(QStringLiteral("SVG (*.svg)"), [this](const QString& path) { return saveSvg(path); });
    });

    // Rows of the old table mean nothing after a reset, so the selection is dropped before the new
    // points are fitted.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectedRow = -1;
        reload();
        fitAll();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &PlanView::reload);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PlanView::reload);
    // Only the row range is passed on; which columns changed is ignored.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { rowsChanged(from.row(), to.row()); });
    reload();
}

void PlanView::reload() {
    // The points come first, because the index is built from them.
    m_points.rebuild(m_model->table());
    m_index.rebuild(m_points);
    // The counts are part of the status line, whose lines decide the plan's height.
    if (m_mapping.viewSize() != QSizeF(planRect().size()))
        planAreaChanged();
    update();
}

void PlanView::rowsChanged(int first, int last) {
    m_points.updateRows(m_model->table(), first, last);
    // A moved point may leave its bucket or the box; the index is rebuilt from the points, not the table.
    m_index.rebuild(m_points);
    if (m_mapping.viewSize() != QSizeF(planRect().size()))
        planAreaChanged();
    update();
}

bool PlanView::statusOnTwoLines() const {
    const QFontMetrics metrics = fontMetrics();
    const QString usualDigits = QStringLiteral("00000000.000");
    // The counts, a two-character gap and both sample coordinates: the same one-line layout that
    // statusWidths lays out.
    const int usual = metrics.horizontalAdvance(countText()) + 2 * metrics.averageCharWidth() +
                      metrics.horizontalAdvance(tr("Y %1  X %2").arg(usualDigits, usualDigits));
    // The 8 pixels are the 4-pixel margin on each side that statusLayout keeps.
    return width() - 8 < usual;
}

int PlanView::statusHeight() const {
    // With a font height of 16 the strip is 22 pixels on one line and 38 on two; the 6 leaves 3
    // pixels above and below.
    return (statusOnTwoLines() ? 2 : 1) * fontMetrics().height() + 6;
}

QRect PlanView::planRect() const {
    // The plan stays at least one pixel high even when the status strip takes the whole height.
    return QRect(0, 0, width(), qMax(1, height() - statusHeight()));
}

void PlanView::resizeEvent(QResizeEvent*) {
    planAreaChanged();
}

void PlanView::planAreaChanged() {
    m_mapping.setViewSize(planRect().size());
    // After a zoom or pan only the view size is passed on, and the plan is not fitted again.
    if (m_keepFitted)
        fitAll();
}

void PlanView::fitAll() {
    m_mapping.setViewSize(planRect().size());
    PlanBox box;
    // With no points the mapping keeps its centre and scale, but the plan still counts as fitted.
    if (m_points.bounds(box))
        m_mapping.fit(box, fitMargin);
    m_keepFitted = true;
    update();
}

void PlanView::setSelectedRow(int row) {
    m_selectedRow = row;
    const qint32 slot = m_points.pointOfRow(row);
    // A fitted plan shows every point already, and stays fitted while the pane still finds its size.
    if (slot >= 0 && !m_keepFitted) {
        const PlanPoint& point = m_points.points()[size_t(slot)];
        m_mapping.bringIntoView(point.easting, point.northing, fitMargin);
    }
    update();
}

int PlanView::rowAt(QPoint position) const {
    const double reach = 6;
    // View y grows downward while northing grows up, so position + (−6, +6) is the lower-left
    // ground corner and + (6, −6) the upper-right.
    const QPointF low = m_mapping.toGround(QPointF(position) + QPointF(-reach, reach));
    const QPointF high = m_mapping.toGround(QPointF(position) + QPointF(reach, -reach));
    int best = -1;
    // Starting just above 36 (the reach squared) keeps only points within a circle of 6 pixels,
    // though the query box is square. A point 6 pixels off along one axis counts; one at (6, 6)
    // does not.
    double bestDistance = reach * reach + 1;
    m_index.query(m_points, {low.x(), low.y(), high.x(), high.y()}, 0, [&](qint32 slot) {
        const PlanPoint& point = m_points.points()[size_t(slot)];
        const QPointF at = m_mapping.toView(point.easting, point.northing) - QPointF(position);
        const double distance = at.x() * at.x() + at.y() * at.y();
        // The strict comparison keeps the first of two equally near points.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point.row;
        }
    });
    return best;
}

QString PlanView::countText() const {
    return tr("%1 shown, %2 skipped").arg(m_points.shownCount()).arg(m_points.skippedCount());
}

void PlanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawPlan(painter, false, Target::Screen);
}

void PlanView::drawPlan(QPainter& painter, bool asVector, Target target) {
    // The scale bar is drawn over the marks, and the status strip is filled over the area under
    // the plan.
    drawMarks(painter, asVector);
    drawScaleBar(painter);
    drawStatus(painter, target);
}

bool PlanView::savePng(const QString& path, int scale) {
    // The scale is held between 1 and 8; a 400 × 300 view at 4 gives a 1600 × 1200 image.
    scale = qBound(1, scale, 8);
    QImage picture(size() * scale, QImage::Format_RGB32);
    // A new QImage holds no defined pixels, so it is filled before anything is drawn.
    picture.fill(backgroundColor());
    QPainter painter(&picture);
    // With the painter scaled, the drawing code keeps working in widget coordinates.
    painter.scale(scale, scale);
    // At 1x the marks are the very pixels of the screen; larger, each is a square drawn at its own place.
    drawPlan(painter, scale > 1, Target::Export);
    painter.end();
    return picture.save(path, "PNG");
}

bool PlanView::saveSvg(const QString& path) {
    QSvgGenerator drawing;
    drawing.setFileName(path);
    drawing.setSize(size());
    drawing.setViewBox(rect());
    drawing.setTitle(windowTitle());
    QPainter painter;
    // begin fails when the generator cannot open the file, and false then leads exportView to its
    // message.
    if (!painter.begin(&drawing))
        return false;
    drawPlan(painter, true, Target::Export);
    return painter.end();
}

void PlanView::exportView(const QString& filter, const std::function<bool(const QString&)>& save) {
    const QString path = m_choosePath(this, filter);
    // A cancelled dialog writes nothing and shows no message.
    if (path.isEmpty())
        return;
    if (!save(path))
        windowkit::showMessage(this, tr("Cannot write %1.").arg(QDir::toNativeSeparators(path)),
                               QMessageBox::Critical);
}

void PlanView::drawMarks(QPainter& painter, bool asVector) {
    const QRect plan = planRect();
    // The marks go straight into the pixels of an image: a frame may hold a couple of hundred thousand.
    if (m_marks.size() != plan.size())
        m_marks = QImage(plan.size(), QImage::Format_RGB32);
    m_marks.fill(backgroundColor());
    const int w = m_marks.width(), h = m_marks.height();
    const QRgb mark = markColor().rgb();
    auto* pixels = reinterpret_cast<QRgb*>(m_marks.bits());
    // Rows lie bytesPerLine apart, and stride turns that into a count of pixels.
    const qsizetype stride = m_marks.bytesPerLine() / qsizetype(sizeof(QRgb));

    std::vector<qint32> drawn;
    qsizetype marks = 0;
    // The view position of a point, as PlanMapping::toView gives it, with the terms that do not change
    // within a frame taken out.
    const double scale = m_mapping.scale();
    const QPointF centre = m_mapping.centre();
    const double middleX = m_mapping.viewSize().width() / 2, middleY = m_mapping.viewSize().height() / 2;
    m_index.forEachInside(
        m_mapping.visibleGround(), maxMarks, [&](qint32 slot, double easting, double northing) {
            // The position is kept between −2 and w + 1 (h + 1 for y). At those extremes no pixel
            // of the 3 × 3 mark lands in the image, and at −1, 0, w − 2 or w − 1 only the part
            // inside is drawn.
            const int x = floorClamped(middleX + (easting - centre.x()) * scale, -2, w + 1);
            const int y = floorClamped(middleY - (northing - centre.y()) * scale, -2, h + 1);
            // From 1 to w − 2 every pixel from x − 1 to x + 1 is inside. For x = 5, y = 5, pixels
            // 4 to 6 of rows 4 to 6 are set.
            if (x >= 1 && y >= 1 && x < w - 1 && y < h - 1) {
                // The usual case: the whole mark inside the image.
                for (QRgb* line = pixels + qsizetype(y - 1) * stride + (x - 1);
                     line < pixels + qsizetype(y + 2) * stride; line += stride)
                    line[0] = line[1] = line[2] = mark;
            } else {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (y + dy < 0 || y + dy >= h)
                        continue;
                    QRgb* line = pixels + qsizetype(y + dy) * stride;
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (x + dx >= 0 && x + dx < w)
                            line[x + dx] = mark;
                    }
                }
            }
            ++marks;
            // Collecting stops at maxNamedMarks + 1 slots, which is enough to tell that a frame
            // has too many marks for names.
            if (drawn.size() <= size_t(maxNamedMarks))
                drawn.push_back(slot);
        });
    m_lastFrameMarks = marks;
    if (!asVector) {
        painter.drawImage(plan.topLeft(), m_marks);
    } else {
        painter.fillRect(plan, backgroundColor());
        // A second pass over the same points draws each as a 3 × 3 square centred on its unrounded
        // position.
        m_index.forEachInside(m_mapping.visibleGround(), maxMarks,
                              [&](qint32, double easting, double northing) {
                                  const QPointF at = m_mapping.toViewClamped(easting, northing);
                                  painter.fillRect(QRectF(at.x() - 1.5, at.y() - 1.5, 3, 3), markColor());
                              });
    }

    const QFontMetrics metrics = fontMetrics();
    LabelSpace space(plan.size());
    space.take(scaleBarRect()); // names stay off the scale bar
    const qint32 selectedSlot = m_points.pointOfRow(m_selectedRow);
    auto drawName = [&](const PlanPoint& point, bool always) {
        const QPointF at = m_mapping.toViewClamped(point.easting, point.northing);
        // The name starts 5 pixels right of the point and is centred on it vertically; a point at
        // (100, 50) with a font height of 14 gives a top-left of (105, 43).
        const QPoint topLeft(int(at.x()) + 5, int(at.y()) - metrics.height() / 2);
        // Most names of a crowded view have no room: those are not read or measured.
        if (!always && !space.mayTake(QRect(topLeft, QSize(1, metrics.height()))))
            return;
        const QString name = m_model->cell(point.row, PointRow::NameColumn);
        if (name.isEmpty())
            return;
        const QRect rect(topLeft, QSize(metrics.horizontalAdvance(name) + 2, metrics.height()));
        // A forced name is drawn even over another, yet its take still reserves the room when that
        // room is free.
        if (space.take(rect) || always)
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, name);
    };
    // The selected point is drawn first, so its name claims its cells before any other name can.
    if (selectedSlot >= 0) {
        const PlanPoint& point = m_points.points()[size_t(selectedSlot)];
        const QPointF at = m_mapping.toViewClamped(point.easting, point.northing);
        // The square runs from 3 pixels before the point to 4 pixels past it.
        painter.fillRect(QRectF(at.x() - 3, at.y() - 3, 7, 7), selectedColor());
        painter.setPen(selectedColor());
        drawName(point, true);
    }
    // In a crowded frame only the selected point keeps its name.
    if (qsizetype(drawn.size()) <= maxNamedMarks) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        for (qint32 slot : drawn) {
            if (slot != selectedSlot)
                drawName(m_points.points()[size_t(slot)], false);
        }
    }
}

double PlanView::scaleBarMetres() const {
    // The bar is at most 120 pixels long, or a third of the plan's width. At 2 pixels per metre on
    // a 600-pixel plan, 120 pixels is 60 m, which rounds down to 50 m and is drawn 100 pixels
    // long.
    return roundLength(qMin(120.0, planRect().width() / 3.0) / m_mapping.scale());
}

QRect PlanView::scaleBarRect() const {
    // The rect covers both the bar and its text, with 4 pixels to spare, so names keep off both.
    const int length = int(std::lround(scaleBarMetres() * m_mapping.scale()));
    const int height = fontMetrics().height() + 6;
    return QRect(10, planRect().bottom() - 10 - height,
                 length + fontMetrics().horizontalAdvance(scaleBarText()) + 4, height + 2);
}

QString PlanView::scaleBarText() const {
    // The 'g' format with 12 digits writes 0.5 as "0.5" and 2000 as "2000".
    return tr("%1 m").arg(QString::number(scaleBarMetres(), 'g', 12));
}

void PlanView::drawScaleBar(QPainter& painter) {
    const QRect plan = planRect();
    const double metres = scaleBarMetres();
    const int length = int(std::lround(metres * m_mapping.scale()));
    const int x = 10, y = plan.bottom() - 10;
    // The pen is black at 2 pixels, whatever the palette.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(x, y, x + length, y);
    painter.drawLine(x, y - 4, x, y);
    painter.drawLine(x + length, y - 4, x + length, y);
    // The text sits just above the 4-pixel end ticks, starting at the bar's left end.
    painter.drawText(QRect(x, y - 4 - fontMetrics().height(), length + 80, fontMetrics().height()),
                     Qt::AlignLeft | Qt::AlignBottom, scaleBarText());
}

PlanView::StatusWidths PlanView::statusWidths(int available, int countWidth, int pointerWidth, int gap) {
    available = qMax(0, available);
    countWidth = qMax(0, countWidth);
    pointerWidth = qMax(0, pointerWidth);
    // With no coordinates there is no gap, and the counts take at most the whole line.
    if (pointerWidth == 0)
        return {qMin(countWidth, available), 0};
    const int room = qMax(0, available - gap);
    // When both widths fit after the gap, each text gets its full width.
    if (countWidth + pointerWidth <= room)
        return {countWidth, pointerWidth};
    // Too short for both: the coordinates keep at least half of the line, the counts get the rest.
    const int pointer = qMin(pointerWidth, qMax(room / 2, room - countWidth));
    return {qMin(countWidth, room - pointer), pointer};
}

PlanView::StatusLayout PlanView::statusLayout(const QString& pointer) const {
    const QRect strip(0, planRect().bottom() + 1, width(), statusHeight());
    const QFontMetrics metrics = fontMetrics();
    const QString count = countText();
    StatusLayout layout;
    if (statusOnTwoLines()) {
        // The counts above, the coordinates under them, each on the whole width.
        const QRect first(strip.left() + 4, strip.top() + 3, qMax(0, strip.width() - 8), metrics.height());
        layout.countRect = first;
        layout.count = metrics.elidedText(count, Qt::ElideRight, first.width());
        if (!pointer.isEmpty()) {
            layout.pointerRect = first.translated(0, metrics.height());
            // Left elision cuts the start, so the end of the coordinates stays visible.
            layout.pointer = metrics.elidedText(pointer, Qt::ElideLeft, first.width());
        }
        return layout;
    }
    const QRect text = strip.adjusted(4, 0, -4, 0);
    const StatusWidths widths =
        statusWidths(text.width(), metrics.horizontalAdvance(count), metrics.horizontalAdvance(pointer),
                     2 * metrics.averageCharWidth());
    layout.countRect = QRect(text.left(), text.top(), widths.count, text.height());
    layout.count = metrics.elidedText(count, Qt::ElideRight, widths.count);
    if (widths.pointer > 0) {
        // The coordinates sit against the right edge of the text area.
        layout.pointerRect =
            QRect(text.right() + 1 - widths.pointer, text.top(), widths.pointer, text.height());
        layout.pointer = metrics.elidedText(pointer, Qt::ElideLeft, widths.pointer);
    }
    return layout;
}

void PlanView::drawStatus(QPainter& painter, Target target) {
    const QRect strip(0, planRect().bottom() + 1, width(), statusHeight());
    painter.fillRect(strip, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    // An export passes an empty pointer text, so statusLayout lays out the counts alone.
    const StatusLayout layout = statusLayout(target == Target::Screen ? m_pointerText : QString());
    painter.drawText(layout.countRect, Qt::AlignLeft | Qt::AlignVCenter, layout.count);
    if (!layout.pointer.isEmpty())
        painter.drawText(layout.pointerRect,
                         (statusOnTwoLines() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         layout.pointer);
}

void PlanView::showPointer(QPoint position) {
    // Over the status strip, or outside the widget, the coordinates are cleared.
    if (!planRect().contains(position)) {
        m_pointerText.clear();
    } else {
        const QPointF ground = m_mapping.toGround(position);
        m_pointerText = tr("Y %1  X %2").arg(numberToText(ground.x()), numberToText(ground.y()));
    }
    // Only the status strip is repainted; the plan's marks stay as they are.
    update(0, planRect().bottom() + 1, width(), statusHeight());
}

void PlanView::zoomAbout(QPointF at, double factor) {
    m_mapping.zoomAbout(at, factor);
    m_keepFitted = false;
    update();
}

void PlanView::panBy(QPointF delta) {
    m_mapping.pan(delta);
    m_keepFitted = false;
    update();
}

void PlanView::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units: one zooms by 1.25, two by 1.5625, and one the other way by 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAbout(event->position(), std::pow(1.25, steps));
    // The event is accepted even with no vertical steps, so it does not go on to a parent.
    event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    // A press only records where it began; whether it is a click or a drag is settled by the moves
    // after it.
    m_pressAt = m_lastDragAt = event->position().toPoint();
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A drag begins once the pointer is more than 3 pixels (counted along both axes) from the
    // press. From then on every move pans, even one back within 3 pixels.
    if (m_pressed && (m_dragging || (at - m_pressAt).manhattanLength() > 3)) {
        m_dragging = true;
        // Panning by the move since the last event keeps the ground under the pointer.
        m_mapping.pan(at - m_lastDragAt);
        m_keepFitted = false;
        m_lastDragAt = at;
        update();
    }
    showPointer(at);
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a left press on this widget goes to QWidget.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // The release that ends a drag selects nothing.
    if (m_dragging)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
        // The row is stored directly because the clicked point is already in view, so
        // setSelectedRow's bringIntoView is not needed.
        m_selectedRow = row;
        update();
        emit rowClicked(row);
    }
}

void PlanView::leaveEvent(QEvent*) {
    m_pointerText.clear();
    update();
}

void PlanView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(planRect().width() / 2.0, planRect().height() / 2.0);
    // An eighth of the plan's smaller side, at least 8 pixels; a 400 × 240 plan steps by 30.
    const double step = qMax(8, qMin(planRect().width(), planRect().height()) / 8);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAbout(middle, 1.25);
        break;
    case Qt::Key_Minus:
        // 0.8 is 1 / 1.25, so + followed by - returns to the same scale.
        zoomAbout(middle, 0.8);
        break;
    // An arrow moves the view, so the ground moves the other way.
    case Qt::Key_Left:
        panBy({step, 0});
        break;
    case Qt::Key_Right:
        panBy({-step, 0});
        break;
    case Qt::Key_Up:
        panBy({0, step});
        break;
    case Qt::Key_Down:
        panBy({0, -step});
        break;
    case Qt::Key_Home:
        fitAll();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PlanView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(m_fit);
    menu.addSeparator();
    menu.addAction(m_savePng);
    menu.addAction(m_savePng2);
    menu.addAction(m_savePng4);
    menu.addAction(m_saveSvg);
    // The view owns the actions, so each menu only borrows them and runs modal at the pointer.
    menu.exec(event->globalPos());
}

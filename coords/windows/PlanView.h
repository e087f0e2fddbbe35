#pragma once

#include "PlanIndex.h"
#include "PlanMapping.h"
#include "PlanPoints.h"

#include <QImage>
#include <QWidget>

#include <functional>

class PointTableModel;
class QAction;

// The plan of the editor's points: easting to the right, northing up, one scale on both axes. Each point is a
// small mark, with its name beside it where the name does not run into another; the selected row's point is
// drawn larger in red. A status line under the plan tells how many points are shown and skipped and the
// coordinates under the pointer (two lines when the plan is narrow); a scale bar in metres sits in the lower
// left corner.
//
// The wheel zooms about the pointer, a drag pans, a click on a point selects its row (rowClicked). Keys: +
// and - zoom about the middle, the arrows pan, Home fits every point. The context menu offers Fit and the
// exports: PNG as shown, twice or four times as large, and SVG.
//
// The plan follows the model: an edited cell moves its point, another file (a reset) is drawn fitted. A frame
// draws at most maxMarks marks, taken evenly from the points in view.
class PlanView : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype maxMarks = 200000;
    // Names are drawn only when no more marks than this are in view.
    static constexpr qsizetype maxNamedMarks = 4000;
    static constexpr double fitMargin = 16;

    static QColor backgroundColor() { return Qt::white; }
    static QColor markColor() { return QColor(0, 0, 160); }
    static QColor selectedColor() { return QColor(220, 0, 0); }

    explicit PlanView(PointTableModel* model, QWidget* parent = nullptr);

    // Highlights the point of a row and brings it into view; -1 for none.
    void setSelectedRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // Every point in view.
    void fitAll();
    // The row of the point nearest to a position in the widget, within a few pixels; -1 when none is.
    int rowAt(QPoint position) const;

    const PlanMapping& mapping() const { return m_mapping; }
    const PlanPoints& points() const { return m_points; }
    // "N shown, M skipped".
    QString countText() const;
    // The coordinates under the pointer, empty when it is not over the plan.
    QString pointerText() const { return m_pointerText; }
    QAction* fitAction() const { return m_fit; }
    // Saving as PNG at 1, 2 or 4 times the size of the view.
    QAction* savePngAction(int scale = 1) const {
        return scale == 4 ? m_savePng4 : scale == 2 ? m_savePng2 : m_savePng;
    }
    QAction* saveSvgAction() const { return m_saveSvg; }

    // Writes the current view as a PNG picture, `scale` times as many pixels each way (marks, names and the
    // scale bar drawn at that resolution, not enlarged), or as an SVG drawing (marks as vector squares). The
    // status line goes with them without the pointer's coordinates, which belong to the screen. False when
    // the file cannot be written.
    bool savePng(const QString& path, int scale = 1);
    bool saveSvg(const QString& path);
    // The widths of the two texts of the status line in `available` pixels: the counts on the left and the
    // pointer's coordinates on the right, a gap between them. When both do not fit, a text shorter than half
    // of the line keeps its width and the other is cut short to the rest, or each gets half; neither ever
    // runs into the other.
    struct StatusWidths {
        int count;
        int pointer;
    };
    static StatusWidths statusWidths(int available, int countWidth, int pointerWidth, int gap);
    // Where the status texts go and what of them is drawn. The counts and the coordinates share one line
    // when the plan is wide enough for both at their usual length (coordinates of eight digits before the
    // point); a narrower plan gives the coordinates a second line under the counts, so both stay whole.
    struct StatusLayout {
        QRect countRect;
        QString count;
        QRect pointerRect;
        QString pointer;
    };
    StatusLayout statusLayout(const QString& pointer) const;
    bool statusOnTwoLines() const;
    // Asks for the name of an exported file (the filter tells the type); empty when cancelled. Tests put
    // their own answers here.
    using PathChooser = std::function<QString(QWidget* parent, const QString& filter)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // The marks drawn in the last frame, for measurements.
    qsizetype lastFrameMarks() const { return m_lastFrameMarks; }

    QSize sizeHint() const override { return {360, 300}; }

signals:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void reload();
    void rowsChanged(int first, int last);
    // After a change of the plan's area (a resize, or the status line taking one line more or less).
    void planAreaChanged();
    int statusHeight() const;
    QRect planRect() const;
    // Marks go into the pixels of an image on screen and as squares into a drawing.
    enum class Target { Screen, Export };
    void drawPlan(QPainter& painter, bool asVector, Target target);
    void drawMarks(QPainter& painter, bool asVector);
    void exportView(const QString& filter, const std::function<bool(const QString&)>& save);
    double scaleBarMetres() const;
    QString scaleBarText() const;
    QRect scaleBarRect() const;
    void drawScaleBar(QPainter& painter);
    void drawStatus(QPainter& painter, Target target);
    void showPointer(QPoint position);
    void zoomAbout(QPointF at, double factor);
    void panBy(QPointF delta);

    PointTableModel* m_model;
    PlanPoints m_points;
    PlanIndex m_index;
    PlanMapping m_mapping;
    bool m_keepFitted = true; // until the user zooms or pans, a resize fits again
    int m_selectedRow = -1;
    QAction* m_fit;
    QAction* m_savePng;
    QAction* m_savePng2;
    QAction* m_savePng4;
    QAction* m_saveSvg;
    PathChooser m_choosePath;
    QImage m_marks;
    qsizetype m_lastFrameMarks = 0;
    QString m_pointerText;
    QPoint m_pressAt;
    QPoint m_lastDragAt;
    bool m_dragging = false;
    bool m_pressed = false;
};

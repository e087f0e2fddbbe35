// The plan on a large table: plan-bench POINTS. Prints how long the first full view takes once the table is
// loaded, the frame times of pans and zooms (slowest and median), the marks of the busiest frame, and the
// memory the plan holds beyond the table.

#include "PeakMemory.h"
#include "PlanView.h"
#include "PointTableModel.h"
#include "SamplePoints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double millisecondsOf(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Frames {
    std::vector<double> ms;
    double slowest() const { return *std::max_element(ms.begin(), ms.end()); }
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

// One frame of the plan as the screen would get it (the offscreen platform does not paint hidden windows).
void renderFrame(PlanView& plan) {
    static QImage frame;
    if (frame.size() != plan.size())
        frame = QImage(plan.size(), QImage::Format_RGB32);
    plan.render(&frame);
}

Frames framesOf(PlanView& plan, int count, const std::function<void(int)>& step) {
    Frames frames;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        step(i);
        renderFrame(plan);
        frames.ms.push_back(millisecondsOf(clock));
    }
    return frames;
}

void sendKey(PlanView& plan, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&plan, &press);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    PointTableModel model;
    model.setTable(makeSamplePoints(count));
    const long before = residentKiB();

    QElapsedTimer clock;
    clock.start();
    PlanView plan(&model);
    plan.resize(900, 700);
    plan.show();
    renderFrame(plan);
    const double firstMs = millisecondsOf(clock);
    const qsizetype firstMarks = plan.lastFrameMarks();
    const long after = residentKiB();

    Frames zoomIn = framesOf(plan, 20, [&](int) { sendKey(plan, Qt::Key_Plus); });
    Frames pan = framesOf(plan, 40, [&](int i) { sendKey(plan, i % 2 ? Qt::Key_Right : Qt::Key_Up); });
    Frames zoomOut = framesOf(plan, 20, [&](int) { sendKey(plan, Qt::Key_Minus); });
    Frames fullPan = framesOf(plan, 20, [&](int i) { sendKey(plan, i % 2 ? Qt::Key_Left : Qt::Key_Down); });

    std::printf(
        "%d points (%lld shown): first full view %.0f ms (%lld marks); frames in ms, slowest / median: "
        "zoom in %.1f / %.1f, pan zoomed in %.1f / %.1f, zoom out %.1f / %.1f, pan at full view "
        "%.1f / %.1f; memory of the plan %.1f MB (points %.1f MB)\n",
        count, (long long)plan.points().shownCount(), firstMs, (long long)firstMarks, zoomIn.slowest(),
        zoomIn.median(), pan.slowest(), pan.median(), zoomOut.slowest(), zoomOut.median(), fullPan.slowest(),
        fullPan.median(), double(after - before) / 1024.0, double(plan.points().usedBytes()) / 1e6);
    return plan.points().shownCount() == count ? 0 : 1;
}

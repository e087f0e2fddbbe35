// The plan on a large table: plan-bench POINTS. Prints how long the first full view takes once the table is
// loaded, the frame times of pans and zooms (slowest and median), the marks of the busiest frame, and the
// memory the plan holds beyond the table. Every span is given twice: by the wall clock and by the CPU time of
// the measuring thread, which other programs on a busy machine do not stretch. A second line takes the first
// view apart: reading the points, building the index, and the first frame drawn from them.

#include "PeakMemory.h"
#include "PlanIndex.h"
#include "PlanPoints.h"
#include "PlanView.h"
#include "PointTableModel.h"
#include "SamplePoints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The part of it spent in the system (page faults, mostly).
double threadSystemMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3;
}

// Wall clock and thread CPU time of one span, in milliseconds.
class Span {
public:
    Span() { m_wall.start(), m_cpuAtStart = threadCpuMs(), m_systemAtStart = threadSystemMs(); }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return threadCpuMs() - m_cpuAtStart; }
    double systemMs() const { return threadSystemMs() - m_systemAtStart; }

private:
    QElapsedTimer m_wall;
    double m_cpuAtStart;
    double m_systemAtStart;
};

struct Frames {
    std::vector<double> wall;
    std::vector<double> cpu;
    static double slowest(const std::vector<double>& ms) { return *std::max_element(ms.begin(), ms.end()); }
    static double median(std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    void print(const char* what) const {
        std::printf("  %-20s slowest %5.1f ms (CPU %5.1f), median %5.1f ms (CPU %5.1f)\n", what,
                    slowest(wall), slowest(cpu), median(wall), median(cpu));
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
    for (int i = 0; i < count; ++i) {
        const Span span;
        step(i);
        renderFrame(plan);
        frames.wall.push_back(span.wallMs());
        frames.cpu.push_back(span.cpuMs());
    }
    return frames;
}

void sendKey(PlanView& plan, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&plan, &press);
}

// What the user waits for when the plan opens on a loaded table: the points read, the index built, the
// first frame drawn. Not inlined, so a profiler can be told to count this alone.
[[gnu::noinline]] std::unique_ptr<PlanView> openPlan(PointTableModel& model) {
    auto plan = std::make_unique<PlanView>(&model);
    plan->resize(900, 700);
    plan->show();
    renderFrame(*plan);
    return plan;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    PointTableModel model;
    model.setTable(makeSamplePoints(count));
    const long before = residentKiB();

    const Span first;
    const std::unique_ptr<PlanView> plan = openPlan(model);
    const double firstMs = first.wallMs(), firstCpuMs = first.cpuMs(), firstSystemMs = first.systemMs();
    const qsizetype firstMarks = plan->lastFrameMarks();
    const long after = residentKiB();

    const Frames zoomIn = framesOf(*plan, 20, [&](int) { sendKey(*plan, Qt::Key_Plus); });
    const Frames pan =
        framesOf(*plan, 40, [&](int i) { sendKey(*plan, i % 2 ? Qt::Key_Right : Qt::Key_Up); });
    const Frames zoomOut = framesOf(*plan, 20, [&](int) { sendKey(*plan, Qt::Key_Minus); });
    const Frames fullPan =
        framesOf(*plan, 20, [&](int i) { sendKey(*plan, i % 2 ? Qt::Key_Left : Qt::Key_Down); });

    // The parts of the first view, each on its own.
    const Span pointsSpan;
    const PlanPoints points(model.table());
    const double pointsMs = pointsSpan.wallMs(), pointsCpuMs = pointsSpan.cpuMs();
    const Span indexSpan;
    const PlanIndex index(points);
    const double indexMs = indexSpan.wallMs(), indexCpuMs = indexSpan.cpuMs();
    sendKey(*plan, Qt::Key_Home);
    const Span frameSpan;
    renderFrame(*plan);
    const double frameMs = frameSpan.wallMs(), frameCpuMs = frameSpan.cpuMs();

    std::printf(
        "%d points (%lld shown): first full view %.0f ms (CPU %.0f ms, system %.0f of it; %lld marks); "
        "memory of the plan %.1f MB (points %.1f MB, index %.1f MB)\n",
        count, (long long)plan->points().shownCount(), firstMs, firstCpuMs, firstSystemMs,
        (long long)firstMarks, double(after - before) / 1024.0, double(plan->points().usedBytes()) / 1e6,
        double(index.usedBytes()) / 1e6);
    std::printf(
        "  parts of the first view: points %.0f ms (CPU %.0f), index %.0f ms (CPU %.0f), a full frame "
        "%.1f ms (CPU %.1f)\n",
        pointsMs, pointsCpuMs, indexMs, indexCpuMs, frameMs, frameCpuMs);
    zoomIn.print("zoom in:");
    pan.print("pan zoomed in:");
    zoomOut.print("zoom out:");
    fullPan.print("pan at full view:");
    std::fflush(stdout);
    return plan->points().shownCount() == count ? 0 : 1;
}

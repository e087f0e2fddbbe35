// Whether the manager stays responsive while a large download runs behind its progress window:
// transfer-bench [RECORDS [BAUD]]. kpl-sim holds job list 1 with RECORDS fixed points and takes the wire time
// of BAUD bit/s; the manager reads the directory, downloads the points through the real serial port and the
// download and progress windows (OK pressed as a user would), and a 5 ms probe timer measures how long the
// event loop was ever kept from running. Prints the stalls, the time and where the progress bars ended.

#include "ControlId.h"
#include "ExchangeSettings.h"
#include "SerialPortList.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "VXDLGCOM1.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    // Qt's own dispatcher says when the loop wakes and when it goes back to wait; the GLib one does not.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 19200;
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));

    QProcess sim;
    sim.start(QStringLiteral(KPL_SIM),
              {QStringLiteral("--blank"), QStringLiteral("--generate"),
               QStringLiteral("1=BIG:%1").arg(records), QStringLiteral("--pace"), QString::number(baud)});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "transfer-bench: kpl-sim did not start\n");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    qputenv("VORLIX_VIRTUAL_PORTS",
            QStringLiteral("5=%1=Prolific USB-to-Serial Comm Port").arg(device).toLocal8Bit());
    TransferSession session;
    session.settings.portNumber = 5;
    session.settings.baudIndex = 0;
    enumerateSerialPorts();

    VXDLGCOM1 window(session);
    window.show();
    window.instrumentTree()->setCurrentItem(window.portItem());
    window.connectInstrument();
    if (window.portItem()->childCount() == 0) {
        std::fprintf(stderr, "transfer-bench: no directory from kpl-sim\n");
        return 1;
    }
    window.instrumentTree()->setCurrentItem(window.fixPointItem(1));
    session.selection.pcPath = home.path() + QStringLiteral("/");

    // The probe: the gaps between its ticks while the progress window is open.
    std::vector<double> gaps;
    std::vector<std::pair<double, double>> longGaps; // (seconds since the start, gap in ms) over 50 ms
    QElapsedTimer sinceTick;
    int hundredEnd = 0;
    int thousandEnd = 0;
    bool progressSeen = false;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == u"VXDLGFILDWN") {
            // The download window: OK, from the event loop, so the probe is not inside the progress window's.
            if (auto* ok = qobject_cast<QAbstractButton*>(windowkit::findControl(modal, 1)))
                QTimer::singleShot(0, ok, &QAbstractButton::click);
            return;
        }
        // The progress is beside the manager, not modal.
        QWidget* progress = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == u"VXDLGDWNWAIT")
                progress = top;
        }
        if (progress) {
            if (progressSeen) {
                gaps.push_back(sinceTick.nsecsElapsed() / 1e6);
                if (gaps.back() > 50)
                    longGaps.emplace_back(clock.nsecsElapsed() / 1e9, gaps.back());
            } else {
                // The bars' last values come just before the window closes: follow every change.
                for (QProgressBar* bar : progress->findChildren<QProgressBar*>()) {
                    int& end = bar->maximum() <= 100 ? hundredEnd : thousandEnd;
                    QObject::connect(bar, &QProgressBar::valueChanged,
                                     [&end](int value) { end = std::max(end, value); });
                }
            }
            progressSeen = true;
        }
        sinceTick.start();
    });
    probe.start(5);

    // What the program itself kept the loop busy with: from waking to going back to wait. A gap of the probe
    // without such a stretch is the machine giving the process no time, not the program's work.
    double longestBusy = 0;
    long busyOver100 = 0;
    QElapsedTimer busy;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { busy.start(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!busy.isValid() || !progressSeen)
            return;
        const double ms = busy.nsecsElapsed() / 1e6;
        longestBusy = std::max(longestBusy, ms);
        busyOver100 += ms > 100;
        busy.invalidate();
    });

    clock.start();
    window.beginDownload(); // returns when the download window has closed; the progress stays beside
    QEventLoop transfer;
    QTimer ended;
    QObject::connect(&ended, &QTimer::timeout, &transfer, [&] {
        if (!window.engine().transferStatus().running())
            transfer.quit();
    });
    ended.start(5);
    transfer.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();

    QFile file(home.filePath(QStringLiteral("BIG.gsi")));
    int lines = 0;
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.readLine().isEmpty())
            ++lines;
    }
    std::sort(gaps.begin(), gaps.end());
    const double worst = gaps.empty() ? 0 : gaps.back();
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    const auto over100 = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 100; });
    std::printf("download of %d records at %d bit/s: %.1f s, %d lines written\n", records, baud, seconds,
                lines);
    std::printf(
        "event loop while the progress window was open: %zu ticks, longest gap %.1f ms, 99th percentile "
        "%.1f ms, %ld gaps over 100 ms\n",
        gaps.size(), worst, p99, long(over100));
    std::printf("  of them over 50 ms: %zu", longGaps.size());
    for (size_t i = 0; i < longGaps.size() && i < 8; ++i)
        std::printf("%s%.0f ms at %.1f s", i ? ", " : " (", longGaps[i].second, longGaps[i].first);
    std::printf("%s\n", longGaps.empty() ? "" : longGaps.size() > 8 ? ", ...)" : ")");
    std::printf("the program's own work between two waits of the loop: longest %.1f ms, %ld over 100 ms\n",
                longestBusy, busyOver100);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average at the end: %s", loadavg.readLine().constData());
    std::printf("progress bars ended at %d/100 and %d/%d\n", hundredEnd, thousandEnd, records);
    sim.terminate();
    sim.waitForFinished(5000);
    return lines == records && busyOver100 == 0 ? 0 : 1;
}

// Renders every window in both languages to PNG files for review: render-windows OUTPUT_FOLDER [SCALE]
//
// Under an X server with a window manager (scripts/screenshots.sh) each picture is the window as the screen
// shows it, frame and title bar included, read back from the screen. Without a window manager there is no
// frame to show: the picture is then the window's content alone, and the tool says so.

#include "ASListctrl.h"
#include "CIdiomatDlg.h"
#include "CVORLIXApp.h"
#include "CVORLIXDlg.h"
#include "ControlId.h"
#include "ExchangeSettings.h"
#include "ExportChoices.h"
#include "PointTableModel.h"
#include "ProtocolEngine.h"
#include "QtSerialComponent.h"
#include "SerialPortList.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TransferTexts.h"
#include "TreeDragGesture.h"
#include "VXCOMCHK.h"
#include "VXDLGCOM1.h"
#include "VXDLGCOMWAIT.h"
#include "VXDLGDWNWAIT.h"
#include "VXDLGEDIT.h"
#include "VXDLGEXPORT.h"
#include "VXDLGFILDWN.h"
#include "VXDLGGSIDXF.h"
#include "VXDLGIMPTXT.h"
#include "VXDLGNFNAM.h"
#include "VXDLGPCTFD.h"
#include "VXDLGUNIT.h"
#include "WindowTexts.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A port that takes every command and never answers: the transfer windows show a transfer under way.
class QuietPort : public SerialComponent {
public:
    bool portOpen() const override { return true; }
    bool setPortOpen(bool) override { return true; }
    void setCommPort(int) override {}
    void setInputMode(int) override {}
    void setInBufferSize(int) override {}
    void setOutBufferSize(int) override {}
    bool setSettings(const QString&) override { return true; }
    void setRThreshold(int) override {}
    void setInputLen(int) override {}
    int inBufferCount() const override { return 0; }
    QByteArray input() override { return {}; }
    bool output(const QByteArray&) override { return true; }
    int commEvent() const override { return 0; }
    QString errorString() const override { return {}; }
};

void processEventsFor(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The part `area` of the screen once two reads of it agree; null when it keeps changing.
QPixmap grabSettled(QScreen* screen, const QRect& area) {
    QImage previous;
    QDeadlineTimer settling(5000);
    while (!settling.hasExpired()) {
        processEventsFor(150);
        const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        if (!previous.isNull() && shot.toImage() == previous)
            return shot;
        previous = shot.toImage();
    }
    return QPixmap();
}

// The window manager frames a window shortly after it is mapped and paints the frame on its own schedule;
// wait for the frame (long: on a busy machine the window manager can lag by seconds), then until two reads of
// the screen agree.
QPixmap grabFramed(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QPixmap();
    QDeadlineTimer framing(15000);
    while (window.frameGeometry() == window.geometry() && !framing.hasExpired())
        processEventsFor(50);
    if (window.frameGeometry() == window.geometry())
        return QPixmap();
    return grabSettled(window.screen(), window.frameGeometry());
}

bool save(QWidget& window, const QString& folder, const QString& name) {
    // The pointer waits in a corner, away from the window: a picture button under it would show its hover.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
    window.adjustSize();
    window.show();
    QPixmap picture = grabFramed(window);
    // A window without a title bar may get no frame, or a frame read back before it was drawn.
    const bool framed = !picture.isNull() &&
                        picture.deviceIndependentSize().toSize().width() >= window.width() &&
                        picture.deviceIndependentSize().toSize().height() >= window.height();
    if (!framed)
        picture = window.grab();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = picture.save(path);
    std::printf("%s %s%s\n", ok ? "wrote" : "FAILED", qPrintable(path),
                framed ? "" : " (content only: no window manager framed the window)");
    window.hide();
    processEventsFor(100);
    return ok;
}

// A message box as the program shows it (windowkit::showMessage, which waits for OK): the box is saved and
// closed from within its own event loop.
bool saveMessage(const QString& text, QMessageBox::Icon icon, const QString& folder, const QString& name) {
    bool ok = false;
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        finder.stop();
        ok = save(*box, folder, name); // hiding the box ends its exec()
    });
    finder.start(50);
    windowkit::showMessage(nullptr, text, icon);
    return ok;
}

// `window` with `menu` of its menu bar dropped down. The menu is a window of its own that no window manager
// frames, so the picture is the part of the screen that holds the framed window and the menu.
bool saveWithMenu(QWidget& window, QMenu* menu, const QString& folder, const QString& name) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
    window.show();
    bool ok = false;
    auto* bar = window.findChild<QMenuBar*>();
    if (!menu || !bar) {
        std::printf("FAILED %s: the window has no such menu\n", qPrintable(name));
    } else if (grabFramed(window).isNull()) {
        std::printf("SKIPPED %s (content only: no window manager framed the window)\n", qPrintable(name));
        ok = true;
    } else {
        bar->setActiveAction(menu->menuAction());
        QDeadlineTimer opening(2000);
        while (!menu->isVisible() && !opening.hasExpired())
            processEventsFor(50);
        const QPixmap shot =
            menu->isVisible() ? grabSettled(window.screen(), window.frameGeometry().united(menu->geometry()))
                              : QPixmap();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        ok = !shot.isNull() && shot.save(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        menu->hide();
    }
    window.hide();
    processEventsFor(100);
    return ok;
}

// A home folder with a few jobs to browse, so the PC tree shows what a surveyor's does.
void makeDemoHome(const QString& home) {
    QDir dir(home);
    for (const char* folder : {"jobs/bridge", "jobs/road12", "Desktop", "Documents"})
        dir.mkpath(QString::fromLatin1(folder));
    for (const char* name : {"jobs/bridge/control.gsi", "jobs/bridge/stakeout.dat", "jobs/bridge/survey.idx",
                             "jobs/road12/centreline.gsi"})
        QFile::copy(QStringLiteral(VORLIX_SAMPLE), dir.filePath(QString::fromLatin1(name)));
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// Runs xdotool with `args` and keeps the program answering the X server meanwhile.
bool runXdotool(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args);
    if (!xdotool.waitForStarted(5000))
        return false;
    while (xdotool.state() != QProcess::NotRunning)
        processEventsFor(20);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// The manager while the real pointer (moved and pressed through the X server's test extension) drags
// `source` onto `target` of the PC tree: the node's image follows the pointer and the folder is highlighted.
// The release then drops it, and the download window that opens is closed again.
bool saveDrag(VXDLGCOM1& manager, QTreeWidgetItem* source, QTreeWidgetItem* target, const QString& folder,
              const QString& name) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::printf("SKIPPED %s (needs an X server and xdotool)\n", qPrintable(name));
        return true;
    }
    manager.show();
    const QPixmap framed = grabFramed(manager);
    QTreeWidget* instruments = manager.instrumentTree();
    QTreeWidget* pc = manager.pcTree();
    instruments->setCurrentItem(source);
    const qreal ratio = manager.devicePixelRatioF(); // xdotool speaks in device pixels
    auto device = [ratio](QPoint p) {
        return QStringList{QString::number(qRound(p.x() * ratio)), QString::number(qRound(p.y() * ratio))};
    };
    const QPoint from = instruments->viewport()->mapToGlobal(instruments->visualItemRect(source).center());
    const QRect cell = pc->visualRect(pc->indexFromItem(target));
    const QPoint to = pc->viewport()->mapToGlobal(QPoint(cell.left() + 40, cell.center().y()));
    QStringList args = QStringList{QStringLiteral("mousemove")} + device(from) +
                       QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 12; ++i)
        args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
             << device(from + (to - from) * i / 12);
    bool ok = !framed.isNull() && runXdotool(args);
    processEventsFor(300);
    const TreeDragGesture& drag = manager.dragGesture();
    ok = ok && drag.underWay() && drag.dropTargetItem() == target && drag.dragImage();
    if (ok) {
        const QRect frame = manager.frameGeometry();
        const QPixmap shot =
            manager.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        ok = shot.save(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    } else {
        std::printf("FAILED %s: the pointer did not drag the node onto the folder\n", qPrintable(name));
    }
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(100);
    ok &= runXdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    processEventsFor(300);
    ok &= !drag.underWay();
    manager.hide();
    return ok;
}

// The manager after a reading of the simulator's demo job lists, with a job list and a folder open.
bool saveManager(const QString& folder, const QString& name, const QString& dragName) {
    QProcess sim;
    sim.start(QStringLiteral(KPL_SIM), QStringList());
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return false;
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    qputenv("VORLIX_VIRTUAL_PORTS",
            QStringLiteral("5=%1=Prolific USB-to-Serial Comm Port").arg(device).toLocal8Bit());
    TransferSession session;
    session.settings.portNumber = 5;
    enumerateSerialPorts(); // as the launcher's detection does
    bool ok = false;
    {
        VXDLGCOM1 manager(session);
        manager.show();
        QTreeWidget* instruments = manager.instrumentTree();
        instruments->setCurrentItem(manager.portItem());
        manager.connectInstrument();
        if (QTreeWidgetItem* job = manager.portItem()->child(0)) {
            instruments->expandItem(manager.portItem());
            instruments->expandItem(job);
            instruments->expandItem(manager.jobListItem(1));
            instruments->setCurrentItem(manager.fixPointItem(1));
        }
        QTreeWidget* pc = manager.pcTree();
        QTreeWidgetItem* home = pc->topLevelItem(0)->child(0);
        pc->expandItem(pc->topLevelItem(0));
        emit pc->itemDoubleClicked(home, 0);
        pc->expandItem(home);
        if (QTreeWidgetItem* jobs = childNamed(home, QStringLiteral("jobs"))) {
            emit pc->itemDoubleClicked(jobs, 0);
            pc->expandItem(jobs);
            if (QTreeWidgetItem* bridge = childNamed(jobs, QStringLiteral("bridge"))) {
                emit pc->itemDoubleClicked(bridge, 0);
                pc->expandItem(bridge);
                pc->setCurrentItem(childNamed(bridge, QStringLiteral("control.gsi")));
            }
        }
        ok = save(manager, folder, name);
        if (QTreeWidgetItem* jobs = childNamed(home, QStringLiteral("jobs")))
            ok &= saveDrag(manager, manager.fixPointItem(1), childNamed(jobs, QStringLiteral("road12")),
                           folder, dragName);
    }
    sim.terminate();
    sim.waitForFinished(5000);
    qunsetenv("VORLIX_VIRTUAL_PORTS");
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: render-windows OUTPUT_FOLDER [SCALE]\n");
        return 2;
    }
    if (argc == 3) {
        // The scale must be in place before the application object reads the screens.
        char* end = nullptr;
        const double scale = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || scale <= 0 || scale > 8) {
            std::fprintf(stderr, "render-windows: SCALE must be a number above 0 and at most 8, not %s\n",
                         argv[2]);
            return 2;
        }
        qputenv("QT_SCALE_FACTOR", argv[2]);
    }
    // The program's own application object, so the titles are the ones the program gives its windows.
    CVORLIXApp app(argc, argv);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    QTemporaryDir demoHome;
    makeDemoHome(demoHome.path());
    qputenv("HOME", QFile::encodeName(demoHome.path()));
    // The export window shows the choices remembered in the demo home, never the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       demoHome.filePath(QStringLiteral(".config")));
    ExportChoices{ExportFormat::GeoPackage, QStringLiteral("EPSG:32633")}.remember();

    bool ok = true;
    const std::pair<UiLanguage, const char*> languages[] = {{UiLanguage::English, "en"},
                                                            {UiLanguage::Chinese, "zh"}};
    for (const auto& [language, suffix] : languages) {
        QFile file(workDir.filePath(QStringLiteral("Language.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(language == UiLanguage::Chinese ? "Chinese\r\n" : "English\r\n");
        file.close();

        CVORLIXDlg launcher; // reads Language.txt
        ok &= save(launcher, folder, QStringLiteral("launcher-%1").arg(suffix));

        TransferSession session;
        session.settings.portNumber = 5;
        VXCOMCHK settings(session.settings);
        ok &= save(settings, folder, QStringLiteral("comsettings-%1").arg(suffix));

        CIdiomatDlg idiomat; // idiomat has one set of texts and opens on the language of the file
        ok &= save(idiomat, folder, QStringLiteral("idiomat-%1").arg(suffix));

        ok &= saveManager(folder, QStringLiteral("manager-%1").arg(suffix),
                          QStringLiteral("manager-drag-%1").arg(suffix));

        // The transfer windows confirm to an engine whose port takes commands and never answers.
        QuietPort quietPort;
        ProtocolEngine engine(quietPort, session);
        engine.setTransferReplyLimit(0);
        VXDLGCOMWAIT wait(session);
        ok &= save(wait, folder, QStringLiteral("connwait-%1").arg(suffix));

        // A download of 150 records under way. The folder is only shown (here and by the download window),
        // so one that reads the same every time.
        session.selection.pointCount = QStringLiteral("214");
        engine.confirmDownload(QStringLiteral("/home/surveyor/jobs/bridge/"), QStringLiteral("BRIDGE"),
                               DataType::Gsi);
        VXDLGDWNWAIT progress(session);
        emit session.progress(150, 214);
        ok &= save(progress, folder, QStringLiteral("progress-%1").arg(suffix));
        // The download stopped there: the engine's notice as the manager shows it.
        ok &=
            saveMessage(transfertexts::downloadStopped(
                            150, 214, QStringLiteral("/home/surveyor/jobs/bridge/BRIDGE.gsi.part")),
                        QMessageBox::Information, folder, QStringLiteral("transfer-stopped-%1").arg(suffix));

        // The download, upload and new-name windows as a transfer from the demo set opens them.
        TransferSelection& selection = session.selection;
        selection.portName = QStringLiteral("COM5");
        selection.jobName = QStringLiteral("BRIDGE");
        selection.jobNumber = 2;
        VXDLGFILDWN download(session);
        ok &= save(download, folder, QStringLiteral("download-%1").arg(suffix));
        selection.pcPath = demoHome.path() + QStringLiteral("/jobs/road12/centreline.gsi");
        const char* names[] = {"BRIDGE", "ROAD12", "<empty>", "PARCEL7", "<empty>", "CONTROL"};
        for (int k = 1; k <= jobListCount; ++k)
            session.control.jobLabels[size_t(k - 1)] = {
                QStringLiteral("JobList %1:").arg(k), QString::fromLatin1(k <= 6 ? names[k - 1] : "<empty>")};
        VXDLGPCTFD upload(session);
        ok &= save(upload, folder, QStringLiteral("upload-%1").arg(suffix));
        VXDLGNFNAM newName(session, 3);
        ok &= save(newName, folder, QStringLiteral("newname-%1").arg(suffix));

        // The converter with a GSI file chosen; the path is only shown, so one that reads the same every
        // time.
        VXDLGGSIDXF converter;
        windowkit::control<QLineEdit>(&converter, VXDLGGSIDXF::GsiPath)
            ->setText(QStringLiteral("/home/surveyor/jobs/bridge/control.gsi"));
        ok &= save(converter, folder, QStringLiteral("converter-%1").arg(suffix));
        // The file editor with the demo file open and its third row selected, and its settings dialog.
        VXDLGEDIT editor;
        editor.setFileChooser([](QWidget*, VXDLGEDIT::FileDialogKind) {
            return std::optional<VXDLGEDIT::FileChoice>({QStringLiteral(VORLIX_SAMPLE), 1});
        });
        editor.command(VXDLGEDIT::Open)->trigger();
        editor.resize(760, 420);
        editor.grid()->selectRow(2);
        ok &= save(editor, folder, QStringLiteral("editor-%1").arg(suffix));
        // Rows 4 to 6 selected with Shift+Down from the current cell, which moves along with its frame; then
        // the Edit menu over them.
        editor.grid()->showCell(3, 1);
        for (int i = 0; i < 2; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
            QApplication::sendEvent(editor.grid(), &down);
        }
        editor.grid()->setFocus();
        ok &= save(editor, folder, QStringLiteral("editor-selection-%1").arg(suffix));
        ok &= saveWithMenu(editor, editor.findChild<QMenu*>(QStringLiteral("editMenu")), folder,
                           QStringLiteral("editor-editmenu-%1").arg(suffix));
        VXDLGUNIT unit;
        ok &= save(unit, folder, QStringLiteral("unitsettings-%1").arg(suffix));
        // File > Export... of the editor with the demo file open, a UTM system remembered.
        VXDLGEXPORT exportWindow(QStringLiteral("/home/surveyor/jobs/bridge/demo.gsi"));
        ok &= save(exportWindow, folder, QStringLiteral("export-%1").arg(suffix));
        // File > Import text... over a semicolon list with a heading, in the order name, northing, easting,
        // height, code; one row has a decimal comma and is marked.
        VXDLGIMPTXT importWindow(QStringLiteral("stakeout.csv"),
                                 QByteArrayLiteral("Point;North;East;Height;Code\r\n"
                                                   "T1;3401220.540;512340.112;41.250;STN\r\n"
                                                   "T2;3401251.870;512428.305;41.262;STN\r\n"
                                                   "RD1;3401140.500;512352.000;40.800;EP\r\n"
                                                   "RD2;3401159.761;512358.087;40.848;EP\r\n"
                                                   "RD3;3401150,2;512364.174;40.896;EP\r\n"
                                                   "RD4;3401178.783;512370.261;40.943;EP\r\n"));
        ok &= save(importWindow, folder, QStringLiteral("importtext-%1").arg(suffix));
        // The editor with the plan of a small job beside the grid: a closed traverse of six stations and
        // detail points along a road between them, one station selected.
        VXDLGEDIT planEditor;
        PointTable job;
        const double stations[][2] = {{512340.112, 3401220.540}, {512428.305, 3401251.870},
                                      {512507.944, 3401208.331}, {512496.120, 3401121.065},
                                      {512401.778, 3401089.412}, {512330.561, 3401140.209}};
        int number = 1;
        for (int i = 0; i < 6; ++i)
            job.appendRow(QString::number(number++), QStringLiteral("T%1").arg(i + 1),
                          QString::number(stations[i][0], 'f', 3), QString::number(stations[i][1], 'f', 3),
                          QStringLiteral("41.250"), QStringLiteral("STN"));
        for (int i = 0; i < 24; ++i) {
            const double t = i / 23.0;
            const double easting = 512352.0 + t * 140.0;
            const double northing = 3401150.0 + t * 75.0 + (i % 2 ? 9.5 : -9.5);
            job.appendRow(QString::number(number++), QStringLiteral("RD%1").arg(i + 1),
                          QString::number(easting, 'f', 3), QString::number(northing, 'f', 3),
                          QString::number(40.8 + t * 1.1, 'f', 3), QStringLiteral("EP"));
        }
        planEditor.grid()->pointModel()->setTable(std::move(job));
        planEditor.command(VXDLGEDIT::Plan)->trigger();
        planEditor.resize(1100, 480);
        planEditor.grid()->selectRow(2);
        ok &= save(planEditor, folder, QStringLiteral("editor-plan-%1").arg(suffix));
    }
    return ok ? 0 : 1;
}

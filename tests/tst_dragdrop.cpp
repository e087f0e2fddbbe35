// Dragging between the manager's trees with the mouse, as the platform delivers the events to the window:
// which nodes start a drag, the image that follows the pointer, the drop highlight, the drop that starts a
// download or an upload, the drops that are none, a ".gsi" file from the desktop, and both transfers by drag
// against kpl-sim through the serial port.

#include "ExchangeSettings.h"
#include "FakeSerialComponent.h"
#include "NativeName.h"
#include "NativeNames.h"
#include "TestFiles.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TreeDragGesture.h"
#include "VXDLGCOM1.h"
#include "WindowTexts.h"
#include "gui/ManagerFixture.h"
#include "gui/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

using namespace windowdriver;
using namespace managerfixture;
using testfiles::writeFile;

namespace {

const QByteArray gsi16Record =
    "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
// A GSI-8 record whose first word is of type 12: it begins with "1" but not with "11".
const QByteArray gsi8Type12 = "120001+00000P12 81..10+00012345 82..10+00023456 83..10+00000123 ";

// A hand on the mouse: presses, moves and releases through the manager's window, which hands the events to
// the widget under the pointer or to the one holding the mouse.
class Mouse {
public:
    explicit Mouse(QWidget* window)
        : m_window(window) {}

    void press(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        m_at = tree->viewport()->mapTo(m_window, tree->visualItemRect(item).center());
        QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, m_at);
    }
    // Moves in small steps, as a pointer does, to `pos` in the coordinates of `over`; one step is a jump.
    void moveTo(const QWidget* over, QPoint pos, int steps = 4) {
        const QPoint end = over->mapTo(m_window, pos);
        const QPoint start = m_at;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_window->windowHandle(), start + (end - start) * i / steps);
        m_at = end;
    }
    void release() { QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, m_at); }
    QPoint globalPos() const { return m_window->mapToGlobal(m_at); }

private:
    QWidget* m_window;
    QPoint m_at;
};

// A point on a node's icon, and one in the empty space right of its label.
QPoint onIcon(const QTreeWidget* tree, QTreeWidgetItem* item) {
    const QRect cell = tree->visualRect(tree->indexFromItem(item));
    return QPoint(cell.left() + tree->iconSize().width() / 2 + 3, cell.center().y());
}

QPoint rightOfLabel(const QTreeWidget* tree, QTreeWidgetItem* item) {
    const QRect row = tree->visualItemRect(item);
    return QPoint(tree->viewport()->width() - 5, row.center().y());
}

bool dropHighlighted(const QTreeWidgetItem* item) {
    return item->data(0, Qt::BackgroundRole).isValid();
}

// A manager over a scripted instrument whose directory has been read, with a listed home folder holding the
// folder "dl" and the files the test writes.
class ManagerWithHome {
public:
    ManagerWithHome(TransferSession& session, const QString& home, bool read = true)
        : window(session, nullptr, &port)
        , mouse(&window) {
        session.settings.portNumber = 3;
        QDir(home).mkpath(QStringLiteral("dl"));
        window.resize(900, 600);
        if (read)
            readDirectory(window, port, false);
        else
            window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pc = window.pcTree();
        homeNode = pc->topLevelItem(0)->child(0);
        pc->expandItem(pc->topLevelItem(0));
        doubleClick(pc, homeNode);
        pc->expandItem(homeNode);
    }
    QTreeWidgetItem* node(const QString& name) { return childNamed(homeNode, name); }
    qsizetype commandsSent() const { return port.written.size(); }

    FakeSerialComponent port;
    VXDLGCOM1 window;
    Mouse mouse;
    QTreeWidget* pc = nullptr;
    QTreeWidgetItem* homeNode = nullptr;
};

// Shows the manager with short waits, reads the simulator's directory and lists the home folder: its node, or
// null when a step failed.
QTreeWidgetItem* showConnectedWithHomeListed(VXDLGCOM1& window) {
    window.resize(900, 600);
    window.setWaitTickInterval(100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    window.instrumentTree()->setCurrentItem(window.portItem());
    window.connectInstrument();
    if (window.portItem()->childCount() != 1)
        return nullptr;
    QTreeWidget* pc = window.pcTree();
    QTreeWidgetItem* homeNode = pc->topLevelItem(0)->child(0);
    pc->expandItem(pc->topLevelItem(0));
    doubleClick(pc, homeNode);
    pc->expandItem(homeNode);
    return homeNode;
}

} // namespace

class TestDragDrop : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragFromInstrumentToPc();
    void nodesThatDoNotDrag_data();
    void nodesThatDoNotDrag();
    void dropsThatAreNone();
    void dragFromPcToInstrument_data();
    void dragFromPcToInstrument();
    void fileFromTheDesktop();
    void transfersByDragAgainstTheSimulator();
    void namesThatAreNotUtf8AgainstTheSimulator();
    void fileFromTheDesktopWithANameThatIsNotUtf8();
    void dropOnAFileMeansItsFolderAgainstTheSimulator();
    void dropOnAFolderThatCannotTakeTheFile_data();
    void dropOnAFolderThatCannotTakeTheFile();

private:
    QTemporaryDir m_home;
    std::unique_ptr<TransferSession> m_session;
};

void TestDragDrop::init() {
    m_session = startFresh(m_home.path());
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(m_home.path());
}

void TestDragDrop::cleanup() {
    qunsetenv("VORLIX_VIRTUAL_PORTS");
}

void TestDragDrop::dragFromInstrumentToPc() {
    writeFile(m_home.filePath("a.gsi"), gsi16Record + "\r\n");
    ManagerWithHome m(*m_session, m_home.path());
    QTreeWidget* instruments = m.window.instrumentTree();
    const TreeDragGesture& drag = m.window.dragGesture();
    QTreeWidgetItem* dl = m.node("dl");
    QTreeWidgetItem* file = m.node("a.gsi");
    QVERIFY(dl && file);
    instruments->setCurrentItem(m.window.fixPointItem(4));
    const qsizetype sent = m.commandsSent();

    m.mouse.press(instruments, m.window.fixPointItem(4));
    m.mouse.moveTo(m.pc->viewport(), onIcon(m.pc, file));
    QVERIFY(drag.dragFromInstrument());
    QVERIFY(!drag.dragFromPc());
    QCOMPARE(drag.dragSourceItem(), m.window.fixPointItem(4));
    QVERIFY(drag.dragImage() && drag.dragImage()->isVisible());
    QCOMPARE(drag.dragImage()->pos(), m.mouse.globalPos()); // its top-left corner on the pointer
    QCOMPARE(drag.dropTargetItem(), file);
    QVERIFY(dropHighlighted(file));

    // Onto the folder's icon: the highlight moves; right of its label nothing changes (only icon and label
    // count in the PC tree); back over the source tree the folder stays the target.
    m.mouse.moveTo(m.pc->viewport(), onIcon(m.pc, dl));
    QCOMPARE(drag.dropTargetItem(), dl);
    QVERIFY(dropHighlighted(dl));
    QVERIFY(!dropHighlighted(file));
    m.mouse.moveTo(m.pc->viewport(), rightOfLabel(m.pc, dl));
    QCOMPARE(drag.dropTargetItem(), dl);
    QVERIFY(dropHighlighted(dl));
    m.mouse.moveTo(instruments->viewport(), instruments->visualItemRect(m.window.jobListItem(1)).center(), 1);
    QCOMPARE(drag.dropTargetItem(), dl);
    QCOMPARE(drag.dragImage()->pos(), m.mouse.globalPos());
    // A drag has no cancel key, and Escape does not close the window under it.
    QTest::keyClick(&m.window, Qt::Key_Escape);
    QVERIFY(m.window.isVisible());
    QVERIFY(drag.underWay());

    // Released over the source tree: the drop goes to the folder, the download window opens for it.
    QString to;
    const auto downloadWindow = whenModalOpens([&](QWidget* download) {
        to = qobject_cast<QLineEdit*>(control(download, 1006))->text();
        click(download, 2);
    });
    m.mouse.release();
    const QString folder = m_home.filePath("dl/");
    QCOMPARE(qobject_cast<QLineEdit*>(control(&m.window, VXDLGCOM1::PcPathText))->text(), folder);
    QCOMPARE(m_session->selection.pcPath, folder);
    QVERIFY(to.contains(folder));
    QCOMPARE(m.port.written.mid(sent), (QByteArrayList{"a\r\n"}));
    QVERIFY(!drag.underWay());
    QVERIFY(!drag.dragImage());
    QVERIFY(!dropHighlighted(dl));
    // The release over job list 1 selected nothing there: the drag ended where it began.
    QCOMPARE(instruments->currentItem(), m.window.fixPointItem(4));
}

void TestDragDrop::nodesThatDoNotDrag_data() {
    QTest::addColumn<QString>("node");
    QTest::addRow("job list") << "job list";
    QTest::addRow("JOB") << "JOB";
    QTest::addRow("port node before the reading") << "port";
    QTest::addRow("My Computer") << "My Computer";
    QTest::addRow("listed folder") << "listed folder";
}

void TestDragDrop::nodesThatDoNotDrag() {
    QFETCH(QString, node);
    ManagerWithHome m(*m_session, m_home.path(), node != "port");
    QTreeWidget* instruments = m.window.instrumentTree();
    QTreeWidget* tree = instruments;
    QTreeWidgetItem* item = nullptr;
    if (node == "job list") {
        item = m.window.jobListItem(4);
    } else if (node == "JOB") {
        item = m.window.portItem()->child(0);
    } else if (node == "port") {
        item = m.window.portItem();
    } else {
        tree = m.pc;
        item = node == "My Computer" ? m.pc->topLevelItem(0) : m.homeNode;
    }
    QVERIFY(item);
    tree->setCurrentItem(item);
    QTreeWidget* other = tree == instruments ? m.pc : instruments;
    const qsizetype sent = m.commandsSent();
    m.mouse.press(tree, item);
    m.mouse.moveTo(other->viewport(), other->visualItemRect(other->topLevelItem(0)).center());
    QVERIFY(!m.window.dragGesture().underWay());
    QVERIFY(!m.window.dragGesture().dragImage());
    m.mouse.release();
    QCOMPARE(m.commandsSent(), sent);
}

void TestDragDrop::dropsThatAreNone() {
    ManagerWithHome m(*m_session, m_home.path());
    QTreeWidget* instruments = m.window.instrumentTree();
    const qsizetype sent = m.commandsSent();
    const QString path = m_session->selection.pcPath;

    // The pointer never reached a node of the PC tree: released outside the window, no drop.
    instruments->setCurrentItem(m.window.fixPointItem(2));
    m.mouse.press(instruments, m.window.fixPointItem(2));
    m.mouse.moveTo(&m.window, QPoint(-40, -40));
    QVERIFY(m.window.dragGesture().underWay());
    QCOMPARE(m.window.dragGesture().dropTargetItem(), nullptr);
    m.mouse.release();
    QVERIFY(!m.window.dragGesture().underWay());

    // "My Computer" is no folder: no path "My Computer…", no "a".
    m.mouse.press(instruments, m.window.fixPointItem(2));
    m.mouse.moveTo(m.pc->viewport(), onIcon(m.pc, m.pc->topLevelItem(0)));
    QCOMPARE(m.window.dragGesture().dropTargetItem(), m.pc->topLevelItem(0));
    m.mouse.release();
    QCOMPARE(m.commandsSent(), sent);
    QCOMPARE(m_session->selection.pcPath, path);
}

void TestDragDrop::dragFromPcToInstrument_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QString>("outcome"); // "upload", "refused" or "nothing"
    QTest::addRow("GSI-16 record") << "up.gsi" << gsi16Record << "upload";
    // Word index 12 where the name's 11 belongs: no coordinate record, never sent as one.
    QTest::addRow("GSI-8 line beginning with 12, not 11") << "p8.gsi" << gsi8Type12 << "refused";
    QTest::addRow("no record") << "bad.gsi" << QByteArray("HEADER") << "refused";
    QTest::addRow("upper-case extension") << "data.GSI" << gsi16Record << "upload";
    QTest::addRow("other extension") << "data.dat" << gsi16Record << "nothing";
}

void TestDragDrop::dragFromPcToInstrument() {
    QFETCH(QString, file);
    QFETCH(QByteArray, firstLine);
    QFETCH(QString, outcome);
    writeFile(m_home.filePath(file), firstLine + "\r\n");
    ManagerWithHome m(*m_session, m_home.path());
    QTreeWidget* instruments = m.window.instrumentTree();
    QTreeWidgetItem* source = m.node(file);
    QVERIFY(source);
    m.pc->setCurrentItem(source);
    instruments->setCurrentItem(m.window.fixPointItem(7));
    const qsizetype sent = m.commandsSent();

    m.mouse.press(m.pc, source);
    // Into the instrument tree the whole row counts, the space right of the label too.
    m.mouse.moveTo(instruments->viewport(), rightOfLabel(instruments, m.window.jobListItem(3)));
    QVERIFY(m.window.dragGesture().dragFromPc());
    QCOMPARE(m.window.dragGesture().dropTargetItem(), m.window.jobListItem(3));
    QVERIFY(dropHighlighted(m.window.jobListItem(3)));

    QString seen;
    std::optional<ModalAnswer> answer;
    if (outcome != "nothing") {
        answer = whenModalOpens([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen = box->text();
                box->close();
                return;
            }
            seen = box(modal, 1007)->currentText();
            click(modal, 2);
        });
    }
    m.mouse.release();
    QVERIFY(!dropHighlighted(m.window.jobListItem(3)));
    QCOMPARE(m_session->selection.jobNumber, 3);
    if (outcome == "upload") {
        QVERIFY(seen.startsWith(u"JobList 3:"));
        QCOMPARE(m.port.written.mid(sent), (QByteArrayList{"a\r\n"}));
    } else {
        QCOMPARE(seen, outcome == "refused" ? QStringLiteral("Please Sellect Right File!") : QString());
        QCOMPARE(m.commandsSent(), sent);
    }
}

void TestDragDrop::fileFromTheDesktop() {
    // A memory card's file in capitals is a GSI file all the same.
    writeFile(m_home.filePath("field.GSI"), gsi16Record + "\r\n");
    writeFile(m_home.filePath("notes.txt"), "x\r\n");
    ManagerWithHome m(*m_session, m_home.path());
    QWidget* viewport = m.window.instrumentTree()->viewport();
    m.window.instrumentTree()->scrollToItem(m.window.measPointItem(6));
    const QPointF at = rightOfLabel(m.window.instrumentTree(), m.window.measPointItem(6));
    const qsizetype sent = m.commandsSent();

    auto offer = [&](const QString& name) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(m_home.filePath(name))});
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    };
    QVERIFY(!offer("notes.txt"));

    QString job;
    const auto uploadWindow = whenModalOpens([&](QWidget* upload) {
        job = box(upload, 1007)->currentText();
        click(upload, 2);
    });
    QVERIFY(offer("field.GSI"));
    QVERIFY(QTest::qWaitFor([&] { return !job.isEmpty(); }, 5000));
    QVERIFY(job.startsWith(u"JobList 6:"));
    QCOMPARE(m_session->selection.pcPath, m_home.filePath("field.GSI"));
    QCOMPARE(m.port.written.mid(sent), (QByteArrayList{"a\r\n"}));
}

void TestDragDrop::transfersByDragAgainstTheSimulator() {
    const QByteArray p2 =
        "*11....+0000000000000ST2 81..10-0000000000001500 82..10+0000000000000250 83..10+0000000000100000 ";
    QDir home(m_home.path());
    QVERIFY(home.mkpath("dl"));
    writeFile(home.filePath("dl/old.txt"), "x"); // a listed folder shows its new file only when not empty
    writeFile(home.filePath("fix.gsi"), gsi16Record + "\r\n");
    writeFile(home.filePath("meas.gsi"), gsi16Record + "\r\n" + p2 + "\r\n");
    writeFile(home.filePath("up.gsi"), p2 + "\r\n");
    QTemporaryDir logDir;
    const QString log = logDir.filePath("log");
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--job",
                                   "5=STAKE:" + home.filePath("fix.gsi") + ":" + home.filePath("meas.gsi"),
                                   "--log", log}));

    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = showConnectedWithHomeListed(window);
    QVERIFY(homeNode);
    QTreeWidget* instruments = window.instrumentTree();
    QTreeWidget* pc = window.pcTree();
    QTreeWidgetItem* dl = childNamed(homeNode, "dl");
    doubleClick(pc, dl);
    Mouse mouse(&window);

    // The measurement points of job list 5 dropped on the listed folder "dl", as GSI and then as CASS.
    struct Download {
        QTreeWidgetItem* node;
        int dataType;
        QString file;
        QByteArray bytes;
    };
    const Download downloads[] = {
        {window.measPointItem(5), 0, "dl/STAKE.gsi", gsi16Record + "\r\n" + p2 + "\r\n"},
        {window.fixPointItem(5), 2, "dl/STAKE.dat", "P1,,1234.567,2345.678,12.345\r\n"},
    };
    for (const Download& d : downloads) {
        instruments->setCurrentItem(d.node);
        mouse.press(instruments, d.node);
        mouse.moveTo(pc->viewport(), onIcon(pc, dl));
        const auto downloadWindow = whenModalOpens([&](QWidget* download) {
            box(download, 1007)->setCurrentIndex(d.dataType);
            click(download, 1);
        });
        mouse.release();
        QVERIFY(
            QTest::qWaitFor([&] { return testfiles::fileContents(home.filePath(d.file)) == d.bytes; }, 5000));
        QVERIFY(childNamed(dl, QFileInfo(d.file).fileName()));
    }

    // up.gsi dropped on the unnamed job list 2: the upload window, the new name, the progress.
    QTreeWidgetItem* up = childNamed(homeNode, "up.gsi");
    QVERIFY(up);
    pc->setCurrentItem(up);
    mouse.press(pc, up);
    mouse.moveTo(instruments->viewport(), instruments->visualItemRect(window.jobListItem(2)).center());
    const auto uploadWindow = whenModalOpens([](QWidget* upload) {
        const auto nameWindow = whenModalOpens(
            [](QWidget* name) {
                qobject_cast<QLineEdit*>(control(name, 1005))->setText(QStringLiteral("NEW1"));
                click(name, 1000);
            },
            upload);
        click(upload, 1000);
    });
    mouse.release();
    // The progress runs beside the manager; timer 1 names the job list when it starts the upload.
    QVERIFY(QTest::qWaitFor([&] { return window.jobListItem(2)->text(0) == u"JobList 2:NEW1"; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return window.fixPointItem(2)->text(0) == u"FixPoints: 1"; }, 5000));
    const QByteArray wire = testfiles::fileContents(log);
    QVERIFY(wire.contains("JOB/SET/NEW1/2\\r\\n"));
    QVERIFY(wire.contains(p2.trimmed()));
}

void TestDragDrop::namesThatAreNotUtf8AgainstTheSimulator() {
    // A home with a GBK folder (listed: it holds a file), a Latin-1 "café.gsi" and, beside it, the file a
    // lossy decoding of that name would hit. Every operation must reach the file the node stands for.
    using namespace nativetest;
    const QByteArray p2 =
        "*11....+0000000000000ST2 81..10-0000000000001500 82..10+0000000000000250 83..10+0000000000100000 ";
    ScratchDir home;
    ScratchDir data;
    m_session = startFresh(home.path());
    qputenv("XDG_DATA_HOME", data.bytes());
    QVERIFY(::mkdir((home / gbkFolder).constData(), 0755) == 0);
    QVERIFY(nativetest::writeFile(home / gbkFolder + '/' + gbkName, gsi16Record + "\r\n"));
    QVERIFY(nativetest::writeFile(home / latinName, p2 + "\r\n"));
    QVERIFY(nativetest::writeFile(home / replacedName, gsi16Record + "\r\n"));
    QVERIFY(nativetest::writeFile(home / "fix.gsi", gsi16Record + "\r\n"));
    QTemporaryDir logDir;
    const QString log = logDir.filePath("log");
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--job", "5=STAKE:" + home.path() + "/fix.gsi", "--log", log}));

    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = showConnectedWithHomeListed(window);
    QVERIFY(homeNode);
    QTreeWidget* instruments = window.instrumentTree();
    QTreeWidget* pc = window.pcTree();

    // Listed with the undecodable bytes shown, each name apart.
    QTreeWidgetItem* gbk = childNamed(homeNode, "\\xD7\\xF8\\xB1\\xEA");
    QTreeWidgetItem* latin = childNamed(homeNode, "caf\\xE9.gsi");
    QVERIFY(gbk && latin && childNamed(homeNode, "caf\uFFFD.gsi"));
    doubleClick(pc, gbk);
    QVERIFY(childNamed(gbk, "\\xD7\\xF8\\xB1\\xEA.gsi"));
    auto* pathText = qobject_cast<QLineEdit*>(control(&window, VXDLGCOM1::PcPathText));
    QCOMPARE(pathText->text(), home.path() + "/\\xD7\\xF8\\xB1\\xEA/");
    QCOMPARE(nativename::encodeName(m_session->selection.pcPath), home / gbkFolder + '/');

    // A download dropped on the GBK folder writes into that folder, not beside it under a garbled name.
    Mouse mouse(&window);
    instruments->setCurrentItem(window.fixPointItem(5));
    mouse.press(instruments, window.fixPointItem(5));
    mouse.moveTo(pc->viewport(), onIcon(pc, gbk));
    const auto firstDownload = whenModalOpens([](QWidget* download) { click(download, 1); });
    mouse.release();
    QVERIFY(QTest::qWaitFor(
        [&] { return fileContents(home / gbkFolder + "/STAKE.gsi") == gsi16Record + "\r\n"; }, 5000));
    QVERIFY(childNamed(gbk, "STAKE.gsi"));
    // A second download of the same job into that folder asks before it replaces the file.
    QString asked;
    mouse.press(instruments, window.fixPointItem(5));
    mouse.moveTo(pc->viewport(), onIcon(pc, gbk));
    const auto secondDownload = whenModalOpens([&](QWidget* download) {
        const auto question = whenModalOpens(
            [&](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                asked = box ? box->text() : QString();
                if (box)
                    box->button(QMessageBox::No)->click();
            },
            download);
        click(download, 1);
        click(download, 2);
    });
    mouse.release();
    QCOMPARE(asked, home.path() + "/\\xD7\\xF8\\xB1\\xEA/STAKE.gsi exists already.\nReplace it?");
    QByteArrayList expected{gbkFolder, latinName, replacedName, "fix.gsi"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entryNames(home.bytes()), expected); // nothing new beside the folder

    // The Latin-1 file uploaded: its own record goes on the wire, not the other café's.
    pc->setCurrentItem(latin);
    mouse.press(pc, latin);
    mouse.moveTo(instruments->viewport(), instruments->visualItemRect(window.jobListItem(2)).center());
    const auto uploadWindow = whenModalOpens([](QWidget* upload) {
        const auto nameWindow = whenModalOpens(
            [](QWidget* name) {
                qobject_cast<QLineEdit*>(control(name, 1005))->setText(QStringLiteral("NEW1"));
                click(name, 1000);
            },
            upload);
        click(upload, 1000);
    });
    mouse.release();
    QVERIFY(QTest::qWaitFor([&] { return window.fixPointItem(2)->text(0) == u"FixPoints: 1"; }, 5000));
    const QByteArray wire = testfiles::fileContents(log);
    QVERIFY(wire.contains(p2.trimmed()));

    // "Open in Editor" hands the editor the node's path as the disk has it; only for a coordinate file.
    QStringList opened;
    window.setFileEditorOpener([&](QWidget*, const QString& path) { opened << path; });
    // The entry of the menu for the node: there, named, and enabled?
    const auto enabled = [&](QTreeWidgetItem* node) {
        pc->setCurrentItem(node);
        const std::unique_ptr<QMenu> menu(window.makePcContextMenu());
        const QList<QAction*> actions = menu->actions();
        return actions.size() == 7 && actions.last()->text() == u"Open in &Editor" &&
               actions.last()->isEnabled();
    };
    QVERIFY(!enabled(gbk));
    QVERIFY(enabled(latin));
    window.runCommand(VXDLGCOM1::PcOpenInEditor);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(nativename::encodeName(opened.first()), home / latinName);

    // Deleted from the tree: the Latin-1 file goes to the trash, the other café stays; the GBK file too.
    pc->setCurrentItem(latin);
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY(!exists(home / latinName));
    QCOMPARE(fileContents(data / "Trash/files/" + latinName), p2 + "\r\n");
    QCOMPARE(fileContents(home / replacedName), gsi16Record + "\r\n");
    pc->setCurrentItem(childNamed(gbk, "\\xD7\\xF8\\xB1\\xEA.gsi"));
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY(!exists(home / gbkFolder + '/' + gbkName));
    QCOMPARE(fileContents(data / "Trash/files/" + gbkName), gsi16Record + "\r\n");
    qunsetenv("XDG_DATA_HOME");
}

void TestDragDrop::fileFromTheDesktopWithANameThatIsNotUtf8() {
    // The desktop's URL carries the Latin-1 byte percent-encoded; the upload takes that very file.
    using namespace nativetest;
    ScratchDir home;
    m_session = startFresh(home.path());
    QVERIFY(nativetest::writeFile(home / latinName, gsi16Record + "\r\n"));
    ManagerWithHome m(*m_session, home.path());
    QWidget* viewport = m.window.instrumentTree()->viewport();
    m.window.instrumentTree()->scrollToItem(m.window.measPointItem(6));
    const QPointF at = rightOfLabel(m.window.instrumentTree(), m.window.measPointItem(6));
    QMimeData mime;
    mime.setUrls({QUrl::fromEncoded("file://" + (home / latinName).toPercentEncoding("/"))});
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QString job;
    const auto uploadWindow = whenModalOpens([&](QWidget* upload) {
        job = box(upload, 1007)->currentText();
        click(upload, 2);
    });
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(QTest::qWaitFor([&] { return !job.isEmpty(); }, 5000));
    QCOMPARE(nativename::encodeName(m_session->selection.pcPath), home / latinName);
    QCOMPARE(qobject_cast<QLineEdit*>(control(&m.window, VXDLGCOM1::PcPathText))->text(),
             home.path() + "/caf\\xE9.gsi");
}

void TestDragDrop::dropOnAFileMeansItsFolderAgainstTheSimulator() {
    QDir home(m_home.path());
    writeFile(home.filePath("demo.gsi"), gsi16Record + "\r\n");
    writeFile(home.filePath("fix.gsi"), gsi16Record + "\r\n");
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--job", "5=STAKE:" + home.filePath("fix.gsi")}));
    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = showConnectedWithHomeListed(window);
    QVERIFY(homeNode);
    QTreeWidget* instruments = window.instrumentTree();
    QTreeWidget* pc = window.pcTree();
    QTreeWidgetItem* demo = childNamed(homeNode, "demo.gsi");
    QVERIFY(demo);

    Mouse mouse(&window);
    instruments->setCurrentItem(window.fixPointItem(5));
    mouse.press(instruments, window.fixPointItem(5));
    mouse.moveTo(pc->viewport(), onIcon(pc, demo));
    QString to;
    QTreeWidgetItem* highlighted = nullptr;
    const auto downloadWindow = whenModalOpens([&](QWidget* download) {
        to = qobject_cast<QLineEdit*>(control(download, 1006))->text();
        highlighted = pc->currentItem();
        box(download, 1007)->setCurrentIndex(2); // CASS: a kind of file the listed folder does not hold yet
        click(download, 1);
    });
    mouse.release();
    // The file stands for its folder, which is highlighted while the window asks and written into.
    QCOMPARE(to, m_home.path() + u'/');
    QCOMPARE(highlighted, homeNode);
    QVERIFY(QTest::qWaitFor([&] { return home.exists("STAKE.dat"); }, 5000));
    QVERIFY(!home.exists("demo.gsiSTAKE.dat"));
    QCOMPARE(testfiles::fileContents(home.filePath("demo.gsi")), gsi16Record + "\r\n");
    // The node the download added has its icon, and so has a later file of its kind.
    QTreeWidgetItem* added = childNamed(homeNode, "STAKE.dat");
    QVERIFY(added);
    QVERIFY(!added->icon(0).isNull());
    writeFile(home.filePath("later.dat"), "x");
    pc->setCurrentItem(homeNode);
    window.runCommand(VXDLGCOM1::PcRefresh);
    QTreeWidgetItem* later = childNamed(homeNode, "later.dat");
    QVERIFY(later);
    QVERIFY(!later->icon(0).isNull());
}

void TestDragDrop::dropOnAFolderThatCannotTakeTheFile_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("symbolic link") << "linkdir"
                                   << "it is a symbolic link";
    QTest::newRow("read-only") << "readonly"
                               << "it is read-only";
    QTest::newRow("hidden") << ".hiddendir"
                            << "it is a hidden folder";
    QTest::newRow("a file in a read-only folder") << "readonly/inside.gsi"
                                                  << "it is read-only";
}

void TestDragDrop::dropOnAFolderThatCannotTakeTheFile() {
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    QDir home(m_home.path());
    QVERIFY(home.mkpath("dl") && home.mkpath(".hiddendir") && home.mkpath("readonly"));
    writeFile(home.filePath("readonly/inside.gsi"), "x");
    QVERIFY(QFile::setPermissions(home.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
    QFile::link(home.filePath("dl"), home.filePath("linkdir"));
    ManagerWithHome m(*m_session, m_home.path());
    QTreeWidgetItem* target = m.node(folder.section(u'/', 0, 0));
    QVERIFY(target);
    if (folder.contains(u'/')) {
        doubleClick(m.pc, target);
        m.pc->expandItem(target);
        target = childNamed(target, folder.section(u'/', 1));
        QVERIFY(target);
    }
    QTreeWidget* instruments = m.window.instrumentTree();
    instruments->setCurrentItem(m.window.fixPointItem(4));
    const qsizetype sent = m.commandsSent();
    m.mouse.press(instruments, m.window.fixPointItem(4));
    m.mouse.moveTo(m.pc->viewport(), onIcon(m.pc, target));
    QString message;
    const auto refusal = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        message = box ? box->text() : QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    m.mouse.release();
    QVERIFY(refusal.answered());
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(m.commandsSent(), sent); // nothing asked of the instrument
    QFile::setPermissions(home.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(home.entryList({"*BRIDGE*", "*J4*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"

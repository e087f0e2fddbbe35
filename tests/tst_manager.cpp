// The data exchange manager window: opening in both languages, the port nodes, the PC tree over a scratch
// home folder, the job tree from a scripted instrument, and a real reading from kpl-sim through the serial
// port.

#include "CVORLIXDlg.h"
#include "ExchangeSettings.h"
#include "FakeSerialComponent.h"
#include "InterfaceLanguage.h"
#include "SerialPortList.h"
#include "TestFiles.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "VXDLGCOM1.h"
#include "VXDLGDWNWAIT.h"
#include "WindowOpeners.h"
#include "WindowTexts.h"
#include "gui/ManagerFixture.h"
#include "gui/WindowDriver.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

using namespace windowdriver;
using namespace managerfixture;
using testfiles::writeFile;

namespace {

// Column-0 texts of the top-level items, in tree order.
QStringList topTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Column-0 texts of the direct children of one node, in order.
QStringList childTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Separators come out as "-", so the expected menu lists can show where they fall.
QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Looks the control up by its numeric id; the id must name a QLineEdit for the cast to give a
// usable pointer.
QString edit(const VXDLGCOM1& window, int id) {
    return qobject_cast<QLineEdit*>(control(&window, id))->text();
}

// The progress window beside the manager, or nullptr.
VXDLGDWNWAIT* progressWindow() {
    // Hidden progress windows are skipped, so one that has been closed reads as gone even while
    // the object still exists.
    for (QWidget* top : QApplication::allWidgets()) {
        if (auto* progress = qobject_cast<VXDLGDWNWAIT*>(top); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// A GSI-16 file of `count` coordinate records.
QByteArray gsiRecords(int count) {
    // Record i gets the point name "U" followed by i, padded with '0' to 16 characters (i = 7
    // gives "00000000000000U7"); every record ends in "\r\n" and starts with "*11....+", which the
    // tests count to find how many records a file or log holds.
    QByteArray all;
    for (int i = 1; i <= count; ++i)
        all += "*11....+" + ("U" + QByteArray::number(i)).rightJustified(16, '0') +
               " 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 \r\n";
    return all;
}

// The manager connected to the simulator on COM5, with the home folder listed in the PC tree; the link's
// waits shortened.
QTreeWidgetItem* connectToSimulator(VXDLGCOM1& window) {
    // A 300 ms limit for owed replies and a 100 ms wait tick keep each test short.
    window.engine().setOwedReplyLimit(300);
    window.setWaitTickInterval(100);
    window.show();
    // connectInstrument acts on the current node of the instrument tree, so the port node is
    // selected first.
    window.instrumentTree()->setCurrentItem(window.portItem());
    window.connectInstrument();
    QTreeWidget* pc = window.pcTree();
    // The first child of "My Computer" is the home folder; the root is expanded first so the
    // double-click reaches a visible row, and the double-click lists the folder.
    QTreeWidgetItem* homeNode = pc->topLevelItem(0)->child(0);
    pc->expandItem(pc->topLevelItem(0));
    doubleClick(pc, homeNode);
    return homeNode;
}

// Answers the next message box with its default button and keeps its text.
ModalAnswer whenMessageOpens(QString& text, std::source_location caller = std::source_location::current()) {
    // The lambda holds text by reference, so the caller's QString must live as long as the answer;
    // a modal that is not a message box leaves a marker text that no expected message can match.
    return whenModalOpens(
        [&text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box ? box->text() : QStringLiteral("not a message box");
            modal->close();
        },
        nullptr, caller);
}

} // namespace

// Each test begins from a fresh transfer session whose home folder is the temporary directory
// m_home.
class TestManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void portNodes_data();
    void portNodes();
    void endMarkAtOpening();
    void pcTreeListsAndSelects();
    void pcDeleteMovesToTheTrash();
    void jobTreeFromAReading();
    void instrumentSelection();
    void kplSimReading();
    void silentInstrument();
    void launcherOpensTheManager();
    void keyboard();
    void keyboardAgainstTheSimulator();
    void rightClickSelectsInTheInstrumentTree();
    void commands_data();
    void commands();
    void openPortFailSaysWhy();
    void transfersAgainstTheSimulator();
    void cancelStopsADownload();
    void cancelEndsAnUploadAndOneTransferAtATime();
    void refusalsAndCountsAreSaid();
    void lostLinkEndsTheDownloadWindow();
    void silenceEndsADownload();

private:
    // Home folder for the PC tree; it lasts for the whole test object, so files written in one
    // test can still be present in later ones.
    QTemporaryDir m_home;
    // Settings and selection shared with every window that a test builds; init() replaces it
    // before each test.
    std::unique_ptr<TransferSession> m_session;
};

// startFresh runs before every test, so port numbers, end marks and selections set by one test do
// not reach the next.
void TestManager::init() {
    m_session = startFresh(m_home.path());
}

// Clears the environment variable after each test, so a value set during one test cannot change
// the port list of the next.
void TestManager::cleanup() {
    qunsetenv("VORLIX_VIRTUAL_PORTS");
}

// One row per interface language; the Chinese lists come from a single string split at spaces, the
// rest of each row mirrors the English one.
void TestManager::texts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("pcMenu");
    QTest::addColumn<QStringList>("instrumentMenu");
    QTest::addColumn<QStringList>("buttons"); // accessible names of 1010, 1009, 1001
    // Menus carry mnemonics: "&File" in English, "文件(&F)" in Chinese.
    QTest::newRow("English") << int(UiLanguage::English) << "ORV Data Exchange Manager"
                             << QStringList{"&File", "&View", "&Options", "&Help"}
                             << QStringList{"&Move", "&Delete", "-", "&Rename", "-", "E&xit"}
                             << QStringList{"&Move", "&Copy", "&Delete", "-", "File &Info", "&Refresh"}
                             << QStringList{"&Move", "&Delete", "&Copy", "-"}
                             << QStringList{"Move", "Delete", "Port Settings"};
    QTest::newRow("Chinese")
        << int(UiLanguage::Chinese) << QString::fromUtf8("ORV数据交换管理器")
        << QString::fromUtf8("文件(&F) 查看(&V) 选项(&O) 帮助(&H)").split(u' ')
        << QString::fromUtf8("移动(&M) 删除(&D) - 重命名(&R) - 退出(&X)").split(u' ')
        << QString::fromUtf8("移动(&M) 复制(&C) 删除(&D) - 文件信息(&I) 刷新(&R)").split(u' ')
        << QString::fromUtf8("移动(&M) 删除(&D) 复制(&C) -").split(u' ')
        << QString::fromUtf8("移动 删除 端口设置").split(u' ');
}

// The language is set before the window is built, so the texts compared are the ones it was made
// with.
void TestManager::texts() {
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QStringList, bar);
    QFETCH(QStringList, file);
    QFETCH(QStringList, pcMenu);
    QFETCH(QStringList, instrumentMenu);
    QFETCH(QStringList, buttons);
    setInterfaceLanguage(UiLanguage(language));
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    QCOMPARE(window.windowTitle(), title);
    QStringList titles;
    // The menu bar's top-level actions give the menu titles in order.
    for (const QAction* menu : window.findChild<QMenuBar*>()->actions())
        titles << menu->text();
    QCOMPARE(titles, bar);
    QStringList names;
    for (int id : {VXDLGCOM1::MoveButton, VXDLGCOM1::DeleteButton, VXDLGCOM1::PortSettingsButton}) {
        names << control(&window, id)->accessibleName();
        // The tool tip names the button and says what it does.
        QVERIFY(control(&window, id)->toolTip().startsWith(names.last()));
    }
    QCOMPARE(names, buttons);
    // The File menu is found as the parent of its Move action.
    QCOMPARE(menuTexts(qobject_cast<QMenu*>(window.commandAction(VXDLGCOM1::FileMove)->parent())), file);
    QVERIFY(!window.commandAction(VXDLGCOM1::OptionsFileInfo)->isEnabled());
    QVERIFY(window.commandAction(VXDLGCOM1::OptionsPortSettings)->isEnabled());
    QVERIFY(!window.commandAction(VXDLGCOM1::ViewStatusbar)->isChecked());
    // Both context menus are created on request and owned by the caller, so unique_ptr deletes
    // them when the test ends.
    const std::unique_ptr<QMenu> pc(window.makePcContextMenu());
    QCOMPARE(menuTexts(pc.get()), pcMenu);
    const std::unique_ptr<QMenu> instrument(window.makeInstrumentContextMenu());
    QCOMPARE(menuTexts(instrument.get()), instrumentMenu);
    // Values stay the same in both languages.
    QCOMPARE(entries(&window, VXDLGCOM1::Filter), (QStringList{"GSI(*.gsi)", "CASS(*.dat)"}));
    QCOMPARE(edit(window, VXDLGCOM1::NumStatus), QStringLiteral("NUM"));
    QCOMPARE(topTexts(window.pcTree()), QStringList{"My Computer"});
}

// Ports 1, 12 and 14 show a single node; 5 and 16 show COM1 next to the port; 0 and 17 fall back
// to COM1 alone and the setting is rewritten to 1.
void TestManager::portNodes_data() {
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<int>("portAfter");
    QTest::newRow("COM1") << 1 << QStringList{"COM1"} << 1;
    QTest::newRow("COM12") << 12 << QStringList{"COM12"} << 12;
    QTest::newRow("COM14") << 14 << QStringList{"COM14"} << 14;
    QTest::newRow("COM5") << 5 << QStringList{"COM1", "COM5"} << 5;
    QTest::newRow("COM16") << 16 << QStringList{"COM1", "COM16"} << 16;
    QTest::newRow("none yet") << 0 << QStringList{"COM1"} << 1;
    QTest::newRow("COM17") << 17 << QStringList{"COM1"} << 1;
}

void TestManager::portNodes() {
    QFETCH(int, portNumber);
    QFETCH(QStringList, nodes);
    QFETCH(int, portAfter);
    m_session->settings.portNumber = portNumber;
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    QCOMPARE(topTexts(window.instrumentTree()), nodes);
    QCOMPARE(m_session->settings.portNumber, portAfter);
    QCOMPARE(window.portItem()->text(0), nodes.last());
    // A separate COM1 node exists exactly when two port nodes are shown.
    QCOMPARE(window.com1Item() != nullptr, nodes.size() == 2);
}

// The end mark character is zeroed first, so the window must derive it from the index: index 1
// gives 13, index 0 gives 10.
void TestManager::endMarkAtOpening() {
    for (int index : {1, 0}) {
        m_session->settings.endMarkIndex = index;
        m_session->settings.endMarkChar = 0;
        FakeSerialComponent port;
        VXDLGCOM1 window(*m_session, nullptr, &port);
        QCOMPARE(int(m_session->settings.endMarkChar), index == 1 ? 13 : 10);
        // A freshly opened window is set to read the directory on connecting.
        QCOMPARE(window.engine().mode(), EngineMode::ReadDirectory);
    }
}

void TestManager::pcTreeListsAndSelects() {
    QDir home(m_home.path());
    QVERIFY(home.mkpath("jobs/2026/bridge/day1"));
    QVERIFY(home.mkpath(".cache"));
    writeFile(home.filePath("jobs/b.gsi"), "x");
    writeFile(home.filePath("jobs/A.dat"), "x");
    writeFile(home.filePath("jobs/2026/bridge/day1/p.gsi"), "x");
    // A path from an earlier opening is left in place: the window does not clear it and does not
    // show it.
    m_session->selection.pcPath = QStringLiteral("left from an earlier opening");

    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    window.show();
    QTreeWidget* tree = window.pcTree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const QString drive = m_home.path() + u'/';
    // The first two drives are the home folder, with a trailing "/", and the filesystem root.
    QCOMPARE(childTexts(root).mid(0, 2), (QStringList{drive, "/"}));
    QCOMPARE(edit(window, VXDLGCOM1::PcPathText), QString()); // the selection starts empty
    QCOMPARE(m_session->selection.pcPath, QStringLiteral("left from an earlier opening"));

    tree->expandItem(root);
    QTreeWidgetItem* homeNode = root->child(0);
    doubleClick(tree, homeNode);
    // Listing a folder includes hidden entries, and ".cache" sorts ahead of "jobs".
    QCOMPARE(childTexts(homeNode), (QStringList{".cache", "jobs"}));
    QVERIFY(homeNode->isExpanded());
    QCOMPARE(edit(window, VXDLGCOM1::PcPathText), drive);

    // Four levels deep, by double-clicks.
    QTreeWidgetItem* node = homeNode;
    for (const char* name : {"jobs", "2026", "bridge", "day1"}) {
        node = childNamed(node, QString::fromLatin1(name));
        QVERIFY2(node, name);
        doubleClick(tree, node);
    }
    QCOMPARE(childTexts(node), QStringList{"p.gsi"});
    QCOMPARE(m_session->selection.pcPath, drive + "jobs/2026/bridge/day1/");
    QCOMPARE(edit(window, VXDLGCOM1::PcPathText), drive + "jobs/2026/bridge/day1/");
    // Entries sort without regard to case, so "A.dat" comes before "b.gsi".
    QCOMPARE(childTexts(childNamed(homeNode, "jobs")), (QStringList{"2026", "A.dat", "b.gsi"}));

    tree->setCurrentItem(childNamed(childNamed(homeNode, "jobs"), "b.gsi"));
    QCOMPARE(m_session->selection.pcPath, drive + "jobs/b.gsi");
    tree->setCurrentItem(childNamed(homeNode, ".cache"));
    QCOMPARE(m_session->selection.pcPath, drive + ".cache"); // hidden: no trailing "/"
    tree->setCurrentItem(root);
    // The root node has no path, so the selection takes its label instead.
    QCOMPARE(m_session->selection.pcPath, QStringLiteral("My Computer"));

    // A right click selects the node under the pointer, so its menu acts on it; beside every node it
    // changes nothing.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(homeNode).center());
    QCOMPARE(tree->currentItem(), homeNode);
    QCOMPARE(m_session->selection.pcPath, drive);
    // A click near the bottom-left corner of the viewport hits no row, so the current node stays.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 5));
    QCOMPARE(tree->currentItem(), homeNode);
}

// Deletion moves entries into the freedesktop trash under $XDG_DATA_HOME/Trash; pointing that
// variable at a temporary directory keeps the user's own trash untouched and lets the test find
// the moved file.
void TestManager::pcDeleteMovesToTheTrash() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QDir home(m_home.path());
    QVERIFY(home.mkpath("del/sub"));
    QVERIFY(home.mkpath(".keep"));
    writeFile(home.filePath("del/sub/p.gsi"), "points");

    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    window.show();
    QTreeWidget* tree = window.pcTree();
    QTreeWidgetItem* homeNode = tree->topLevelItem(0)->child(0);
    tree->expandItem(tree->topLevelItem(0));
    doubleClick(tree, homeNode);

    tree->setCurrentItem(childNamed(homeNode, "del"));
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY(!childNamed(homeNode, "del"));
    QVERIFY(!home.exists("del"));
    // The whole folder moves, keeping its inner path below Trash/files.
    QCOMPARE(testfiles::fileContents(data.path() + "/Trash/files/del/sub/p.gsi"), QByteArray("points"));

    // What stays on disk is said.
    tree->setCurrentItem(childNamed(homeNode, ".keep"));
    QString message;
    // Records the text of the box that opens during the delete of ".keep" and accepts it.
    const auto messageBox = whenModalOpens([&](QWidget* modal) {
        message = qobject_cast<QMessageBox*>(modal)->text();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY2(message.contains(home.filePath(".keep")), qPrintable(message));
    QVERIFY(home.exists(".keep"));
    QVERIFY(childNamed(homeNode, ".keep")); // what stays on disk stays in the tree

    // A drive node is no file: neither the disk nor the tree changes.
    tree->setCurrentItem(homeNode);
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY(home.exists(".keep"));
    QCOMPARE(tree->topLevelItem(0)->child(0), homeNode);

    // Delete from the menu acts on the node right-clicked, not on the one selected before.
    writeFile(home.filePath("keep.gsi"), "keep");
    writeFile(home.filePath("drop.gsi"), "drop");
    tree->setCurrentItem(homeNode);
    // A refresh lists the two new files, which were written after the folder was first read.
    window.runCommand(VXDLGCOM1::PcRefresh);
    tree->setCurrentItem(childNamed(homeNode, "keep.gsi"));
    // Scrolling first makes sure the row lies inside the viewport, so the right click lands on it.
    tree->scrollToItem(childNamed(homeNode, "drop.gsi"));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                      tree->visualItemRect(childNamed(homeNode, "drop.gsi")).center());
    window.runCommand(VXDLGCOM1::PcDelete);
    QVERIFY(!home.exists("drop.gsi"));
    QVERIFY(home.exists("keep.gsi"));
    QVERIFY(!childNamed(homeNode, "drop.gsi"));
    qunsetenv("XDG_DATA_HOME");
}

// readDirectory drives the scripted instrument through a connection and a directory reading on
// port 3.
void TestManager::jobTreeFromAReading() {
    m_session->settings.portNumber = 3;
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    readDirectory(window, port, true);
    // The first message sent on connecting is "a\r\n".
    QCOMPARE(port.written.first(), QByteArray("a\r\n"));
    QTreeWidgetItem* job = window.portItem()->child(0);
    QVERIFY(job);
    QCOMPARE(job->text(0), QStringLiteral("JOB"));
    // Seventeen job lists; an unnamed list shows "<empty>", and the last one holds 17 fixed and 34
    // measurement points.
    QCOMPARE(job->childCount(), 17);
    QCOMPARE(job->child(0)->text(0), QStringLiteral("JobList 1:J1"));
    QCOMPARE(job->child(1)->text(0), QStringLiteral("JobList 2:<empty>"));
    QCOMPARE(childTexts(job->child(16)), (QStringList{"FixPoints: 17", "MeasurementPoints: 34"}));
    // The reading goes under the selected port only; the COM1 node stays empty.
    QCOMPARE(window.com1Item()->childCount(), 0);

    // A later reading (here after an erase of list 4) relabels the same nodes.
    QTreeWidgetItem* list4 = job->child(3);
    m_session->selection.jobNumber = 4;
    // After the erase the engine expects three "OK" replies, then one directory line per list,
    // then a closing "OK".
    QVERIFY(window.engine().confirmErase(4));
    for (int i = 0; i < 3; ++i)
        port.deliver("OK\r\n");
    for (int k = 1; k <= 17; ++k)
        port.deliver(k == 4 ? ",1,0,8\r\n" : "R,1,1,1\r\n");
    port.deliver("OK\r\n");
    // The reading relabels the existing nodes instead of building new ones, so pointers held
    // elsewhere stay valid.
    QCOMPARE(job->child(3), list4);
    QCOMPARE(list4->text(0), QStringLiteral("JobList 4:<empty>"));
    QCOMPARE(childTexts(list4), (QStringList{"FixPoints: 0", "MeasurementPoints: 8"}));
    QCOMPARE(job->child(0)->text(0), QStringLiteral("JobList 1:R"));
    QCOMPARE(job->childCount(), 17);
}

void TestManager::instrumentSelection() {
    m_session->settings.portNumber = 3;
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    readDirectory(window, port, false);
    QTreeWidget* tree = window.instrumentTree();
    TransferSelection& selection = m_session->selection;
    selection.portName = QStringLiteral("unchanged");

    // Selecting the "JOB" node sets job number 0 and shows its label in the instrument field.
    tree->setCurrentItem(window.portItem()->child(0)); // "JOB"
    QCOMPARE(edit(window, VXDLGCOM1::InstrumentText), QStringLiteral("JOB"));
    QCOMPARE(selection.jobNumber, 0);

    tree->setCurrentItem(window.jobListItem(3));
    QCOMPARE(selection.jobNumber, 3);
    QCOMPARE(selection.jobName, QStringLiteral("J3"));
    QCOMPARE(selection.pointCount, QStringLiteral("3"));
    QCOMPARE(window.selectedPointKind(), PointKind::Fixed);
    // Choosing a job list leaves the port name as it was.
    QCOMPARE(selection.portName, QStringLiteral("unchanged"));

    tree->setCurrentItem(window.measPointItem(17));
    QCOMPARE(selection.jobNumber, 17);
    QCOMPARE(selection.pointCount, QStringLiteral("34"));
    QCOMPARE(window.selectedPointKind(), PointKind::Measurement);
    // Choosing a point node records the port name "COM3" together with the job number and count.
    QCOMPARE(selection.portName, QStringLiteral("COM3"));
    QCOMPARE(edit(window, VXDLGCOM1::InstrumentText), QStringLiteral("MeasurementPoints: 34"));

    tree->setCurrentItem(window.fixPointItem(1));
    QCOMPARE(selection.jobNumber, 1);
    QCOMPARE(selection.pointCount, QStringLiteral("1"));
    QCOMPARE(window.selectedPointKind(), PointKind::Fixed);
}

// The window is built without a fake port, so it talks to the simulator through the real serial
// component on COM5.
void TestManager::kplSimReading() {
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session));
    {
        VXDLGCOM1 window(*m_session);
        window.setWaitTickInterval(100);
        window.show();
        window.instrumentTree()->setCurrentItem(window.portItem());
        window.connectInstrument();
        QTreeWidgetItem* job = window.portItem()->child(0);
        QVERIFY(job);
        QCOMPARE(job->childCount(), 17);
        QCOMPARE(job->child(0)->text(0), QStringLiteral("JobList 1:BRIDGE"));
        QCOMPARE(job->child(5)->text(0), QStringLiteral("JobList 6:CONTROL"));
        window.instrumentTree()->setCurrentItem(window.fixPointItem(1));
        QCOMPARE(m_session->selection.jobName, QStringLiteral("BRIDGE"));
        QCOMPARE(m_session->selection.portName, QStringLiteral("COM5"));
    }
    // Reopened: the port nodes only.
    VXDLGCOM1 again(*m_session);
    QCOMPARE(again.portItem()->childCount(), 0);
}

void TestManager::silentInstrument() {
    SimulatorOnCom5 sim;
    // The simulator is told to stay silent, and the 10 ms tick lets the wait run out quickly.
    QVERIFY(sim.start(*m_session, {"--silent"}));
    VXDLGCOM1 window(*m_session);
    window.setWaitTickInterval(10);
    window.show();
    window.instrumentTree()->setCurrentItem(window.portItem());
    QString message;
    std::optional<ModalAnswer> errorBox; // opens while the wait window waits, after this answer
    // The first answer runs when the wait window opens and sets up a second one for the error box,
    // which opens on top of the wait window.
    const auto failingWait = whenModalOpens([&](QWidget* wait) {
        errorBox = whenModalOpens(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                message = box ? box->text() : QString();
                modal->close();
            },
            wait);
    });
    window.connectInstrument();
    QCOMPARE(message, QStringLiteral("Communication Err,Please Check Port!"));
    QCOMPARE(window.engine().mode(), EngineMode::ReadDirectory);

    // CANCEL of the wait window closes the port.
    const auto cancelledWait = whenModalOpens([&](QWidget* wait) { click(wait, 2); });
    window.connectInstrument();
    // After the cancel no wake-up reply is still awaited, and the engine is back to reading the
    // directory.
    QVERIFY(!window.engine().awaitingWakeReply());
    QCOMPARE(window.engine().mode(), EngineMode::ReadDirectory);
}

void TestManager::launcherOpensTheManager() {
    ScopedCurrentDir dir; // no Language.txt: English
    CVORLIXDlg launcher;
    connectWindowOpeners(launcher);
    QString opened;
    // Only the class of the modal that opens is recorded, and the modal is closed at once.
    const auto managerWindow = whenModalOpens([&](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    click(&launcher, CVORLIXDlg::ExchangeManager);
    QCOMPARE(opened, QStringLiteral("VXDLGCOM1"));
    // The baud index stays at 0 after the manager has been opened from the launcher.
    QCOMPARE(m_session->settings.baudIndex, 0);
}

void TestManager::keyboard() {
    // One fake port serves three windows in turn; each block destroys its window before the next
    // is made.
    FakeSerialComponent port;
    {
        // Enter on a focused command button presses it.
        VXDLGCOM1 window(*m_session, nullptr, &port);
        QVERIFY(showActive(&window));
        // Return presses the focused Delete button, which emits eraseRequested, and it must not
        // also close the dialog.
        bool pressed = false;
        connect(&window, &VXDLGCOM1::eraseRequested, this, [&] { pressed = true; });
        focus(&window, VXDLGCOM1::DeleteButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(pressed);
        QVERIFY(window.isVisible());
    }
    {
        // Enter in a tree acts on the node: a folder is listed and opens, a file starts nothing; Right lists
        // and opens, Left closes. The window stays.
        QDir home(m_home.path());
        QVERIFY(home.mkpath("keys/day1") && home.mkpath("other"));
        writeFile(home.filePath("keys/p.gsi"), "x");
        VXDLGCOM1 window(*m_session, nullptr, &port);
        QVERIFY(showActive(&window));
        QTreeWidget* tree = window.pcTree();
        tree->setFocus();
        tree->expandItem(tree->topLevelItem(0));
        QTreeWidgetItem* homeNode = tree->topLevelItem(0)->child(0);
        tree->setCurrentItem(homeNode);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(homeNode->isExpanded());
        QVERIFY(childNamed(homeNode, "keys") && childNamed(homeNode, "other"));
        tree->setCurrentItem(childNamed(homeNode, "keys"));
        QTest::keyClick(tree, Qt::Key_Right);
        QCOMPARE(childTexts(childNamed(homeNode, "keys")), (QStringList{"day1", "p.gsi"}));
        QVERIFY(childNamed(homeNode, "keys")->isExpanded());
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(!childNamed(homeNode, "keys")->isExpanded());
        tree->setCurrentItem(childNamed(childNamed(homeNode, "keys"), "p.gsi"));
        // Enter on a file node starts no transfer, and Return in the filter list does not close
        // the window.
        QTest::keyClick(tree, Qt::Key_Enter);
        QVERIFY(window.isVisible());
        QTest::keyClick(control(&window, VXDLGCOM1::Filter), Qt::Key_Return);
        QVERIFY(window.isVisible());

        // The menu key opens the menu of the current node.
        QStringList shown;
        // The timer closes whatever popup appears and keeps its entries, so sendEvent returns even
        // if the menu runs its own loop.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = menuTexts(menu);
                menu->close();
            }
        });
        closer.start(10);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), tree->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(tree, &menuKey);
        closer.stop();
        // The current node is a PC file, so its menu is the PC menu, whose first entry is "&Move".
        QCOMPARE(shown.value(0), QStringLiteral("&Move"));

        // F10 opens the first menu; Alt and the letter of a menu open that menu.
        QTest::keyClick(tree, Qt::Key_F10);
        // F10 must open the File menu, found as the parent of its Move action.
        auto* file = qobject_cast<QMenu*>(window.commandAction(VXDLGCOM1::FileMove)->parent());
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == file; }, 2000));
        file->close();
        QTest::keyClick(tree, Qt::Key_O, Qt::AltModifier);
        auto* options = qobject_cast<QMenu*>(window.commandAction(VXDLGCOM1::OptionsPortSettings)->parent());
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == options; }, 2000));
        options->close();
    }
    VXDLGCOM1 window(*m_session, nullptr, &port);
    QVERIFY(showActive(&window));
    QTest::keyClick(window.instrumentTree(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    // Escape in a tree rejects the dialog and closes the window.
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void TestManager::keyboardAgainstTheSimulator() {
    QDir home(m_home.path());
    QVERIFY(home.mkpath("jobs"));
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session));
    VXDLGCOM1 window(*m_session);
    window.setWaitTickInterval(100);
    QVERIFY(showActive(&window));
    QTreeWidget* instruments = window.instrumentTree();
    QTreeWidget* pc = window.pcTree();

    // Enter on the port node connects, as a double-click does, and reads the job lists.
    instruments->setFocus();
    instruments->setCurrentItem(window.portItem());
    // Return on the port node connects and reads the directory; the port then has its single "JOB"
    // child.
    QTest::keyClick(instruments, Qt::Key_Return);
    QVERIFY(window.isVisible());
    QCOMPARE(window.portItem()->childCount(), 1);
    QCOMPARE(window.jobListItem(1)->text(0), QStringLiteral("JobList 1:BRIDGE"));
    // Right opens a node, Enter on a point node starts nothing and keeps the manager.
    instruments->setCurrentItem(window.portItem()->child(0));
    QTest::keyClick(instruments, Qt::Key_Right);
    QVERIFY(window.portItem()->child(0)->isExpanded());
    instruments->setCurrentItem(window.fixPointItem(1));
    QTest::keyClick(instruments, Qt::Key_Return);
    QVERIFY(window.isVisible());
    // Return on a point node leaves the engine idle instead of starting a transfer.
    QCOMPARE(window.engine().mode(), EngineMode::Idle);

    // F5 shows a folder made after the listing; the connection and the job lists stay.
    pc->expandItem(pc->topLevelItem(0));
    QTreeWidgetItem* homeNode = pc->topLevelItem(0)->child(0);
    doubleClick(pc, homeNode);
    QTreeWidgetItem* jobs = childNamed(homeNode, "jobs");
    QVERIFY(jobs);
    // The "jobs" node is opened by hand so the refresh can be shown to keep it open.
    jobs->setExpanded(true);
    QVERIFY(home.mkpath("new folder"));
    pc->setCurrentItem(homeNode);
    // F5 reads the current folder again and inserts the new entry where it belongs.
    QTest::keyClick(pc, Qt::Key_F5);
    QVERIFY(childNamed(homeNode, "new folder"));
    QStringList inOrder = childTexts(homeNode); // at its place in the listing's order
    // Sorting the tree's own list without regard to case must not change it, which proves the new
    // folder sits at its place in the order.
    std::sort(inOrder.begin(), inOrder.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(childTexts(homeNode), inOrder);
    QCOMPARE(childNamed(homeNode, "jobs"), jobs); // the same node, still open
    QVERIFY(jobs->isExpanded());
    // The Refresh entry of the PC menu reads a folder that lost an entry.
    QVERIFY(home.rmdir("new folder"));
    // The Refresh command has to remove an entry that is gone from disk; the connection and the
    // job list labels stay.
    window.runCommand(VXDLGCOM1::PcRefresh);
    QVERIFY(!childNamed(homeNode, "new folder"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.engine().mode(), EngineMode::Idle);
    QCOMPARE(window.jobListItem(1)->text(0), QStringLiteral("JobList 1:BRIDGE"));
}

void TestManager::rightClickSelectsInTheInstrumentTree() {
    m_session->settings.portNumber = 3;
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    readDirectory(window, port, false);
    QTreeWidget* tree = window.instrumentTree();
    tree->setCurrentItem(window.fixPointItem(1));
    // The port, "JOB" and job list 1 are opened so the measurement node has a row to click.
    tree->expandItem(window.portItem());
    tree->expandItem(window.portItem()->child(0));
    tree->expandItem(window.jobListItem(1));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                      tree->visualItemRect(window.measPointItem(1)).center());
    QCOMPARE(tree->currentItem(), window.measPointItem(1));
    QCOMPARE(window.selectedPointKind(), PointKind::Measurement);
    // In the scripted reading list n holds n fixed and 2n measurement points, as lists 1, 3 and 17
    // show, so list 1 gives "2".
    QCOMPARE(m_session->selection.pointCount, QStringLiteral("2"));
}

// What each command does that needs no instrument: the transfer commands are handed on, the settings window
// opens, File Info asks the desktop to open the path, About names the program and Qt.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The URLs received, in order.
    QList<QUrl> urls;
public slots:
    // setUrlHandler names this slot by the string "open", so it must stay a slot with this name
    // and a QUrl argument.
    void open(const QUrl& url) { urls << url; }
};

// Row names are the command ids; the outcome is the signal expected, the class name of the window
// that opens, "about", "open", or empty where nothing is seen.
void TestManager::commands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("outcome");
    for (int command : std::initializer_list<int>{VXDLGCOM1::FileMove, VXDLGCOM1::FileRename,
                                                  VXDLGCOM1::InstrumentMove, VXDLGCOM1::MoveButton})
        QTest::addRow("%d", command) << command << "download";
    for (int command : std::initializer_list<int>{VXDLGCOM1::FileDelete, VXDLGCOM1::InstrumentDelete,
                                                  int(VXDLGCOM1::DeleteButton)})
        QTest::addRow("%d", command) << command << "erase";
    QTest::addRow("%d", int(VXDLGCOM1::PcMove)) << int(VXDLGCOM1::PcMove) << "upload";
    for (int command :
         std::initializer_list<int>{VXDLGCOM1::OptionsPortSettings, int(VXDLGCOM1::PortSettingsButton)})
        QTest::addRow("%d", command) << command << "VXCOMCHK";
    QTest::addRow("%d", int(VXDLGCOM1::HelpAbout)) << int(VXDLGCOM1::HelpAbout) << "about";
    QTest::addRow("%d", int(VXDLGCOM1::PcFileInfo)) << int(VXDLGCOM1::PcFileInfo) << "open";
    for (int command :
         std::initializer_list<int>{VXDLGCOM1::PcCopy, VXDLGCOM1::InstrumentCopy, VXDLGCOM1::ViewStatusbar})
        QTest::addRow("%d", command) << command << "";
}

void TestManager::commands() {
    QFETCH(int, command);
    QFETCH(QString, outcome);
    UrlCatcher catcher;
    // Catches file URLs so that File Info's request to the desktop is recorded instead of starting
    // another program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // File Info is expected to open this folder path as a local-file URL.
    m_session->selection.pcPath = m_home.path() + u'/';
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    QStringList seen;
    connect(&window, &VXDLGCOM1::downloadRequested, this, [&] { seen << "download"; });
    connect(&window, &VXDLGCOM1::eraseRequested, this, [&] { seen << "erase"; });
    connect(&window, &VXDLGCOM1::uploadRequested, this, [&] { seen << "upload"; });
    std::optional<ModalAnswer> answer;
    // Only these outcomes open a modal; the About box must mention the running Qt version.
    if (outcome == u"VXCOMCHK" || outcome == u"about") {
        answer = whenModalOpens([&](QWidget* modal) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            seen << (box ? QStringLiteral("about") : QString::fromLatin1(modal->metaObject()->className()));
            if (box)
                QVERIFY(box->text().contains(QString::fromLatin1(qVersion())));
            modal->close();
        });
    }
    window.runCommand(command);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (outcome == u"open") {
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(m_home.path() + u'/')});
        return;
    }
    QVERIFY(catcher.urls.isEmpty());
    // Each command must give exactly its own outcome, and the empty ones none at all.
    QCOMPARE(seen, outcome.isEmpty() ? QStringList() : QStringList{outcome});
    // The File Info menu action stays disabled whichever command ran.
    QVERIFY(!window.commandAction(VXDLGCOM1::OptionsFileInfo)->isEnabled());
}

void TestManager::openPortFailSaysWhy() {
    FakeSerialComponent port;
    // The fake port refuses to open and gives a hint on how to get access.
    port.refuseOpen = true;
    port.refusalHint =
        QStringLiteral("the device /dev/ttyUSB0 belongs to the group \"uucp\"; add yourself with: "
                       "sudo usermod -aG uucp ann, then log out and in again");
    VXDLGCOM1 window(*m_session, nullptr, &port);
    window.show();
    window.instrumentTree()->setCurrentItem(window.portItem());
    QString text;
    QString detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const auto errorBox = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        text = box->text();
        detail = box->detailedText();
        icon = box->icon();
        box->accept();
    });
    window.connectInstrument();
    QVERIFY(QTest::qWaitFor([&] { return !text.isEmpty(); }, 3000));
    QCOMPARE(text, QStringLiteral("Open Port Fail!"));
    QCOMPARE(icon, QMessageBox::Critical);
    // The details hold the port's error, a blank line, then the hint starting with a capital
    // letter.
    QCOMPARE(detail,
             port.error +
                 QStringLiteral("\n\nThe device /dev/ttyUSB0 belongs to the group \"uucp\"; add yourself "
                                "with: sudo usermod -aG uucp ann, then log out and in again"));
    // Nothing may be written to a port that never opened.
    QVERIFY(port.written.isEmpty());
}

void TestManager::transfersAgainstTheSimulator() {
    // Two complete records, one with a negative coordinate, reused as file contents and compared
    // byte for byte after the download.
    const QByteArray p1 =
        "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
    const QByteArray p2 =
        "*11....+0000000000000ST2 81..10-0000000000001500 82..10+0000000000000250 83..10+0000000000100000 ";
    QDir home(m_home.path());
    QVERIFY(home.mkpath("dl"));
    writeFile(home.filePath("dl/old.txt"), "x");
    writeFile(home.filePath("fix.gsi"), p1 + "\r\n" + p2 + "\r\n");
    writeFile(home.filePath("up.gsi"), p1 + "\r\n");
    QTemporaryDir logDir;
    const QString log = logDir.filePath("log");
    SimulatorOnCom5 sim;
    // Job list 5 is loaded as "STAKE" from fix.gsi, and the log file records the traffic on the
    // wire.
    QVERIFY(sim.start(*m_session, {"--blank", "--job", "5=STAKE:" + home.filePath("fix.gsi"), "--log", log}));

    VXDLGCOM1 window(*m_session);
    window.setWaitTickInterval(100);
    window.show();
    QTreeWidget* instruments = window.instrumentTree();
    instruments->setCurrentItem(window.portItem());
    window.connectInstrument();
    QVERIFY(window.portItem()->childCount() == 1);
    QTreeWidget* pc = window.pcTree();
    QTreeWidgetItem* homeNode = pc->topLevelItem(0)->child(0);
    pc->expandItem(pc->topLevelItem(0));
    doubleClick(pc, homeNode);

    // Download by the menu: the fixed points of job list 5 into the listed folder "dl".
    QTreeWidgetItem* dl = childNamed(homeNode, "dl");
    doubleClick(pc, dl);
    instruments->setCurrentItem(window.fixPointItem(5));
    // Button 1 of the download window starts the transfer.
    const auto downloadWindow = whenModalOpens([](QWidget* download) { click(download, 1); });
    window.runCommand(VXDLGCOM1::FileMove);
    // The progress runs beside the manager.
    QVERIFY(QTest::qWaitFor(
        [&] { return testfiles::fileContents(home.filePath("dl/STAKE.gsi")) == p1 + "\r\n" + p2 + "\r\n"; },
        5000));
    QVERIFY(QTest::qWaitFor([&] { return !window.engine().transferStatus().running(); }, 5000));
    QVERIFY(childNamed(dl, "STAKE.gsi"));

    // Upload into the unnamed job list 2: the upload window, the name, the progress.
    pc->setCurrentItem(childNamed(homeNode, "up.gsi"));
    instruments->setCurrentItem(window.jobListItem(2));
    // The upload window opens a name window over itself; control 1005 takes the name and 1000
    // confirms in both.
    const auto uploadWindow = whenModalOpens([](QWidget* upload) {
        const auto nameWindow = whenModalOpens(
            [](QWidget* name) {
                qobject_cast<QLineEdit*>(control(name, 1005))->setText(QStringLiteral("NEW1"));
                click(name, 1000);
            },
            upload);
        click(upload, 1000);
    });
    window.runCommand(VXDLGCOM1::PcMove);
    QVERIFY(QTest::qWaitFor([&] { return window.jobListItem(2)->text(0) == u"JobList 2:NEW1"; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return window.fixPointItem(2)->text(0) == u"FixPoints: 1"; }, 5000));
    // The log writes control characters as escaped text, hence the literal backslashes.
    QVERIFY(testfiles::fileContents(log).contains("JOB/SET/NEW1/2\\r\\n"));

    // Erase: No leaves the job list alone, Yes erases it.
    instruments->setCurrentItem(window.jobListItem(5));
    for (const bool yes : {false, true}) {
        // The question has to name the list, its name and its fixed point count; No is tried
        // first, and after a 100 ms wait the log must hold no erase command.
        const auto eraseQuestion = whenModalOpens([yes](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            QVERIFY(box->text().contains(u"job list 5 (STAKE, 2 fixed points)"));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        window.runCommand(VXDLGCOM1::FileDelete);
        if (yes) {
            QVERIFY(QTest::qWaitFor(
                [&] { return testfiles::fileContents(log).contains("JOB/ERASE/COORDS/5"); }, 5000));
        } else {
            QTest::qWait(100);
            QVERIFY(!testfiles::fileContents(log).contains("JOB/ERASE"));
        }
    }
    QVERIFY(QTest::qWaitFor([&] { return window.fixPointItem(5)->text(0) == u"FixPoints: 0"; }, 5000));

    // A ".gsi" file whose first line is no record is refused with the window's words.
    writeFile(home.filePath("bad.gsi"), "HEADER\r\n");
    // The old children are dropped and the folder listed again, so the new file appears.
    qDeleteAll(homeNode->takeChildren());
    doubleClick(pc, homeNode);
    pc->setCurrentItem(childNamed(homeNode, "bad.gsi"));
    QString refusal;
    const auto refusalBox = whenModalOpens([&](QWidget* modal) {
        refusal = qobject_cast<QMessageBox*>(modal)->text();
        modal->close();
    });
    window.runCommand(VXDLGCOM1::PcMove);
    // The refusal text is compared exactly as the window spells it.
    QCOMPARE(refusal, QStringLiteral("Please Sellect Right File!"));
}

void TestManager::cancelStopsADownload() {
    // Paced at 19200 bit/s, 400 records take about 20 s: CANCEL comes well before the end.
    QDir home(m_home.path());
    QVERIFY(home.mkpath("dl"));
    writeFile(home.filePath("dl/LONG.gsi"), "an earlier download\r\n");
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--generate", "5=LONG:400", "--pace", "19200"}));
    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = connectToSimulator(window);
    QTreeWidgetItem* dl = childNamed(homeNode, "dl");
    doubleClick(window.pcTree(), dl);
    window.instrumentTree()->setCurrentItem(window.fixPointItem(5));
    // Download.gsi would meet the earlier LONG.gsi, so a replace question opens over the download
    // window and is answered Yes.
    std::optional<ModalAnswer> replace; // the earlier file: replace it
    const auto downloadWindow = whenModalOpens([&](QWidget* download) {
        replace = whenModalOpens(
            [](QWidget* question) {
                qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
            },
            download);
        click(download, 1);
    });
    window.runCommand(VXDLGCOM1::FileMove);
    // The progress is beside the manager, not over it, and counts towards the directory's 400.
    VXDLGDWNWAIT* progress = progressWindow();
    QVERIFY(progress);
    // The progress window is not modal, and its count field is expected to end in " of 400
    // records" once at least five records are in.
    QVERIFY(!progress->isModal());
    QVERIFY(QTest::qWaitFor([&] { return m_session->control.recordsDone >= 5; }, 10000));
    QVERIFY(qobject_cast<QLineEdit*>(control(progress, VXDLGDWNWAIT::Count))
                ->text()
                .endsWith(u" of 400 records"));

    QString message;
    const auto notice = whenMessageOpens(message);
    click(progress, VXDLGDWNWAIT::Cancel);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    QVERIFY(!progressWindow());
    const QString part = home.filePath("dl/LONG-fix.gsi.part");
    // The stopped download is kept in a ".part" file beside the target; its lines count the
    // records kept, which must be at least five and fewer than 400.
    const QByteArray kept = testfiles::fileContents(part);
    const int records = int(kept.count("\r\n"));
    QVERIFY(records >= 5 && records < 400);
    QCOMPARE(message,
             QStringLiteral("Download stopped: %1 of 400 records kept in %2").arg(records).arg(part));
    // Although replacing was agreed, the earlier file is untouched: a stopped download does not
    // overwrite the target.
    QCOMPARE(testfiles::fileContents(home.filePath("dl/LONG.gsi")), QByteArray("an earlier download\r\n"));
    QVERIFY(!window.engine().transferStatus().running());

    // Closing the manager during a download asks; Yes stops it, says so, then closes.
    window.pcTree()->setCurrentItem(homeNode);
    // The second download goes to the home folder, where no earlier file exists, so no replace
    // question opens.
    const auto again = whenModalOpens([](QWidget* download) { click(download, 1); });
    window.runCommand(VXDLGCOM1::FileMove);
    QVERIFY(QTest::qWaitFor([&] { return m_session->control.recordsDone >= 3; }, 10000));
    QString question;
    message.clear();
    std::optional<ModalAnswer> stopped;
    const auto closing = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box->text();
        stopped = whenMessageOpens(message);
        box->button(QMessageBox::Yes)->click();
    });
    // Closing with a transfer running asks first; the answer Yes sets up a catch for the message
    // that reports the stop.
    window.reject();
    QVERIFY2(question.startsWith(u"A transfer is running (download from job list 5, "), qPrintable(question));
    QVERIFY2(message.startsWith(u"Download stopped: ") &&
                 message.endsWith(home.filePath("LONG-fix.gsi.part")),
             qPrintable(message));
    QVERIFY(!window.isVisible());
}

void TestManager::cancelEndsAnUploadAndOneTransferAtATime() {
    QDir home(m_home.path());
    writeFile(home.filePath("road25.gsi"), gsiRecords(25));
    writeFile(home.filePath("big.gsi"), gsiRecords(300));
    QTemporaryDir logDir;
    const QString log = logDir.filePath("log");
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--job", "2=ROAD12:" + home.filePath("road25.gsi"),
                                   "--generate", "5=OTHER:3", "--pace", "19200", "--log", log}));
    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = connectToSimulator(window);
    QCOMPARE(window.fixPointItem(2)->text(0), QStringLiteral("FixPoints: 25"));
    window.pcTree()->setCurrentItem(childNamed(homeNode, "big.gsi"));
    window.instrumentTree()->setCurrentItem(window.jobListItem(2));
    const auto uploadWindow = whenModalOpens([](QWidget* upload) { click(upload, 1000); });
    window.runCommand(VXDLGCOM1::PcMove);
    VXDLGDWNWAIT* progress = progressWindow();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitFor([&] { return m_session->control.recordsDone >= 3; }, 10000));

    // A download asked for meanwhile: the question, and No changes nothing.
    window.instrumentTree()->setCurrentItem(window.fixPointItem(5));
    window.pcTree()->setCurrentItem(homeNode);
    QString question;
    const auto ask = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box->text();
        // The default button of the stop question is No, so pressing Return keeps the transfer
        // going.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    const int before = m_session->control.recordsDone;
    window.runCommand(VXDLGCOM1::FileMove);
    QVERIFY2(question.startsWith(u"A transfer is running (upload to job list 2, ") &&
                 question.endsWith(u" of 300). Stop it?"),
             qPrintable(question));
    // The upload keeps going after the No, and the same progress window stays; the log shows no
    // download was started.
    QVERIFY(QTest::qWaitFor([&] { return m_session->control.recordsDone > before + 1; }, 5000));
    QCOMPARE(progressWindow(), progress);
    QVERIFY(!testfiles::fileContents(log).contains("JOB/RCV"));

    // CANCEL: the record in flight is answered, the end-of-data byte closes the job list, the directory is
    // read again and the tree shows what the instrument holds.
    QString message;
    const auto notice = whenMessageOpens(message);
    click(progress, VXDLGDWNWAIT::Cancel);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 10000));
    const QByteArray wire = testfiles::fileContents(log);
    const qsizetype upload = wire.indexOf("JOB/SND/COORD/2");
    // Records sent are counted as record starts in the log after the upload's command.
    const int sent = int(wire.mid(upload).count("*11....+"));
    QVERIFY(sent >= 3 && sent < 300);
    QCOMPARE(message, QStringLiteral("Upload stopped: %1 of 300 records were sent to job list 2.").arg(sent));
    QVERIFY(wire.mid(upload).contains("\\x1a\\r\\n\nJOB/CONF/LIST"));
    // The re-read directory shows the 25 earlier records plus those that were sent.
    QCOMPARE(window.fixPointItem(2)->text(0), QStringLiteral("FixPoints: %1").arg(25 + sent));
    QVERIFY(!progressWindow());
}

void TestManager::refusalsAndCountsAreSaid() {
    QDir home(m_home.path());
    writeFile(home.filePath("two.gsi"), gsiRecords(2));
    writeFile(home.filePath("three.gsi"), gsiRecords(3));
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session, {"--blank", "--job", "5=LOCKED:" + home.filePath("two.gsi"), "--lock", "5",
                                   "--job", "6=MORE:" + home.filePath("three.gsi"), "--announce", "6=2"}));
    VXDLGCOM1 window(*m_session);
    QTreeWidgetItem* homeNode = connectToSimulator(window);

    // An erase the instrument refuses is a failure, headed by what failed.
    window.instrumentTree()->setCurrentItem(window.jobListItem(5));
    QString message;
    // Each step sets up the catch for its failure message from inside the modal that comes before
    // it.
    std::optional<ModalAnswer> failure; // after the question
    const auto eraseQuestion = whenModalOpens([&](QWidget* question) {
        failure = whenMessageOpens(message);
        qobject_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
    });
    window.runCommand(VXDLGCOM1::FileDelete);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    QCOMPARE(message,
             QStringLiteral("Erase failed: job list 5.\nThe instrument refused to erase job list 5."));
    // The refused erase leaves both records in list 5.
    QCOMPARE(window.fixPointItem(5)->text(0), QStringLiteral("FixPoints: 2"));

    // So is an upload it refuses.
    message.clear();
    window.pcTree()->setCurrentItem(childNamed(homeNode, "three.gsi"));
    window.instrumentTree()->setCurrentItem(window.jobListItem(5));
    const auto uploadWindow = whenModalOpens([&](QWidget* upload) {
        failure = whenMessageOpens(message);
        click(upload, 1000);
    });
    window.runCommand(VXDLGCOM1::PcMove);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    QCOMPARE(message, QStringLiteral("Upload failed: 0 of 3 records were sent to job list 5.\nThe instrument "
                                     "refused to receive records into job list 5."));

    // A download that finds more records than the directory announced says so.
    message.clear();
    window.pcTree()->setCurrentItem(homeNode);
    window.instrumentTree()->setCurrentItem(window.fixPointItem(6));
    const auto downloadWindow = whenModalOpens([&](QWidget* download) {
        failure = whenMessageOpens(message);
        click(download, 1);
    });
    window.runCommand(VXDLGCOM1::FileMove);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    QCOMPARE(message, QStringLiteral("The directory announced 2 records; the instrument holds more. Only the "
                                     "first 2 were downloaded."));
    // Only the announced records reach the file, counted by their line ends.
    QCOMPARE(int(testfiles::fileContents(home.filePath("MORE.gsi")).count("\r\n")), 2);
}

void TestManager::lostLinkEndsTheDownloadWindow() {
    m_session->settings.portNumber = 3;
    m_session->selection.pcPath = m_home.path() + u'/';
    FakeSerialComponent port;
    VXDLGCOM1 window(*m_session, nullptr, &port);
    readDirectory(window, port, false);
    window.instrumentTree()->setCurrentItem(window.fixPointItem(1));
    m_session->selection.pcPath = m_home.path() + u'/';
    QString message;
    std::optional<ModalAnswer> failure;
    // Instead of pressing OK, the answer pulls the fake port's cable while the download window is
    // open.
    const auto downloadWindow = whenModalOpens([&](QWidget*) {
        failure = whenMessageOpens(message);
        port.pullCable();
    });
    window.runCommand(VXDLGCOM1::FileMove);
    // The window that waited for OK is gone; its OK can no longer open a progress that never ends.
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    QCOMPARE(message, QStringLiteral("Download failed.\nPort COM3 failed: No such device"));
    QVERIFY(!progressWindow());
    // The failed link leaves no progress window and no running transfer.
    QVERIFY(!window.engine().transferStatus().running());
}

void TestManager::silenceEndsADownload() {
    // Connection and directory take 33 replies; "a", "c", FORM/SET/0 and the command 4 more; then one record.
    QDir home(m_home.path());
    writeFile(home.filePath("fix.gsi"), gsiRecords(3));
    SimulatorOnCom5 sim;
    QVERIFY(sim.start(*m_session,
                      {"--blank", "--job", "5=STAKE:" + home.filePath("fix.gsi"), "--stop-after", "38"}));
    VXDLGCOM1 window(*m_session);
    // A 300 ms reply limit, which the failure message gives as "0.3 s".
    window.engine().setTransferReplyLimit(300);
    QTreeWidgetItem* homeNode = connectToSimulator(window);
    window.pcTree()->setCurrentItem(homeNode);
    window.instrumentTree()->setCurrentItem(window.fixPointItem(5));
    QString message;
    std::optional<ModalAnswer> failure;
    const auto downloadWindow = whenModalOpens([&](QWidget* download) {
        failure = whenMessageOpens(message);
        click(download, 1);
    });
    window.runCommand(VXDLGCOM1::FileMove);
    QVERIFY(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    // One record arrived before the simulator stopped answering; it is kept in the ".part" file.
    QCOMPARE(message,
             QStringLiteral("Download failed: 1 of 3 records kept in %1.\nNo reply from the instrument "
                            "within 0.3 s.")
                 .arg(home.filePath("STAKE-fix.gsi.part")));
    QVERIFY(!progressWindow());
}

// QTEST_MAIN builds a full QApplication, which the widgets need; the .moc include serves the
// Q_OBJECT classes declared in this .cpp.
QTEST_MAIN(TestManager)
#include "tst_manager.moc"

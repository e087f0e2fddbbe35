#include "ASListctrl.h"
#include "BackgroundWork.h"
#include "EditorFiles.h"
#include "PointTableModel.h"
#include "TestFiles.h"
#include "VXDLGEDIT.h"
#include "VXDLGGSIDXF.h"

#include <QAction>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using Choice = VXDLGEDIT::FileChoice;
using Kind = VXDLGEDIT::FileDialogKind;

namespace {

// Enough rows for a GSI-16 file of several chunks.
constexpr qsizetype manyRows = 20000;

PointTable manyPoints() {
    PointTable table;
    for (qsizetype i = 0; i < manyRows; ++i)
        table.appendRow(PointTable::generatedNumber(i), QStringLiteral("P%1").arg(i),
                        QStringLiteral("%1.125").arg(1000 + i), QStringLiteral("%1.250").arg(5000 + i),
                        QStringLiteral("12.500"));
    return table;
}

using testfiles::writeFile;

void chooseFile(VXDLGEDIT& editor, const QString& path) {
    editor.setFileChooser([path](QWidget*, Kind) { return std::optional<Choice>(Choice{path, 1}); });
}

// Holds the worker at its first checkpoint until open() is called, so the window's thread can act while
// the work is surely still running.
class WorkerGate {
public:
    WorkProgress::CheckpointHook hook() {
        return [this] {
            // A guard against a hang, not a wait: the test opens the gate as soon as it has acted.
            if (!m_open.tryAcquire(1, 30000))
                qWarning("the worker's gate was never opened");
            m_open.release();
        };
    }
    void open() { m_open.release(); }

private:
    QSemaphore m_open;
};

// Presses Cancel in the window's progress dialog once it shows, then lets the worker go on.
void cancelWhenProgressShows(QWidget& window, WorkerGate& gate, bool& cancelled) {
    QTimer::singleShot(0, &window, [&] {
        QProgressDialog* progress = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            progress = window.findChild<QProgressDialog*>();
            return progress && progress->isVisible();
        });
        if (shown) {
            progress->findChild<QPushButton*>()->click();
            cancelled = true;
        }
        gate.open();
    });
}

} // namespace

class TestBackgroundWork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelledSaveLeavesTheFile();
    void cancelledOpenKeepsTheTable();
    void theWindowLivesWhileSaving();
    void closingWaitsForTheSave();
    void cancelledDrawingLeavesTheFile();
};

void TestBackgroundWork::initTestCase() {
    // The progress shows at once, so a test of a small file sees it.
    windowkit::BackgroundWork::setProgressDelay(0);
}

void TestBackgroundWork::cancelledSaveLeavesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.gsi"));
    const QByteArray before("*110001+0000000000000OLD 81..00+0000000000001000 \r\n");
    writeFile(path, before);

    VXDLGEDIT editor;
    editor.grid()->setTable(manyPoints());
    editor.grid()->setCellText(0, 1, QStringLiteral("changed")); // unsaved
    chooseFile(editor, path);
    WorkerGate gate;
    editor.setCheckpointHook(gate.hook());
    bool cancelled = false;
    cancelWhenProgressShows(editor, gate, cancelled);

    QVERIFY(!editor.saveAs());
    QVERIFY(cancelled);
    QCOMPARE(testfiles::fileContents(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("points.gsi")});
    QVERIFY(editor.hasUnsavedChanges());
    QVERIFY(editor.currentPath().isEmpty()); // Save as did not move the document
    QVERIFY(!editor.isWorking());
    QVERIFY(editor.command(VXDLGEDIT::Save)->isEnabled());
    QVERIFY(editor.command(VXDLGEDIT::Undo)->isEnabled());
}

void TestBackgroundWork::cancelledOpenKeepsTheTable() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.gsi"));
    QVERIFY(saveCoordinateFile(path, CoordinateFormat::Gsi16, manyPoints()).ok);

    VXDLGEDIT editor;
    editor.grid()->setCellText(0, 1, QStringLiteral("kept"));
    const PointTable before = editor.grid()->pointModel()->table();
    WorkerGate gate;
    editor.setCheckpointHook(gate.hook());
    bool cancelled = false;
    cancelWhenProgressShows(editor, gate, cancelled);

    QVERIFY(!editor.openFile(path));
    QVERIFY(cancelled);
    QVERIFY(editor.grid()->pointModel()->table() == before);
    QVERIFY(editor.currentPath().isEmpty());
    QVERIFY(editor.hasUnsavedChanges());

    // Without a Cancel the same file opens.
    editor.setCheckpointHook({});
    QVERIFY(editor.openFile(path));
    QCOMPARE(editor.grid()->pointModel()->rowCount(), int(manyRows));
}

void TestBackgroundWork::theWindowLivesWhileSaving() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.gsi"));
    VXDLGEDIT editor;
    editor.grid()->setTable(manyPoints());
    editor.grid()->setCellText(0, 1, QStringLiteral("saved"));
    chooseFile(editor, path);

    // Each chunk of the worker waits for one tick of a timer of the window's thread: the save can only end
    // if the event loop runs while it works.
    QSemaphore ticks;
    editor.setCheckpointHook([&ticks] {
        if (!ticks.tryAcquire(1, 30000))
            qWarning("no tick of the window's timer came");
    });
    int ticksWhileSaving = 0;
    bool lockedWhileSaving = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!editor.isWorking())
            return;
        ++ticksWhileSaving;
        lockedWhileSaving = lockedWhileSaving && !editor.command(VXDLGEDIT::Save)->isEnabled() &&
                            !editor.command(VXDLGEDIT::Open)->isEnabled() &&
                            !editor.command(VXDLGEDIT::Undo)->isEnabled() &&
                            !editor.command(VXDLGEDIT::Paste)->isEnabled();
        // An edit tried now changes nothing: what is written is the table as it was.
        editor.grid()->setCellText(1, 1, QStringLiteral("too late"));
        editor.grid()->deleteRows(spanOf(2, 1));
        ticks.release();
    });
    timer.start(1);

    QVERIFY(editor.saveAs());
    timer.stop();
    QVERIFY2(ticksWhileSaving >= 3, qPrintable(QString::number(ticksWhileSaving)));
    QVERIFY(lockedWhileSaving);
    QVERIFY(!editor.hasUnsavedChanges());
    QCOMPARE(editor.grid()->pointModel()->rowCount(), int(manyRows));
    QCOMPARE(editor.grid()->pointModel()->cell(1, 1), QStringLiteral("P1"));
    QVERIFY(editor.command(VXDLGEDIT::Save)->isEnabled());

    const LoadedFile loaded = loadCoordinateFile(path);
    QCOMPARE(loaded.outcome, LoadedFile::Loaded);
    QCOMPARE(loaded.table.size(), manyRows);
    QCOMPARE(loaded.table.cell(0, 1), QStringLiteral("saved"));
    QCOMPARE(loaded.table.cell(1, 1), QStringLiteral("P1"));
}

void TestBackgroundWork::closingWaitsForTheSave() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("points.gsi"));
    VXDLGEDIT editor;
    editor.show();
    editor.grid()->setTable(manyPoints());
    editor.grid()->setCellText(0, 1, QStringLiteral("saved"));
    chooseFile(editor, path);
    WorkerGate gate;
    editor.setCheckpointHook(gate.hook());
    bool stayedOpen = false;
    QTimer::singleShot(0, &editor, [&] {
        editor.reject(); // the close box, Escape or Ctrl+W while the file is half written
        stayedOpen = editor.isVisible() && editor.isWorking();
        gate.open();
    });

    QVERIFY(editor.save());
    QVERIFY(stayedOpen);
    QVERIFY(!editor.hasUnsavedChanges());
    // Once written, the window closes as it was asked to, without a question: nothing is unsaved.
    QTRY_VERIFY(!editor.isVisible());
    QCOMPARE(loadCoordinateFile(path).table.size(), manyRows);
}

void TestBackgroundWork::cancelledDrawingLeavesTheFile() {
    QTemporaryDir dir;
    const QString gsiPath = dir.filePath(QStringLiteral("many.gsi"));
    const QString dxfPath = dir.filePath(QStringLiteral("many.dxf"));
    QVERIFY(saveCoordinateFile(gsiPath, CoordinateFormat::Gsi16, manyPoints()).ok);
    const QByteArray before("0\r\nEOF\r\n");
    writeFile(dxfPath, before);

    VXDLGGSIDXF converter;
    converter.show();
    converter.setFileChoosers([&](QWidget*) { return gsiPath; }, [&](QWidget*) { return dxfPath; });
    converter.findChild<QPushButton*>(QStringLiteral("browseButton"))->click();
    WorkerGate gate;
    converter.setCheckpointHook(gate.hook());
    bool cancelled = false;
    cancelWhenProgressShows(converter, gate, cancelled);

    converter.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    QVERIFY(cancelled);
    QVERIFY(!converter.isWorking());
    QVERIFY(converter.isVisible()); // back to the window for another try
    QCOMPARE(testfiles::fileContents(dxfPath), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("many.dxf"), QStringLiteral("many.gsi")}));
}

QTEST_MAIN(TestBackgroundWork)
#include "tst_backgroundwork.moc"

// The download, upload and new-name windows: what they show, what their OK starts on the instrument, the
// progress window they open beside the manager, and the keys that start nothing.

#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
#include "ProtocolEngine.h"
#include "SessionFixture.h"
#include "TestFiles.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "VXDLGDWNWAIT.h"
#include "VXDLGFILDWN.h"
#include "VXDLGNFNAM.h"
#include "VXDLGPCTFD.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace windowdriver;

namespace {

// Drives the download, upload and new-name windows against a session on a fake port, and checks
// what each confirmation or refusal leaves behind: texts, selection and control fields, bytes
// written to the port, and any progress window still open. init rebuilds the session before every
// test and data row, and each window reads that session when it is built, so tests change the
// session first. Modal questions are answered by whenModalOpens callbacks, registered before the
// click that opens them. The three lists are the expected port writes: none, the first command of
// a transfer, and the first command after naming a job list.
const QByteArrayList nothingSent;
const QByteArrayList downloadOrUploadStarted{"FORM/SET/0\r\n"};
const QByteArrayList namingStarted{"JOB/SET/ROAD/5\r\n"};

// qobject_cast yields null when the id names a control that is no QLineEdit, so every caller
// passes only ids of line edits.
QLineEdit* lineEdit(const QWidget* window, int id) {
    return qobject_cast<QLineEdit*>(control(window, id));
}

// The progress window that a confirmation left open beside its opener (not modal): what it shows. The
// transfer then ends as the engine would end it, and the window closes.
QStringList progressShown(TransferSession& session) {
    QStringList seen;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<VXDLGDWNWAIT*>(top);
        if (!progress || !progress->isVisible())
            continue;
        // The modal flag is added only when set; otherwise an empty string takes its place and
        // removeAll drops it, so a non-modal window reads as name, file type, destination.
        seen << QStringLiteral("VXDLGDWNWAIT") << (progress->isModal() ? QStringLiteral("modal") : QString())
             << lineEdit(progress, VXDLGDWNWAIT::FileType)->text()
             << lineEdit(progress, VXDLGDWNWAIT::Destination)->text();
        seen.removeAll(QString());
        // Ending the transfer as the engine would lets the window close itself, so no progress
        // window lingers into the next test; if it stays visible, the extra entry breaks the
        // comparisons that expect exactly three.
        emit session.finished(TransferOutcome::Completed);
        if (progress->isVisible())
            seen << QStringLiteral("still open");
    }
    // Empty when no progress window is visible, so value(0) then gives an empty string, which
    // tests expect when nothing should start.
    return seen;
}

} // namespace

// Every slot gets a fresh link from init, because QtTest calls init before each test function and
// each data row.
class TestTransferWindows : public QObject {
    Q_OBJECT
    // The windows confirm to an engine over the process-wide records; its port is never opened.
    std::unique_ptr<SessionOnFakePort> m_link;

private slots:
    void init();
    void downloadWindowTexts_data();
    void downloadWindowTexts();
    void downloadWindowConfirms();
    void downloadWindowNeedsAName();
    void uploadWindowListsTheJobLists();
    void uploadIntoANamedList();
    void uploadIntoAnUnnamedListAsksForAName();
    void newNameRefusedByTheInstrumentsRules();
    void downloadAsksBeforeReplacingAFile();
    void partialUploadIsSaidFirst();
    void keysThatStartNothing_data();
    void keysThatStartNothing();
    void downloadWindowSaysWhatItFetches_data();
    void downloadWindowSaysWhatItFetches();
    void enterConfirms_data();
    void enterConfirms();
    void focusOnTheFirstUsefulField();
};

void TestTransferWindows::init() {
    // The instrument's side is scripted: a confirmed transfer sends its first command at once.
    m_link = std::make_unique<SessionOnFakePort>();
    m_link->port.open = true;
    // Both language settings are reset, since data rows switch to Chinese and a leftover choice
    // would change every text compared afterwards.
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
    TransferControl& control = m_link->session.control;
    // Slot k-1 holds list k: for k = 7 the label is {"JobList 7:", "BRIDGE"}, for k = 5 it is
    // {"JobList 5:", "<empty>"}, and for k = 3 it is {"JobList 3:", "J3"}.
    for (int k = 1; k <= jobListCount; ++k)
        control.jobLabels[size_t(k - 1)] = {QStringLiteral("JobList %1:").arg(k),
                                            k == 5   ? QStringLiteral("<empty>")
                                            : k == 7 ? QStringLiteral("BRIDGE")
                                                     : QStringLiteral("J%1").arg(k)};
    TransferSelection& selection = m_link->session.selection;
    selection.portName = QStringLiteral("COM5");
    selection.pcPath = QStringLiteral("/home/sv/jobs/");
    // A stale name that the download window must not propose; it offers the job list's name
    // instead.
    selection.jobName = QStringLiteral("typed for an earlier download");
    // List 7 is BRIDGE, which is why the download window proposes BRIDGE and the upload window
    // preselects index 6.
    selection.jobNumber = 7;
    selection.pointCount = QStringLiteral("5");
    m_link->engine.setSelectedPointKind(PointKind::Measurement);
}

void TestTransferWindows::downloadWindowTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, 1018..1021, OK, CANCEL
    QTest::newRow("English") << int(UiLanguage::English)
                             << QStringList{"File Down...", "From:", "To:",   "File Name:",
                                            "Data Type:",   "OK",    "CANCEL"};
    // One string split at single spaces gives the same seven entries as the English row, so no
    // single Chinese text may contain a space.
    QTest::newRow("Chinese")
        << int(UiLanguage::Chinese)
        << QString::fromUtf8("文件下载... 从: 到: 文件名: 数据格式: 确定 取消").split(u' ');
}

void TestTransferWindows::downloadWindowTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    // Set before the window is built, so its texts come out in that language.
    setInterfaceLanguage(UiLanguage(language));
    VXDLGFILDWN window(m_link->session);
    QCOMPARE(window.windowTitle(), texts[0]);
    QCOMPARE((QStringList{text(&window, 1018), text(&window, 1019), text(&window, 1020), text(&window, 1021),
                          text(&window, VXDLGFILDWN::Ok), text(&window, VXDLGFILDWN::Cancel)}),
             texts.mid(1));
    QCOMPARE(lineEdit(&window, VXDLGFILDWN::From)->text(), QStringLiteral("COM5"));
    QCOMPARE(lineEdit(&window, VXDLGFILDWN::To)->text(), QStringLiteral("/home/sv/jobs/"));
    // Taken from job list 7's name, not from the jobName left in the selection.
    QCOMPARE(lineEdit(&window, VXDLGFILDWN::FileName)->text(), QStringLiteral("BRIDGE"));
    QCOMPARE(entries(&window, VXDLGFILDWN::DataTypeBox),
             (QStringList{"GSI(*.gsi)", "IDEX(*.gsi)", "CASS(*.dat)"}));
    QCOMPARE(box(&window, VXDLGFILDWN::DataTypeBox)->currentIndex(), 0);
}

void TestTransferWindows::downloadWindowConfirms() {
    VXDLGFILDWN window(m_link->session);
    window.show();
    lineEdit(&window, VXDLGFILDWN::FileName)->setText(QStringLiteral("bridge-day1"));
    // Index 1 is IDEX, which then appears as the progress window's file type and as DataType::Idex
    // in the control.
    box(&window, VXDLGFILDWN::DataTypeBox)->setCurrentIndex(1);
    click(&window, VXDLGFILDWN::Ok);
    QCOMPARE(progressShown(m_link->session), (QStringList{"VXDLGDWNWAIT", "IDEX(*.gsi)", "/home/sv/jobs/"}));
    // OK writes the typed name back into the selection.
    QCOMPARE(m_link->session.selection.jobName, QStringLiteral("bridge-day1"));
    QCOMPARE(m_link->session.control.dataType, DataType::Idex);
    QCOMPARE(m_link->port.takeWritten(), downloadOrUploadStarted);
    QVERIFY(!window.isVisible()); // closed; the progress stays beside the manager
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestTransferWindows::downloadWindowNeedsAName() {
    VXDLGFILDWN window(m_link->session);
    // A name of only blanks counts as none; OK is enabled again as soon as a non-blank character
    // is typed.
    lineEdit(&window, VXDLGFILDWN::FileName)->setText(QStringLiteral("  "));
    QVERIFY(!control(&window, VXDLGFILDWN::Ok)->isEnabled());
    lineEdit(&window, VXDLGFILDWN::FileName)->setText(QStringLiteral("x"));
    QVERIFY(control(&window, VXDLGFILDWN::Ok)->isEnabled());
}

void TestTransferWindows::uploadWindowListsTheJobLists() {
    VXDLGPCTFD window(m_link->session);
    const QStringList lists = entries(&window, VXDLGPCTFD::JobListBox);
    QCOMPARE(lists.size(), 17);
    // Entry 4 is list 5: unnamed lists are still listed, with label and name joined without a
    // space.
    QCOMPARE(lists[4], QStringLiteral("JobList 5:<empty>"));
    QCOMPARE(box(&window, VXDLGPCTFD::JobListBox)->currentIndex(), 6); // job list 7 was selected
    QCOMPARE(entries(&window, VXDLGPCTFD::DataTypeBox), (QStringList{"GSI", "IDEX"}));
    // No data type is chosen when the window opens.
    QCOMPARE(box(&window, VXDLGPCTFD::DataTypeBox)->currentIndex(), -1);
    QCOMPARE(lineEdit(&window, VXDLGPCTFD::From)->text(), QStringLiteral("/home/sv/jobs/"));

    // No job list selected: nothing can be confirmed until one is chosen.
    m_link->session.selection.jobNumber = 0;
    VXDLGPCTFD none(m_link->session);
    QCOMPARE(box(&none, VXDLGPCTFD::JobListBox)->currentIndex(), -1);
    QVERIFY(!control(&none, VXDLGPCTFD::Ok)->isEnabled());
    // Choosing any list is enough to enable OK.
    box(&none, VXDLGPCTFD::JobListBox)->setCurrentIndex(2);
    QVERIFY(control(&none, VXDLGPCTFD::Ok)->isEnabled());
}

void TestTransferWindows::uploadIntoANamedList() {
    // A file path, not a folder; the upload window shows it in From.
    m_link->session.selection.pcPath = QStringLiteral("/home/sv/jobs/up.gsi");
    VXDLGPCTFD window(m_link->session);
    window.show();
    // Index 9 is list 10, named J10, which the progress window shows as destination and the
    // control stores as targetSlot 9.
    box(&window, VXDLGPCTFD::JobListBox)->setCurrentIndex(9);
    click(&window, VXDLGPCTFD::Ok);
    QCOMPARE(progressShown(m_link->session), (QStringList{"VXDLGDWNWAIT", "GSI(*.gsi)", "J10"}));
    QCOMPARE(m_link->session.control.targetSlot, 9);
    QCOMPARE(m_link->port.takeWritten(), downloadOrUploadStarted);
    QVERIFY(!window.isVisible());
}

void TestTransferWindows::uploadIntoAnUnnamedListAsksForAName() {
    VXDLGPCTFD window(m_link->session);
    window.show();
    box(&window, VXDLGPCTFD::JobListBox)->setCurrentIndex(4); // "<empty>"
    QStringList seen;
    // Registered before the click, because the new-name window opens modally from within OK; its
    // class name is recorded to prove it came before the progress window.
    const auto nameWindow = whenModalOpens([&](QWidget* name) {
        seen << QString::fromLatin1(name->metaObject()->className());
        lineEdit(name, VXDLGNFNAM::Name)->setText(QStringLiteral("ROAD"));
        click(name, VXDLGNFNAM::Ok);
    });
    click(&window, VXDLGPCTFD::Ok);
    seen << progressShown(m_link->session);
    QCOMPARE(seen, (QStringList{"VXDLGNFNAM", "VXDLGDWNWAIT", "GSI(*.gsi)", "ROAD"}));
    // The name lands in slot 4, list 5, and the port sees the naming command instead of the plain
    // start.
    QCOMPARE(m_link->session.control.jobLabels[4].name, QStringLiteral("ROAD"));
    QCOMPARE(m_link->port.takeWritten(), namingStarted);
    QVERIFY(!window.isVisible());
}

void TestTransferWindows::newNameRefusedByTheInstrumentsRules() {
    // Opened for list 5, whose label is slot 4.
    VXDLGNFNAM window(m_link->session, 5);
    window.show();
    lineEdit(&window, VXDLGNFNAM::Name)->setText(QStringLiteral("A,B"));
    QString message;
    const auto refusalBox = whenModalOpens([&](QWidget* modal) {
        message = qobject_cast<QMessageBox*>(modal)->text();
        modal->close();
    });
    click(&window, VXDLGNFNAM::Ok);
    // The refusal quotes the offending comma.
    QVERIFY2(message.contains(u"\",\""), qPrintable(message));
    QVERIFY(window.isVisible()); // the user may correct the name
    // A refused name leaves the label as it was and writes nothing.
    QCOMPARE(m_link->session.control.jobLabels[4].name, QStringLiteral("<empty>"));
    QCOMPARE(m_link->port.takeWritten(), nothingSent);
}

void TestTransferWindows::downloadAsksBeforeReplacingAFile() {
    QTemporaryDir dir;
    m_link->session.selection.pcPath = dir.path() + u'/';
    // The file a download of list 7 as IDEX would write, so the question must appear.
    testfiles::writeFile(dir.filePath("BRIDGE.idex"), "yesterday");
    VXDLGFILDWN window(m_link->session);
    window.show();
    box(&window, VXDLGFILDWN::DataTypeBox)->setCurrentIndex(1);
    // No first, then Yes, in the same window: No must leave the window open so the second click
    // can run.
    for (const bool yes : {false, true}) {
        QStringList seen;
        const auto question = whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            seen << box->text();
            // No is the default, so Enter in the question keeps the existing file.
            QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        click(&window, VXDLGFILDWN::Ok);
        QCOMPARE(progressShown(m_link->session).value(0), yes ? QStringLiteral("VXDLGDWNWAIT") : QString());
        QVERIFY2(seen.value(0).contains(dir.filePath("BRIDGE.idex")), qPrintable(seen.value(0)));
        // No keeps the window open to change the name, and starts nothing.
        QCOMPARE(window.isVisible(), !yes);
        QCOMPARE(m_link->port.takeWritten(), yes ? downloadOrUploadStarted : nothingSent);
    }
    // Another type is another file: no question.
    VXDLGFILDWN gsi(m_link->session);
    gsi.show();
    click(&gsi, VXDLGFILDWN::Ok);
    QCOMPARE(progressShown(m_link->session).value(0), QStringLiteral("VXDLGDWNWAIT"));
}

void TestTransferWindows::partialUploadIsSaidFirst() {
    QTemporaryDir dir;
    const QByteArray record =
        "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
    testfiles::writeFile(dir.filePath("gap.gsi"), record + "\r\n" + record + "\r\n\r\n" + record + "\r\n");
    m_link->session.selection.pcPath = dir.filePath("gap.gsi");
    // Each pass builds its own window, because both answers close it: No starts nothing, Yes
    // starts the upload.
    for (const bool yes : {false, true}) {
        VXDLGPCTFD window(m_link->session);
        window.show();
        QStringList seen;
        const auto question = whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            seen << box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        click(&window, VXDLGPCTFD::Ok);
        QCOMPARE(progressShown(m_link->session).value(0), yes ? QStringLiteral("VXDLGDWNWAIT") : QString());
        QVERIFY2(seen.value(0).contains(u"Line 3") && seen.value(0).contains(u"2 records"),
                 qPrintable(seen.value(0)));
        QVERIFY(!window.isVisible());
        QCOMPARE(m_link->port.takeWritten(), yes ? downloadOrUploadStarted : nothingSent);
    }
}

void TestTransferWindows::keysThatStartNothing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusOn");
    // Windows are named by codes: 145 builds the download window, 147 the upload window, and any
    // other the new-name window for list 5; each row pairs Escape, or Enter on CANCEL, with the
    // control focused.
    QTest::newRow("download, Escape") << "145" << int(Qt::Key_Escape) << int(VXDLGFILDWN::FileName);
    QTest::newRow("download, Enter on CANCEL") << "145" << int(Qt::Key_Return) << int(VXDLGFILDWN::Cancel);
    QTest::newRow("upload, Enter on CANCEL") << "147" << int(Qt::Key_Return) << int(VXDLGPCTFD::Cancel);
    QTest::newRow("upload, Escape") << "147" << int(Qt::Key_Escape) << int(VXDLGPCTFD::Ok);
    QTest::newRow("new name, Enter on CANCEL") << "148" << int(Qt::Key_Return) << int(VXDLGNFNAM::Cancel);
    QTest::newRow("new name, Escape") << "148" << int(Qt::Key_Escape) << int(VXDLGNFNAM::Name);
}

void TestTransferWindows::keysThatStartNothing() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, focusOn);
    std::unique_ptr<QDialog> dialog;
    if (window == u"145")
        dialog = std::make_unique<VXDLGFILDWN>(m_link->session);
    else if (window == u"147")
        dialog = std::make_unique<VXDLGPCTFD>(m_link->session);
    else
        dialog = std::make_unique<VXDLGNFNAM>(m_link->session, 5);
    // Shown and active, so the key reaches the focused control.
    QVERIFY(showActive(dialog.get()));
    pressKey(dialog.get(), focusOn, Qt::Key(key));
    QVERIFY(!dialog->isVisible());
    // Each key must reject the window, write nothing, and leave list 5 unnamed.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_link->port.takeWritten(), nothingSent);
    QCOMPARE(m_link->session.control.jobLabels[4].name, QStringLiteral("<empty>"));
}

void TestTransferWindows::downloadWindowSaysWhatItFetches_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("jobNumber");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("fetches");
    QTest::addColumn<QString>("fileName");
    const int fixed = int(PointKind::Fixed);
    const int measured = int(PointKind::Measurement);
    const int english = int(UiLanguage::English);
    QTest::newRow("measurement points")
        << english << 7 << measured << "5"
        << QString::fromUtf8("JobList 7: BRIDGE — measurement points, 5 records") << "BRIDGE";
    // One record takes the singular.
    QTest::newRow("one fixed point") << english << 3 << fixed << "1"
                                     << QString::fromUtf8("JobList 3: J3 — fixed points, 1 record") << "J3";
    // List 5 has no name, so the text shows <empty> and the proposed file name falls back to
    // JobList5.
    QTest::newRow("a list without a name")
        << english << 5 << fixed << "0" << QString::fromUtf8("JobList 5: <empty> — fixed points, 0 records")
        << "JobList5";
    // The test function puts A/B in slot 8; the slash cannot stand in a file name, so A_B is
    // proposed.
    QTest::newRow("a name that is no file name")
        << english << 9 << fixed << "12" << QString::fromUtf8("JobList 9: A/B — fixed points, 12 records")
        << "A_B";
    QTest::newRow("Chinese") << int(UiLanguage::Chinese) << 7 << measured << "5"
                             << QString::fromUtf8("JobList 7: BRIDGE — 测量点，5 条记录") << "BRIDGE";
}

void TestTransferWindows::downloadWindowSaysWhatItFetches() {
    QFETCH(int, language);
    QFETCH(int, jobNumber);
    QFETCH(int, kind);
    QFETCH(QString, count);
    QFETCH(QString, fetches);
    QFETCH(QString, fileName);
    setInterfaceLanguage(UiLanguage(language));
    // Slot 8 is list 9; all of the session is set before the window is built.
    m_link->session.control.jobLabels[8].name = QStringLiteral("A/B");
    m_link->session.selection.jobNumber = jobNumber;
    m_link->session.selection.pointCount = count;
    m_link->engine.setSelectedPointKind(PointKind(kind));
    VXDLGFILDWN window(m_link->session);
    QCOMPARE(text(&window, VXDLGFILDWN::Fetches), fetches);
    // The job list's name, whatever file name an earlier download was given.
    QCOMPARE(lineEdit(&window, VXDLGFILDWN::FileName)->text(), fileName);
}

void TestTransferWindows::enterConfirms_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("focusOn");
    QTest::addColumn<QString>("typed");       // the new name of window 148
    QTest::addColumn<int>("jobNumber");       // chosen when window 147 opens; 0: none
    QTest::addColumn<QByteArrayList>("sent"); // to the instrument after Enter
    const QByteArrayList upload = downloadOrUploadStarted;
    const QByteArrayList newJob = namingStarted;
    const QByteArrayList none = nothingSent;
    QTest::newRow("upload, on the job list") << "147" << int(VXDLGPCTFD::JobListBox) << "" << 7 << upload;
    QTest::newRow("upload, on OK") << "147" << int(VXDLGPCTFD::Ok) << "" << 7 << upload;
    // With no list chosen, Enter on the job list starts nothing and the window stays open.
    QTest::newRow("upload, no job list chosen") << "147" << int(VXDLGPCTFD::JobListBox) << "" << 0 << none;
    QTest::newRow("new name, on the name") << "148" << int(VXDLGNFNAM::Name) << "ROAD" << 5 << newJob;
    QTest::newRow("new name, on OK") << "148" << int(VXDLGNFNAM::Ok) << "ROAD" << 5 << newJob;
    QTest::newRow("new name, a name the instrument refuses")
        << "148" << int(VXDLGNFNAM::Name) << "A,B" << 5 << none;
}

void TestTransferWindows::enterConfirms() {
    QFETCH(QString, window);
    QFETCH(int, focusOn);
    QFETCH(QString, typed);
    QFETCH(int, jobNumber);
    QFETCH(QByteArrayList, sent);
    // A file as source, so the upload can start without further questions.
    m_link->session.selection.pcPath = QStringLiteral("/home/sv/jobs/up.gsi");
    m_link->session.selection.jobNumber = jobNumber;
    std::unique_ptr<QDialog> dialog;
    if (window == u"147")
        dialog = std::make_unique<VXDLGPCTFD>(m_link->session);
    else
        dialog = std::make_unique<VXDLGNFNAM>(m_link->session, 5);
    QVERIFY(showActive(dialog.get()));
    if (window == u"148")
        lineEdit(dialog.get(), VXDLGNFNAM::Name)->setText(typed);
    // A row starts a transfer exactly when it expects writes; that decides whether the window must
    // have closed and a progress window appeared.
    const bool starts = !sent.isEmpty();
    QStringList seen;
    std::optional<ModalAnswer> answer;
    // Only the refused name opens a modal box, so only that row registers an answer.
    if (typed == u"A,B")
        answer = whenModalOpens([&](QWidget* modal) {
            seen << qobject_cast<QMessageBox*>(modal)->text();
            modal->close();
        });
    pressKey(dialog.get(), focusOn, Qt::Key_Return);
    // Proves the refusal box opened and that the callback closed it.
    if (answer)
        QVERIFY(answer->answered());
    QCOMPARE(m_link->port.takeWritten(), sent);
    QCOMPARE(dialog->isVisible(), !starts); // a refusal leaves the window open to correct the choice
    QCOMPARE(progressShown(m_link->session).value(0), starts ? QStringLiteral("VXDLGDWNWAIT") : QString());
}

void TestTransferWindows::focusOnTheFirstUsefulField() {
    VXDLGFILDWN download(m_link->session);
    QVERIFY(showActive(&download));
    QCOMPARE(QApplication::focusWidget(), control(&download, VXDLGFILDWN::FileName));
    // The proposed name is selected, so typing replaces it.
    QCOMPARE(lineEdit(&download, VXDLGFILDWN::FileName)->selectedText(), QStringLiteral("BRIDGE"));
    // Closed before the next window, so focus moves to the newly active one.
    download.close();
    VXDLGPCTFD upload(m_link->session);
    QVERIFY(showActive(&upload));
    QCOMPARE(QApplication::focusWidget(), control(&upload, VXDLGPCTFD::JobListBox));
    upload.close();
    VXDLGNFNAM name(m_link->session, 5);
    QVERIFY(showActive(&name));
    QCOMPARE(QApplication::focusWidget(), control(&name, VXDLGNFNAM::Name));
}

QTEST_MAIN(TestTransferWindows)
#include "tst_transferwindows.moc"

/*
 * Drives the CIdiomatDlg language window through its controls and checks the Language.txt it
 * writes in the current folder. Each test switches to its own folder with ScopedCurrentDir and
 * optionally seeds the file. It then opens the window, changes the box, presses a button or key,
 * and compares the file bytes. The window reads the file when it is built, so any file must exist
 * before the window is constructed. OK writes "English\r\n" or "Chinese\r\n", but only when the
 * choice differs from what was loaded.
 */
#include "CIdiomatDlg.h"
#include "TestFiles.h"
#include "gui/WindowDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

using namespace testfiles;
using namespace windowdriver;

class TestIdiomat : public QObject {
    Q_OBJECT
private slots:
    void opensOnFileLanguage_data();
    void opensOnFileLanguage();
    void okWritesOnlyAChange_data();
    void okWritesOnlyAChange();
    void unchangedChoiceKeepsFileDate();
    void typedTextWritesNothing();
    void typingPicksOnlyListedEntries_data();
    void typingPicksOnlyListedEntries();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void unwritableFolderIsReported();
};

// Only the first line is read, and a line such as "Chinese (simplified)" also opens on Chinese.
// Anything else, including a missing file, opens on English at index 0.
void TestIdiomat::opensOnFileLanguage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("index");
    QTest::newRow("Chinese") << QByteArray("Chinese\r\n") << 1;
    QTest::newRow("Chinese and more words") << QByteArray("Chinese (simplified)\r\nEnglish\r\n") << 1;
    QTest::newRow("English") << QByteArray("English\r\n") << 0;
    QTest::newRow("unrecognised") << QByteArray("Deutsch\r\n") << 0;
    // <missing> is a marker, not file content: for it the test writes no file.
    QTest::newRow("missing") << QByteArray("<missing>") << 0;
}

void TestIdiomat::opensOnFileLanguage() {
    QFETCH(QByteArray, file);
    QFETCH(int, index);
    ScopedCurrentDir dir;
    if (file != "<missing>")
        writeFile(dir.filePath("Language.txt"), file);
    CIdiomatDlg window;
    QCOMPARE(window.windowTitle(), QString("Idiomat"));
    // In every row the box lists English first and 中文 second, whatever the file holds.
    QCOMPARE(entries(&window, CIdiomatDlg::LanguageBox), (QStringList{"English", QString::fromUtf8("中文")}));
    QCOMPARE(window.loadedIndex(), index);
    QCOMPARE(box(&window, CIdiomatDlg::LanguageBox)->currentIndex(), index);
}

void TestIdiomat::okWritesOnlyAChange_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("after");
    const int ok = CIdiomatDlg::Ok, cancel = CIdiomatDlg::Cancel;
    QTest::newRow("Chinese to English") << QByteArray("Chinese\r\n") << 0 << ok << QByteArray("English\r\n");
    // A longer file is replaced whole by the single line, not edited.
    QTest::newRow("longer file replaced")
        << QByteArray("Chinese\r\nmore\r\nlines\r\n") << 0 << ok << QByteArray("English\r\n");
    QTest::newRow("missing to Chinese") << QByteArray("<missing>") << 1 << ok << QByteArray("Chinese\r\n");
    // Keeping the loaded choice writes nothing: with no file, none appears, and the Deutsch file
    // stays as it was.
    QTest::newRow("missing, English kept") << QByteArray("<missing>") << 0 << ok << QByteArray("<missing>");
    QTest::newRow("unrecognised, English kept") << QByteArray("Deutsch") << 0 << ok << QByteArray("Deutsch");
    // Cancel writes nothing, even after the choice was changed.
    QTest::newRow("cancel after a change")
        << QByteArray("English\r\n") << 1 << cancel << QByteArray("English\r\n");
}

void TestIdiomat::okWritesOnlyAChange() {
    QFETCH(QByteArray, before);
    QFETCH(int, choice);
    QFETCH(int, button);
    QFETCH(QByteArray, after);
    ScopedCurrentDir dir;
    const QString path = dir.filePath("Language.txt");
    if (before != "<missing>")
        writeFile(path, before);
    CIdiomatDlg window;
    box(&window, CIdiomatDlg::LanguageBox)->setCurrentIndex(choice);
    click(&window, button);
    // The result is Accepted only for OK and Rejected for Cancel.
    QCOMPARE(window.result(), button == CIdiomatDlg::Ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(fileContents(path), after);
}

void TestIdiomat::unchangedChoiceKeepsFileDate() {
    ScopedCurrentDir dir;
    const QString path = dir.filePath("Language.txt");
    writeFile(path, "Chinese\r\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The modification time is set 30 days back, so a rewrite by an unchanged OK would show as a
    // newer time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    CIdiomatDlg window;
    click(&window, CIdiomatDlg::Ok);
    // Times are compared in whole seconds because the file system may keep a coarser time than
    // QDateTime.
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

void TestIdiomat::typedTextWritesNothing() {
    // A name the box does not list cannot be typed in: the box stays on English, and OK writes nothing.
    ScopedCurrentDir dir;
    CIdiomatDlg window;
    type(&window, CIdiomatDlg::LanguageBox, "Klingon");
    QCOMPARE(text(&window, CIdiomatDlg::LanguageBox), QString("English"));
    click(&window, CIdiomatDlg::Ok);
    // No file is created: English was loaded from no file and stayed, so OK has nothing to write.
    QVERIFY(!QFile::exists(dir.filePath("Language.txt")));
}

void TestIdiomat::typingPicksOnlyListedEntries_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("after");
    // Typing selects the listed entry that starts with the typed text, so "中" alone selects 中文;
    // text that matches no entry leaves the selection as it was.
    const QString chinese = QString::fromUtf8("中文");
    QTest::newRow("the Chinese entry")
        << QByteArray("English\r\n") << chinese << chinese << QByteArray("Chinese\r\n");
    QTest::newRow("its first character")
        << QByteArray("English\r\n") << QString::fromUtf8("中") << chinese << QByteArray("Chinese\r\n");
    QTest::newRow("English") << QByteArray("Chinese\r\n") << "English"
                             << "English" << QByteArray("English\r\n");
    QTest::newRow("Chinese in Latin letters, not listed") << QByteArray("English\r\n") << "Chinese"
                                                          << "English" << QByteArray("English\r\n");
    QTest::newRow("Deutsch, not listed")
        << QByteArray("Chinese\r\n") << "Deutsch" << chinese << QByteArray("Chinese\r\n");
}

void TestIdiomat::typingPicksOnlyListedEntries() {
    QFETCH(QByteArray, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, after);
    ScopedCurrentDir dir;
    const QString path = dir.filePath("Language.txt");
    writeFile(path, before);
    CIdiomatDlg window;
    // The box is not editable, so typed keys select entries instead of entering text.
    QVERIFY(!box(&window, CIdiomatDlg::LanguageBox)->isEditable());
    type(&window, CIdiomatDlg::LanguageBox, typed);
    QCOMPARE(text(&window, CIdiomatDlg::LanguageBox), shown);
    click(&window, CIdiomatDlg::Ok);
    QCOMPARE(fileContents(path), after);
}

void TestIdiomat::enterPressesTheFocusedButton_data() {
    // The file holds English; the user chooses 中文, moves the focus and presses Enter.
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("after");
    const int rejected = QDialog::Rejected, accepted = QDialog::Accepted;
    const QByteArray english("English\r\n"), chinese("Chinese\r\n");
    QTest::newRow("Cancel, Return") << int(CIdiomatDlg::Cancel) << int(Qt::Key_Return) << rejected << english;
    QTest::newRow("Cancel, keypad Enter")
        << int(CIdiomatDlg::Cancel) << int(Qt::Key_Enter) << rejected << english;
    QTest::newRow("OK") << int(CIdiomatDlg::Ok) << int(Qt::Key_Return) << accepted << chinese;
    // With the focus in the box, Enter presses the default button, OK.
    QTest::newRow("box: the default OK")
        << int(CIdiomatDlg::LanguageBox) << int(Qt::Key_Return) << accepted << chinese;
}

void TestIdiomat::enterPressesTheFocusedButton() {
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(QByteArray, after);
    ScopedCurrentDir dir;
    const QString path = dir.filePath("Language.txt");
    writeFile(path, "English\r\n");
    CIdiomatDlg window;
    // Index 1 is 中文, so an accepted dialog writes "Chinese\r\n".
    box(&window, CIdiomatDlg::LanguageBox)->setCurrentIndex(1);
    // showActive must succeed so that the keys reach this window.
    QVERIFY(showActive(&window));
    // The focus passes over Cancel first, as Tab from OK does.
    windowdriver::focus(&window, CIdiomatDlg::Cancel);
    // The key goes to the control named by focus, and the window must close whichever button that
    // presses.
    pressKey(&window, focus, Qt::Key(key));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), result);
    QCOMPARE(fileContents(path), after);
}

void TestIdiomat::unwritableFolderIsReported() {
    // A folder named Language.txt stands where the file should go: no user, root included, can write it.
    ScopedCurrentDir dir;
    // mkdir puts a folder where the file would be written.
    QVERIFY(QDir(dir.path()).mkdir("Language.txt"));
    CIdiomatDlg window;
    box(&window, CIdiomatDlg::LanguageBox)->setCurrentIndex(1);
    QString message;
    // The handler runs when the error box opens, records its text and accepts it, so that click
    // can return.
    const auto errorBox = whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        message = box->text();
        box->accept();
    });
    click(&window, CIdiomatDlg::Ok);
    QVERIFY2(message.contains("could not be saved"), qPrintable(message));
    // The folder is still there, so the failed save neither removed nor replaced it.
    QVERIFY(QFileInfo(dir.filePath("Language.txt")).isDir());
    QCOMPARE(window.result(), int(QDialog::Rejected)); // still open: the user can try again or cancel
}

QTEST_MAIN(TestIdiomat)
#include "tst_idiomat.moc"

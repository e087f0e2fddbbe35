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
    void unwritableFolderIsReported();
};

void TestIdiomat::opensOnFileLanguage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("index");
    QTest::newRow("Chinese") << QByteArray("Chinese\r\n") << 1;
    QTest::newRow("Chinese and more words") << QByteArray("Chinese (simplified)\r\nEnglish\r\n") << 1;
    QTest::newRow("English") << QByteArray("English\r\n") << 0;
    QTest::newRow("unrecognised") << QByteArray("Deutsch\r\n") << 0;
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
    QTest::newRow("longer file replaced")
        << QByteArray("Chinese\r\nmore\r\nlines\r\n") << 0 << ok << QByteArray("English\r\n");
    QTest::newRow("missing to Chinese") << QByteArray("<missing>") << 1 << ok << QByteArray("Chinese\r\n");
    QTest::newRow("missing, English kept") << QByteArray("<missing>") << 0 << ok << QByteArray("<missing>");
    QTest::newRow("unrecognised, English kept") << QByteArray("Deutsch") << 0 << ok << QByteArray("Deutsch");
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
    QCOMPARE(window.result(), button == CIdiomatDlg::Ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(fileContents(path), after);
}

void TestIdiomat::unchangedChoiceKeepsFileDate() {
    ScopedCurrentDir dir;
    const QString path = dir.filePath("Language.txt");
    writeFile(path, "Chinese\r\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    CIdiomatDlg window;
    click(&window, CIdiomatDlg::Ok);
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

void TestIdiomat::typedTextWritesNothing() {
    ScopedCurrentDir dir;
    CIdiomatDlg window;
    QComboBox* languages = box(&window, CIdiomatDlg::LanguageBox);
    languages->setCurrentIndex(1);
    languages->setEditText("Klingon");
    click(&window, CIdiomatDlg::Ok);
    QVERIFY(!QFile::exists(dir.filePath("Language.txt")));
}

void TestIdiomat::unwritableFolderIsReported() {
    // A folder named Language.txt stands where the file should go: no user, root included, can write it.
    ScopedCurrentDir dir;
    QVERIFY(QDir(dir.path()).mkdir("Language.txt"));
    CIdiomatDlg window;
    box(&window, CIdiomatDlg::LanguageBox)->setCurrentIndex(1);
    QString message;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        message = box->text();
        box->accept();
    });
    click(&window, CIdiomatDlg::Ok);
    QVERIFY2(message.contains("could not be saved"), qPrintable(message));
    QVERIFY(QFileInfo(dir.filePath("Language.txt")).isDir());
    QCOMPARE(window.result(), int(QDialog::Rejected)); // still open: the user can try again or cancel
}

QTEST_MAIN(TestIdiomat)
#include "tst_idiomat.moc"

// File names as the disk has them, and the one way readers open a file (regular files only, never waiting).

#include "FifoGuard.h"
#include "LanguageFile.h"
#include "NativeName.h"
#include "NativeNames.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestNativeFiles : public QObject {
    Q_OBJECT
private slots:
    void namesRoundTrip_data();
    void namesRoundTrip();
    void escapesNeverClashWithText();
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void opensANameThatIsNotUtf8();
    void fifoLanguageFileReadsAsEnglish();
    void fifoGuardTimesTheReaderNotTheStart();
};

void TestNativeFiles::namesRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("raw");
    QTest::newRow("ASCII") << QByteArray("job.gsi") << "job.gsi" << false;
    QTest::newRow("UTF-8 Chinese") << QByteArray("\xE5\x9D\x90\xE6\xA0\x87.gsi") << "坐标.gsi" << false;
    QTest::newRow("UTF-8 beyond the BMP") << QByteArray("\xF0\x9F\x93\x90.gsi") << "📐.gsi" << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9.gsi") << "caf\\xE9.gsi" << true;
    QTest::newRow("GBK") << QByteArray("\xD7\xF8\xB1\xEA.gsi") << "\\xD7\\xF8\\xB1\\xEA.gsi" << true;
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                  "b")
                                    << "a\\xC0\\xAFb" << true;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << "\\xED\\xA0\\x80" << true;
    QTest::newRow("cut short") << QByteArray("x\xE5\x9D") << "x\\xE5\\x9D" << true;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80" << true;
    QTest::newRow("beyond the BMP, then Latin-1") << QByteArray("\xF0\x9F\x93\x90\xE9") << "📐\\xE9" << true;
    QTest::newRow("U+FFFD itself") << QByteArray("caf\xEF\xBF\xBD.gsi") << "caf\uFFFD.gsi" << false;
}

void TestNativeFiles::namesRoundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, raw);
    const QString name = nativename::decodeName(bytes);
    QCOMPARE(nativename::encodeName(name), bytes);
    QCOMPARE(nativename::displayName(name), shown);
    QCOMPARE(nativename::hasRawBytes(name), raw);
    if (!raw)
        QCOMPARE(name, QString::fromUtf8(bytes));
}

void TestNativeFiles::escapesNeverClashWithText() {
    // Latin-1 "café" and the UTF-8 name that a lossy decoding makes of it are two files, and stay two names.
    const QString latin = nativename::decodeName("caf\xE9.gsi");
    const QString replaced = nativename::decodeName("caf\xEF\xBF\xBD.gsi");
    QVERIFY(latin != replaced);
    QVERIFY(nativename::encodeName(latin) != nativename::encodeName(replaced));
    // A path joined from decoded parts gives the joined bytes back.
    const QString path = nativename::decodeName("/tmp/\xD7\xF8") + u'/' + latin;
    QCOMPARE(nativename::encodeName(path), QByteArray("/tmp/\xD7\xF8/caf\xE9.gsi"));
}

void TestNativeFiles::opensOnlyRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("reason");
    QTest::newRow("regular file") << "file" << true << "";
    QTest::newRow("FIFO without a writer") << "fifo" << false << "it is not a regular file";
    QTest::newRow("character device") << "device" << false << "it is not a regular file";
    QTest::newRow("folder") << "folder" << false << "it is a folder";
    QTest::newRow("missing") << "missing" << false << "No such file or directory";
}

void TestNativeFiles::opensOnlyRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath("x.gsi");
    if (kind == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("line\n") == 5);
    } else if (kind == "device") {
        path = "/dev/null";
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("x.gsi"));
    }
    const std::unique_ptr<FifoGuard> guard(kind == "fifo" ? new FifoGuard(path) : nullptr);
    QFile file;
    QString why;
    QCOMPARE(regularfile::openForReading(file, path, &why), opens);
    if (guard)
        QVERIFY2(guard->made() && !guard->released(), "the open waited for a writer");
    QCOMPARE(file.isOpen(), opens);
    if (opens)
        QCOMPARE(file.readAll(), QByteArray("line\n"));
    else
        QCOMPARE(why, reason);
}

void TestNativeFiles::opensANameThatIsNotUtf8() {
    // Beside it a file whose name a lossy decoding of the first one would give: only the first is read.
    nativetest::ScratchDir dir;
    QVERIFY(nativetest::writeFile(dir / nativetest::latinName, "latin"));
    QVERIFY(nativetest::writeFile(dir / nativetest::replacedName, "other"));
    QFile file;
    QVERIFY(regularfile::openForReading(file, nativename::decodeName(dir / nativetest::latinName)));
    QCOMPARE(file.readAll(), QByteArray("latin"));
}

void TestNativeFiles::fifoLanguageFileReadsAsEnglish() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Language.txt");
    FifoGuard guard(path);
    QVERIFY(guard.made());
    QCOMPARE(languagefile::firstLine(path), QByteArray());
    QCOMPARE(languagefile::read(path), languagefile::English);
    QVERIFY2(!guard.released(), "reading the language waited for a writer");
}

QTEST_GUILESS_MAIN(TestNativeFiles)
void TestNativeFiles::fifoGuardTimesTheReaderNotTheStart() {
    // The guard of the tests above: a reader that comes late (a program slow to start) and refuses the FIFO
    // is not taken for a waiting one; a reader that waits is let go after the limit and flagged.
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    const QByteArray late = QFile::encodeName(dir.filePath("late"));
    {
        FifoGuard guard(QFile::decodeName(late), 100ms);
        QVERIFY(guard.made());
        std::this_thread::sleep_for(300ms);
        const int fd = ::open(late.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        ::close(fd);
        std::this_thread::sleep_for(300ms);
        QVERIFY(!guard.released());
    }
    const QByteArray waiting = QFile::encodeName(dir.filePath("waiting"));
    FifoGuard guard(QFile::decodeName(waiting), 100ms);
    QVERIFY(guard.made());
    const int fd = ::open(waiting.constData(), O_RDONLY | O_CLOEXEC); // waits for a writer
    QVERIFY(fd >= 0);
    char byte = 0;
    QCOMPARE(::read(fd, &byte, 1), ssize_t(0)); // the guard's end closed: the end of the file
    ::close(fd);
    QVERIFY(guard.released());
}

#include "tst_nativefiles.moc"

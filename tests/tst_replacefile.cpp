/*
 * Tests replaceFile, which writes new content through a ContentWriter callback and swaps it in for
 * the file at a path. The writer callbacks are built by writing() or written inline, and some of
 * them change the folder while the write runs. rawNames, isUtf8 and entries inspect the folder
 * before, during and after a replacement. replaceAsUnprivileged runs the permission tests as root
 * in a child that has dropped the capabilities that override file permissions. That child reports
 * its IoStatus back through a pipe.
 */
#include "ChunkWriter.h"
#include "OutputFile.h"
#include "TestFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QStringDecoder>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

using testfiles::writeFile;
using testsupport::FileSizeLimit;

namespace {

// Writes `bytes` as the coordinate writers do.
ContentWriter writing(const QByteArray& bytes) {
    // The lambda captures bytes by value, so the returned writer stays usable after the caller's
    // array is gone; the status of finish() is what replaceFile receives.
    return [bytes](QIODevice& out) {
        ChunkWriter writer(out);
        writer.append(bytes);
        return writer.finish();
    };
}

// The names in a folder as the bytes the file system holds.
QList<QByteArray> rawNames(const QString& folder) {
    // The names are read with readdir rather than QDir so that a name which is not valid UTF-8
    // reaches the caller unchanged.
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // If opendir fails, dir is null, the loop never runs and the list comes back empty.
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    if (dir)
        ::closedir(dir);
    return names;
}

bool isUtf8(const QByteArray& bytes) {
    // The decoder is stateless, so a sequence cut off at the end counts as an error instead of
    // being held back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the replacement, when the test runs as root (whom permissions do not stop), in a child that has given
// up the capabilities that override them. Root without the capabilities that override file permissions: the
// owner's permission bits then hold for it as for anyone. Becoming another user instead would fail where that
// user cannot reach the temporary folder at all (a chroot whose root is mode 0700).
bool dropPermissionOverride() {
    // Version 3 of the capability interface uses two 32-bit data words, and pid 0 means the
    // calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // All three capabilities are numbered below 32, so they all live in data[0].
    const std::uint32_t overriding =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    data[0].effective &= ~overriding;
    data[0].permitted &= ~overriding;
    // Clearing permitted as well as effective keeps the child from raising the capabilities again.
    data[0].inheritable &= ~overriding;
    return ::syscall(SYS_capset, &header, data) == 0;
}

IoStatus replaceAsUnprivileged(const QString& path, const QByteArray& bytes) {
    // A caller that is not root is already bound by the permission bits, so the replacement runs
    // in this process.
    if (::geteuid() != 0)
        return replaceFile(path, writing(bytes));
    int channel[2];
    if (::pipe(channel) != 0)
        return IoStatus::failure("no pipe");
    const pid_t child = ::fork();
    // In the child, the exit code is 2 when the capabilities cannot be dropped and 3 when the
    // report is only partly written; the parent treats any exit other than 0 as a failure.
    if (child == 0) {
        ::close(channel[0]);
        if (!dropPermissionOverride())
            ::_exit(2);
        const IoStatus status = replaceFile(path, writing(bytes));
        const QByteArray report = (status.ok ? "ok:" : "failed:") + status.message.toUtf8();
        const bool sent = ::write(channel[1], report.constData(), size_t(report.size())) == report.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[512];
    // The parent reads until end of file, which comes once the child has exited and closed its end
    // of the pipe.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    int exitStatus = 0;
    ::waitpid(child, &exitStatus, 0);
    if (!WIFEXITED(exitStatus) || WEXITSTATUS(exitStatus) != 0)
        return IoStatus::failure("the unprivileged child failed");
    if (report.startsWith("ok:"))
        return IoStatus::success();
    // The size of "failed:" includes its terminating zero, hence the minus one: "failed:the file
    // is read-only" becomes "the file is read-only".
    return IoStatus::failure(QString::fromUtf8(report.mid(qsizetype(sizeof "failed:") - 1)));
}

} // namespace

// Every test makes its own QTemporaryDir, so each test starts from an empty folder.
class TestReplaceFile : public QObject {
    Q_OBJECT
private slots:
    void replacesNamesUpToTheLimit_data();
    void replacesNamesUpToTheLimit();
    void writerFailureKeepsTheOldFile_data();
    void writerFailureKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void targetThatBecomesAFolderIsNotReplaced();
    void followsALinkAndKeepsIt();
    void keepsThePermissions();
    void readOnlyFolderIsRefused();
    void readOnlyFileIsRefused();
};

// Each generated name is exactly that many bytes long: 251 is 247 'n' plus ".gsi". The last row is
// 1 + 83×3 + 1 = 251 bytes.
void TestReplaceFile::replacesNamesUpToTheLimit_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "a.gsi";
    for (int length : {245, 249, 250, 251, 254, 255})
        QTest::addRow("%d bytes", length) << QString(length - 4, u'n') + ".gsi";
    // 85 characters of three bytes each: a cut inside a character would make the name undecodable.
    QTest::newRow("255 bytes of Chinese") << QString(85, QChar(0x63A7));
    QTest::newRow("251 bytes, the cut inside a character") << "x" + QString(83, QChar(0x63A7)) + ".";
}

void TestReplaceFile::replacesNamesUpToTheLimit() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, QByteArray(5000, 'z'));
    QList<QByteArray> namesWhileWriting;
    // The listing taken inside the writer shows the folder at the moment the new content is being
    // written.
    const IoStatus status = replaceFile(path, [&](QIODevice& out) {
        namesWhileWriting = rawNames(dir.path());
        return writing("new\r\n")(out);
    });
    QVERIFY2(status.ok, qPrintable(status.message));
    // The new content was written beside the file, under a name that a listing shows as it is.
    QCOMPARE(namesWhileWriting.size(), 2);
    // After the target's own name is removed, exactly one name must remain, and that name must be
    // valid UTF-8.
    namesWhileWriting.removeOne(QFile::encodeName(name));
    QCOMPARE(namesWhileWriting.size(), 1);
    QVERIFY2(isUtf8(namesWhileWriting.front()), namesWhileWriting.front().toHex().constData());
    QCOMPARE(testfiles::fileContents(path), QByteArray("new\r\n"));
    // Once the replacement is done, only the target remains in the folder.
    QCOMPARE(entries(dir.path()), QStringList{name});

    // A new file of that name is created the same way.
    QVERIFY(QFile::remove(path));
    QVERIFY(replaceFile(path, writing("created")).ok);
    QCOMPARE(testfiles::fileContents(path), QByteArray("created"));
    QCOMPARE(entries(dir.path()), QStringList{name});
}

void TestReplaceFile::writerFailureKeepsTheOldFile_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("an existing file") << true;
    QTest::newRow("a new file") << false;
}

void TestReplaceFile::writerFailureKeepsTheOldFile() {
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(251, u'o'));
    if (existing)
        writeFile(path, "old");
    // Half written, then the writer gives up (a read error of its input, say).
    const IoStatus status = replaceFile(path, [](QIODevice& out) {
        out.write(QByteArray(100000, 'h'));
        return IoStatus::failure("the input could not be read");
    });
    QVERIFY(!status.ok);
    QCOMPARE(status.message, "the input could not be read");
    // section('/', -1) takes the last path component, which is the 251-character file name.
    QCOMPARE(entries(dir.path()), existing ? QStringList{path.section('/', -1)} : QStringList());
    if (existing)
        QCOMPARE(testfiles::fileContents(path), QByteArray("old"));
}

void TestReplaceFile::fullDiskKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dxf");
    writeFile(path, "old");
    IoStatus status;
    {
        // The braces end the limit's lifetime before the checks read the file.
        FileSizeLimit limit(4096); // the disk fills up after 4 KiB
        status = replaceFile(path, writing(QByteArray(100000, 'n')));
    }
    QVERIFY(!status.ok);
    QVERIFY2(status.message.contains("too large"), qPrintable(status.message));
    QCOMPARE(testfiles::fileContents(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{"a.dxf"});
}

void TestReplaceFile::refusesWhatIsNoRegularFile_data() {
    QTest::addColumn<QString>("name"); // in the test's folder, or an absolute path
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder.gsi"
                            << "it is a folder";
    QTest::newRow("pipe") << "pipe.gsi"
                          << "it is not a regular file";
    // This row is absolute, and QDir::filePath returns an absolute name unchanged.
    QTest::newRow("device") << "/dev/null"
                            << "it is not a regular file";
    QTest::newRow("link to a device") << "null.orv"
                                      << "it is not a regular file";
    QTest::newRow("link to a folder") << "linked-folder.orv"
                                      << "it is a folder";
    QTest::newRow("link to itself") << "loop.orv"
                                    << "it is not a regular file";
    // This reason is the system's text for ENOENT.
    QTest::newRow("missing folder") << "gone/a.orv"
                                    << "No such file or directory";
}

void TestReplaceFile::refusesWhatIsNoRegularFile() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.gsi"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.gsi")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/null", dir.filePath("null.orv")));
    QVERIFY(QFile::link(dir.filePath("folder.gsi"), dir.filePath("linked-folder.orv")));
    // A link that points to itself never resolves to any file.
    QVERIFY(QFile::link(dir.filePath("loop.orv"), dir.filePath("loop.orv")));
    const QStringList before = entries(dir.path());

    const IoStatus status = replaceFile(QDir(dir.path()).filePath(name), writing("new"));
    QVERIFY(!status.ok);
    QCOMPARE(status.message, reason);
    // A refusal must leave every entry as it was: the device link stays a link, the folder stays
    // empty and /dev/null is untouched.
    QCOMPARE(entries(dir.path()), before);
    QVERIFY(QFileInfo(dir.filePath("null.orv")).isSymLink());
    QVERIFY(entries(dir.filePath("folder.gsi")).isEmpty());
    QVERIFY(!QFileInfo("/dev/null").isFile());
}

void TestReplaceFile::targetThatBecomesAFolderIsNotReplaced() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.orv");
    writeFile(path, "old");
    // The writer swaps the target for a folder partway through, so a check made only before
    // writing would miss the change.
    const IoStatus status = replaceFile(path, [&](QIODevice& out) {
        QFile::remove(path);
        QDir(dir.path()).mkdir("a.orv");
        out.write("new");
        return IoStatus::success();
    });
    QVERIFY(!status.ok);
    QCOMPARE(status.message, "it is a folder");
    // The folder is all that remains, so the copy written beside the target has been removed.
    QCOMPARE(entries(dir.path()), QStringList{"a.orv"});
    QVERIFY(QFileInfo(path).isDir());
}

void TestReplaceFile::followsALinkAndKeepsIt() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    writeFile(dir.filePath("real/a.gsi"), "old");
    // Both links have relative targets, and the chain link2 → link → real/a.gsi has to be followed
    // to the real file.
    QVERIFY(QFile::link("real/a.gsi", dir.filePath("link.gsi"))); // relative to the link's folder
    QVERIFY(QFile::link("link.gsi", dir.filePath("link2.gsi")));
    const IoStatus status = replaceFile(dir.filePath("link2.gsi"), writing("new"));
    QVERIFY2(status.ok, qPrintable(status.message));
    QCOMPARE(testfiles::fileContents(dir.filePath("real/a.gsi")), QByteArray("new"));
    QVERIFY(QFileInfo(dir.filePath("link.gsi")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("link2.gsi")).isSymLink());
    // The only entry in real/ is a.gsi, so no copy is left beside the real file.
    QCOMPARE(entries(dir.filePath("real")), QStringList{"a.gsi"});
}

void TestReplaceFile::keepsThePermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.idx");
    writeFile(path, "old");
    const QByteArray bytes = QFile::encodeName(path);
    QCOMPARE(::chmod(bytes.constData(), 0640), 0);
    QVERIFY(replaceFile(path, writing("new")).ok);
    struct stat info {};
    QCOMPARE(::stat(bytes.constData(), &info), 0);
    // The mask 07777 drops the file-type bits and keeps the permission and special bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

void TestReplaceFile::readOnlyFolderIsRefused() {
    // A writable file in a folder that takes no new file: no copy can be written beside it, and the file
    // is not written in place, where a failure halfway would leave half a file.
    QTemporaryDir dir;
    // The outer folder gets owner rwx and others r-x, while the file inside is writable by owner
    // and others.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    const QString path = dir.filePath("locked/a.pts");
    writeFile(path, "old");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther |
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The locked folder gets r-x for its owner and for others, so no new name can be created in
    // it.
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                              QFileDevice::ReadOwner |
                                                              QFileDevice::ExeOwner));
    const IoStatus status = replaceAsUnprivileged(path, "new");
    // Write permission is restored before any check can end the test, so the temporary folder can
    // still be emptied and removed.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!status.ok);
    QCOMPARE(status.message,
             "its folder is read-only (Permission denied), and the file is only replaced by a "
             "complete copy written beside it; it was left unchanged");
    QCOMPARE(testfiles::fileContents(path), QByteArray("old"));
    QCOMPARE(entries(dir.filePath("locked")), QStringList{"a.pts"});
}

void TestReplaceFile::readOnlyFileIsRefused() {
    QTemporaryDir dir;
    // The folder takes new files from anyone, so only the file's own permission bits can cause the
    // refusal.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadOwner |
                                                  QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString path = dir.filePath("a.orv");
    writeFile(path, "old");
    // The file is left readable by its owner and others and writable by no one, mode 0404.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::ReadOwner));
    const IoStatus status = replaceAsUnprivileged(path, "new");
    QVERIFY(!status.ok);
    QCOMPARE(status.message, "the file is read-only");
    QCOMPARE(testfiles::fileContents(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{"a.orv"});
}

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"

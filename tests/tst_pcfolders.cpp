// The PC side of the manager without widgets: drive nodes, node paths and folder listings on a scratch tree.

#include "DownloadFolder.h"
#include "FolderListing.h"
#include "NativeName.h"
#include "NativeNames.h"
#include "PcDelete.h"
#include "PcDrives.h"
#include "PcPath.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using testfiles::writeFile;

// Most tests share one scratch tree built in initTestCase. The tests that set XDG_DATA_HOME or
// HOME make their own temporary folders and clear or restore those variables before they return.
class TestPcFolders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void driveRoots_data();
    void driveRoots();
    void selectionPath_data();
    void selectionPath();
    void listingOrderAndKinds();
    void listingOfWhatIsNoFolder();
    void deleteMovesToTheTrash();
    void deleteNeverFollowsLinks();
    void namesThatAreNotUtf8();
    void trashOfNamesThatAreNotUtf8();
    void trashInAHomeWithoutLocalShare();
    void downloadFolders_data();
    void downloadFolders();

private:
    // Lives as long as the test object, so the tree stays in place for every test.
    QTemporaryDir m_dir;
    QString m_drive; // the scratch folder as a drive's text, ending with "/"
};

void TestPcFolders::initTestCase() {
    // The trailing "/" lets a drive text plus a relative name form a path, as selectionPath and
    // downloadFolders use it.
    m_drive = m_dir.path() + u'/';
    QDir root(m_dir.path());
    // One case of each kind the tests check: a folder four levels deep, a plain folder, a hidden
    // one, a read-only one and the target of a link.
    for (const char* path : {"A/B/C/D", "plain", ".hidden", "readonly", "target"})
        QVERIFY(root.mkpath(QString::fromLatin1(path)));
    // Owner and group keep read and execute but lose write, so the folder can still be listed
    // while refusalOf reports ReadOnly.
    QVERIFY(QFile::setPermissions(root.filePath("readonly"),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    QVERIFY(QFile::link(root.filePath("target"), root.filePath("link")));
    writeFile(root.filePath("b.gsi"), "x");
    writeFile(root.filePath("A/B/C/D/deep.gsi"), "x");
}

void TestPcFolders::driveRoots_data() {
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QStringList>("roots");
    // The table has the /proc/mounts layout: device, mount point, type, options and two numbers.
    // proc, tmpfs and the squashfs loop mount give no root of their own.
    const QByteArray system = "proc /proc proc rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "tmpfs /run tmpfs rw 0 0\n"
                              "/dev/loop3 /snap/core/1 squashfs ro 0 0\n";
    // Home comes first, then "/", then volumes in path order, each ending with "/".
    QTest::newRow("no volumes") << system << QStringList{"/home/sv/", "/"};
    // \040 is how the mount table writes a blank, so the root must read "CARD A".
    QTest::newRow("stick and card, by mount point")
        << system +
               "/dev/sdc1 /media/sv/STICK vfat rw 0 0\n/dev/mmcblk0p1 /media/sv/CARD\\040A exfat rw 0 0\n"
        << QStringList{"/home/sv/", "/", "/media/sv/CARD A/", "/media/sv/STICK/"};
    QTest::newRow("run/media and mnt") << system + "/dev/sdb1 /run/media/sv/X ext4 rw 0 0\n"
                                                   "/dev/sdd /mnt/usb vfat rw 0 0\n"
                                       << QStringList{"/home/sv/", "/", "/mnt/usb/", "/run/media/sv/X/"};
    // A tmpfs under /media, a loop device under /mnt, a volume on /mnt itself and a line with too
    // few fields all give no root.
    QTest::newRow("pseudo, loop and bare mount folders left out")
        << system + "tmpfs /media/sv/ram tmpfs rw 0 0\n/dev/loop7 /mnt/iso iso9660 ro 0 0\n"
                    "/dev/sde1 /mnt ext4 rw 0 0\nbad line\n"
        << QStringList{"/home/sv/", "/"};
    // A volume listed twice gives one root.
    QTest::newRow("the same volume twice") << system + "/dev/sdc1 /media/sv/S vfat rw 0 0\n"
                                                       "/dev/sdc1 /media/sv/S vfat rw 0 0\n"
                                           << QStringList{"/home/sv/", "/", "/media/sv/S/"};
}

void TestPcFolders::driveRoots() {
    QFETCH(QByteArray, mounts);
    QFETCH(QStringList, roots);
    // Home is passed in, so the result does not depend on the account that runs the test.
    QCOMPARE(pcdrives::driveRoots(QStringLiteral("/home/sv"), pcdrives::parseMounts(mounts)), roots);
}

void TestPcFolders::selectionPath_data() {
    QTest::addColumn<QStringList>("names"); // below the drive
    QTest::addColumn<QString>("path");      // after the drive's text
    // The drive alone gives the drive text. Of the folders, only plain ones end with "/". Hidden,
    // read-only and linked folders do not, and a name that has gone is joined as it stands.
    QTest::newRow("the drive") << QStringList() << "";
    QTest::newRow("plain folder") << QStringList{"plain"} << "plain/";
    QTest::newRow("file") << QStringList{"b.gsi"} << "b.gsi";
    QTest::newRow("hidden folder") << QStringList{".hidden"} << ".hidden";
    QTest::newRow("read-only folder") << QStringList{"readonly"} << "readonly";
    QTest::newRow("link to a folder") << QStringList{"link"} << "link";
    QTest::newRow("four levels deep") << QStringList{"A", "B", "C", "D"} << "A/B/C/D/";
    QTest::newRow("file four levels deep")
        << QStringList{"A", "B", "C", "D", "deep.gsi"} << "A/B/C/D/deep.gsi";
    QTest::newRow("gone meanwhile") << QStringList{"A", "gone"} << "A/gone";
}

void TestPcFolders::selectionPath() {
    QFETCH(QStringList, names);
    QFETCH(QString, path);
    QCOMPARE(pcpath::selectionPath(QStringList{m_drive} + names), m_drive + path);
}

void TestPcFolders::listingOrderAndKinds() {
    // These files stay in the shared tree, and A also holds folder B, so the listing has five
    // entries.
    writeFile(m_dir.filePath("A/Zeta.gsi"), "x");
    writeFile(m_dir.filePath("A/alpha.dat"), "x");
    writeFile(m_dir.filePath("A/.profile"), "x");
    writeFile(m_dir.filePath("A/Alpha.dat"), "x");
    const QList<FolderEntry> entries = listFolder(pcpath::listingFolder({m_drive, "A"}));
    QStringList names;
    for (const FolderEntry& entry : entries)
        names << entry.name;
    // Case is ignored; hidden entries are listed; "." and ".." are not.
    QCOMPARE(names, (QStringList{".profile", "Alpha.dat", "alpha.dat", "B", "Zeta.gsi"}));
    // By the order above, index 3 is B and index 4 is Zeta.gsi.
    QVERIFY(entries[3].isFolder);
    QVERIFY(!entries[4].isFolder);

    const QList<FolderEntry> top = listFolder(pcpath::listingFolder({m_drive}));
    const auto link =
        std::find_if(top.cbegin(), top.cend(), [](const FolderEntry& e) { return e.name == u"link"; });
    QVERIFY(link != top.cend());
    // isFolder stays false for a link even though its target is a folder.
    QVERIFY(link->isLink && !link->isFolder);
}

void TestPcFolders::listingOfWhatIsNoFolder() {
    // A file, a missing name and an empty folder all give an empty list, so the result alone does
    // not tell them apart.
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "b.gsi"})).isEmpty());
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "missing"})).isEmpty());
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "plain"})).isEmpty());
}

void TestPcFolders::deleteMovesToTheTrash() {
    QTemporaryDir data; // the desktop's trash lives below it
    // The trash is placed below a temporary folder, as data/Trash with files and info inside, so
    // the user's trash is not touched.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QTemporaryDir work;
    QDir root(work.path());
    QVERIFY(root.mkpath("job/sub"));
    QVERIFY(root.mkpath(".config"));
    writeFile(root.filePath("job/sub/p.gsi"), "points");
    writeFile(root.filePath("one.gsi"), "one");

    using pcdelete::Outcome;
    QCOMPARE(pcdelete::moveToTrash(root.filePath("one.gsi")).outcome, Outcome::Trashed);
    QCOMPARE(pcdelete::moveToTrash(root.filePath("job")).outcome, Outcome::Trashed);
    QVERIFY(!root.exists("one.gsi"));
    QVERIFY(!root.exists("job"));
    // Nothing is lost: both are in the trash, the folder with its content.
    QCOMPARE(testfiles::fileContents(data.path() + "/Trash/files/one.gsi"), QByteArray("one"));
    QCOMPARE(testfiles::fileContents(data.path() + "/Trash/files/job/sub/p.gsi"), QByteArray("points"));

    const pcdelete::Result hidden = pcdelete::moveToTrash(root.filePath(".config"));
    // A hidden entry is refused, with a reason, and left in place. A missing one reports Missing.
    QCOMPARE(hidden.outcome, Outcome::NotDeleted);
    QVERIFY(!hidden.reason.isEmpty());
    QVERIFY(root.exists(".config"));
    QCOMPARE(pcdelete::moveToTrash(root.filePath("gone")).outcome, Outcome::Missing);
    qunsetenv("XDG_DATA_HOME");
}

void TestPcFolders::deleteNeverFollowsLinks() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QTemporaryDir work;
    QDir root(work.path());
    QVERIFY(root.mkpath("outside"));
    writeFile(root.filePath("outside/keep.gsi"), "keep");
    QVERIFY(root.mkpath("job/sub"));
    writeFile(root.filePath("job/sub/p.gsi"), "points");
    // One link sits inside the folder to delete and one beside it, both pointing at outside. A
    // delete that followed either link would lose keep.gsi.
    QVERIFY(QFile::link(root.filePath("outside"), root.filePath("job/sub/toOutside")));
    QVERIFY(QFile::link(root.filePath("outside"), root.filePath("linkToOutside")));

    // For good: the folder and everything in it go, the link inside is removed, its target stays.
    QCOMPARE(pcdelete::deletePermanently(root.filePath("job")), QStringList());
    QVERIFY(!root.exists("job"));
    QCOMPARE(testfiles::fileContents(root.filePath("outside/keep.gsi")), QByteArray("keep"));

    // A link to a folder goes to the trash as the link itself.
    QCOMPARE(pcdelete::moveToTrash(root.filePath("linkToOutside")).outcome, pcdelete::Outcome::Trashed);
    QVERIFY(!QFileInfo(root.filePath("linkToOutside")).isSymLink());
    QCOMPARE(testfiles::fileContents(root.filePath("outside/keep.gsi")), QByteArray("keep"));

    // What stays on disk is named.
    QVERIFY(root.mkpath(".hidden"));
    // The hidden folder is not deleted. The single failure names a path that starts with the
    // folder's own.
    const QStringList failures = pcdelete::deletePermanently(root.filePath(".hidden"));
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().startsWith(root.filePath(".hidden")));
    QVERIFY(root.exists(".hidden"));
    qunsetenv("XDG_DATA_HOME");
}

void TestPcFolders::namesThatAreNotUtf8() {
    // Latin-1 "café.gsi" beside the UTF-8 name a lossy decoding makes of it, and a GBK folder with a GBK
    // file.
    using namespace nativetest;
    ScratchDir dir;
    QVERIFY(writeFile(dir / latinName, "latin"));
    QVERIFY(writeFile(dir / replacedName, "replaced"));
    // dir / gbkFolder is a raw byte path, so the folder is made with exactly those bytes.
    QVERIFY(::mkdir((dir / gbkFolder).constData(), 0755) == 0);
    QVERIFY(writeFile(dir / gbkFolder + '/' + gbkName, "gbk"));

    const QString drive = dir.path() + u'/';
    const QList<FolderEntry> entries = listFolder(drive);
    // The two files and the GBK folder; the GBK file lies one level down.
    QCOMPARE(entries.size(), 3);
    QStringList shown;
    for (const FolderEntry& entry : entries) {
        shown << nativename::displayName(entry.name);
        // Every listed name gives back the bytes of its file.
        QVERIFY(exists(nativename::encodeName(pcpath::pathOf({drive, entry.name}))));
    }
    shown.sort();
    // Raw bytes show as \xNN escapes, while a real U+FFFD shows as itself, so the two café files
    // look different.
    QCOMPARE(shown, (QStringList{"\\xD7\\xF8\\xB1\\xEA", "caf\\xE9.gsi", "caf\uFFFD.gsi"}));

    // The GBK folder: a plain folder (the selection ends with "/"), listed by its bytes.
    const QString folder = nativename::decodeName(gbkFolder);
    // A GBK folder counts as a plain folder: its selection ends with "/" and encodes to the raw
    // path plus "/".
    QCOMPARE(nativename::encodeName(pcpath::selectionPath({drive, folder})), dir / gbkFolder + '/');
    const QList<FolderEntry> inside = listFolder(pcpath::listingFolder({drive, folder}));
    QCOMPARE(inside.size(), 1);
    QCOMPARE(nativename::encodeName(inside.first().name), gbkName);

    // Deleting for good takes the named file and nothing else.
    QCOMPARE(pcdelete::deletePermanently(pcpath::pathOf({drive, nativename::decodeName(latinName)})),
             QStringList());
    QVERIFY(!exists(dir / latinName));
    // Deleting the Latin-1 name must leave the file named with U+FFFD alone.
    QCOMPARE(fileContents(dir / replacedName), QByteArray("replaced"));
    QCOMPARE(pcdelete::deletePermanently(pcpath::pathOf({drive, folder})), QStringList());
    QVERIFY(!exists(dir / gbkFolder));
}

void TestPcFolders::trashOfNamesThatAreNotUtf8() {
    using namespace nativetest;
    ScratchDir data;
    qputenv("XDG_DATA_HOME", data.bytes());
    ScratchDir dir;
    QVERIFY(writeFile(dir / latinName, "latin"));
    QVERIFY(writeFile(dir / replacedName, "replaced"));
    QVERIFY(::mkdir((dir / gbkFolder).constData(), 0755) == 0);
    QVERIFY(writeFile(dir / gbkFolder + '/' + gbkName, "gbk"));
    const QString drive = dir.path() + u'/';

    using pcdelete::Outcome;
    // The Latin-1 file goes to the trash; the file a lossy name would hit stays.
    QCOMPARE(pcdelete::moveToTrash(pcpath::pathOf({drive, nativename::decodeName(latinName)})).outcome,
             Outcome::Trashed);
    QVERIFY(!exists(dir / latinName));
    QCOMPARE(fileContents(dir / replacedName), QByteArray("replaced"));
    QCOMPARE(fileContents(data / "Trash/files/" + latinName), QByteArray("latin"));
    const QByteArray info = fileContents(data / "Trash/info/" + latinName + ".trashinfo");
    // The trashinfo Path is the original path with the non-ASCII byte percent-encoded, as the
    // freedesktop trash format writes paths.
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + (dir / "caf%E9.gsi") + "\nDeletionDate="),
             info.constData());

    // The GBK folder with its file; a second file of the same name in the trash gets a name of its own.
    QCOMPARE(pcdelete::moveToTrash(pcpath::pathOf({drive, nativename::decodeName(gbkFolder)})).outcome,
             Outcome::Trashed);
    QVERIFY(!exists(dir / gbkFolder));
    QCOMPARE(fileContents(data / "Trash/files/" + gbkFolder + '/' + gbkName), QByteArray("gbk"));
    QVERIFY(fileContents(data / "Trash/info/" + gbkFolder + ".trashinfo")
                .contains("Path=" + (dir / "%D7%F8%B1%EA") + '\n'));
    // A second file of the same name leaves the first in place in the trash. The new one is stored
    // with ".2" added, with an info file of the matching name.
    QVERIFY(writeFile(dir / latinName, "again"));
    QCOMPARE(pcdelete::moveToTrash(pcpath::pathOf({drive, nativename::decodeName(latinName)})).outcome,
             Outcome::Trashed);
    QCOMPARE(fileContents(data / "Trash/files/" + latinName), QByteArray("latin"));
    QCOMPARE(fileContents(data / "Trash/files/" + latinName + ".2"), QByteArray("again"));
    QVERIFY(exists(data / "Trash/info/" + latinName + ".2.trashinfo"));
    qunsetenv("XDG_DATA_HOME");
}

void TestPcFolders::trashInAHomeWithoutLocalShare() {
    // A fresh account: no ~/.local/share, no XDG_DATA_HOME; the program runs from another folder.
    QTemporaryDir scratch;
    QDir root(scratch.path());
    QVERIFY(root.mkpath("home") && root.mkpath("cwd"));
    // HOME points at an empty folder and XDG_DATA_HOME is cleared, so the trash must fall back to
    // HOME/.local/share/Trash and create every level of it.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(root.filePath("home")));
    qunsetenv("XDG_DATA_HOME");
    const QString oldCwd = QDir::currentPath();
    // Running from another folder shows that no part of the trash path is taken relative to the
    // working folder.
    QDir::setCurrent(root.filePath("cwd"));
    writeFile(root.filePath("home/survey.gsi"), "survey");
    QVERIFY(root.mkpath("home/day1"));
    writeFile(root.filePath("home/day1/p.gsi"), "p");

    const pcdelete::Result file = pcdelete::moveToTrash(root.filePath("home/survey.gsi"));
    const pcdelete::Result folder = pcdelete::moveToTrash(root.filePath("home/day1"));
    // The working folder and HOME are put back before the checks, so a failing check does not
    // leave them changed for later tests.
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);

    QCOMPARE(file.outcome, pcdelete::Outcome::Trashed);
    QCOMPARE(folder.outcome, pcdelete::Outcome::Trashed);
    const QString trash = root.filePath("home/.local/share/Trash");
    QCOMPARE(testfiles::fileContents(trash + "/files/survey.gsi"), QByteArray("survey"));
    QCOMPARE(testfiles::fileContents(trash + "/files/day1/p.gsi"), QByteArray("p"));
    QVERIFY(testfiles::fileContents(trash + "/info/survey.gsi.trashinfo").startsWith("[Trash Info]\n"));
    // The folders the trash needed are the user's own.
    for (const char* made : {"home/.local", "home/.local/share", "home/.local/share/Trash",
                             "home/.local/share/Trash/files", "home/.local/share/Trash/info"})
        QCOMPARE(QFileInfo(root.filePath(QString::fromLatin1(made))).permissions() & 0x0077, 0);
    // Nothing landed where the program ran.
    QCOMPARE(QDir(root.filePath("cwd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QVERIFY(!root.exists("home/survey.gsi"));
}

void TestPcFolders::downloadFolders_data() {
    using downloadfolder::Refusal;
    // Of these rows, itsFolder is true only for the file b.gsi. A selected plain folder with a
    // trailing "/" is accepted like the bare name.
    QTest::addColumn<QString>("node");   // below the drive
    QTest::addColumn<bool>("itsFolder"); // the node stands for its folder
    QTest::addColumn<int>("refusal");    // of the node itself
    QTest::newRow("the drive") << "" << false << int(Refusal::None);
    QTest::newRow("plain folder") << "plain" << false << int(Refusal::None);
    QTest::newRow("plain folder, selected") << "plain/" << false << int(Refusal::None);
    QTest::newRow("file") << "b.gsi" << true << int(Refusal::NoFolder);
    QTest::newRow("link to a folder") << "link" << false << int(Refusal::Link);
    QTest::newRow("hidden folder") << ".hidden" << false << int(Refusal::Hidden);
    QTest::newRow("read-only folder") << "readonly" << false << int(Refusal::ReadOnly);
    QTest::newRow("gone meanwhile") << "gone" << false << int(Refusal::Missing);
}

void TestPcFolders::downloadFolders() {
    QFETCH(QString, node);
    QFETCH(bool, itsFolder);
    QFETCH(int, refusal);
    QCOMPARE(downloadfolder::standsForItsFolder(m_drive + node), itsFolder);
    QCOMPARE(int(downloadfolder::refusalOf(m_drive + node)), refusal);
    // reasonText is empty only for the refusal taken as 0 here, None, and has text for each other
    // refusal.
    QCOMPARE(downloadfolder::reasonText(downloadfolder::Refusal(refusal)).isEmpty(), refusal == 0);
    // A node text that is not a path, such as "My Computer", is refused as NoFolder.
    QCOMPARE(int(downloadfolder::refusalOf(QStringLiteral("My Computer"))),
             int(downloadfolder::Refusal::NoFolder));
}

QTEST_GUILESS_MAIN(TestPcFolders)
#include "tst_pcfolders.moc"

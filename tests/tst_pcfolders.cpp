// The PC side of the manager without widgets: drive nodes, node paths and folder listings on a scratch tree.

#include "FolderListing.h"
#include "PcDrives.h"
#include "PcPath.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using testfiles::writeFile;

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

private:
    QTemporaryDir m_dir;
    QString m_drive; // the scratch folder as a drive's text, ending with "/"
};

void TestPcFolders::initTestCase() {
    m_drive = m_dir.path() + u'/';
    QDir root(m_dir.path());
    for (const char* path : {"A/B/C/D", "plain", ".hidden", "readonly", "target"})
        QVERIFY(root.mkpath(QString::fromLatin1(path)));
    QVERIFY(QFile::setPermissions(root.filePath("readonly"),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    QVERIFY(QFile::link(root.filePath("target"), root.filePath("link")));
    writeFile(root.filePath("b.gsi"), "x");
    writeFile(root.filePath("A/B/C/D/deep.gsi"), "x");
}

void TestPcFolders::driveRoots_data() {
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QStringList>("roots");
    const QByteArray system = "proc /proc proc rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "tmpfs /run tmpfs rw 0 0\n"
                              "/dev/loop3 /snap/core/1 squashfs ro 0 0\n";
    QTest::newRow("no volumes") << system << QStringList{"/home/sv/", "/"};
    QTest::newRow("stick and card, by mount point")
        << system +
               "/dev/sdc1 /media/sv/STICK vfat rw 0 0\n/dev/mmcblk0p1 /media/sv/CARD\\040A exfat rw 0 0\n"
        << QStringList{"/home/sv/", "/", "/media/sv/CARD A/", "/media/sv/STICK/"};
    QTest::newRow("run/media and mnt") << system + "/dev/sdb1 /run/media/sv/X ext4 rw 0 0\n"
                                                   "/dev/sdd /mnt/usb vfat rw 0 0\n"
                                       << QStringList{"/home/sv/", "/", "/mnt/usb/", "/run/media/sv/X/"};
    QTest::newRow("pseudo, loop and bare mount folders left out")
        << system + "tmpfs /media/sv/ram tmpfs rw 0 0\n/dev/loop7 /mnt/iso iso9660 ro 0 0\n"
                    "/dev/sde1 /mnt ext4 rw 0 0\nbad line\n"
        << QStringList{"/home/sv/", "/"};
    QTest::newRow("the same volume twice") << system + "/dev/sdc1 /media/sv/S vfat rw 0 0\n"
                                                       "/dev/sdc1 /media/sv/S vfat rw 0 0\n"
                                           << QStringList{"/home/sv/", "/", "/media/sv/S/"};
}

void TestPcFolders::driveRoots() {
    QFETCH(QByteArray, mounts);
    QFETCH(QStringList, roots);
    QCOMPARE(pcdrives::driveRoots(QStringLiteral("/home/sv"), pcdrives::parseMounts(mounts)), roots);
}

void TestPcFolders::selectionPath_data() {
    QTest::addColumn<QStringList>("names"); // below the drive
    QTest::addColumn<QString>("path");      // after the drive's text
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
    QVERIFY(entries[3].isFolder);
    QVERIFY(!entries[4].isFolder);

    const QList<FolderEntry> top = listFolder(pcpath::listingFolder({m_drive}));
    const auto link =
        std::find_if(top.cbegin(), top.cend(), [](const FolderEntry& e) { return e.name == u"link"; });
    QVERIFY(link != top.cend());
    QVERIFY(link->isLink && !link->isFolder);
}

void TestPcFolders::listingOfWhatIsNoFolder() {
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "b.gsi"})).isEmpty());
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "missing"})).isEmpty());
    QVERIFY(listFolder(pcpath::listingFolder({m_drive, "plain"})).isEmpty());
}

QTEST_GUILESS_MAIN(TestPcFolders)
#include "tst_pcfolders.moc"

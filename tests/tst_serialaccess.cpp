// Which group grants access to a serial device and how to join it: the text from given facts about the device
// and the user, and the facts as the system gives them for a real file.

#include "SerialAccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using serialaccess::DeviceAccess;

// The declaration lets DeviceAccess be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(DeviceAccess)

namespace {

// An adapter as udev creates it: root's, group "dialout" (20), read and write for both.
DeviceAccess usbAdapter() {
    // User ann (1000) is in groups 1000, 24 and 27 but not in 20, so this base case produces the
    // advice to join dialout.
    DeviceAccess access;
    access.devicePath = QStringLiteral("/dev/ttyUSB0");
    access.ownerId = 0;
    access.ownerName = QStringLiteral("root");
    access.groupId = 20;
    access.groupName = QStringLiteral("dialout");
    access.mode = 0660;
    access.userId = 1000;
    access.userName = QStringLiteral("ann");
    access.userGroups = {1000, 24, 27};
    return access;
}

} // namespace

class TestSerialAccess : public QObject {
    Q_OBJECT
private slots:
    void hintText_data();
    void hintText();
    void factsOfARealFile();
    void hintOnlyForPermissionErrors_data();
    void hintOnlyForPermissionErrors();
};

// An empty expected text means the user may already read and write the device, and hintText checks
// that mayReadWrite agrees.
void TestSerialAccess::hintText_data() {
    QTest::addColumn<DeviceAccess>("access");
    QTest::addColumn<QString>("expected");

    const QString join =
        QStringLiteral("the device /dev/ttyUSB0 belongs to the group \"dialout\"; add yourself "
                       "with: sudo usermod -aG dialout ann, then log out and in again");
    QTest::newRow("not in the group") << usbAdapter() << join;

    DeviceAccess joined = usbAdapter();
    // The account database lists ann in the group while the process's groups still lack 20, so
    // only logging out and in again is advised.
    joined.listedInGroup = true;
    QTest::newRow("joined since this login")
        << joined
        << QStringLiteral(
               "the device /dev/ttyUSB0 belongs to the group \"dialout\", which ann has joined since "
               "this login; log out and in again");

    DeviceAccess member = usbAdapter();
    member.userGroups.append(20);
    QTest::newRow("in the group") << member << QString();

    DeviceAccess everyone = usbAdapter();
    // With mode 0666, the bits for others already grant read and write.
    everyone.mode = 0666;
    QTest::newRow("open to everyone") << everyone << QString();

    DeviceAccess owner = usbAdapter();
    owner.ownerId = 1000;
    // The user owns the device, so the owner bits of 0600 grant read and write.
    owner.mode = 0600;
    QTest::newRow("the user's own device") << owner << QString();

    DeviceAccess readOnlyOwner = owner;
    // The user is the owner, so only the owner bits (4, read) apply and the group's rw does not
    // help; the hint therefore does not advise joining the group.
    readOnlyOwner.mode = 0460;
    readOnlyOwner.ownerName = QStringLiteral("ann");
    QTest::newRow("owner without write permission")
        << readOnlyOwner
        << QStringLiteral(
               "the device /dev/ttyUSB0 belongs to the user \"ann\" and the group \"dialout\" with the "
               "permissions 460, which do not let you open it; ask your administrator for access");

    DeviceAccess root = usbAdapter();
    root.userId = 0;
    root.userGroups = {0};
    QTest::newRow("root") << root << QString();

    // A pseudo-terminal: the group may only write, so joining it would not help.
    DeviceAccess terminal = usbAdapter();
    terminal.devicePath = QStringLiteral("/dev/pts/3");
    terminal.ownerId = 1001;
    terminal.ownerName = QStringLiteral("bob");
    terminal.groupId = 5;
    terminal.groupName = QStringLiteral("tty");
    terminal.mode = 0620;
    QTest::newRow("group may not read")
        << terminal
        << QStringLiteral("the device /dev/pts/3 belongs to the user \"bob\" and the group \"tty\" with the "
                          "permissions 620, which do not let you open it; ask your administrator for access");

    DeviceAccess memberWithoutRights = terminal;
    memberWithoutRights.userGroups.append(5);
    QTest::newRow("in a group that may not read")
        << memberWithoutRights
        << QStringLiteral("the device /dev/pts/3 belongs to the user \"bob\" and the group \"tty\" with the "
                          "permissions 620, which do not let you open it; ask your administrator for access");

    // Joining root's group is no advice to give.
    DeviceAccess rootGroup = usbAdapter();
    // Even with rw for the group, the hint tells the user to ask an administrator rather than to
    // join group 0.
    rootGroup.groupId = 0;
    rootGroup.groupName = QStringLiteral("root");
    QTest::newRow("root's group")
        << rootGroup
        << QStringLiteral(
               "the device /dev/ttyUSB0 belongs to the user \"root\" and the group \"root\" with the "
               "permissions 660, which do not let you open it; ask your administrator for access");

    DeviceAccess unnamed = usbAdapter();
    unnamed.groupId = 987;
    // Without a group name, the numeric id 987 takes its place in both the text and the command;
    // the owner's name does not appear in this hint.
    unnamed.groupName.clear();
    unnamed.ownerName.clear();
    QTest::newRow("group without a name")
        << unnamed
        << QStringLiteral(
               "the device /dev/ttyUSB0 belongs to the group \"987\"; add yourself with: sudo usermod "
               "-aG 987 ann, then log out and in again");

    DeviceAccess setuid = usbAdapter();
    // The setuid bit in 04660 changes nothing, so the text is the same as in the base case.
    setuid.mode = 04660;
    QTest::newRow("special bits do not count") << setuid << join;
}

void TestSerialAccess::hintText() {
    QFETCH(DeviceAccess, access);
    QFETCH(QString, expected);
    QCOMPARE(serialaccess::hintText(access), expected);
    QCOMPARE(serialaccess::mayReadWrite(access), expected.isEmpty());
}

// examine is checked against the same facts that stat and getgrgid give for a new file with mode
// 0640.
void TestSerialAccess::factsOfARealFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ttyFAKE0"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);

    const std::optional<DeviceAccess> access = serialaccess::examine(path);
    QVERIFY(access);
    QCOMPARE(access->devicePath, path);
    QCOMPARE(access->ownerId, ::geteuid());
    QCOMPARE(access->userId, ::geteuid());
    QCOMPARE(access->mode, mode_t(0640));
    QVERIFY(access->userGroups.contains(::getegid()));
    QVERIFY(!access->userName.isEmpty());
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
    QCOMPARE(access->groupId, status.st_gid);
    const group* entry = ::getgrgid(status.st_gid);
    QVERIFY(entry);
    QCOMPARE(access->groupName, QString::fromLocal8Bit(entry->gr_name));
    // The file's own group is the process's primary group, which the account database lists.
    QVERIFY(access->listedInGroup);

    // Seen by someone else, the file's group would grant reading but not writing.
    DeviceAccess stranger = *access;
    // A different user id with no groups falls to the bits for others, which are 0 in 0640.
    stranger.userId = access->ownerId + 1;
    stranger.userGroups = {};
    QVERIFY(!serialaccess::mayReadWrite(stranger));
    QVERIFY2(serialaccess::hintText(stranger).contains(QStringLiteral("permissions 640")),
             qPrintable(serialaccess::hintText(stranger)));
}

// Every row expects no hint: either the error is not a permission error, or there is no device to
// examine, or the file is the runner's own with mode 0600.
void TestSerialAccess::hintOnlyForPermissionErrors_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::newRow("permission error, accessible file") << true << QSerialPort::PermissionError;
    QTest::newRow("permission error, missing device") << false << QSerialPort::PermissionError;
    QTest::newRow("device not found") << false << QSerialPort::DeviceNotFoundError;
    QTest::newRow("other error") << true << QSerialPort::OpenError;
}

// The owner may read and write the file, so whatever refused it was not its permissions; nothing exists to
// examine when the device is missing.
void TestSerialAccess::hintOnlyForPermissionErrors() {
    QFETCH(bool, exists);
    QFETCH(QSerialPort::SerialPortError, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ttyFAKE0"));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    }
    // hint returns an empty text in each of these cases.
    QCOMPARE(serialaccess::hint(path, error), QString());
}

QTEST_GUILESS_MAIN(TestSerialAccess)
#include "tst_serialaccess.moc"

/*
 * Explains why opening a serial device was refused and how to get access. hint acts only on a
 * permission error: examine gathers the device's owner, group and permission bits with stat, plus
 * this process's user and groups. hintText returns empty when mayReadWrite finds that the bits
 * already allow reading and writing. Otherwise it picks one of three sentences: ask the
 * administrator when no group can help; log out and in when the group database lists the user but
 * the process lacks the group; or run the usermod command to join.
 */
#include "SerialAccess.h"

#include <QCoreApplication>
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace serialaccess {

namespace {

// Empty when the account database has no entry for uid.
QString userNameOf(uid_t uid) {
    if (const passwd* entry = ::getpwuid(uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

// The account database is the truth; USER can name someone else after su without a login shell.
QString currentUserName() {
    // Falls back to USER, then to the numeric real uid, so the result is never empty.
    QString name = userNameOf(::getuid());
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = QString::number(::getuid());
    return name;
}

// The effective group comes first, then each supplementary group once, since getgroups may or may
// not repeat the effective group.
QList<gid_t> processGroups() {
    QList<gid_t> groups{::getegid()};
    // A size of 0 only asks how many groups there are.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> list(static_cast<size_t>(count));
        // Only the entries actually returned are used; a failing call returns -1 and adds none.
        const int got = ::getgroups(count, list.data());
        for (int i = 0; i < got; ++i)
            if (!groups.contains(list[size_t(i)]))
                groups.append(list[size_t(i)]);
    }
    return groups;
}

QString groupLabel(const DeviceAccess& access) {
    return access.groupName.isEmpty() ? QString::number(access.groupId) : access.groupName;
}

} // namespace

std::optional<DeviceAccess> examine(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    DeviceAccess access;
    access.devicePath = path;
    access.ownerId = status.st_uid;
    access.ownerName = userNameOf(status.st_uid);
    access.groupId = status.st_gid;
    // Keeps the set-id, sticky and rwx bits and drops the file type.
    access.mode = status.st_mode & 07777;
    access.userId = ::geteuid();
    access.userName = currentUserName();
    access.userGroups = processGroups();
    const QByteArray user = access.userName.toLocal8Bit();
    // A user whose passwd entry has this as primary group counts as listed, since gr_mem need not
    // name such users.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_gid == status.st_gid)
        access.listedInGroup = true;
    if (const group* entry = ::getgrgid(status.st_gid)) {
        access.groupName = QString::fromLocal8Bit(entry->gr_name);
        for (char** member = entry->gr_mem; member && *member; ++member)
            if (std::strcmp(*member, user.constData()) == 0)
                access.listedInGroup = true;
    }
    return access;
}

bool mayReadWrite(const DeviceAccess& access) {
    const auto allows = [&](mode_t read, mode_t write) {
        return (access.mode & read) && (access.mode & write);
    };
    // root may open the device whatever the bits are.
    if (access.userId == 0)
        return true;
    // Only the first class that matches is checked: an owner without user read and write is
    // refused even if the group or other bits would allow.
    if (access.userId == access.ownerId)
        return allows(S_IRUSR, S_IWUSR);
    if (access.userGroups.contains(access.groupId))
        return allows(S_IRGRP, S_IWGRP);
    return allows(S_IROTH, S_IWOTH);
}

QString hintText(const DeviceAccess& access) {
    if (mayReadWrite(access))
        return QString();
    const bool groupMayReadWrite = (access.mode & S_IRGRP) && (access.mode & S_IWGRP);
    // Joining root's group or a group without read and write permission would not help, nor would any group
    // help the device's owner: the owner's own bits are the only ones that count for the owner.
    if (!groupMayReadWrite || access.groupId == 0 || access.userId == access.ownerId ||
        access.userGroups.contains(access.groupId)) {
        // The owner falls back to its numeric id. The permissions show the low nine bits in octal,
        // padded to three digits: mode 0660 gives "660" and 0600 gives "600".
        const QString owner = access.ownerName.isEmpty() ? QString::number(access.ownerId) : access.ownerName;
        return QCoreApplication::translate(
                   "SerialAccess",
                   "the device %1 belongs to the user \"%2\" and the group \"%3\" with the "
                   "permissions %4, which do not let you open it; ask your administrator for access")
            .arg(access.devicePath, owner, groupLabel(access),
                 QStringLiteral("%1").arg(uint(access.mode & 0777), 3, 8, QLatin1Char('0')));
    }
    // The group database lists the user, yet this process lacks the group, so the membership came
    // after this login.
    if (access.listedInGroup)
        return QCoreApplication::translate(
                   "SerialAccess", "the device %1 belongs to the group \"%2\", which %3 has joined since "
                                   "this login; log out and in again")
            .arg(access.devicePath, groupLabel(access), access.userName);
    return QCoreApplication::translate("SerialAccess",
                                       "the device %1 belongs to the group \"%2\"; add yourself "
                                       "with: sudo usermod -aG %2 %3, then log out and in again")
        .arg(access.devicePath, groupLabel(access), access.userName);
}

// Any other open error gives an empty hint without touching the device.
QString hint(const QString& path, QSerialPort::SerialPortError openError) {
    if (openError != QSerialPort::PermissionError)
        return QString();
    const std::optional<DeviceAccess> access = examine(path);
    return access ? hintText(*access) : QString();
}

} // namespace serialaccess

/*
 * Moves a file or folder into a trash laid out as desktop file managers use it: a trash folder
 * whose files/ holds the moved entry and whose info/ holds a .trashinfo record of its old path and
 * deletion time. moveToTrash uses the home trash from homeTrash when it is on the path's device,
 * and otherwise a .Trash-<uid> folder at the top of the path's volume. ensureHomeTrash prepares
 * the home trash ahead of time, and isInATrash recognises a path already inside one. On failure
 * the functions return false or an empty array, with a translated or system reason when a reason
 * pointer is given.
 */
#include "NativeTrash.h"

#include <QCoreApplication>
#include <QDateTime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nativetrash {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates each missing folder of `path` (mode 0700 for the ones made here).
bool makeFolders(const QByteArray& path) {
    // Starts at index 1 to skip the root slash, so for "/a/b" it makes "/a" and then "/a/b". mkdir
    // gives EEXIST also for an existing non-folder, which is left to isOwnFolder to catch.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.first(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

// A trash folder is used only when it is a real folder of this user, never through a link.
bool isOwnFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

QByteArray parentOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // Both "/a" and a name with no slash give "/".
    return slash <= 0 ? QByteArray("/") : path.first(slash);
}

// The top folder of the volume that holds `folder`: the highest ancestor on the same device.
QByteArray topFolderOf(QByteArray folder, dev_t device) {
    while (folder != "/") {
        const QByteArray up = parentOf(folder);
        struct stat info {};
        // A failed stat stops the climb, just as a change of device does.
        if (::stat(up.constData(), &info) != 0 || info.st_dev != device)
            break;
        folder = up;
    }
    return folder;
}

QByteArray homeTrash() {
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored in favour of HOME.
    if (!dataHome.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        dataHome = home + "/.local/share";
    }
    while (dataHome.size() > 1 && dataHome.endsWith('/'))
        dataHome.chop(1);
    return dataHome + "/Trash";
}

} // namespace

QByteArray ensureHomeTrash(QString* reason) {
    const QByteArray trash = homeTrash();
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return QByteArray();
    };
    if (trash.isEmpty())
        return fail(QCoreApplication::translate("pcdelete", "there is no home folder for the trash"));
    for (const QByteArray& folder : {trash + "/files", trash + "/info"}) {
        if (!makeFolders(folder))
            return fail(systemReason(errno));
    }
    // Checked after creating, with lstat, so a link or a folder of another user in any of the
    // three places is refused.
    if (!isOwnFolder(trash) || !isOwnFolder(trash + "/files") || !isOwnFolder(trash + "/info"))
        return fail(QCoreApplication::translate("pcdelete", "the trash cannot take it"));
    return trash;
}

bool isInATrash(const QByteArray& pathInTrash) {
    const QByteArray files = parentOf(pathInTrash);
    if (!files.endsWith("/files"))
        return false;
    // Drops the six characters of "/files".
    const QByteArray trash = files.first(files.size() - 6);
    if (trash == homeTrash())
        return true;
    const QByteArray uid = QByteArray::number(::geteuid());
    // Volume trashes, for example for uid 1000 "/mnt/usb/.Trash-1000/files" or
    // "/mnt/usb/.Trash/1000/files".
    return trash.endsWith("/.Trash-" + uid) || trash.endsWith("/.Trash/" + uid);
}

bool moveToTrash(const QByteArray& path, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    struct stat info {};
    // lstat, so a link is trashed itself and not what it leads to.
    if (!path.startsWith('/') || ::lstat(path.constData(), &info) != 0)
        return fail(systemReason(path.startsWith('/') ? errno : EINVAL));

    // The home trash when it lives on the path's volume, else the volume's own trash.
    QByteArray trash = homeTrash();
    QByteArray recordedPath = path;
    struct stat trashInfo {};
    const bool homeUsable = !trash.isEmpty() && makeFolders(trash) && isOwnFolder(trash) &&
                            ::stat(trash.constData(), &trashInfo) == 0 && trashInfo.st_dev == info.st_dev;
    if (!homeUsable) {
        const QByteArray top = topFolderOf(parentOf(path), info.st_dev);
        trash = (top == "/" ? QByteArray() : top) + "/.Trash-" + QByteArray::number(::geteuid());
        if ((::mkdir(trash.constData(), 0700) != 0 && errno != EEXIST) || !isOwnFolder(trash))
            return fail(QCoreApplication::translate("pcdelete", "the trash cannot take it"));
        // On a volume of its own the recorded path is relative to the volume's top.
        recordedPath = top == "/" ? path.sliced(1) : path.sliced(top.size() + 1);
    }
    const QByteArray files = trash + "/files";
    const QByteArray infos = trash + "/info";
    if (!makeFolders(files) || !makeFolders(infos))
        return fail(systemReason(errno));

    const QByteArray name = path.sliced(path.lastIndexOf('/') + 1);
    const QByteArray record =
        "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + "\n";
    for (int n = 1; n < 10000; ++n) {
        // Tries "a.gsi", then "a.gsi.2", "a.gsi.3" and so on, up to number 9999.
        const QByteArray entry = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray infoPath = infos + '/' + entry + ".trashinfo";
        // The info file, created exclusively, reserves the name.
        const int fd =
            ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(systemReason(errno));
        }
        // A short write counts as a failure and releases the reserved name.
        const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.constData());
            return fail(systemReason(EIO));
        }
        const QByteArray target = files + '/' + entry;
        struct stat existing {};
        if (::lstat(target.constData(), &existing) == 0) {
            ::unlink(infoPath.constData()); // free in info/ but taken in files/: the next name
            continue;
        }
        // Both sides are on one device, so this is a single rename. On failure the reserved info
        // file is removed.
        if (std::rename(path.constData(), target.constData()) == 0)
            return true;
        const int error = errno;
        ::unlink(infoPath.constData());
        return fail(systemReason(error));
    }
    // Reached only when all 9999 names are taken.
    return fail(QCoreApplication::translate("pcdelete", "the trash cannot take it"));
}

} // namespace nativetrash

#include "OutputFile.h"

#include "DeviceError.h"
#include "LinkFollowing.h"
#include "NativeName.h"

#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int randomLetters = 6;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a file of this kind is never replaced, or an empty text for a regular file.
QString refusalFor(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                 : QStringLiteral("it is not a regular file");
}

// The longest name the folder takes; 255 where the system does not say.
qsizetype nameLimit(const QByteArray& folder) {
    const long limit = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// The start of the target's temporary names: the target's name, cut short (never inside a UTF-8 character) so
// that the whole name with its random letters fits the folder's limit, and a mark that says whose it is.
QByteArray temporaryPrefix(const QByteArray& name, qsizetype limit) {
    static constexpr char mark[] = ".vorlix-";
    const qsizetype suffix = qsizetype(sizeof mark - 1) + randomLetters;
    qsizetype keep = qBound(qsizetype(0), limit - suffix, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + mark;
}

QByteArray temporaryName(const QByteArray& prefix) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < randomLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

// Temporary files of this target that a write killed halfway left behind (kill -9, a power cut): ours by
// name and owner, and older than a day, so that no write still running elsewhere loses its file.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& prefix) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != prefix.size() + randomLetters || !name.startsWith(prefix))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < dayAgo)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Creates a new temporary file beside the target; -1 with errno when that fails.
int createTemporary(const QByteArray& target, QByteArray& temporary) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray prefix =
        temporaryPrefix(target.mid(slash + 1), nameLimit(slash > 0 ? target.left(slash) : folder));
    removeStaleTemporaries(folder, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + temporaryName(prefix);
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the content into the open temporary file and syncs it to disk.
IoStatus writeAndSync(int fd, const ContentWriter& writeContent) {
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return IoStatus::failure(out.errorString());
    IoStatus status = writeContent(out);
    if (!status)
        return status;
    errno = 0;
    if (!out.flush())
        return IoStatus::failure(deviceErrorText(out, errno, QStringLiteral("write failed")));
    if (::fsync(fd) != 0 && errno != EINVAL)
        return IoStatus::failure(systemReason(errno));
    return status;
}

// The rename is on disk only once its folder is; a failure here loses nothing that is not lost anyway.
void syncFolder(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

IoStatus replaceFile(const QString& path, const ContentWriter& writeContent, WorkProgress* progress) {
    const FollowedLinks followed = followLinks(nativename::encodeName(path));
    if (followed.refused)
        return IoStatus::failure(QStringLiteral("it is a link of another user in a folder everyone may write "
                                                "to, and such a link is not followed"));
    const QByteArray& target = followed.path;
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return IoStatus::failure(systemReason(errno));
    if (exists) {
        if (const QString why = refusalFor(old); !why.isEmpty())
            return IoStatus::failure(why);
        if (::access(target.constData(), W_OK) != 0)
            return IoStatus::failure(errno == EACCES ? QStringLiteral("the file is read-only")
                                                     : systemReason(errno));
    }

    QByteArray temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return IoStatus::failure(
                QStringLiteral("its folder is read-only (%1), and the file is only replaced "
                               "by a complete copy written beside it; it was left unchanged")
                    .arg(systemReason(error)));
        return IoStatus::failure(systemReason(error));
    }
    if (exists)
        ::fchmod(fd, old.st_mode & 07777); // as before; a failure leaves the usual permissions

    IoStatus status = writeAndSync(fd, writeContent);
    if (::close(fd) != 0 && status)
        status = IoStatus::failure(systemReason(errno));
    // The last moment a Cancel counts: whatever failed, a cancelled write is reported as cancelled.
    if (progress && progress->isCancelled())
        status = IoStatus::cancellation();
    if (status) {
        // The target may have become something else while the content was written.
        struct stat now {};
        if (::lstat(target.constData(), &now) == 0 && !refusalFor(now).isEmpty())
            status = IoStatus::failure(refusalFor(now));
        else if (std::rename(temporary.constData(), target.constData()) != 0)
            status = IoStatus::failure(systemReason(errno));
    }
    if (!status) {
        ::unlink(temporary.constData());
        return status;
    }
    syncFolder(target);
    return status;
}

/*
 * Writes a download into a partial file and renames it over the target only on commit, so a failed
 * transfer leaves an earlier target untouched. create() checks both paths, opens and empties the
 * part file and marks the download active; write() gathers bytes that writeOut() flushes in 64 KiB
 * blocks; commit() flushes, syncs, closes and renames; abandon() flushes what it can and keeps a
 * non-empty part file. Each failure goes through fail(), which stores the message for
 * errorString() and returns false.
 */
#include "DownloadFile.h"

#include "NativeName.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Buffered bytes are written once they reach this size; commit() and abandon() write any smaller
// rest.
constexpr qsizetype blockSize = 64 * 1024;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why nothing may be written at `path`, or an empty text when it is absent or a regular file.
QString refusalFor(const QByteArray& path) {
    struct stat info {};
    // lstat does not follow a link, so a symbolic link is reported as one; an absent path (ENOENT)
    // is no refusal, any other failure gives the system's reason.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT ? QString() : systemReason(errno);
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISLNK(info.st_mode))
        return QCoreApplication::translate("DownloadFile", "it is a symbolic link");
    if (S_ISDIR(info.st_mode))
        return QCoreApplication::translate("DownloadFile", "it is a folder");
    return QCoreApplication::translate("DownloadFile", "it is not a regular file");
}

} // namespace

bool DownloadFile::fail(const QString& why) {
    m_error = why;
    return false;
}

void DownloadFile::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
}

bool DownloadFile::create(const QString& target, const QString& part) {
    // An earlier download is ended first, keeping its non-empty part file, so one object never
    // holds two open files.
    abandon();
    m_target = target;
    m_part = part;
    m_error.clear();
    const QByteArray targetBytes = nativename::encodeName(target);
    const QByteArray partBytes = nativename::encodeName(partPath());
    const QString cannotCreate = QCoreApplication::translate("DownloadFile", "Cannot create the file %1: %2");
    // The target is checked as well, though only the part file is opened, because commit() renames
    // over it.
    if (const QString why = refusalFor(targetBytes); !why.isEmpty())
        return fail(cannotCreate.arg(nativename::displayName(target), why));
    if (const QString why = refusalFor(partBytes); !why.isEmpty())
        return fail(cannotCreate.arg(nativename::displayName(partPath()), why));
    // O_NOFOLLOW and O_NONBLOCK close the gap between the test above and the open: a link or a pipe that
    // appears meanwhile makes the open fail instead of writing elsewhere or hanging.
    const int fd =
        ::open(partBytes.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(cannotCreate.arg(nativename::displayName(partPath()), systemReason(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(
            cannotCreate.arg(nativename::displayName(partPath()),
                             QCoreApplication::translate("DownloadFile", "it is not a regular file")));
    }
    // Emptied only now that it is known to be a regular file of ours.
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(cannotCreate.arg(nativename::displayName(partPath()), systemReason(error)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_buffer.reserve(blockSize + 1024);
    m_active = true;
    return true;
}

bool DownloadFile::targetExists() const {
    struct stat info {};
    return ::lstat(nativename::encodeName(m_target).constData(), &info) == 0;
}

bool DownloadFile::writeOut() {
    qsizetype done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from done; EINTR retries, and a
    // write of zero bytes counts as EIO. On failure the written prefix is removed, so only
    // unwritten bytes stay buffered.
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            m_buffer.remove(0, done);
            return fail(QCoreApplication::translate("DownloadFile", "Cannot write the file %1: %2")
                            .arg(nativename::displayName(partPath()), systemReason(error)));
        }
        done += n;
    }
    m_buffer.clear();
    return true;
}

bool DownloadFile::write(QByteArrayView bytes) {
    if (m_fd < 0)
        return fail(QCoreApplication::translate("DownloadFile", "Cannot write the file %1: it is not open")
                        .arg(nativename::displayName(partPath())));
    m_buffer.append(bytes.data(), bytes.size());
    // Example: appends of 40 KiB and then 30 KiB reach 70 KiB, so the second call flushes all of
    // it.
    return m_buffer.size() < blockSize || writeOut();
}

bool DownloadFile::commit() {
    if (m_fd < 0)
        return fail(QCoreApplication::translate("DownloadFile", "Cannot write the file %1: it is not open")
                        .arg(nativename::displayName(partPath())));
    if (!writeOut())
        return false;
    // EINVAL means the file does not support syncing, which is not taken as a failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return fail(QCoreApplication::translate("DownloadFile", "Cannot write the file %1: %2")
                        .arg(nativename::displayName(partPath()), systemReason(errno)));
    // From here on a failure leaves m_fd at -1 and the download active: a retried commit() fails
    // as not open, while abandon() still keeps the part file.
    closeFile();
    // The target may have become something else while the records came.
    const QByteArray targetBytes = nativename::encodeName(m_target);
    if (const QString why = refusalFor(targetBytes); !why.isEmpty())
        return fail(QCoreApplication::translate("DownloadFile", "Cannot replace the file %1: %2")
                        .arg(nativename::displayName(m_target), why));
    if (std::rename(nativename::encodeName(partPath()).constData(), targetBytes.constData()) != 0)
        return fail(QCoreApplication::translate("DownloadFile", "Cannot replace the file %1: %2")
                        .arg(nativename::displayName(m_target), systemReason(errno)));
    m_active = false;
    return true;
}

QString DownloadFile::abandon() {
    if (!m_active)
        return {};
    m_active = false;
    if (m_fd >= 0) {
        writeOut(); // what cannot be written now is lost with the disk space
        closeFile();
    }
    const QByteArray partBytes = nativename::encodeName(partPath());
    struct stat info {};
    // A part file that is empty or cannot be examined is removed and nothing is reported kept.
    if (::stat(partBytes.constData(), &info) != 0 || info.st_size == 0) {
        ::unlink(partBytes.constData());
        return {};
    }
    return partPath();
}

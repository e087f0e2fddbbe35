/*
 * Opens a path for reading only when it names a regular file. The name is turned back into its
 * bytes, opened without waiting, checked with fstat, switched to blocking mode and handed to
 * QFile. Every failure path closes what it opened and reports its reason through the optional
 * pointer.
 */
#include "RegularFile.h"

#include "NativeName.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regularfile {

QString notRegularReason() {
    return QCoreApplication::translate("regularfile", "it is not a regular file");
}

QString folderReason() {
    return QCoreApplication::translate("regularfile", "it is a folder");
}

bool openForReading(QFile& file, const QString& path, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QString::fromLocal8Bit(std::strerror(ENOENT)));
    const QByteArray bytes = nativename::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return fail(folder ? folderReason() : notRegularReason());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Only a name without raw bytes is given to QFile, whose encoding would change the others; the
    // descriptor is what gets read either way.
    if (!nativename::hasRawBytes(path))
        file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

} // namespace regularfile

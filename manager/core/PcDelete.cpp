/*
 * Moves a PC-tree path to the trash or deletes it for good, always working on the exact bytes of
 * its name. moveToTrash checks the path with lstat and refuses a hidden or read-only folder. It
 * then uses the byte-exact nativetrash when the name holds raw bytes or no home trash can be made,
 * and Qt's QFile::moveToTrash otherwise; Qt's landing place is checked with isInATrash and undone
 * by putBack when it is no trash. deletePermanently empties a plain folder depth-first through
 * deleteContents, which works relative to each opened folder's descriptor so that links are
 * removed rather than followed, and collects one "name: reason" line per failure while it goes on.
 */
#include "PcDelete.h"

#include "NativeName.h"
#include "NativeTrash.h"
#include "PcPath.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pcdelete {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// One failure line: the path decoded back to a name and shown as the user sees it, then the
// system's text for the error.
void note(QStringList& failures, const QByteArray& path, int error) {
    failures << QStringLiteral("%1: %2").arg(nativename::displayName(nativename::decodeName(path)),
                                             systemReason(error));
}

// Removes what is inside the folder `path` (opened relative to nothing but itself), never leaving it
// through a link.
void deleteContents(const QByteArray& path, QStringList& failures) {
    // O_NOFOLLOW makes the open fail when `path` is a link, so a folder replaced by a link is
    // reported instead of entered; O_DIRECTORY makes it fail for anything that is no folder.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        note(failures, path, errno);
        return;
    }
    // After a successful fdopendir the DIR owns `fd`, and closedir closes both, so `fd` must not
    // be closed again on this path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    // When fdopendir fails the descriptor is still ours and is closed by hand before returning.
    if (!dir) {
        note(failures, path, errno);
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // The full path only names the entry in failure lines and in the recursive call; the
        // removals themselves go through `fd` and the bare name.
        const QByteArray child = path + '/' + entry->d_name;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW reports a link to a folder as a link, so it reaches the plain
        // unlinkat below and its target is left alone.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            note(failures, child, errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // Contents go first because AT_REMOVEDIR only removes an empty folder; if something
            // inside stays, the unlinkat fails too and the folder gets its own line after the
            // child's.
            deleteContents(child, failures);
            if (::unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0)
                note(failures, child, errno);
        } else if (::unlinkat(fd, entry->d_name, 0) != 0) {
            note(failures, child, errno);
        }
    }
}

// Takes back what a trash put where no trash is (files/NAME and info/NAME.trashinfo of some folder).
void putBack(const QString& landedAt, const QByteArray& original) {
    // If renaming back fails, the file and its info record both stay where they landed.
    const QByteArray landed = nativename::encodeName(landedAt);
    if (::rename(landed.constData(), original.constData()) != 0)
        return;
    // For a landing place "/work/files/a.txt": `files` is "/work/files", its parent is "/work",
    // and the record removed is "/work/info/a.txt.trashinfo".
    const qsizetype slash = landed.lastIndexOf('/');
    const QByteArray files = landed.first(slash);
    const QByteArray info =
        files.first(files.lastIndexOf('/')) + "/info" + landed.sliced(slash) + ".trashinfo";
    ::unlink(info.constData());
}

// lstat, so a link to a folder counts as no folder and is unlinked itself.
bool isRealFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

Result moveToTrash(const QString& path) {
    const QByteArray bytes = nativename::encodeName(path);
    struct stat info {};
    // Only ENOENT means the path is gone; any other lstat error is a trash failure with the
    // system's reason.
    if (::lstat(bytes.constData(), &info) != 0)
        return {errno == ENOENT ? Outcome::Missing : Outcome::TrashFailed, systemReason(errno)};
    // Under lstat a link to a folder is no folder, so it is trashed as a link without the
    // plain-folder check.
    if (S_ISDIR(info.st_mode) && !pcpath::isPlainFolder(path))
        return {Outcome::NotDeleted,
                QCoreApplication::translate("pcdelete", "a hidden or read-only folder is not deleted")};
    // Qt's trash re-encodes the path, which would name another file when it is not UTF-8; and without a home
    // trash it files the path into files/ and info/ of the current folder. Our own trash does neither.
    QString why;
    // ensureHomeTrash also creates the home trash when it is missing, so Qt finds one when the
    // code goes on to QFile.
    if (nativename::hasRawBytes(path) || nativetrash::ensureHomeTrash(&why).isEmpty()) {
        if (nativetrash::moveToTrash(bytes, &why))
            return {Outcome::Trashed, {}};
        return {Outcome::TrashFailed, why};
    }
    QFile file(path);
    // The code reads file.fileName() afterwards as the place the item landed.
    if (file.moveToTrash()) {
        if (nativetrash::isInATrash(nativename::encodeName(file.fileName())))
            return {Outcome::Trashed, {}};
        putBack(file.fileName(), bytes);
        return {Outcome::TrashFailed, QCoreApplication::translate("pcdelete", "the trash cannot take it")};
    }
    // errorString can be empty, and then the generic wording is used.
    why = file.errorString();
    return {Outcome::TrashFailed,
            why.isEmpty() ? QCoreApplication::translate("pcdelete", "the trash cannot take it") : why};
}

QStringList deletePermanently(const QString& path) {
    QStringList failures;
    const QByteArray bytes = nativename::encodeName(path);
    // Only a folder that is no link is emptied; anything else, a link to a folder included, is
    // unlinked.
    if (isRealFolder(bytes)) {
        if (!pcpath::isPlainFolder(path)) {
            failures << QStringLiteral("%1: %2").arg(
                nativename::displayName(path),
                QCoreApplication::translate("pcdelete", "a hidden or read-only folder is not deleted"));
            return failures;
        }
        deleteContents(bytes, failures);
        // rmdir fails, for example with ENOTEMPTY, when deleteContents left something behind.
        if (::rmdir(bytes.constData()) != 0)
            note(failures, bytes, errno);
    } else if (::unlink(bytes.constData()) != 0 && errno != ENOENT) {
        note(failures, bytes, errno);
    }
    return failures;
}

} // namespace pcdelete

/*
 * Reads one folder's entries with opendir/readdir into FolderEntry values, keeps the names as
 * decoded raw bytes, and returns them sorted for display.
 */
#include "FolderListing.h"

#include "NativeName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

QList<FolderEntry> listFolder(const QString& folderPath) {
    QList<FolderEntry> entries;
    const QByteArray folder = nativename::encodeName(folderPath);
    // The deleter closes the directory on every return path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return entries;
    const int folderFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = nativename::decodeName(entry->d_name);
        unsigned char type = entry->d_type;
        // Some file systems report no type. fstatat without following links fills it in, and if
        // that fails too the entry counts as neither folder nor link.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        item.isFolder = type == DT_DIR;
        item.isLink = type == DT_LNK;
        entries.append(std::move(item));
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names equal when case is ignored fall back to exact comparison, so "A.gsi" sorts before
        // "a.gsi".
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

/*
 * Rebuilds PC-tree paths from a node's chain of ancestor names and classifies folders. pathOf
 * joins the chain; selectionPath and listingFolder build on it and add a final "/" where a folder
 * is meant. isPlainFolder rejects hidden names and links, then judges writability by the
 * permission bits of the one class, owner, group or other, that applies to this user.
 */
#include "PcPath.h"

#include "NativeName.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pcpath {

namespace {

// Membership is the effective group or any supplementary group; getgroups with 0 only returns the
// count.
bool inGroup(gid_t group) {
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    QList<gid_t> groups(count);
    // `got` can be smaller than `count`, so only the filled entries are searched.
    const int got = getgroups(count, groups.data());
    return got > 0 && groups.first(got).contains(group);
}

} // namespace

// {"/home/u/", "docs", "a.txt"} gives "/home/u/docs/a.txt": the drive text already ends with "/",
// and no slash follows the last name.
QString pathOf(const QStringList& chain) {
    if (chain.isEmpty())
        return {};
    QString path = chain.first();
    for (qsizetype i = 1; i < chain.size(); ++i) {
        path += chain[i];
        if (i + 1 < chain.size())
            path += u'/';
    }
    return path;
}

bool isPlainFolder(const QString& path) {
    // Searching from -2 skips a trailing slash, so for "/x/.cache/" the name looked at is
    // ".cache/" and the folder counts as hidden.
    const qsizetype slash = path.lastIndexOf(u'/', path.endsWith(u'/') ? -2 : -1);
    if (path.mid(slash + 1).startsWith(u'.'))
        return false;
    struct stat info {};
    if (::lstat(nativename::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Only the bit of the applying class counts, as the kernel checks it for an ordinary user, so
    // an owner without S_IWUSR is refused even if group or other may write.
    if (info.st_uid == geteuid())
        return info.st_mode & S_IWUSR;
    if (inGroup(info.st_gid))
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

QString selectionPath(const QStringList& chain) {
    const QString path = pathOf(chain);
    if (chain.size() > 1 && isPlainFolder(path))
        return path + u'/';
    return path;
}

QString listingFolder(const QStringList& chain) {
    const QString path = pathOf(chain);
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace pcpath

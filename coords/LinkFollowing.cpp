/*
 * Resolves a path one link at a time with lstat and readlink, checking each link's folder against
 * mayFollowLink before following it, and stops after 40 links.
 */
#include "LinkFollowing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

bool mayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t user) {
    const bool sharedFolder = (folderMode & S_ISVTX) && (folderMode & S_IWOTH);
    return !sharedFolder || linkOwner == user || linkOwner == folderOwner;
}

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // "a/b" gives "a", "/b" gives "/", and "b" gives ".".
    return slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
}

} // namespace

FollowedLinks followLinks(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {path, false};
        struct stat folder {};
        // When the folder cannot be stat'ed, the check is skipped and the link is followed.
        if (::stat(folderOf(path).constData(), &folder) == 0 &&
            !mayFollowLink(link.st_uid, folder.st_mode, folder.st_uid, ::geteuid()))
            return {path, true};
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        // A target that fills the whole buffer may have been cut, so it is not followed.
        if (size < 0 || size_t(size) >= sizeof target)
            return {path, false};
        QByteArray next(target, size);
        if (!next.startsWith('/'))
            next.prepend(path.left(path.lastIndexOf('/') + 1)); // relative to the link's folder
        path = next;
    }
    return {path, false};
}

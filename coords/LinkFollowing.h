#pragma once

#include <QByteArray>

#include <sys/types.h>

// The file writers follow a symbolic link themselves: the file it names is replaced and the link stays. In a
// sticky folder that everyone may write to (/tmp), another user could plant a link there and have our write
// land in a file of their choosing; the kernel follows such a link only for its owner or the folder's owner,
// and so do we.
bool mayFollowLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t user);

struct FollowedLinks {
    QByteArray path;      // the file the name leads to
    bool refused = false; // a link on the way belongs to another user in a sticky, world-writable folder
};

// The file a path names once symbolic links are followed, by the rule above for the running user. A link
// whose file is missing names the file it would create; a chain too long stays a link (then refused as no
// regular file). With `refused`, `path` is the link that was not followed.
FollowedLinks followLinks(QByteArray path);

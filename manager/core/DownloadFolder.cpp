/*
 * Decides whether a PC tree node can receive a download, and says why not. A file node stands for
 * its folder through standsForItsFolder, which follows links. refusalOf accepts whatever
 * pcpath::isPlainFolder accepts and otherwise sorts the refusal by lstat. reasonText turns that
 * refusal into translated words.
 */
#include "DownloadFolder.h"

#include "NativeName.h"
#include "PcPath.h"

#include <QCoreApplication>

#include <sys/stat.h>

namespace downloadfolder {

namespace {

// The path as the disk has it; a drive's text keeps its "/" so a drive reached through a link counts as the
// folder it leads to.
QByteArray bytesOf(const QString& path) {
    return nativename::encodeName(path);
}

QString withoutSlash(QString path) {
    // Keeps a lone "/" and strips the rest, so "/home/u/.cache/" yields ".cache" below rather than
    // an empty last section.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

bool standsForItsFolder(const QString& path) {
    if (!path.startsWith(u'/'))
        return false;
    struct stat info {};
    // stat follows links and fails on a missing path, and such a path then does not stand for a
    // folder.
    return ::stat(bytesOf(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

Refusal refusalOf(const QString& path) {
    if (!path.startsWith(u'/'))
        return Refusal::NoFolder;
    if (pcpath::isPlainFolder(path))
        return Refusal::None;
    struct stat info {};
    if (::lstat(bytesOf(path).constData(), &info) != 0)
        return Refusal::Missing;
    if (S_ISLNK(info.st_mode))
        return Refusal::Link;
    if (!S_ISDIR(info.st_mode))
        return Refusal::NoFolder;
    const QString name = withoutSlash(path).section(u'/', -1);
    if (name.startsWith(u'.'))
        return Refusal::Hidden;
    // Any remaining real folder that isPlainFolder turned down and that is not hidden is reported
    // as ReadOnly.
    return Refusal::ReadOnly;
}

QString reasonText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoFolder:
        return QCoreApplication::translate("downloadfolder", "it is not a folder");
    case Refusal::Missing:
        return QCoreApplication::translate("downloadfolder", "it does not exist any more");
    case Refusal::Link:
        return QCoreApplication::translate("downloadfolder",
                                           "it is a symbolic link; choose the folder it leads to");
    case Refusal::Hidden:
        return QCoreApplication::translate("downloadfolder", "it is a hidden folder");
    case Refusal::ReadOnly:
        return QCoreApplication::translate("downloadfolder", "it is read-only");
    }
    return {};
}

} // namespace downloadfolder

/*
 * Proposes a drawing path beside a GSI file, and tells whether two paths reach one file by
 * comparing the device and inode numbers that stat gives after following links.
 */
#include "DrawingTarget.h"

#include "NativeName.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace drawingtarget {

QString proposedPath(const QString& gsiPath) {
    if (gsiPath.isEmpty())
        return QString();
    const QFileInfo gsi(gsiPath);
    const QString suffix = gsi.suffix();
    // Only the last extension goes: "site.2024.gsi" becomes "site.2024.dxf".
    const QString stem = suffix.isEmpty() ? gsiPath : gsiPath.chopped(suffix.size() + 1);
    return stem + QStringLiteral(".dxf");
}

bool isSameFile(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return false;
    struct stat a {};
    struct stat b {};
    if (::stat(nativename::encodeName(first).constData(), &a) != 0 ||
        ::stat(nativename::encodeName(second).constData(), &b) != 0)
        return false;
    // Another spelling or a hard link to the same file has both numbers equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace drawingtarget

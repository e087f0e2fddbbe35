/*
 * Turns the mount table into the drive roots of the PC tree. parseMounts splits each line at
 * blanks and tabs, keeps the first three fields, undoes octal escapes and decodes the bytes as
 * native names. driveRoots(home, mounts) puts home and "/" first and appends the removable
 * volumes, sorted, each ending with "/" and listed once. The no-argument form reads
 * /proc/self/mounts and HOME, falls back to QDir::homePath when HOME is empty, and yields only
 * home and "/" when the mount file cannot be read.
 */
#include "PcDrives.h"

#include "NativeName.h"

#include <QDir>
#include <QFile>

namespace pcdrives {

namespace {

// "\040" and the like back to their bytes.
QString unescape(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The test `i + 3 < size` makes sure all three digits after the backslash exist; a
        // backslash without three octal digits after it is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArrayView digits = field.sliced(i + 1, 3);
            bool ok = true;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                // "\040" gives 0*64 + 4*8 + 0 = 32, a blank, and the three digits are skipped.
                out.append(char((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Decoding as a native name keeps bytes that are not UTF-8.
    return nativename::decodeName(out);
}

QString withSlash(QString path) {
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool isRemovableVolume(const MountEntry& mount) {
    // Only real block devices count; /dev/loop devices, such as mounted images, are left out.
    if (!mount.device.startsWith(u"/dev/") || mount.device.startsWith(u"/dev/loop"))
        return false;
    for (const char* base : {"/media/", "/run/media/", "/mnt/"}) {
        const QString prefix = QString::fromLatin1(base);
        // The mount point must go beyond the prefix: "/media/usb" counts, while "/media/" itself
        // or "/mnt" without a slash does not.
        if (mount.mountPoint.startsWith(prefix) && mount.mountPoint.size() > prefix.size())
            return true;
    }
    return false;
}

} // namespace

QList<MountEntry> parseMounts(QByteArrayView text) {
    QList<MountEntry> mounts;
    for (QByteArrayView line : QByteArray(text.data(), text.size()).split('\n')) {
        QList<QByteArrayView> fields;
        qsizetype start = 0;
        // The end of the line counts as a separator so the last field is taken, and the `i >
        // start` test drops the empty fields that runs of blanks would make.
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == ' ' || line[i] == '\t') {
                if (i > start)
                    fields.append(line.sliced(start, i - start));
                start = i + 1;
            }
        }
        // Lines with fewer than three fields, such as the empty piece after a final newline, are
        // skipped.
        if (fields.size() < 3)
            continue;
        mounts.append({unescape(fields[0]), unescape(fields[1]), unescape(fields[2])});
    }
    return mounts;
}

QStringList driveRoots(const QString& home, const QList<MountEntry>& mounts) {
    QStringList roots;
    // An empty home adds nothing; a home of "/" becomes the "/" entry, so the check below does not
    // add it twice.
    if (!home.isEmpty())
        roots << withSlash(home);
    if (!roots.contains(u"/"))
        roots << QStringLiteral("/");
    QStringList volumes;
    for (const MountEntry& mount : mounts) {
        const QString root = withSlash(mount.mountPoint);
        // A volume equal to home or "/" is skipped, and a mount point mounted twice appears once.
        if (isRemovableVolume(mount) && !roots.contains(root) && !volumes.contains(root))
            volumes << root;
    }
    volumes.sort();
    return roots + volumes;
}

QStringList driveRoots() {
    QFile file(QStringLiteral("/proc/self/mounts"));
    // An unreadable mount file gives empty text and so no volumes.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray home = qgetenv("HOME");
    return driveRoots(home.isEmpty() ? QDir::homePath() : nativename::decodeName(home), parseMounts(text));
}

} // namespace pcdrives

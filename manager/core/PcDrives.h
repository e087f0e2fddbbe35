#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The drive nodes of the PC tree. Linux has no drive letters; a surveyor's "drives" are the home folder, the
// root of the file system and the removable volumes the desktop mounts (USB sticks, SD cards). A drive's text
// is its path ending with "/", as a drive letter's root ends with its separator.
namespace pcdrives {

struct MountEntry {
    QString device;
    QString mountPoint;
    QString type;
};

// The lines of /proc/self/mounts (or /etc/mtab): device, mount point, type, ... with octal escapes such as
// "\040" for a blank.
QList<MountEntry> parseMounts(QByteArrayView text);

// Home, "/", then every volume of a real block device mounted below /media, /run/media or /mnt (no loop
// devices, no pseudo file systems), by mount point; each path ends with "/" and appears once.
QStringList driveRoots(const QString& home, const QList<MountEntry>& mounts);
// The same for this machine.
QStringList driveRoots();

} // namespace pcdrives

#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>

#include <optional>

#include <sys/types.h>

// Why this user may not open a serial device, and what grants access. On Linux a USB-to-serial adapter
// appears as a device such as /dev/ttyUSB0 that belongs to root and to a group (usually "dialout") whose
// members may read and write it; a user who is not in that group gets "Permission denied". Joining the group
// takes effect only in a new login session, so a user who has joined it but has not logged in again is told
// that instead.
namespace serialaccess {

// What the system says about the device and the user, gathered once so that the text can be built (and
// tested) from given values.
struct DeviceAccess {
    QString devicePath;
    uid_t ownerId = 0;
    QString ownerName; // empty when the owner has no name
    gid_t groupId = 0;
    QString groupName; // empty when the group has no name
    mode_t mode = 0;   // permission bits of the device
    uid_t userId = 0;
    QString userName;
    QList<gid_t> userGroups;    // the groups of this process: the ones that count for opening now
    bool listedInGroup = false; // the group database names the user as a member (perhaps since this login)
};

// The facts of the device at `path` and of this process; nothing when the device cannot be examined.
std::optional<DeviceAccess> examine(const QString& path);

// Whether the permission bits let the user read and write the device.
bool mayReadWrite(const DeviceAccess& access);

// One sentence that says which group grants access and how to join it, for example
//   the device /dev/ttyUSB0 belongs to the group "dialout"; add yourself with: sudo usermod -aG dialout USER,
//   then log out and in again
// Empty when the permission bits already let the user in (the device is then busy or locked, not forbidden).
QString hintText(const DeviceAccess& access);

// The hint for a failed open of `path`: empty unless `openError` is a permission error and the device's
// permissions are the reason.
QString hint(const QString& path, QSerialPort::SerialPortError openError);

} // namespace serialaccess

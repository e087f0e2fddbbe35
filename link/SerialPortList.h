#pragma once

#include <QList>
#include <QString>

// Port numbers ("COM1", "COM2", ...) for the serial devices of a Linux machine, with a friendly name in the
// form the adapter detection reads: "Prolific USB-to-Serial Comm Port (COM5)".
//
// Numbering: the virtual ports of VORLIX_VIRTUAL_PORTS take their numbers first ("N=PATH=DESCRIPTION"
// entries separated by ";"; port N is the device at PATH, named DESCRIPTION + " (COMN)"). Then the system's
// devices, in natural order of their device path (ttyS2 before ttyS10), each get the lowest free number.
// A USB device of vendor 067B is named "Prolific USB-to-Serial Comm Port (COMn)", any other device its
// description + " (COMn)". Malformed virtual entries (no number 1..255, no path) are ignored.
// The list is ordered by port number.

struct SerialPortEntry {
    int number = 0;
    QString devicePath;
    QString friendlyName;
};

// A serial device as the system reports it.
struct SystemSerialDevice {
    QString devicePath;
    QString description;
    bool hasVendorId = false;
    quint16 vendorId = 0;
};

QList<SerialPortEntry> numberSerialPorts(const QList<SystemSerialDevice>& devices,
                                         const QString& virtualPorts);

// The present devices and VORLIX_VIRTUAL_PORTS, numbered; the result is remembered for devicePathOfPort.
QList<SerialPortEntry> enumerateSerialPorts();

// The device that the last enumeration gave the number n; empty when none (an enumeration is made first if
// none was made yet).
QString devicePathOfPort(int portNumber);

// Natural order of device paths: runs of digits compare by value.
bool naturalLess(const QString& a, const QString& b);

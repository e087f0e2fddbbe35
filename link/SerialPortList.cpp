/*
 * Numbers the serial ports. Virtual entries from a semicolon-separated string claim their numbers
 * first. The system's devices, in naturalLess order of their paths, then take the lowest free
 * numbers up to 255, and the list is sorted by number. enumerateSerialPorts feeds this from
 * QSerialPortInfo and VORLIX_VIRTUAL_PORTS and stores the result in a function-local static, which
 * devicePathOfPort reads, so the numbers stay those of the last enumeration.
 */
#include "SerialPortList.h"

#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

constexpr quint16 prolificVendorId = 0x067B;
constexpr int maxPortNumber = 255;

// nullopt means no enumeration has been made yet; an enumeration that found nothing stores an
// empty list and is not repeated.
std::optional<QList<SerialPortEntry>>& lastEnumeration() {
    static std::optional<QList<SerialPortEntry>> last;
    return last;
}

QString portSuffix(int n) {
    return QStringLiteral(" (COM%1)").arg(n);
}

} // namespace

// Example, ttyS2 against ttyS10: "ttyS" matches, then the digit runs "2" and "10" differ in
// length, so ttyS2 comes first. Outside digit runs, characters compare by UTF-16 value.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare values without overflow: drop leading zeros, then longer is larger.
            QStringView da = QStringView(a).sliced(i, ei - i);
            QStringView db = QStringView(b).sliced(j, ej - j);
            // At least one digit stays, so "007" and "7" compare equal and the scan goes on past
            // them.
            while (da.size() > 1 && da.front() == u'0')
                da = da.sliced(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.sliced(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one side runs out, the one with less left is smaller; equal strings give false.
    return a.size() - i < b.size() - j;
}

QList<SerialPortEntry> numberSerialPorts(const QList<SystemSerialDevice>& devices,
                                         const QString& virtualPorts) {
    QList<SerialPortEntry> ports;
    QSet<int> taken;

    for (const QString& item : virtualPorts.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype first = item.indexOf(u'=');
        // Only the first two '=' split the entry, so the description may contain '='. For example,
        // "3=/dev/pts/4=Sim" gives port 3 named "Sim (COM3)".
        const qsizetype second = first < 0 ? -1 : item.indexOf(u'=', first + 1);
        if (second < 0)
            continue;
        bool ok = false;
        const int n = item.first(first).trimmed().toInt(&ok);
        const QString path = item.sliced(first + 1, second - first - 1);
        // The first entry for a number wins; the path is not trimmed.
        if (!ok || n < 1 || n > maxPortNumber || path.isEmpty() || taken.contains(n))
            continue;
        taken.insert(n);
        ports.append({n, path, item.sliced(second + 1) + portSuffix(n)});
    }

    QList<SystemSerialDevice> sorted = devices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SystemSerialDevice& a, const SystemSerialDevice& b) {
                         return naturalLess(a.devicePath, b.devicePath);
                     });
    int next = 1;
    for (const SystemSerialDevice& device : sorted) {
        // Skips numbers that the virtual ports hold: with virtual ports 1 and 3, two devices get 2
        // and 4.
        while (taken.contains(next))
            ++next;
        // Devices past 255 get no number.
        if (next > maxPortNumber)
            break;
        taken.insert(next);
        const QString name = device.hasVendorId && device.vendorId == prolificVendorId
                                 ? QStringLiteral("Prolific USB-to-Serial Comm Port")
                                 : device.description;
        ports.append({next, device.devicePath, name + portSuffix(next)});
    }

    std::stable_sort(ports.begin(), ports.end(),
                     [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.number < b.number; });
    return ports;
}

QList<SerialPortEntry> enumerateSerialPorts() {
    QList<SystemSerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append(
            {info.systemLocation(), info.description(), info.hasVendorIdentifier(), info.vendorIdentifier()});
    // An unset variable gives an empty string and so no virtual ports.
    QList<SerialPortEntry> ports =
        numberSerialPorts(devices, QString::fromLocal8Bit(qgetenv("VORLIX_VIRTUAL_PORTS")));
    lastEnumeration() = ports;
    return ports;
}

QString devicePathOfPort(int portNumber) {
    if (!lastEnumeration())
        enumerateSerialPorts();
    for (const SerialPortEntry& port : *lastEnumeration()) {
        if (port.number == portNumber)
            return port.devicePath;
    }
    return {};
}

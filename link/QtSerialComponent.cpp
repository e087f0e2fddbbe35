#include "QtSerialComponent.h"

#include "SerialAccess.h"
#include "SerialPortList.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether another open of the device at `path` holds it: its exclusive lock, or the exclusive mode of the
// terminal (EBUSY). Asked only after an open failed, to tell "in use" from a lack of permission.
bool heldElsewhere(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

QtSerialComponent::QtSerialComponent(QObject* parent)
    : SerialComponent(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialComponent::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialComponent::onError);
}

QString QtSerialComponent::deviceName() const {
    if (!m_devicePath.isEmpty())
        return m_devicePath;
    return QStringLiteral("COM%1").arg(m_portNumber);
}

bool QtSerialComponent::setPortOpen(bool open) {
    if (!open) {
        m_port.close();
        return true;
    }
    m_accessHint.clear();
    if (m_port.isOpen()) {
        m_error = tr("Port %1 is already open.").arg(deviceName());
        return false;
    }
    const QString path = m_devicePath.isEmpty() ? devicePathOfPort(m_portNumber) : m_devicePath;
    if (path.isEmpty()) {
        m_error = tr("Port %1 does not exist.").arg(deviceName());
        return false;
    }
    m_port.setPortName(path);
    m_openPath = path;
    m_commEvent = 0;
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (heldElsewhere(path)) {
            m_error = inUseMessage(path);
            return false;
        }
        m_error = tr("Cannot open port %1 (%2): %3").arg(deviceName(), path, m_port.errorString());
        m_accessHint = serialaccess::hint(path, m_port.error());
        return false;
    }
    // Qt's lock file is keyed on the path, so the same device under another name (a symbolic link, an entry
    // of /dev/serial/by-id) would open a second time, and its exclusive terminal mode does not stop root. A
    // lock on the open device holds under every name of it, for every user.
    if (::flock(int(m_port.handle()), LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        m_port.close();
        m_error = reason == EWOULDBLOCK
                      ? inUseMessage(path)
                      : tr("Cannot lock port %1 (%2): %3").arg(deviceName(), path, qt_error_string(reason));
        return false;
    }
    if (!applyLineSettings()) {
        m_error = tr("Cannot set the line settings of port %1: %2").arg(deviceName(), m_port.errorString());
        m_port.close();
        return false;
    }
    m_port.clearError();
    return true;
}

QString QtSerialComponent::inUseMessage(const QString& path) const {
    return tr("Cannot open port %1 (%2): the port is in use by another program").arg(deviceName(), path);
}

void QtSerialComponent::setInBufferSize(int bytes) {
    m_port.setReadBufferSize(bytes);
}

bool QtSerialComponent::setSettings(const QString& settings) {
    // "19200,n,8,1": only the speed varies, the rest is fixed (no parity, 8 data bits, 1 stop bit).
    const QStringList parts = settings.split(u',');
    bool ok = false;
    const int rate = parts.value(0).toInt(&ok);
    if (!ok || rate <= 0 || parts.size() != 4 || parts[1] != u"n" || parts[2] != u"8" || parts[3] != u"1") {
        m_error = tr("Invalid line settings \"%1\".").arg(settings);
        return false;
    }
    m_baudRate = rate;
    if (m_port.isOpen() && !applyLineSettings()) {
        m_error = tr("Cannot set the line settings of port %1: %2").arg(deviceName(), m_port.errorString());
        return false;
    }
    return true;
}

bool QtSerialComponent::applyLineSettings() {
    return m_port.setBaudRate(m_baudRate) && m_port.setDataBits(QSerialPort::Data8) &&
           m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
           m_port.setFlowControl(QSerialPort::NoFlowControl);
}

int QtSerialComponent::inBufferCount() const {
    return m_port.isOpen() ? int(std::min<qint64>(m_port.bytesAvailable(), INT_MAX)) : 0;
}

QByteArray QtSerialComponent::input() {
    if (!m_port.isOpen())
        return {};
    return m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
}

bool QtSerialComponent::output(const QByteArray& bytes) {
    if (!m_port.isOpen()) {
        m_error = tr("Port %1 is not open.").arg(deviceName());
        return false;
    }
    m_inOutput = true;
    m_outputError = QSerialPort::NoError;
    // The command goes out now rather than on the next turn of the event loop: the instrument is waiting.
    // write() only queues the bytes; a device that cannot take them shows up as an error during flush().
    const qint64 written = m_port.write(bytes);
    m_port.flush();
    m_inOutput = false;
    if (written == bytes.size() && m_outputError == QSerialPort::NoError)
        return true;
    m_error = failureDescription(tr("Cannot write to port %1: %2"));
    // Nothing will go through a device that is gone; closing also stops the queued bytes from being retried.
    if (deviceGone())
        m_port.close();
    return false;
}

bool QtSerialComponent::deviceGone() const {
    if (!m_port.isOpen())
        return false;
    if (!QFileInfo::exists(m_openPath))
        return true;
    pollfd descriptor{int(m_port.handle()), POLLOUT, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLHUP) != 0;
}

// `what` takes the device name and the system's description.
QString QtSerialComponent::failureDescription(const QString& what) const {
    if (deviceGone())
        return tr("the instrument was disconnected (%1 closed)").arg(deviceName());
    return what.arg(deviceName(), m_port.errorString());
}

void QtSerialComponent::onReadyRead() {
    m_commEvent = EventReceive;
    if (m_rThreshold > 0 && m_port.bytesAvailable() >= m_rThreshold)
        emit comm();
}

void QtSerialComponent::onError(QSerialPort::SerialPortError error) {
    // Errors of open() and write() are reported by those calls; this is for the port failing by itself.
    if (m_inOutput) {
        if (m_outputError == QSerialPort::NoError)
            m_outputError = error;
        return;
    }
    if (error == QSerialPort::NoError || !m_port.isOpen())
        return;
    if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError ||
        error == QSerialPort::DeviceNotFoundError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError) {
        const QString description = failureDescription(tr("Port %1 failed: %2"));
        m_port.close();
        m_error = description;
        emit failed(description);
    }
}

#pragma once

#include "SerialComponent.h"

#include <QSerialPort>

// The serial component on a real device. Port n is the device that the last port enumeration numbered n,
// unless a device path is given directly (setDevicePath). Received bytes are announced by comm() on the
// owning thread; a device that disappears while open closes the port and raises failed(). When the other end
// is gone (the adapter was removed, the line hung up) the description says so rather than quoting the
// system's error, which is then often a misleading leftover such as "Inappropriate ioctl for device";
// output() to such a device fails and closes the port as well.
class QtSerialComponent : public SerialComponent {
    Q_OBJECT
public:
    explicit QtSerialComponent(QObject* parent = nullptr);

    // A device path that overrides the port number (empty: use the number).
    void setDevicePath(const QString& path) { m_devicePath = path; }

    bool portOpen() const override { return m_port.isOpen(); }
    bool setPortOpen(bool open) override;
    void setCommPort(int portNumber) override { m_portNumber = portNumber; }
    void setInputMode(int) override {}
    void setInBufferSize(int bytes) override;
    void setOutBufferSize(int bytes) override { m_outBufferSize = bytes; }
    bool setSettings(const QString& settings) override;
    void setRThreshold(int bytes) override { m_rThreshold = bytes; }
    void setInputLen(int bytes) override { m_inputLen = bytes; }
    int inBufferCount() const override;
    QByteArray input() override;
    bool output(const QByteArray& bytes) override;
    int commEvent() const override { return m_commEvent; }
    QString errorString() const override { return m_error; }
    QString accessHint() const override { return m_accessHint; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    QString deviceName() const;
    // The device node has vanished or the line is hung up: nothing will come through this port again.
    bool deviceGone() const;
    QString failureDescription(const QString& what) const;
    QString inUseMessage(const QString& path) const;
    bool applyLineSettings();

    QSerialPort m_port;
    QString m_devicePath;
    QString m_openPath; // the device opened
    QString m_error;
    QString m_accessHint;
    int m_portNumber = 0;
    int m_baudRate = 19200;
    int m_outBufferSize = 0;
    int m_rThreshold = 0;
    int m_inputLen = 0;
    int m_commEvent = 0;
    bool m_inOutput = false; // a failure inside output() is reported by its result
    QSerialPort::SerialPortError m_outputError = QSerialPort::NoError;
};

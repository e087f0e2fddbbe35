#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The serial port as the protocol engine uses it: a small set of properties and the communication event.
//
// Operations the port refuses (opening a missing or busy device, writing to a device that is gone) return
// false and leave a readable description in errorString(). A failure that happens by itself while the port
// is open (the cable is pulled) closes the port and is announced by failed().
class SerialComponent : public QObject {
    Q_OBJECT
public:
    // The value of commEvent() when bytes were received.
    static constexpr int EventReceive = 2;

    using QObject::QObject;

    virtual bool portOpen() const = 0;
    virtual bool setPortOpen(bool open) = 0;
    virtual void setCommPort(int portNumber) = 0;
    virtual void setInputMode(int mode) = 0; // 1: input() yields bytes
    virtual void setInBufferSize(int bytes) = 0;
    virtual void setOutBufferSize(int bytes) = 0;
    virtual bool setSettings(const QString& settings) = 0; // "19200,n,8,1"
    virtual void setRThreshold(int bytes) = 0;             // 1: an event as soon as one byte waits
    virtual void setInputLen(int bytes) = 0;               // 0: input() returns all waiting bytes
    virtual int inBufferCount() const = 0;
    virtual QByteArray input() = 0;
    virtual bool output(const QByteArray& bytes) = 0;
    virtual int commEvent() const = 0;
    virtual QString errorString() const = 0;
    // After an open refused for lack of permission: which group grants access and how to join it; else empty.
    virtual QString accessHint() const { return QString(); }

signals:
    // Delivered on the thread that owns the component, one at a time.
    void comm();
    void failed(const QString& description);
};

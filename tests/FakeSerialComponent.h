#pragma once

#include "SerialComponent.h"

#include <QByteArrayList>

// A serial component driven by the test: bytes the "instrument" sends are put in the buffer by receive()
// (deliver() also raises the event), and every output is kept in `written`.
class FakeSerialComponent : public SerialComponent {
    Q_OBJECT
public:
    using SerialComponent::SerialComponent;

    bool portOpen() const override { return open; }
    // Refusal applies only to opening, and closing always succeeds.
    bool setPortOpen(bool wanted) override {
        if (wanted && refuseOpen) {
            error = QStringLiteral("Cannot open port COM%1: Permission denied").arg(commPort);
            return false;
        }
        open = wanted;
        return true;
    }
    void setCommPort(int n) override { commPort = n; }
    void setInputMode(int mode) override { inputMode = mode; }
    void setInBufferSize(int bytes) override { inBufferSize = bytes; }
    void setOutBufferSize(int bytes) override { outBufferSize = bytes; }
    bool setSettings(const QString& text) override {
        settings = text;
        return true;
    }
    void setRThreshold(int bytes) override { rThreshold = bytes; }
    void setInputLen(int bytes) override { inputLen = bytes; }
    // A closed port reports 0 while the buffer still holds its bytes.
    int inBufferCount() const override { return open ? int(buffer.size()) : 0; }
    // Hands over and clears the buffer whether or not the port is open, and counts each call.
    QByteArray input() override {
        ++inputReads;
        QByteArray all = buffer;
        buffer.clear();
        return all;
    }
    bool output(const QByteArray& bytes) override {
        // Nothing is recorded on failure.
        if (!open || failOutput) {
            error = QStringLiteral("Cannot write to port COM%1: No such device").arg(commPort);
            return false;
        }
        written.append(bytes);
        return true;
    }
    int commEvent() const override { return event; }
    QString errorString() const override { return error; }
    QString accessHint() const override { return refuseOpen ? refusalHint : QString(); }

    // Only sets the event; the test decides when to raise comm().
    void receive(const QByteArray& bytes) {
        buffer += bytes;
        event = EventReceive;
    }
    void deliver(const QByteArray& bytes) {
        receive(bytes);
        emit comm();
    }
    // Drops unread bytes and emits failed, but leaves `written` as it is.
    void pullCable() {
        open = false;
        buffer.clear();
        emit failed(QStringLiteral("Port COM%1 failed: No such device").arg(commPort));
    }
    QByteArrayList takeWritten() {
        QByteArrayList all = written;
        written.clear();
        return all;
    }

    bool open = false;
    bool refuseOpen = false;
    bool failOutput = false;
    int commPort = 0;
    int inputMode = 0;
    int inBufferSize = 0;
    int outBufferSize = 0;
    int rThreshold = 0;
    // -1 until setInputLen is called.
    int inputLen = -1;
    int inputReads = 0;
    int event = 0;
    QString settings;
    QString error;
    QString refusalHint; // what accessHint() says after a refused open
    QByteArray buffer;
    QByteArrayList written;
};

#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

class TransferSession;

namespace Ui {
class VXDLGCOMWAIT;
}

// The small window a connection shows while it waits for the instrument's first reply and the first reading
// of the job directory. It closes when the session says the directory has been read (directoryChanged);
// timer 2 is its watchdog: without a reply to "a" it gives up on the eleventh tick with "Communication
// Err,Please Check Port!". CANCEL asks the engine to cancel the connection, which closes the port.
class VXDLGCOMWAIT : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Cancel = 2,
        PleaseWait = 1018,
    };
    static constexpr int tickInterval = 1000; // ms, timer 2
    static constexpr int tickLimit = 10;      // ticks without a reply before the message

    // Tests shorten timer 2; the window keeps its eleven ticks.
    explicit VXDLGCOMWAIT(TransferSession& session, QWidget* parent = nullptr,
                          int tickIntervalMs = tickInterval);
    ~VXDLGCOMWAIT() override;

    int tickCount() const { return m_tickCount; }

    // CANCEL and Escape: the port is to be closed.
    void reject() override;

protected:
    // Enter only closes the window: the reading goes on and still builds the job tree.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGCOMWAIT> m_ui;
    QTimer m_timer;
    int m_tickCount = 0;
};

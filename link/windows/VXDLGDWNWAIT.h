#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class VXDLGDWNWAIT;
}

// The progress of a download or an upload. It only reads TransferControl, which the engine reset when the
// transfer was confirmed: timer 2 shows recordsDone and closes the window once transferDone is 1. CANCEL,
// Escape and Enter only hide the progress; the transfer runs on to its end.
class VXDLGDWNWAIT : public QDialog {
    Q_OBJECT
public:
    enum Control {
        FileType = 1005,
        Destination = 1006,
        Count = 1007,
        HundredBar = 1016,
        ThousandBar = 1017,
        Cancel = 1000,
    };
    static constexpr int pollInterval = 200; // ms, timer 2

    explicit VXDLGDWNWAIT(QWidget* parent = nullptr, int pollIntervalMs = pollInterval);
    ~VXDLGDWNWAIT() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void poll();

    std::unique_ptr<Ui::VXDLGDWNWAIT> m_ui;
    QTimer m_timer;
};

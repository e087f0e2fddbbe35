#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

class TransferSession;

namespace Ui {
class VXDLGDWNWAIT;
}

// The progress of a download or an upload, beside the manager (not modal): the manager stays usable and
// asks before another exchange takes the line. It reads TransferControl, which the engine reset when the
// transfer was confirmed, and the transfer's total from the host: timer 2 shows "N of M records", fills the
// bars towards M and closes the window once transferDone is 1. CANCEL, Escape and the close box stop the
// transfer (the host's cancelTransfer); the window stays until the transfer has ended.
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

    explicit VXDLGDWNWAIT(TransferSession& session, QWidget* parent = nullptr,
                          int pollIntervalMs = pollInterval);
    ~VXDLGDWNWAIT() override;

    // Shows the progress of the transfer just confirmed beside `parent`; it deletes itself when it closes.
    static VXDLGDWNWAIT* showProgress(TransferSession& session, QWidget* parent, int pollIntervalMs);

    // CANCEL, Escape and the close box: stop the transfer; the window closes once it has ended.
    void reject() override;

private:
    void poll();
    void showCount(long long done);

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGDWNWAIT> m_ui;
    QTimer m_timer;
    long long m_total = -1;
};

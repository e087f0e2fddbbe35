#pragma once

#include "TransferStatus.h"

#include <QDialog>

#include <memory>

class TransferSession;

namespace Ui {
class VXDLGDWNWAIT;
}

// The progress of a download or an upload, beside the manager (not modal): the manager stays usable and
// asks before another exchange takes the line. It listens to the session: each progress() shows "N of M
// records" and fills the bars towards M (the transfer's total, from the host), and finished() closes it.
// CANCEL, Escape and the close box stop the transfer (the host's cancelTransfer); the window stays until the
// transfer has ended.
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
    explicit VXDLGDWNWAIT(TransferSession& session, QWidget* parent = nullptr);
    ~VXDLGDWNWAIT() override;

    // Shows the progress of the transfer just confirmed beside `parent`; it deletes itself when it closes.
    // Nothing is shown when the transfer has ended already (refused at once): nullptr.
    static VXDLGDWNWAIT* showProgress(TransferSession& session, QWidget* parent);

    // CANCEL, Escape and the close box: stop the transfer; the window closes once it has ended.
    void reject() override;

private:
    void showCount(long long done);
    void transferEnded(TransferOutcome outcome);

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGDWNWAIT> m_ui;
    long long m_total = -1;
    bool m_ended = false;
};

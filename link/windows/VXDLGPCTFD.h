#pragma once

#include "VXDLGDWNWAIT.h"

class TransferSession;

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGPCTFD;
}

// The upload window: the file and the target job list. OK on a job list without a name asks for one first
// (VXDLGNFNAM); otherwise it confirms the upload to the engine and shows the progress. OK needs a
// job list chosen from the list. Enter presses the focused button, or OK when no button has the focus.
class VXDLGPCTFD : public QDialog {
    Q_OBJECT
public:
    enum Control { Ok = 1000, Cancel = 2, From = 1005, JobListBox = 1007, DataTypeBox = 1009 };

    explicit VXDLGPCTFD(TransferSession& session, QWidget* parent = nullptr);
    ~VXDLGPCTFD() override;

private:
    void confirm();

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGPCTFD> m_ui;
};

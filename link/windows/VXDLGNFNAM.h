#pragma once

#include "VXDLGDWNWAIT.h"

class TransferSession;

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGNFNAM;
}

// The name of a job list that has none, asked before an upload into it. OK confirms the upload under that
// name to the engine (the job list's label shows it at once) and shows the progress. A name the
// instrument would refuse is refused here, with the reason, before anything is sent. Enter presses the
// focused button, or OK when no button has the focus.
class VXDLGNFNAM : public QDialog {
    Q_OBJECT
public:
    enum Control { Ok = 1000, Cancel = 2, Name = 1005 };

    // jobNumber: the job list (1..17) chosen in the upload window.
    VXDLGNFNAM(TransferSession& session, int jobNumber, QWidget* parent = nullptr);
    ~VXDLGNFNAM() override;

private:
    void confirm();

    TransferSession& m_session;
    int m_jobNumber;
    std::unique_ptr<Ui::VXDLGNFNAM> m_ui;
};

#pragma once

#include "VXDLGDWNWAIT.h"

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGNFNAM;
}

// The name of a job list that has none, asked before an upload into it. OK writes the name into the job
// list's label, leaves StartUploadNewJob for the engine's timer 1 and shows the progress. A name the
// instrument would refuse is refused here, with the reason, before anything is sent. Enter, like CANCEL and
// Escape, closes the window and starts nothing.
class VXDLGNFNAM : public QDialog {
    Q_OBJECT
public:
    enum Control { Ok = 1000, Cancel = 2, Name = 1005 };

    explicit VXDLGNFNAM(QWidget* parent = nullptr, int progressPollMs = VXDLGDWNWAIT::pollInterval);
    ~VXDLGNFNAM() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    std::unique_ptr<Ui::VXDLGNFNAM> m_ui;
    int m_progressPollMs;
};

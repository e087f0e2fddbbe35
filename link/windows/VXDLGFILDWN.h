#pragma once

#include "VXDLGDWNWAIT.h"

class TransferHost;

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGFILDWN;
}

// The download window: where from, where to, the file name and the data type. OK confirms the download to
// the engine (the engine's timer 1 starts it), shows the progress beside the manager and closes.
class VXDLGFILDWN : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Ok = 1,
        Cancel = 2,
        From = 1005,
        To = 1006,
        DataTypeBox = 1007,
        FileName = 1015,
    };

    explicit VXDLGFILDWN(TransferHost& host, QWidget* parent = nullptr,
                         int progressPollMs = VXDLGDWNWAIT::pollInterval);
    ~VXDLGFILDWN() override;

private:
    void confirm();
    // True when the file is new, or the user agrees to replace it; No keeps the window open.
    bool mayWriteFile();

    TransferHost& m_host;
    std::unique_ptr<Ui::VXDLGFILDWN> m_ui;
    int m_progressPollMs;
};

#pragma once

#include "VXDLGDWNWAIT.h"

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGFILDWN;
}

// The download window: where from, where to, the file name and the data type. OK leaves StartDownload for
// the engine's timer 1 and shows the progress over itself; it closes when the progress window has closed.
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

    explicit VXDLGFILDWN(QWidget* parent = nullptr, int progressPollMs = VXDLGDWNWAIT::pollInterval);
    ~VXDLGFILDWN() override;

private:
    void confirm();
    // True when the file is new, or the user agrees to replace it; No keeps the window open.
    bool mayWriteFile();

    std::unique_ptr<Ui::VXDLGFILDWN> m_ui;
    int m_progressPollMs;
};

#pragma once

#include "VXDLGDWNWAIT.h"

class TransferSession;

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGFILDWN;
}

// The download window: what it fetches (job list, name, point kind and count, as the frame's title), where
// from, where to, the file name (the job list's name is proposed) and the data type. OK confirms the download
// to the engine (which starts it at once), shows the progress beside the manager and closes.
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
        // The frame, titled with what the download fetches.
        Fetches = 1022,
    };

    explicit VXDLGFILDWN(TransferSession& session, QWidget* parent = nullptr);
    ~VXDLGFILDWN() override;

private:
    QString fetchesText() const;
    void confirm();
    // True when the file is new, or the user agrees to replace it; No keeps the window open.
    bool mayWriteFile();

    TransferSession& m_session;
    std::unique_ptr<Ui::VXDLGFILDWN> m_ui;
};

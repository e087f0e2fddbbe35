#pragma once

#include "TransferSession.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>

namespace Ui {
class CVORLIXDlg;
}

// The launcher: three picture buttons that open the working windows one at a time, and EXIT.
// It reads Language.txt once, when it is created, and fixes the language of every window for the whole run.
class CVORLIXDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { ExchangeManager = 1000, CoordinateEditor = 1001, GsiToDxf = 1002, Exit = 2 };
    // Opens a working window modally over the launcher and returns when it closes.
    using WindowOpener = std::function<void(QWidget* launcher)>;

    explicit CVORLIXDlg(QWidget* parent = nullptr);
    ~CVORLIXDlg() override;

    // The window that a picture button opens; buttons without one do nothing more.
    void setWindowOpener(Control button, WindowOpener opener);
    // The link settings and the last transfer choice of the run, handed to every manager window: the port
    // found by each press of button 1000 and what an earlier opening chose.
    TransferSession& session() { return m_session; }

private:
    void readLanguage();
    void dress();
    void press(Control button);

    std::unique_ptr<Ui::CVORLIXDlg> m_ui;
    std::map<Control, WindowOpener> m_openers;
    TransferSession m_session;
};

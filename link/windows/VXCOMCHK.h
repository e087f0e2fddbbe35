#pragma once

#include <QDialog>

struct ExchangeSettings;

#include <memory>

namespace Ui {
class VXCOMCHK;
}

// The communication settings window. It works directly on the session's ExchangeSettings: the range
// corrections of opening and "Default" are written at once (CANCEL does not undo them); "OK" stores the line
// speed and the end mark. The port and instrument boxes are for information only.
class VXCOMCHK : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Cancel = 2,
        Default = 1000,
        Ok = 1001,
        PortBox = 1007,
        InstrumentBox = 1009,
        BaudBox = 1010,
        ParityBox = 1011,
        StopBitsBox = 1012,
        DataBitsBox = 1013,
        EndMarkBox = 1014,
    };

    explicit VXCOMCHK(ExchangeSettings& settings, QWidget* parent = nullptr);
    ~VXCOMCHK() override;

private:
    void fillBoxes();
    void applyDefault();
    void store();

    ExchangeSettings& m_settings;
    std::unique_ptr<Ui::VXCOMCHK> m_ui;
};

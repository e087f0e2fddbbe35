#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class VXDLGUNIT;
}

// Unit and precision of the coordinates. They are fixed — metres to the thousandth — so the window offers
// exactly those and stores nothing, whichever button closes it.
class VXDLGUNIT : public QDialog {
    Q_OBJECT
public:
    enum Control { Ok = 1000, Cancel = 2, UnitBox = 1007, PrecisionBox = 1009, PrecisionLabel = 1018 };

    explicit VXDLGUNIT(QWidget* parent = nullptr);
    ~VXDLGUNIT() override;

private:
    std::unique_ptr<Ui::VXDLGUNIT> m_ui;
};

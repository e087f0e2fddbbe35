/*
 * Builds the unit window with its form, then fills the unit and precision boxes with one fixed
 * entry each (metres, 0.001) and selected; OK and Cancel only close it.
 */
#include "VXDLGUNIT.h"

#include "ControlRules.h"
#include "InterfaceLanguage.h"
#include "WindowTexts.h"
#include "ui_VXDLGUNIT.h"

VXDLGUNIT::VXDLGUNIT(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGUNIT>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // Cleared first so each box holds only the one entry added here, whatever the form listed.
    m_ui->unitBox->clear();
    m_ui->unitBox->addItem(tr("M"));
    m_ui->unitBox->setCurrentIndex(0);
    m_ui->precisionBox->clear();
    m_ui->precisionBox->addItem(QStringLiteral("0.001"));
    m_ui->precisionBox->setCurrentIndex(0);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGUNIT::~VXDLGUNIT() = default;

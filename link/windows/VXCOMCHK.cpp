/*
 * Shows the session's communication settings in a dialog built from its generated form. Opening
 * fills every box from the settings, first pulling an out-of-range port, line speed or end mark
 * back into range. Default and OK write to the settings directly, and Cancel only closes.
 */
#include "VXCOMCHK.h"

#include "ControlRules.h"
#include "ExchangeSettings.h"
#include "InterfaceLanguage.h"
#include "WindowTexts.h"
#include "ui_VXCOMCHK.h"

namespace {

void fill(QComboBox* box, const QStringList& entries, int selected) {
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(selected);
}

} // namespace

VXCOMCHK::VXCOMCHK(ExchangeSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ui(std::make_unique<Ui::VXCOMCHK>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    fillBoxes();
    connect(m_ui->defaultButton, &QPushButton::clicked, this, &VXCOMCHK::applyDefault);
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXCOMCHK::store);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXCOMCHK::~VXCOMCHK() = default;

void VXCOMCHK::fillBoxes() {
    ExchangeSettings& settings = m_settings;

    QStringList ports{QStringLiteral("COM1")};
    // Port 5 lists COM1 and COM5 and selects COM5. Port 20 or 0 lists only COM1 and is stored as
    // 1.
    if (settings.portNumber >= 2 && settings.portNumber <= 16)
        ports << QStringLiteral("COM%1").arg(settings.portNumber);
    if (settings.portNumber < 1 || settings.portNumber > 16)
        settings.portNumber = 1;
    fill(m_ui->portBox, ports, settings.portNumber == 1 ? 0 : 1);

    fill(m_ui->instrumentBox, {QStringLiteral("KPL-310")}, 0);

    if (!isBaudIndex(settings.baudIndex))
        settings.baudIndex = 0;
    fill(m_ui->baudBox, baudRateTexts(), settings.baudIndex);

    // "无" (none) is the parity entry in both languages.
    fill(m_ui->parityBox, {QString::fromUtf8("无")}, 0);
    fill(m_ui->stopBitsBox, {QStringLiteral("1")}, 0);
    fill(m_ui->dataBitsBox, {QStringLiteral("8")}, 0);

    if (settings.endMarkIndex < 0 || settings.endMarkIndex > 1)
        settings.setEndMark(0);
    fill(m_ui->endMarkBox, {QStringLiteral("CRLF"), QStringLiteral("CR")}, settings.endMarkIndex);
}

void VXCOMCHK::applyDefault() {
    ExchangeSettings& settings = m_settings;
    settings.baudIndex = 0;
    settings.setEndMark(0);
    // The port and instrument boxes are left alone; the single-entry boxes were already at 0.
    for (QComboBox* box :
         {m_ui->baudBox, m_ui->parityBox, m_ui->stopBitsBox, m_ui->dataBitsBox, m_ui->endMarkBox})
        box->setCurrentIndex(0);
}

void VXCOMCHK::store() {
    ExchangeSettings& settings = m_settings;
    // The boxes always show one of their entries; should one be empty, the first line speed and CR LF are
    // what every instrument starts with.
    const int baud = m_ui->baudBox->currentIndex();
    settings.baudIndex = baud >= 0 ? baud : 0;
    // Only the second entry, CR, gives 1. Any other index, including none, gives CR LF.
    settings.setEndMark(m_ui->endMarkBox->currentIndex() == 1 ? 1 : 0);
    accept();
}

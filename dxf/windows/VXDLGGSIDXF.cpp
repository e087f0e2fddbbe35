#include "VXDLGGSIDXF.h"

#include "ControlRules.h"
#include "DrawingTarget.h"
#include "GsiToDxf.h"
#include "InterfaceLanguage.h"
#include "LabelHeight.h"
#include "WindowTexts.h"
#include "ui_VXDLGGSIDXF.h"

VXDLGGSIDXF::VXDLGGSIDXF(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGGSIDXF>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    connect(m_ui->browseButton, &QPushButton::clicked, this, &VXDLGGSIDXF::browse);
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXDLGGSIDXF::convert);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGGSIDXF::~VXDLGGSIDXF() = default;

void VXDLGGSIDXF::setFileChoosers(converterdialogs::FileChooser gsiChooser,
                                  converterdialogs::FileChooser dxfChooser) {
    m_gsiChooser = std::move(gsiChooser);
    m_dxfChooser = std::move(dxfChooser);
}

QString VXDLGGSIDXF::proposedDxfPath() const {
    return drawingtarget::proposedPath(m_ui->gsiPathEdit->text());
}

void VXDLGGSIDXF::browse() {
    const QString chosen = m_gsiChooser(this);
    if (!chosen.isEmpty())
        m_ui->gsiPathEdit->setText(chosen);
}

void VXDLGGSIDXF::convert() {
    // The field holds the last choice, browsed or typed.
    const QString gsiPath = m_ui->gsiPathEdit->text();
    if (!hasPointsToDraw(gsiPath)) {
        windowkit::showMessage(this, QStringLiteral("Please Sellect Right File!"), QMessageBox::NoIcon);
        m_ui->gsiPathEdit->setFocus();
        return;
    }
    const std::optional<double> labelHeight = parseLabelHeight(m_ui->fontHeightEdit->text());
    if (!labelHeight) {
        windowkit::showMessage(this,
                               tr("The font height must be a number greater than 0, for example 1 or 2.5."),
                               QMessageBox::Warning);
        m_ui->fontHeightEdit->setFocus();
        m_ui->fontHeightEdit->selectAll();
        return;
    }

    const QString dxfPath = m_dxfChooser(this);
    if (dxfPath.isEmpty())
        return; // back to the window, the choices as they were
    m_dxfPath = dxfPath;
    if (drawingtarget::isSameFile(gsiPath, dxfPath)) {
        windowkit::showMessage(
            this,
            tr("The drawing %1 would replace the GSI file it is made from. Choose another name.")
                .arg(dxfPath),
            QMessageBox::Warning);
        return;
    }
    const PointLayers layers = m_ui->layerByCodeBox->isChecked() ? PointLayers::ByCode : PointLayers::Fixed;
    const DxfConversion result = convertGsiToDxf(gsiPath, dxfPath, *labelHeight, layers);
    if (!result.ok) {
        const QString message =
            result.input ? tr("The drawing %1 could not be written: %2.").arg(dxfPath, result.error)
                         : tr("The GSI file %1 could not be read: %2.").arg(gsiPath, result.error);
        windowkit::showMessage(this, message, QMessageBox::Critical);
        return;
    }
    windowkit::showMessage(this, result.doneMessage(), QMessageBox::NoIcon);
    accept();
}

/*
 * Drives the converter window. Browse fills the GSI path field. OK checks the file and the font
 * height, asks where to save, refuses the GSI file itself, and converts in background work while
 * both buttons are off. m_working and m_work tie Cancel to that work, so a Cancel during it only
 * marks the window to close once the outcome is told. A successful drawing accepts the dialog.
 */
#include "VXDLGGSIDXF.h"

#include "ControlRules.h"
#include "DrawingTarget.h"
#include "GsiToDxf.h"
#include "InterfaceLanguage.h"
#include "LabelHeight.h"
#include "WindowTexts.h"
#include "ui_VXDLGGSIDXF.h"

#include <QFileInfo>

#include <utility>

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
    // An empty answer is a cancelled dialog, so the field keeps its text.
    const QString chosen = m_gsiChooser(this);
    if (!chosen.isEmpty())
        m_ui->gsiPathEdit->setText(chosen);
}

void VXDLGGSIDXF::reject() {
    // Closing now would leave the running work behind, so the close is recorded for convert to
    // carry out, and the work is asked to show its progress at once.
    if (m_working) {
        m_closeWhenDone = true;
        if (m_work)
            m_work->showProgressNow();
        return;
    }
    QDialog::reject();
}

void VXDLGGSIDXF::convert() {
    if (m_working)
        return;
    // The field holds the last choice, browsed or typed.
    const QString gsiPath = m_ui->gsiPathEdit->text();
    // Only a regular file whose first line is a record the drawing takes passes here, so a wrong
    // file is caught before the save dialog.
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
    // The conversion checks this too, but here the refusal gets a message naming the path.
    if (drawingtarget::isSameFile(gsiPath, dxfPath)) {
        windowkit::showMessage(
            this,
            tr("The drawing %1 would replace the GSI file it is made from. Choose another name.")
                .arg(dxfPath),
            QMessageBox::Warning);
        return;
    }
    const PointLayers layers = m_ui->layerByCodeBox->isChecked() ? PointLayers::ByCode : PointLayers::Fixed;
    DxfConversion result;
    {
        // m_work is cleared before this block ends, so reject never reaches the work once it is
        // destroyed.
        WorkProgress progress;
        progress.setCheckpointHook(m_checkpointHook);
        windowkit::BackgroundWork background(
            this, tr("Writing the drawing %1").arg(QFileInfo(dxfPath).fileName()), progress);
        m_work = &background;
        m_working = true;
        m_ui->okButton->setEnabled(false);
        m_ui->browseButton->setEnabled(false);
        background.run([&] { result = convertGsiToDxf(gsiPath, dxfPath, *labelHeight, layers, &progress); });
        m_ui->okButton->setEnabled(true);
        m_ui->browseButton->setEnabled(true);
        m_working = false;
        m_work = nullptr;
    }
    // Asked to close while the drawing was written: the window closes once the outcome is told.
    const bool closeNow = std::exchange(m_closeWhenDone, false);
    // A cancelled conversion shows no message and leaves the window open unless a close was asked
    // for.
    if (result.cancelled) {
        if (closeNow)
            QDialog::reject();
        return; // back to the window; an existing drawing is as it was
    }
    if (!result.ok) {
        // An input that read without failure puts the fault on writing the drawing.
        const QString message =
            result.input ? tr("The drawing %1 could not be written: %2.").arg(dxfPath, result.error)
                         : tr("The GSI file %1 could not be read: %2.").arg(gsiPath, result.error);
        windowkit::showMessage(this, message, QMessageBox::Critical);
        if (closeNow)
            QDialog::reject();
        return;
    }
    windowkit::showMessage(this, result.doneMessage(), QMessageBox::NoIcon);
    accept();
}

#include "VXDLGDWNWAIT.h"

#include "ControlRules.h"
#include "DataTypeLabel.h"
#include "InterfaceLanguage.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "WindowTexts.h"
#include "ui_VXDLGDWNWAIT.h"

#include <QKeyEvent>

VXDLGDWNWAIT::VXDLGDWNWAIT(QWidget* parent, int pollIntervalMs)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGDWNWAIT>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const TransferControl& control = transferControl();
    m_ui->fileTypeEdit->setText(dataTypeLabel(control.dataType));
    const int slot = control.targetSlot;
    switch (control.pendingAction) {
    case PendingAction::StartDownload:
        m_ui->destinationEdit->setText(transferSelection().pcPath);
        break;
    case PendingAction::StartUpload:
    case PendingAction::StartUploadNewJob:
        if (slot >= 0 && slot < jobListCount)
            m_ui->destinationEdit->setText(control.jobLabels[size_t(slot)].name);
        break;
    default:
        break;
    }
    m_ui->countEdit->setText(transferSelection().pointCount);
    m_ui->hundredBar->setValue(0);
    m_ui->thousandBar->setValue(0);
    m_timer.setInterval(pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VXDLGDWNWAIT::poll);
    m_timer.start();
}

VXDLGDWNWAIT::~VXDLGDWNWAIT() = default;

void VXDLGDWNWAIT::poll() {
    const TransferControl& control = transferControl();
    if (control.recordsDone > 0) {
        m_ui->countEdit->setText(QString::number(control.recordsDone));
        // A bar stays full beyond its maximum.
        m_ui->hundredBar->setValue(std::min(control.recordsDone, m_ui->hundredBar->maximum()));
        m_ui->thousandBar->setValue(std::min(control.recordsDone, m_ui->thousandBar->maximum()));
    }
    if (control.transferDone == 1) {
        m_timer.stop();
        accept();
    }
}

void VXDLGDWNWAIT::keyPressEvent(QKeyEvent* event) {
    // Enter hides the progress like CANCEL: the window has nothing to confirm.
    if (windowkit::isEnterKey(event)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

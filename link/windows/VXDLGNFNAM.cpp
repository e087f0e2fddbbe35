#include "VXDLGNFNAM.h"

#include "ControlRules.h"
#include "InterfaceLanguage.h"
#include "JobName.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSession.h"
#include "WindowTexts.h"
#include "ui_VXDLGNFNAM.h"

VXDLGNFNAM::VXDLGNFNAM(TransferSession& session, int jobNumber, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_jobNumber(jobNumber)
    , m_ui(std::make_unique<Ui::VXDLGNFNAM>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // Enter presses the focused button, and OK when no button has the focus; OK checks what it needs.
    m_ui->okButton->setDefault(true);
    m_ui->nameEdit->setFocus();
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXDLGNFNAM::confirm);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGNFNAM::~VXDLGNFNAM() = default;

void VXDLGNFNAM::confirm() {
    if (m_jobNumber < 1 || m_jobNumber > jobListCount) {
        reject();
        return;
    }
    const QString name = m_ui->nameEdit->text();
    if (const JobNameCheck check = checkJobName(name); check != JobNameCheck::Accepted) {
        windowkit::showMessage(this, jobNameMessage(check, name), QMessageBox::Warning);
        m_ui->nameEdit->setFocus();
        return;
    }
    m_session.host().confirmUpload(m_jobNumber, name);
    // Beside the manager, not over the upload window, which closes with this one.
    QWidget* manager = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    VXDLGDWNWAIT::showProgress(m_session, manager);
    accept();
}

#include "VXDLGPCTFD.h"

#include "ControlRules.h"
#include "InterfaceLanguage.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSelection.h"
#include "TransferSession.h"
#include "UploadFile.h"
#include "VXDLGNFNAM.h"
#include "WindowTexts.h"
#include "ui_VXDLGPCTFD.h"

#include <QMessageBox>

VXDLGPCTFD::VXDLGPCTFD(TransferSession& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::VXDLGPCTFD>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // Enter presses the focused button, and OK when no button has the focus; OK checks what it needs.
    m_ui->okButton->setDefault(true);
    m_ui->jobListBox->setFocus();

    const TransferSelection& selection = m_session.selection;
    m_ui->fileEdit->setText(selection.pcPath);
    for (const JobLabel& label : m_session.control.jobLabels)
        m_ui->jobListBox->addItem(label.prefix + label.name);
    m_ui->jobListBox->setCurrentIndex(
        selection.jobNumber >= 1 && selection.jobNumber <= jobListCount ? selection.jobNumber - 1 : -1);
    // Offered as the instrument's own window offers it; the upload sends the file's records as they are.
    m_ui->dataTypeBox->addItems({QStringLiteral("GSI"), QStringLiteral("IDEX")});
    m_ui->dataTypeBox->setCurrentIndex(-1);

    const auto listChosen = [this] { m_ui->okButton->setEnabled(m_ui->jobListBox->currentIndex() >= 0); };
    listChosen();
    connect(m_ui->jobListBox, &QComboBox::currentIndexChanged, this, listChosen);
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXDLGPCTFD::confirm);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGPCTFD::~VXDLGPCTFD() = default;

void VXDLGPCTFD::confirm() {
    const int slot = m_ui->jobListBox->currentIndex();
    if (slot < 0)
        return;
    // Records stop at the first line that is no record: say so before anything is sent.
    const UploadSurvey survey = surveyUploadFile(m_session.selection.pcPath);
    if (survey.partial()) {
        QMessageBox ask(QMessageBox::Question, windowkit::programName(),
                        partialUploadMessage(survey) + u'\n' + tr("Send them anyway?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setDefaultButton(QMessageBox::No);
        if (ask.exec() != QMessageBox::Yes) {
            reject();
            return;
        }
    }
    // This window closes once the window opened next has closed.
    if (m_session.control.jobLabels[size_t(slot)].name == u"<empty>") {
        VXDLGNFNAM name(m_session, slot + 1, this);
        name.exec();
    } else {
        m_session.host().confirmUpload(slot + 1);
        VXDLGDWNWAIT::showProgress(m_session, parentWidget());
    }
    accept();
}

#include "VXDLGFILDWN.h"

#include "ControlRules.h"
#include "DataTypeLabel.h"
#include "DownloadName.h"
#include "InterfaceLanguage.h"
#include "NativeName.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSelection.h"
#include "TransferSession.h"
#include "WindowTexts.h"
#include "ui_VXDLGFILDWN.h"

#include <QMessageBox>

#include <sys/stat.h>

VXDLGFILDWN::VXDLGFILDWN(TransferSession& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::VXDLGFILDWN>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);

    const TransferSelection& selection = m_session.selection;
    m_ui->portEdit->setText(selection.portName);
    m_ui->pathEdit->setText(nativename::displayName(selection.pcPath));
    m_ui->frame->setTitle(fetchesText());
    // The job list's own name, not the file name typed for an earlier download.
    const bool listChosen = selection.jobNumber >= 1 && selection.jobNumber <= jobListCount;
    m_ui->fileNameEdit->setText(
        listChosen ? proposedFileName(m_session.control.jobLabels[size_t(selection.jobNumber - 1)].name,
                                      selection.jobNumber)
                   : safeFileName(selection.jobName));
    m_ui->dataTypeBox->addItems(dataTypeLabels());
    m_ui->dataTypeBox->setCurrentIndex(0);

    // A download needs a file name: without one the file would be nothing but its extension.
    const auto nameGiven = [this] {
        m_ui->okButton->setEnabled(!m_ui->fileNameEdit->text().trimmed().isEmpty());
    };
    nameGiven();
    connect(m_ui->fileNameEdit, &QLineEdit::textChanged, this, nameGiven);
    // The first field the user may change, its text ready to be typed over.
    m_ui->fileNameEdit->setFocus();
    m_ui->fileNameEdit->selectAll();
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXDLGFILDWN::confirm);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGFILDWN::~VXDLGFILDWN() = default;

QString VXDLGFILDWN::fetchesText() const {
    const TransferSelection& selection = m_session.selection;
    if (selection.jobNumber < 1 || selection.jobNumber > jobListCount)
        return {};
    const JobLabel& label = m_session.control.jobLabels[size_t(selection.jobNumber - 1)];
    const QString kind = m_session.host().selectedPointKind() == PointKind::Measurement
                             ? tr("measurement points")
                             : tr("fixed points");
    if (selection.pointCount.trimmed() == u"1")
        return tr("%1 %2 — %3, 1 record").arg(label.prefix, label.name, kind);
    return tr("%1 %2 — %3, %4 records").arg(label.prefix, label.name, kind, selection.pointCount.trimmed());
}

bool VXDLGFILDWN::mayWriteFile() {
    const QString path = m_session.selection.pcPath + safeFileName(m_ui->fileNameEdit->text()) +
                         downloadExtension(DataType(m_ui->dataTypeBox->currentIndex()));
    // By the path's bytes: a folder whose name is not UTF-8 is out of QFileInfo's reach.
    struct stat info {};
    if (::lstat(nativename::encodeName(path).constData(), &info) != 0)
        return true;
    // Yesterday's download of the same job must not go without a word.
    QMessageBox ask(QMessageBox::Question, windowkit::programName(),
                    tr("%1 exists already.\nReplace it?").arg(nativename::displayName(path)),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    return ask.exec() == QMessageBox::Yes;
}

void VXDLGFILDWN::confirm() {
    if (!m_ui->okButton->isEnabled())
        return;
    if (!mayWriteFile()) {
        m_ui->fileNameEdit->setFocus();
        m_ui->fileNameEdit->selectAll();
        return;
    }
    m_session.host().confirmDownload(m_session.selection.pcPath, m_ui->fileNameEdit->text(),
                                     DataType(m_ui->dataTypeBox->currentIndex()));
    // The progress stays beside the manager; this window's work is done.
    VXDLGDWNWAIT::showProgress(m_session, parentWidget());
    accept();
}

/*
 * Shows the running transfer's progress in a window that does not block the manager, driven by the
 * session's signals. The constructor reads the transfer's kind and total from the host once, fills
 * the labels and scales the bars. Each progress() then goes to showCount, and finished() goes to
 * transferEnded, which closes the window. While the transfer runs, reject() does not close the
 * window: it disables CANCEL and asks the host to cancel, and the later finished() closes it as
 * rejected. m_ended makes sure the window ends only once.
 */
#include "VXDLGDWNWAIT.h"

#include "ControlRules.h"
#include "DataTypeLabel.h"
#include "InterfaceLanguage.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSelection.h"
#include "TransferSession.h"
#include "TransferTexts.h"
#include "WindowTexts.h"
#include "ui_VXDLGDWNWAIT.h"

#include <algorithm>
#include <climits>

VXDLGDWNWAIT::VXDLGDWNWAIT(TransferSession& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::VXDLGDWNWAIT>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &VXDLGDWNWAIT::reject);

    const TransferControl& control = m_session.control;
    m_ui->fileTypeEdit->setText(dataTypeLabel(control.dataType));
    const int slot = control.targetSlot;
    const TransferStatus status = m_session.host().transferStatus();
    switch (status.kind) {
    case TransferKind::Download:
        m_ui->destinationEdit->setText(m_session.selection.pcPath);
        break;
    case TransferKind::Upload:
        // Only a slot in 0..jobListCount-1 names a job list; any other slot, and any other
        // transfer kind, leaves the destination as the form set it.
        if (slot >= 0 && slot < jobListCount)
            m_ui->destinationEdit->setText(control.jobLabels[size_t(slot)].name);
        break;
    default:
        break;
    }
    // The total: the directory's count for a download, the file's records for an upload.
    if (status.running())
        m_total = status.total;
    // m_total stays -1 when the host reports no running transfer, so the bars keep the form's
    // maximum. A total of 3,000 labels the scale 1,500 and 3,000 and sets the bar's maximum to
    // 3,000, clamped to INT_MAX.
    if (m_total > 0) {
        m_ui->thousandBar->setMaximum(int(std::min<long long>(m_total, INT_MAX)));
        m_ui->thousandScale1->setText(transfertexts::countText(m_total / 2));
        m_ui->thousandScale2->setText(transfertexts::countText(m_total));
    }
    showCount(0);
    connect(&m_session, &TransferSession::progress, this, [this](long long done) { showCount(done); });
    connect(&m_session, &TransferSession::finished, this, &VXDLGDWNWAIT::transferEnded);
}

VXDLGDWNWAIT::~VXDLGDWNWAIT() = default;

VXDLGDWNWAIT* VXDLGDWNWAIT::showProgress(TransferSession& session, QWidget* parent) {
    if (!session.host().transferStatus().running())
        return nullptr;
    auto* progress = new VXDLGDWNWAIT(session, parent);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setModal(false);
    progress->show();
    return progress;
}

void VXDLGDWNWAIT::showCount(long long done) {
    m_ui->countEdit->setText(transfertexts::progressText(done, m_total));
    if (m_total > 0) {
        // The percentage is integer division: 65 of 3,000 gives 6500 / 3000 = 2.
        m_ui->hundredBar->setValue(int(std::min<long long>(100, done * 100 / m_total)));
        m_ui->thousandBar->setValue(int(std::min<long long>(done, m_ui->thousandBar->maximum())));
    } else {
        // Without a total the bars count records; a bar stays full beyond its maximum.
        m_ui->hundredBar->setValue(int(std::min<long long>(done, m_ui->hundredBar->maximum())));
        m_ui->thousandBar->setValue(int(std::min<long long>(done, m_ui->thousandBar->maximum())));
    }
}

void VXDLGDWNWAIT::transferEnded(TransferOutcome) {
    // After reject() has closed a window with no running transfer, a late finished() must not
    // close it a second time.
    if (m_ended)
        return;
    m_ended = true;
    // A stop the user asked for closes the window as CANCEL does; any other end as done.
    if (m_ui->cancelButton->isEnabled())
        accept();
    else
        QDialog::reject();
}

void VXDLGDWNWAIT::reject() {
    // With nothing running, no finished() will come to close the window, so it closes at once.
    if (m_ended || !m_session.host().transferStatus().running()) {
        m_ended = true;
        QDialog::reject();
        return;
    }
    // A download stops at once; an upload ends its job list first. The window closes on finished().
    m_ui->cancelButton->setEnabled(false);
    m_session.host().cancelTransfer();
}

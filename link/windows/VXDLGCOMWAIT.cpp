#include "VXDLGCOMWAIT.h"

#include "ControlRules.h"
#include "InterfaceLanguage.h"
#include "TransferControl.h"
#include "TransferHost.h"
#include "TransferSession.h"
#include "WindowTexts.h"
#include "ui_VXDLGCOMWAIT.h"

#include <QKeyEvent>

VXDLGCOMWAIT::VXDLGCOMWAIT(TransferSession& session, QWidget* parent, int tickIntervalMs)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::VXDLGCOMWAIT>()) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    // CANCEL is the window's only control, so it has the focus: Enter there still only closes the window and
    // lets the reading go on, as Enter does anywhere in it.
    m_ui->cancelButton->setAutoDefault(false);
    // No title bar: the window is a notice, not something to move about.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &VXDLGCOMWAIT::reject);
    m_tickCount = 0;
    connect(&m_session, &TransferSession::directoryChanged, this, [this] {
        m_timer.stop();
        QDialog::done(Accepted);
        m_tickCount = 0;
    });
    m_timer.setInterval(tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VXDLGCOMWAIT::tick);
    m_timer.start();
}

VXDLGCOMWAIT::~VXDLGCOMWAIT() = default;

void VXDLGCOMWAIT::tick() {
    // Once the instrument has answered, the reading may take as long as it takes.
    if (!m_session.host().awaitingWakeReply())
        return;
    if (m_tickCount < tickLimit) {
        ++m_tickCount;
        return;
    }
    m_timer.stop();
    windowkit::showMessage(this, QStringLiteral("Communication Err,Please Check Port!"),
                           QMessageBox::Warning);
    QDialog::done(Rejected);
    m_tickCount = 0;
}

void VXDLGCOMWAIT::reject() {
    m_timer.stop();
    m_session.host().cancelConnection();
    QDialog::reject();
}

void VXDLGCOMWAIT::keyPressEvent(QKeyEvent* event) {
    if (windowkit::isEnterKey(event)) {
        m_timer.stop();
        QDialog::done(Accepted);
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "RunningTransferQuestion.h"

#include "ProtocolEngine.h"
#include "TransferTexts.h"
#include "WindowTexts.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

bool RunningTransferQuestion::mayProceed(QWidget* parent, ProtocolEngine& engine) {
    const TransferStatus status = engine.transferStatus();
    if (!status.running())
        return true;
    if (status.kind == TransferKind::Erase) {
        windowkit::showMessage(parent, transfertexts::eraseRunning(status.jobNumber),
                               QMessageBox::Information);
        return false;
    }
    QMessageBox ask(QMessageBox::Question, windowkit::programName(), transfertexts::stopQuestion(status),
                    QMessageBox::Yes | QMessageBox::No, parent);
    ask.setDefaultButton(QMessageBox::No);
    if (ask.exec() != QMessageBox::Yes)
        return false;
    // The transfer may have ended while the question was open.
    if (!engine.transferStatus().running())
        return true;
    engine.cancelTransfer();
    // An upload ends its job list and reads the directory again before the line is free; the engine ends
    // a stop whose replies do not come by itself.
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (!engine.transferStatus().running())
            wait.quit();
    });
    poll.start(10);
    if (engine.transferStatus().running())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

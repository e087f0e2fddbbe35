#include "BackgroundWork.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace windowkit {

namespace {
int delayMs = 500;
// How often the dialog's bar follows the worker: often enough to look alive, rarely enough to cost nothing.
constexpr int refreshMs = 100;
} // namespace

BackgroundWork::BackgroundWork(QWidget* window, QString label, WorkProgress& progress)
    : m_window(window)
    , m_label(std::move(label))
    , m_progress(progress) {}

BackgroundWork::~BackgroundWork() {
    delete m_dialog;
}

int BackgroundWork::progressDelay() {
    return delayMs;
}

void BackgroundWork::setProgressDelay(int milliseconds) {
    delayMs = milliseconds;
}

void BackgroundWork::run(const std::function<void()>& work) {
    // Qt's own dialog, with Qt's "Cancel" in the window's language; shown by its own timer after the delay.
    auto* dialog = new QProgressDialog(m_window);
    m_dialog = dialog;
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(m_window ? m_window->windowTitle().remove(QStringLiteral("[*]")) : QString());
    dialog->setLabelText(m_label);
    dialog->setRange(0, 100);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(delayMs);
    connect(dialog, &QProgressDialog::canceled, this, [this] { m_progress.cancel(); });

    QTimer refresh;
    refresh.setInterval(refreshMs);
    connect(&refresh, &QTimer::timeout, dialog, [this, dialog] {
        if (!m_progress.isCancelled())
            dialog->setValue(std::min(m_progress.percent(), 99));
    });
    refresh.start();

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    loop.exec();
    refresh.stop();
    delete dialog;
}

void BackgroundWork::showProgressNow() {
    if (m_dialog && !m_progress.isCancelled())
        m_dialog->show();
}

} // namespace windowkit

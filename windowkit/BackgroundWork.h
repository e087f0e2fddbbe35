#pragma once

#include "WorkProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace windowkit {

// Work that may take longer than a window may freeze (opening or saving a large file, a drawing) runs on a
// worker thread while the window's thread waits in a local event loop: the window keeps painting, scrolling
// and answering, and the caller gets the result when run() returns, as if it had done the work itself. The
// caller disables whatever must wait meanwhile (commands that change what the worker reads).
//
// When the work takes longer than progressDelay(), a progress dialog shows the label, how far the work has
// got and Cancel, which cancels the work's WorkProgress; the worker stops at its next checkpoint. The dialog
// is not modal, so the window behind it stays scrollable.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    BackgroundWork(QWidget* window, QString label, WorkProgress& progress);
    ~BackgroundWork() override;

    // Runs `work` on a worker thread and returns once it has ended.
    void run(const std::function<void()>& work);
    // Shows the progress at once, without waiting for the delay (the user asked for something that must
    // wait for the work, such as closing the window).
    void showProgressNow();

    // How long work may run before its progress shows: 500 ms; tests set 0.
    static int progressDelay();
    static void setProgressDelay(int milliseconds);

private:
    QWidget* m_window;
    QString m_label;
    WorkProgress& m_progress;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace windowkit

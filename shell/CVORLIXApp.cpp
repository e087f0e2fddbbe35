#include "CVORLIXApp.h"

#include "CVORLIXDlg.h"
#include "CodePage.h"
#include "WindowOpeners.h"
#include "WindowTexts.h"

CVORLIXApp::CVORLIXApp(int& argc, char** argv)
    : QApplication(argc, argv) {
    // No display name: Qt would append it to every window title, and the launcher's title is exactly
    // "KPL300_COM V1.03". Message boxes set their caption "VORLIX" themselves.
    setApplicationName(QStringLiteral("vorlix"));
    setApplicationVersion(QStringLiteral("1.03"));
}

QString CVORLIXApp::startupProblem() {
    const QString codePages = CodePage::environmentProblem();
    if (codePages.isEmpty())
        return QString();
    // Said in English: the language is read only when the launcher opens.
    return codePages + QStringLiteral("\n\nVorlix does not start while a code-page variable names no code "
                                      "page; correct it or unset it.");
}

int CVORLIXApp::initInstance() {
    if (const QString problem = startupProblem(); !problem.isEmpty()) {
        windowkit::showMessage(nullptr, problem, QMessageBox::Critical);
        return 2;
    }
    CVORLIXDlg launcher;
    connectWindowOpeners(launcher);
    launcher.exec();
    return 0;
}

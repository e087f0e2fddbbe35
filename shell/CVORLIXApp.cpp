#include "CVORLIXApp.h"

#include "CVORLIXDlg.h"
#include "WindowOpeners.h"

CVORLIXApp::CVORLIXApp(int& argc, char** argv)
    : QApplication(argc, argv) {
    // No display name: Qt would append it to every window title, and the launcher's title is exactly
    // "KPL300_COM V1.03". Message boxes set their caption "VORLIX" themselves.
    setApplicationName(QStringLiteral("vorlix"));
    setApplicationVersion(QStringLiteral("1.03"));
}

int CVORLIXApp::initInstance() {
    CVORLIXDlg launcher;
    connectWindowOpeners(launcher);
    launcher.exec();
    return 0;
}

#include "CVORLIXApp.h"

#include "CVORLIXDlg.h"
#include "WindowOpeners.h"

CVORLIXApp::CVORLIXApp(int& argc, char** argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("vorlix"));
    setApplicationDisplayName(QStringLiteral("VORLIX"));
}

int CVORLIXApp::initInstance() {
    CVORLIXDlg launcher;
    connectWindowOpeners(launcher);
    launcher.exec();
    return 0;
}

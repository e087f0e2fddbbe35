#include "CVORLIXApp.h"

#include "CVORLIXDlg.h"

CVORLIXApp::CVORLIXApp(int& argc, char** argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("vorlix"));
    setApplicationDisplayName(QStringLiteral("VORLIX"));
}

int CVORLIXApp::initInstance() {
    CVORLIXDlg launcher;
    launcher.exec();
    return 0;
}

/*
 * Names the application idiomat and runs the language window modally; initInstance returns 0
 * however it closes.
 */
#include "CIdiomatApp.h"

#include "CIdiomatDlg.h"

CIdiomatApp::CIdiomatApp(int& argc, char** argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("idiomat"));
}

int CIdiomatApp::initInstance() {
    CIdiomatDlg window;
    window.exec();
    return 0;
}

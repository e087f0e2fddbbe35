#pragma once

#include <QApplication>
#include <QString>

// The program: shows the launcher modally; when it closes, the program ends.
class CVORLIXApp : public QApplication {
    Q_OBJECT
public:
    CVORLIXApp(int& argc, char** argv);

    // What keeps the program from starting, worded for a message box; empty when nothing does. A code-page
    // variable that names no code page (as vorlix-cli checks it) would otherwise quietly become windows-1252
    // and garble every name read or written.
    static QString startupProblem();
    // The program's run: refuses to start with a stop message and returns 2 when startupProblem() has
    // something to say; otherwise shows the launcher until it closes and returns 0.
    int initInstance();
};

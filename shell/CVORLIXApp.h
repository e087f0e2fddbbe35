#pragma once

#include <QApplication>

// The program: shows the launcher modally; when it closes, the program ends.
class CVORLIXApp : public QApplication {
    Q_OBJECT
public:
    CVORLIXApp(int& argc, char** argv);
    int initInstance();
};

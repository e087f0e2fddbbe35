#pragma once

#include <QApplication>

// The language selector program: one window; when it closes, the program ends.
class CIdiomatApp : public QApplication {
    Q_OBJECT
public:
    CIdiomatApp(int& argc, char** argv);
    int initInstance();
};

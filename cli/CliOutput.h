#pragma once

#include <QString>

// Text for the terminal: UTF-8, one call per line.
void printOut(const QString& line);
void printError(const QString& line);

#pragma once

#include <QStringList>

// `vorlix-cli ports | dir | download | upload | erase`: the instrument exchanges of the manager window
// without a window. Each returns the process exit code.
int runPorts(const QStringList& arguments);
int runInstrumentCommand(const QString& command, const QStringList& arguments);

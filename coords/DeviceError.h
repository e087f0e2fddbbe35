#pragma once

#include <QIODevice>
#include <QString>

// Why a device failed, in words a user can act on. Qt does not always record a reason: a write that a full
// disk cuts short returns the count written without an error, and the device then only says "Unknown error".
// The system's reason (errno, taken right after the failed call) is used then, and `fallback` when there is
// none either.
QString deviceErrorText(const QIODevice& device, int systemError, const QString& fallback);

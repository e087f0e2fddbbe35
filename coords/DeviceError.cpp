/*
 * Picks the most useful failure text: the device's own reason unless it is empty or Qt's "Unknown
 * error" placeholder, then the system's errno text when one was given, else the caller's fallback.
 */
#include "DeviceError.h"

#include <QCoreApplication>

#include <cstring>

namespace {

bool saysNothing(const QString& reason) {
    // QIODevice's text when no reason was recorded, untranslated and translated.
    return reason.isEmpty() || reason == u"Unknown error" ||
           reason == QCoreApplication::translate("QIODevice", "Unknown error");
}

} // namespace

QString deviceErrorText(const QIODevice& device, int systemError, const QString& fallback) {
    const QString reason = device.errorString();
    if (!saysNothing(reason))
        return reason;
    if (systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return fallback;
}

/*
 * Turns typed text into a coordinate system: empty text or "local" in any case gives an empty
 * string, and digits, with or without an "EPSG:" prefix, give "EPSG:<code>" once the GDAL module's
 * PROJ database knows the code as a horizontal system. Any other text, an unknown code or a system
 * that is not horizontal gives nothing, with the reason in *why when why is given.
 */
#include "PointExport.h"

#include "GdalModule.h"

#include <QCoreApplication>

std::optional<QString> checkCoordinateSystem(const QString& text, QString* why) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1StringView("local"), Qt::CaseInsensitive) == 0)
        return QString();
    QStringView digits = trimmed;
    if (digits.startsWith(QLatin1StringView("EPSG:"), Qt::CaseInsensitive))
        digits = digits.mid(5).trimmed();
    bool isNumber = !digits.isEmpty();
    for (QChar c : digits)
        isNumber = isNumber && c >= u'0' && c <= u'9';
    // At most nine digits keeps toInt within int; "0" or ten digits give 0 and are refused, and
    // leading zeros drop, so "epsg: 0032633" returns "EPSG:32633".
    const int code = isNumber && digits.size() <= 9 ? digits.toInt() : 0;
    if (code <= 0) {
        if (why)
            *why =
                QCoreApplication::translate(
                    "pointexport",
                    "\"%1\" is not a coordinate system: type EPSG and its number (for example EPSG:32633), "
                    "or \"local\" for none")
                    .arg(trimmed);
        return std::nullopt;
    }
    // The PROJ database lives in the GDAL module: a local system needs neither.
    GdalModuleInterface* module = gdalModule(why);
    if (!module)
        return std::nullopt;
    switch (module->coordinateSystemKind(code)) {
    case GdalModuleInterface::SystemKind::Unknown:
        if (why)
            *why = QCoreApplication::translate("pointexport",
                                               "EPSG:%1 is not in the PROJ database of coordinate systems")
                       .arg(code);
        return std::nullopt;
    case GdalModuleInterface::SystemKind::Other:
        // Points have an easting and a northing: a system of heights alone or of earth-centred X, Y, Z
        // cannot place them.
        if (why)
            *why = QCoreApplication::translate(
                       "pointexport",
                       "EPSG:%1 is not a system of eastings and northings (or longitudes and latitudes)")
                       .arg(code);
        return std::nullopt;
    case GdalModuleInterface::SystemKind::Horizontal:
        break;
    }
    return QStringLiteral("EPSG:%1").arg(code);
}

#include "ExportChoices.h"

#include <QSettings>

namespace {

const QString formatKey = QStringLiteral("export/format");
const QString systemKey = QStringLiteral("export/coordinateSystem");

QSettings userSettings() {
    // Named explicitly: the program sets no organisation, and the file must not depend on one.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorlix"),
                     QStringLiteral("vorlix"));
}

} // namespace

ExportChoices ExportChoices::remembered() {
    const QSettings settings = userSettings();
    ExportChoices choices;
    if (const auto format = exportFormatFromName(settings.value(formatKey).toString()))
        choices.format = *format;
    // A hand-edited or outdated entry is checked like typed text; what does not pass is forgotten.
    const QString system = settings.value(systemKey).toString();
    choices.coordinateSystem = checkCoordinateSystem(system, nullptr).value_or(QString());
    return choices;
}

void ExportChoices::remember() const {
    QSettings settings = userSettings();
    settings.setValue(formatKey, exportFormatName(format));
    settings.setValue(systemKey, coordinateSystem);
}

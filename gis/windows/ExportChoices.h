#pragma once

#include "PointExport.h"

#include <QString>

// What the export window offers when it opens: the format and the coordinate system chosen at its last OK,
// in this run or an earlier one. They are kept in the user's settings file (QSettings, INI format, scope
// "vorlix"; on Linux ~/.config/vorlix/vorlix.ini), under "export/format" (the format's command-line name)
// and "export/coordinateSystem" ("EPSG:NNNN", or empty for local). A missing or damaged entry gives
// GeoPackage and local. The command line remembers nothing.
struct ExportChoices {
    ExportFormat format = ExportFormat::GeoPackage;
    QString coordinateSystem; // normalised "EPSG:NNNN", or empty for local (no system)

    static ExportChoices remembered();
    void remember() const;
};

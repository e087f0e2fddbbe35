#pragma once

#include "IoStatus.h"
#include "PointExport.h"
#include "WorkProgress.h"

#include <QString>

class PointTable;

// What the GDAL module (gis/gdal, a library opened only when an export needs it) does for the export core:
// everything that needs GDAL, OGR or PROJ. GDAL brings about a hundred shared libraries; linked into the
// programs, every start would pay for them. The core words its own messages; the module says why GDAL
// failed.
class GdalModuleInterface {
public:
    // Raised with every change below: a module of another build says no rather than being called wrongly.
    static constexpr int version = 1;

    // How the PROJ database knows an EPSG code.
    enum class SystemKind { Unknown, Horizontal, Other };

    virtual SystemKind coordinateSystemKind(int epsgCode) = 0;
    // The system's own name in the PROJ database ("WGS 84 / UTM zone 33N"), empty when it has none.
    virtual QString coordinateSystemName(const QString& coordinateSystem) = 0;
    // GeoPackage, Shapefile, GeoJSON or KML into a new file at `path` (see OgrPointWriter.h).
    virtual IoStatus writePoints(const PointTable& table, const QString& path, ExportFormat format,
                                 const QString& coordinateSystem, WorkProgress* progress,
                                 qint64& skipped) = 0;

protected:
    ~GdalModuleInterface() = default; // the module's own, living as long as the process
};

// The one symbol the module exports: its interface when it was built for `version`, otherwise null.
#define VORLIX_GDAL_MODULE_ENTRY "vorlix_gdal_module"
extern "C" {
using GdalModuleEntry = GdalModuleInterface* (*)(int version);
}

// The GDAL module's one entry: the export core opens this library only when an export needs GDAL, OGR or
// PROJ, and reaches all of it through the interface returned here.
#include "GdalModuleInterface.h"
#include "GdalSession.h"
#include "OgrPointWriter.h"

#include <ogr_spatialref.h>

namespace {

class GdalModule final : public GdalModuleInterface {
public:
    SystemKind coordinateSystemKind(int epsgCode) override {
        GdalQuiet quiet;
        OGRSpatialReference system;
        if (system.importFromEPSG(epsgCode) != OGRERR_NONE)
            return SystemKind::Unknown;
        return system.IsProjected() || system.IsGeographic() ? SystemKind::Horizontal : SystemKind::Other;
    }

    QString coordinateSystemName(const QString& coordinateSystem) override {
        GdalQuiet quiet;
        OGRSpatialReference system;
        if (system.SetFromUserInput(coordinateSystem.toUtf8().constData()) != OGRERR_NONE)
            return {};
        const char* name = system.GetName();
        return name ? QString::fromUtf8(name) : QString();
    }

    IoStatus writePoints(const PointTable& table, const QString& path, ExportFormat format,
                         const QString& coordinateSystem, WorkProgress* progress, qint64& skipped) override {
        return writePointsWithOgr(table, path, format, coordinateSystem, progress, skipped);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) GdalModuleInterface* vorlix_gdal_module(int version) {
    static GdalModule module;
    return version == GdalModuleInterface::version ? &module : nullptr;
}

#include "PointExport.h"

#include <QCoreApplication>

IoStatus exportPoints(const PointTable& table, const QString& outputPath, const ExportRequest& request,
                      WorkProgress* progress) {
    Q_UNUSED(table);
    Q_UNUSED(outputPath);
    Q_UNUSED(progress);
    return IoStatus::failure(QCoreApplication::translate("pointexport", "export to %1 is not available yet")
                                 .arg(exportFormatName(request.format)));
}

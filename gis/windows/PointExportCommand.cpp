#include "PointExportCommand.h"

#include "ExportedRows.h"
#include "PointExport.h"
#include "PointTable.h"
#include "VXDLGEXPORT.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pointexportcommand {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("pointexportcommand", text);
}

} // namespace

bool run(QWidget* window, const PointTable& table, const QString& documentPath, const WorkRunner& runWork) {
    VXDLGEXPORT dialog(documentPath, window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString path = dialog.outputPath();
    const ExportRequest request = dialog.request();

    IoStatus status;
    ExportedRows counts;
    {
        // A snapshot shares the table's store: nothing is copied, and the table stays as it is.
        const PointTable snapshot = table;
        WorkProgress progress;
        runWork(tr("Exporting %1").arg(QFileInfo(path).fileName()), progress, [&] {
            status = exportPoints(snapshot, path, request, &progress);
            if (status)
                counts = ExportedRows::of(snapshot);
        });
    }
    if (status.cancelled)
        return false; // nothing was written; the user knows
    if (!status) {
        windowkit::showMessage(window, tr("%1 was not exported: %2").arg(path, status.message),
                               QMessageBox::Warning);
        return false;
    }
    // One whole sentence for one and one for more, in each language.
    QString message = counts.points == 1
                          ? tr("1 point was exported to %1.").arg(path)
                          : tr("%1 points were exported to %2.").arg(QString::number(counts.points), path);
    if (counts.skipped == 1)
        message += u'\n' + tr("1 row was left out: its easting or northing is not a number.");
    else if (counts.skipped > 1)
        message +=
            u'\n' +
            tr("%1 rows were left out: their easting or northing is not a number.").arg(counts.skipped);
    windowkit::showMessage(window, message, QMessageBox::Information);
    return true;
}

} // namespace pointexportcommand

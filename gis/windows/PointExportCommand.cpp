#include "PointExportCommand.h"

#include "NativeName.h"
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
    const QString shownPath = nativename::displayName(path); // a name that is not UTF-8 shown as "\xE9"
    const ExportRequest request = dialog.request();

    IoStatus status;
    qsizetype rows = 0;
    {
        // A snapshot shares the table's store: nothing is copied, and the table stays as it is.
        const PointTable snapshot = table;
        rows = snapshot.size();
        WorkProgress progress;
        runWork(tr("Exporting %1").arg(QFileInfo(shownPath).fileName()), progress,
                [&] { status = exportPoints(snapshot, path, request, &progress); });
    }
    if (status.cancelled)
        return false; // nothing was written; the user knows
    if (!status.refused.isEmpty()) {
        windowkit::showMessage(window,
                               tr("%1 was not exported.").arg(path) + u'\n' + refusedRowsText(status.refused),
                               QMessageBox::Warning);
        return false;
    }
    if (!status) {
        windowkit::showMessage(window, tr("%1 was not exported: %2").arg(shownPath, status.message),
                               QMessageBox::Warning);
        return false;
    }
    // The rows left out come as a note; the rest were written.
    qint64 skipped = 0;
    QStringList otherNotes;
    for (const FileNote& note : status.notes) {
        if (note.kind == FileNote::RowsWithoutCoordinates)
            skipped += note.count;
        else
            otherNotes << fileNoteText(QFileInfo(shownPath).fileName(), note);
    }
    const qint64 points = rows - skipped;
    // One whole sentence for one and one for more, in each language.
    QStringList lines{points == 1
                          ? tr("1 point was exported to %1.").arg(shownPath)
                          : tr("%1 points were exported to %2.").arg(QString::number(points), shownPath)};
    if (skipped == 1)
        lines << tr("1 row was left out: it has no easting and no northing.");
    else if (skipped > 1)
        lines << tr("%1 rows were left out: they have no easting and no northing.").arg(skipped);
    const QString message = (lines + otherNotes).join(u'\n');
    windowkit::showMessage(window, message, QMessageBox::Information);
    return true;
}

} // namespace pointexportcommand

#include "ConverterFileDialogs.h"

#include <QFileDialog>

namespace converterdialogs {

namespace {

QString runDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter, const QString& suffix,
                  const QString& proposal = QString()) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // A chosen drawing is replaced without a question, as in the editor's Save as; the conversion writes a
    // temporary file and renames it, so the old drawing stays until the new one is complete.
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseGsiFile(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptOpen, QStringLiteral("GSI file(*.gsi)"),
                     QStringLiteral("gsi"));
}

QString chooseDxfFile(QWidget* parent, const QString& proposal) {
    return runDialog(parent, QFileDialog::AcceptSave, QStringLiteral("DXF file(*.dxf)"),
                     QStringLiteral("dxf"), proposal);
}

} // namespace converterdialogs

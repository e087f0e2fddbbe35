#include "ConverterFileDialogs.h"

#include <QFileDialog>

namespace converterdialogs {

namespace {

QString runDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter,
                  const QString& suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseGsiFile(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptOpen, QStringLiteral("GSI file(*.gsi)"),
                     QStringLiteral("gsi"));
}

QString chooseDxfFile(QWidget* parent) {
    return runDialog(parent, QFileDialog::AcceptSave, QStringLiteral("DXF file(*.dxf)"),
                     QStringLiteral("dxf"));
}

} // namespace converterdialogs

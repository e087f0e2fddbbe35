#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of the converter window. Each returns the full path the user accepted, or an empty text
// when the dialog was cancelled. Neither changes the current directory of the process.
namespace converterdialogs {

// Asks for a file to open or a file to save, as the converter window does; tests put their own answer in
// its place.
using FileChooser = std::function<QString(QWidget* parent)>;

// "GSI file(*.gsi)"; the file is not examined here.
QString chooseGsiFile(QWidget* parent);
// "DXF file(*.dxf)", ".dxf" added to a name typed without it, `proposal` (a full path) offered in its folder
// and name field; an existing file is replaced without a question.
QString chooseDxfFile(QWidget* parent, const QString& proposal = QString());

} // namespace converterdialogs

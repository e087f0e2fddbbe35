#pragma once

#include "UiLanguage.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// The two text sets of the windows. English is the source text in the code; the Chinese set is a translation
// file compiled into the program and switched on by the language read from Language.txt — never by the
// system locale. Values that are the same in both languages ("19200", "CRLF", "KPL-310") are not translated.
namespace windowkit {

// Installs the Chinese set for UiLanguage::Chinese and removes it for English. Cheap to call again: each
// window calls it when it opens, with the process-wide language. Qt's own texts (message-box buttons, the
// edit fields' context menus, file dialogs) follow too, from Qt's Chinese translations when they are
// installed.
void useLanguage(UiLanguage language);

// Where Qt's Chinese translations are expected (Debian: package qt6-translations-l10n).
QString qtChineseTranslationsPath();

// A message box as the program shows every failure: caption "VORLIX", the text, an OK button, and the icon
// that message has (a stop sign for "Open Port Fail!", an exclamation mark for the connection time-out, none
// for "Please Sellect Right File!").
void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

// The program's name, the caption of its message boxes.
inline QString programName() {
    return QStringLiteral("VORLIX");
}

} // namespace windowkit

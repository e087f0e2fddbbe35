/*
 * Switches the program's texts between English and Chinese by installing or removing two Qt
 * translators: the program's own texts from a compiled-in resource, and Qt's texts from Qt's
 * translations directory. A flag holds the current choice, so repeated calls with the same
 * language return at once. Message boxes take the program name as their caption.
 */
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace windowkit {

namespace {

// Our Chinese texts and Qt's own (message-box buttons, the edit fields' context menus, file dialogs), put
// in and taken out together.
bool chineseInstalled = false;
QTranslator* ourChinese = nullptr;
QTranslator* qtChinese = nullptr;

QTranslator* install(const QString& path) {
    // A failed load deletes the translator and returns nullptr, so callers can read null as "not
    // installed".
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

// Takes the pointer by reference to reset it; null returns early, so a set that never loaded
// removes cleanly.
void uninstall(QTranslator*& translator) {
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

} // namespace

QString qtChineseTranslationsPath() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
}

void useLanguage(UiLanguage language) {
    const bool chinese = language == UiLanguage::Chinese;
    if (chinese == chineseInstalled)
        return;
    // Set before loading, so a later Chinese call does not retry a failed load.
    chineseInstalled = chinese;
    if (!chinese) {
        uninstall(ourChinese);
        uninstall(qtChinese);
        return;
    }
    ourChinese = install(QStringLiteral(":/i18n/vorlix_zh_CN.qm"));
    if (!ourChinese)
        qWarning("the Chinese texts are missing from this build");
    qtChinese = install(qtChineseTranslationsPath());
    if (!qtChinese)
        qWarning("Qt's Chinese texts (%s) are not installed; its own buttons and menus stay English",
                 qPrintable(qtChineseTranslationsPath()));
}

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, programName(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace windowkit

#include "WindowTexts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace windowkit {

namespace {

QTranslator* installedChinese = nullptr;

} // namespace

void useLanguage(UiLanguage language) {
    const bool chinese = language == UiLanguage::Chinese;
    if (chinese == (installedChinese != nullptr))
        return;
    if (chinese) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral(":/i18n/vorlix_zh_CN.qm"))) {
            qWarning("the Chinese texts are missing from this build");
            delete translator;
            return;
        }
        QCoreApplication::installTranslator(translator);
        installedChinese = translator;
    } else {
        QCoreApplication::removeTranslator(installedChinese);
        delete installedChinese;
        installedChinese = nullptr;
    }
}

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, programName(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace windowkit

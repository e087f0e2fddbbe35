// Renders every window in both languages to PNG files for review: render-windows OUTPUT_FOLDER [SCALE]

#include "CIdiomatDlg.h"
#include "CVORLIXDlg.h"
#include "ExchangeSettings.h"
#include "VXCOMCHK.h"
#include "WindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

bool save(QWidget& window, const QString& folder, const QString& name) {
    window.adjustSize();
    window.show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    window.hide();
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render-windows OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    bool ok = true;
    const std::pair<UiLanguage, const char*> languages[] = {{UiLanguage::English, "en"},
                                                            {UiLanguage::Chinese, "zh"}};
    for (const auto& [language, suffix] : languages) {
        QFile file(workDir.filePath(QStringLiteral("Language.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(language == UiLanguage::Chinese ? "Chinese\r\n" : "English\r\n");
        file.close();

        CVORLIXDlg launcher; // reads Language.txt
        ok &= save(launcher, folder, QStringLiteral("launcher-%1").arg(suffix));

        exchangeSettings().portNumber = 5;
        VXCOMCHK settings;
        ok &= save(settings, folder, QStringLiteral("comsettings-%1").arg(suffix));

        CIdiomatDlg idiomat; // idiomat has one set of texts and opens on the language of the file
        ok &= save(idiomat, folder, QStringLiteral("idiomat-%1").arg(suffix));
    }
    return ok ? 0 : 1;
}

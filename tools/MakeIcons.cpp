// Writes the desktop's icon files of vorlix and idiomat from the programs' own artwork:
//   make-icons OUTPUT_FOLDER
// gives OUTPUT_FOLDER/hicolor/SIZExSIZE/apps/NAME.png for every size of the icon theme and
// OUTPUT_FOLDER/hicolor/scalable/apps/NAME.svg. Runs at build time, on the offscreen platform; the artwork
// needs no font.

#include "IdiomatIcon.h"
#include "LauncherArt.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

namespace {

using Painting = std::function<void(QPainter&)>;

// Both painting functions draw in a 48x48 space: the PNG writer scales it to each size and the SVG
// uses it as its view box.
constexpr int canvas = 48;

// Scales by size/48, so 16 gives one third and 256 gives about 5.33. The painter's block closes it
// before saving, so all drawing is finished.
bool writePng(const Painting& paint, int size, const QString& path) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / double(canvas), size / double(canvas));
        paint(p);
    }
    return image.save(path, "PNG");
}

bool writeSvg(const Painting& paint, const QString& name, const QString& path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(canvas, canvas));
    generator.setViewBox(QRect(0, 0, canvas, canvas));
    generator.setTitle(name);
    {
        // The painter is inactive when the generator cannot open the file, and then nothing is
        // drawn.
        QPainter p(&generator);
        if (!p.isActive())
            return false;
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    // Success is judged by a non-empty file after the painter has closed.
    return QFileInfo(path).size() > 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Exits with 2 on wrong usage and with 1 at the first file that cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        Painting paint;
    } icons[] = {
        {"vorlix", [](QPainter& p) { launcherart::paintProgramIcon(p); }},
        {"idiomat", [](QPainter& p) { paintIdiomatIcon(p); }},
    };
    for (const auto& icon : icons) {
        const QString name = QString::fromLatin1(icon.name);
        // Each size gets its own hicolor folder; mkpath creates it under the output folder when
        // needed.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
            const QString path = output.filePath(folder + u'/' + name + QStringLiteral(".png"));
            if (!output.mkpath(folder) || !writePng(icon.paint, size, path)) {
                std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        const QString folder = QStringLiteral("hicolor/scalable/apps");
        const QString path = output.filePath(folder + u'/' + name + QStringLiteral(".svg"));
        if (!output.mkpath(folder) || !writeSvg(icon.paint, name, path)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

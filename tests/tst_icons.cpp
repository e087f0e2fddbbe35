// The desktop's icon files: make-icons writes every size of both icons and a scalable version that draws the
// same picture, and the windows' icons are the same artwork.

#include "IdiomatIcon.h"
#include "LauncherArt.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Painting = std::function<void(QPainter&)>;

// Draws the artwork in its 48-unit design space, scaled to size pixels on a transparent square, as
// the reference each icon is compared with.
QImage painted(const Painting& paint, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // size / 48 maps design units onto pixels: 0.5 for 16 pixels, about 2.67 for 128.
    p.scale(size / 48.0, size / 48.0);
    paint(p);
    return image;
}

// The mean difference per channel, 0 to 255, of two pictures of the same size.
double meanDifference(const QImage& a, const QImage& b) {
    // Both images must have the size of a, since the loops run over x's rows and columns.
    // Converting to ARGB32 compares unpremultiplied colours.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column])) +
                   std::abs(qAlpha(p[column]) - qAlpha(q[column]));
    }
    // Dividing by four channels per pixel gives the mean: one pixel of a 16x16 icon off by 255 in
    // alpha alone gives 255 / 1024, about 0.25.
    return sum / (4.0 * x.width() * x.height());
}

// The share of pixels that are not transparent.
double coverage(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int row = 0; row < argb.height(); ++row)
        for (int column = 0; column < argb.width(); ++column)
            covered += qAlpha(argb.pixel(column, row)) > 0;
    // A pixel counts as covered at any alpha above 0, however faint.
    return double(covered) / (argb.width() * argb.height());
}

// Only "vorlix" selects the program icon; any other name paints the Idiomat icon.
Painting paintingOf(const QString& name) {
    if (name == u"vorlix")
        return [](QPainter& p) { launcherart::paintProgramIcon(p); };
    return [](QPainter& p) { paintIdiomatIcon(p); };
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconFiles_data();
    void iconFiles();
    void windowIconsAreTheArtwork();

private:
    // The temporary folder lives as long as the test object, so the files written in initTestCase
    // stay available to every test.
    QTemporaryDir m_output;
};

void TestIcons::initTestCase() {
    QVERIFY(m_output.isValid());
    QProcess tool;
    // MAKE_ICONS is the tool's path, given at build time, and the output folder is its only
    // argument.
    tool.start(QStringLiteral(MAKE_ICONS), {m_output.path()});
    // The wait is at most 60 seconds, and the tool's error output is shown if it exits abnormally
    // or with a non-zero code.
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, tool.readAllStandardError());
}

void TestIcons::iconFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("vorlix") << QStringLiteral("vorlix");
    QTest::newRow("idiomat") << QStringLiteral("idiomat");
}

void TestIcons::iconFiles() {
    QFETCH(QString, name);
    const Painting paint = paintingOf(name);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path =
            m_output.filePath(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
        QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        // The badge or the bubble fills much of the square, with transparent corners.
        QVERIFY2(coverage(image) > 0.4 && coverage(image) < 1.0, qPrintable(path));
        // Below 0.5 per channel, each PNG must match the painting nearly pixel for pixel at its
        // size.
        QVERIFY2(meanDifference(image, painted(paint, size)) < 0.5, qPrintable(path));
    }
    // The scalable icon draws what the PNG shows: rendered at 128 pixels, it differs only by anti-aliasing.
    const QString svgPath = m_output.filePath(QStringLiteral("hicolor/scalable/apps/%1.svg").arg(name));
    QSvgRenderer renderer(svgPath);
    QVERIFY2(renderer.isValid(), qPrintable(svgPath));
    // The view box of 0 0 48 48 matches the design units that painted() scales from.
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 48, 48));
    QImage rendered(128, 128, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    {
        // The painter ends with the block, finishing the drawing before the image is compared.
        QPainter p(&rendered);
        renderer.render(&p);
    }
    const double difference = meanDifference(rendered, painted(paint, 128));
    QVERIFY2(difference < 3.0,
             qPrintable(QStringLiteral("%1: mean difference %2").arg(svgPath).arg(difference)));
}

void TestIcons::windowIconsAreTheArtwork() {
    const struct {
        QIcon icon;
        Painting paint;
    } cases[] = {{launcherart::programIcon(), paintingOf(QStringLiteral("vorlix"))},
                 {idiomatIcon(), paintingOf(QStringLiteral("idiomat"))}};
    for (const auto& c : cases) {
        for (int size : {16, 48, 128}) {
            const QImage image = c.icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // Window icons must match the painting exactly, with a difference of 0, at 16, 48 and
            // 128 pixels.
            QCOMPARE(meanDifference(image, painted(c.paint, size)), 0.0);
        }
    }
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"

#include "ASListctrl.h"
#include "BackgroundWork.h"
#include "ExportChoices.h"
#include "InterfaceLanguage.h"
#include "NativeName.h"
#include "NativeNames.h"
#include "PointTableModel.h"
#include "TestFiles.h"
#include "VXDLGEDIT.h"
#include "VXDLGEXPORT.h"
#include "WindowTexts.h"
#include "gui/WindowDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

using namespace windowdriver;

namespace {

using testfiles::fileContents;
using testfiles::writeFile;

// While it lives, every message box that opens is answered with OK and its text kept.
class MessageAnswerer {
public:
    MessageAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Three points of a job in UTM zone 33N, as a SOUTH (CASS) file with codes.
const QByteArray job = "T1,STN,512340.112,3401220.540,41.250\r\n"
                       "T2,,512428.305,3401251.870,41.300\r\n"
                       "T3,WALL,512507.944,3401208.331,40.900\r\n";

// The choices a user makes in the export window; what is not given stays as the window offers it.
struct Choice {
    std::optional<QString> formatShown; // as listed: "GeoPackage", "GeoJSON", ...
    std::optional<bool> isLocal;
    std::optional<QString> systemTyped;
    std::optional<QString> outputTyped;

    Choice& format(const QString& shown) { return formatShown = shown, *this; }
    Choice& local(bool checked) { return isLocal = checked, *this; }
    Choice& system(const QString& typed) { return systemTyped = typed, *this; }
    Choice& output(const QString& typed) { return outputTyped = typed, *this; }
};

void fill(QWidget* dialog, const Choice& choice) {
    if (choice.formatShown) {
        QComboBox* formats = box(dialog, VXDLGEXPORT::FormatBox);
        const int index = formats->findText(*choice.formatShown);
        if (index < 0)
            qFatal("the export window lists no %s", qPrintable(*choice.formatShown));
        formats->setCurrentIndex(index);
    }
    if (choice.isLocal)
        windowkit::control<QCheckBox>(dialog, VXDLGEXPORT::LocalBox)->setChecked(*choice.isLocal);
    if (choice.systemTyped)
        windowkit::control<QLineEdit>(dialog, VXDLGEXPORT::SystemEdit)->setText(*choice.systemTyped);
    if (choice.outputTyped)
        windowkit::control<QLineEdit>(dialog, VXDLGEXPORT::OutputEdit)->setText(*choice.outputTyped);
}

QString field(const QWidget* dialog, int id) {
    return windowkit::control<QLineEdit>(dialog, id)->text();
}

// The number of features in the first layer of a vector file and the EPSG code of its system (empty for
// none), as a GIS reads them.
std::pair<qint64, QString> readBack(const QString& path) {
    GDALAllRegister();
    GDALDatasetH dataset =
        GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!dataset)
        return {-1, QString()};
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    const qint64 count = layer ? OGR_L_GetFeatureCount(layer, TRUE) : -1;
    QString code;
    if (OGRSpatialReferenceH system = layer ? OGR_L_GetSpatialRef(layer) : nullptr)
        code = QString::fromLatin1(OSRGetAuthorityCode(system, nullptr));
    GDALClose(dataset);
    return {count, code};
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheFormatsAndNamesItsControls();
    void proposesTheDocumentsNameWithTheFormatsExtension();
    void refusesWhatCannotBeExported_data();
    void refusesWhatCannotBeExported();
    void exportsWithoutTouchingTheDocument();
    void keepsTheBytesOfANameThatIsNotUtf8_data();
    void keepsTheBytesOfANameThatIsNotUtf8();
    void remembersTheLastChoice();
    void escapeCancelsWithoutWriting();
    void cancelledExportLeavesNothing();
    void speaksChinese();

private:
    // Opens the job in a new editor and changes one cell, so the document has unsaved changes.
    void openJob(VXDLGEDIT& editor);
    // Runs File > Export... with the choices made in the window, then OK (or Enter in the output field).
    bool exportWith(VXDLGEDIT& editor, const Choice& choice, MessageAnswerer& answerer, bool enter = false);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_settings;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestExportWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Each case starts without remembered choices, and none reaches the user's own settings.
    m_settings = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings->path());
    writeFile(path("job.dat"), job);
}

void TestExportWindow::cleanup() {
    setInterfaceLanguage(UiLanguage::English);
    windowkit::useLanguage(UiLanguage::English);
}

void TestExportWindow::openJob(VXDLGEDIT& editor) {
    QVERIFY(editor.openFile(path("job.dat")));
    // A row without easting and northing, which no export takes.
    editor.grid()->setCellText(2, PointRow::EastingColumn, QString());
    editor.grid()->setCellText(2, PointRow::NorthingColumn, QString());
    QVERIFY(editor.hasUnsavedChanges());
}

bool TestExportWindow::exportWith(VXDLGEDIT& editor, const Choice& choice, MessageAnswerer& answerer,
                                  bool enter) {
    bool stayedOpen = false;
    const auto answer = whenModalOpens([&](QWidget* dialog) {
        fill(dialog, choice);
        const int messagesBefore = int(answerer.texts.size());
        if (enter) {
            QVERIFY(showActive(dialog));
            pressKey(dialog, VXDLGEXPORT::OutputEdit, Qt::Key_Return);
        } else
            click(dialog, VXDLGEXPORT::Ok);
        // A refusal leaves the window open with its message; the test closes it.
        stayedOpen = dialog->isVisible();
        if (stayedOpen) {
            QCOMPARE(answerer.texts.size(), messagesBefore + 1);
            click(dialog, VXDLGEXPORT::Cancel);
        }
    });
    const bool exported = editor.command(VXDLGEDIT::Export)->isEnabled() && editor.exportPoints();
    if (!answer.answered())
        return false;
    return exported && !stayedOpen;
}

void TestExportWindow::listsTheFormatsAndNamesItsControls() {
    VXDLGEXPORT dialog(QString{});
    QCOMPARE(entries(&dialog, VXDLGEXPORT::FormatBox),
             (QStringList{"GeoPackage", "Shapefile", "GeoJSON", "KML", "CSV", "LandXML"}));
    QVERIFY(!box(&dialog, VXDLGEXPORT::FormatBox)->isEditable());
    // Without remembered choices: GeoPackage, local, and no name without a document to name it after.
    QCOMPARE(text(&dialog, VXDLGEXPORT::FormatBox), "GeoPackage");
    QVERIFY(windowkit::control<QCheckBox>(&dialog, VXDLGEXPORT::LocalBox)->isChecked());
    QVERIFY(!control(&dialog, VXDLGEXPORT::SystemEdit)->isEnabled());
    QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), QString());
    QVERIFY(text(&dialog, VXDLGEXPORT::Hint).contains("KML and GeoJSON"));
    auto* ok = windowkit::control<QPushButton>(&dialog, VXDLGEXPORT::Ok);
    QVERIFY(ok->isDefault());
    // A screen reader names every control the keyboard reaches.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(&dialog))
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    // Enter on a focused Cancel presses Cancel, not OK.
    QVERIFY(showActive(&dialog));
    pressKey(&dialog, VXDLGEXPORT::Cancel, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestExportWindow::proposesTheDocumentsNameWithTheFormatsExtension() {
    VXDLGEXPORT dialog(QStringLiteral("/jobs/site.2024.dat"));
    QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), "/jobs/site.2024.gpkg");
    const QList<std::pair<QString, QString>> steps{{"KML", "/jobs/site.2024.kml"},
                                                   {"LandXML", "/jobs/site.2024.xml"},
                                                   {"Shapefile", "/jobs/site.2024.shp"}};
    for (const auto& [format, proposal] : steps) {
        fill(&dialog, Choice().format(format));
        QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), proposal);
    }
    // A name of the user's own stays whatever the format.
    fill(&dialog, Choice().output("/elsewhere/points.txt"));
    fill(&dialog, Choice().format("CSV"));
    QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), "/elsewhere/points.txt");
    // Browse offers the typed name with the chosen format, and takes the answer.
    QList<std::pair<ExportFormat, QString>> asked;
    dialog.setFileChooser([&](QWidget*, ExportFormat format, const QString& proposal) {
        asked.append({format, proposal});
        return QStringLiteral("/chosen/pts.csv");
    });
    click(&dialog, VXDLGEXPORT::Browse);
    QCOMPARE(asked, (QList<std::pair<ExportFormat, QString>>{{ExportFormat::Csv, "/elsewhere/points.txt"}}));
    QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), "/chosen/pts.csv");
    // A cancelled file dialog leaves the name.
    dialog.setFileChooser([](QWidget*, ExportFormat, const QString&) { return QString(); });
    click(&dialog, VXDLGEXPORT::Browse);
    QCOMPARE(field(&dialog, VXDLGEXPORT::OutputEdit), "/chosen/pts.csv");
}

void TestExportWindow::refusesWhatCannotBeExported_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("output"); // in the test's folder; "=" the document itself
    QTest::addColumn<QString>("message");
    const QString needsSystem = " is written in WGS 84 (longitude and latitude), so it needs the coordinate "
                                "system of the points: type its EPSG code, for example EPSG:32633.";
    QTest::newRow("GeoJSON, local") << "GeoJSON" << true << ""
                                    << "out.geojson"
                                    << "GeoJSON" + needsSystem;
    QTest::newRow("KML, \"local\" typed") << "KML" << false << "local"
                                          << "out.kml"
                                          << "KML" + needsSystem;
    QTest::newRow("no system typed")
        << "GeoPackage" << false << "  "
        << "out.gpkg"
        << "Type the coordinate system of the points as EPSG and its number, for example EPSG:32633, or "
           "choose local (no system).";
    QTest::newRow("a code PROJ does not know")
        << "GeoPackage" << false << "EPSG:999999"
        << "out.gpkg"
        << "The coordinate system was not taken: EPSG:999999 is not in the PROJ database of coordinate "
           "systems.";
    QTest::newRow("no code at all") << "Shapefile" << false << "UTM 33"
                                    << "out.shp"
                                    << "The coordinate system was not taken: \"UTM 33\" is not a coordinate "
                                       "system: type EPSG and its number (for example EPSG:32633), or "
                                       "\"local\" for none.";
    QTest::newRow("no file name") << "CSV" << true << ""
                                  << ""
                                  << "Type the name of the file to write, or "
                                     "choose it with Browse.";
    QTest::newRow("the document itself, another spelling")
        << "CSV" << true << ""
        << "./sub/../job.dat"
        << "%1 is the file open in the editor; the export would "
           "replace it. Choose another name.";
    QTest::newRow("the document itself, by a link")
        << "CSV" << true << ""
        << "link.dat"
        << "%1 is the file open in the editor; the export would replace "
           "it. Choose another name.";
}

void TestExportWindow::refusesWhatCannotBeExported() {
    QFETCH(QString, format);
    QFETCH(bool, local);
    QFETCH(QString, system);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QDir(m_dir->path()).mkdir("sub");
    QVERIFY(QFile::link(path("job.dat"), path("link.dat")));
    const QString target = output.isEmpty() ? QString() : path(output);
    VXDLGEDIT editor;
    openJob(editor);
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    MessageAnswerer answerer;
    QVERIFY(
        !exportWith(editor, Choice().format(format).local(local).system(system).output(target), answerer));
    QCOMPARE(answerer.texts, QStringList{message.contains("%1") ? message.arg(target) : message});
    // Nothing was written or replaced, and nothing is remembered from a refused choice.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(fileContents(path("job.dat")), job);
    QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "vorlix", "vorlix").allKeys(),
             QStringList());
}

void TestExportWindow::exportsWithoutTouchingTheDocument() {
    VXDLGEDIT editor;
    openJob(editor);
    const QString title = editor.windowTitle();
    MessageAnswerer answerer;
    // A bare name without extension goes beside the document with the format's extension; the code is
    // taken in any case; Enter in a field is OK.
    QVERIFY(exportWith(editor,
                       Choice().format("GeoPackage").local(false).system("epsg:32633").output("survey"),
                       answerer, true));
    QCOMPARE(answerer.texts, QStringList{"2 points were exported to " + path("survey.gpkg") +
                                         ".\n1 row was left out: it has no easting and no northing."});
    QCOMPARE(readBack(path("survey.gpkg")), (std::pair<qint64, QString>{2, "32633"}));
    // The document is as it was: its file, its title, its unsaved changes.
    QCOMPARE(editor.windowTitle(), title);
    QVERIFY(editor.isWindowModified());
    QVERIFY(editor.hasUnsavedChanges());
    QCOMPARE(editor.currentPath(), path("job.dat"));
    QCOMPARE(fileContents(path("job.dat")), job);
    QCOMPARE(editor.grid()->pointModel()->cell(2, PointRow::EastingColumn), QString());
}

void TestExportWindow::keepsTheBytesOfANameThatIsNotUtf8_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArrayList>("extensions"); // of the files written, the main one first
    QTest::newRow("GeoPackage") << "GeoPackage" << QByteArrayList{"gpkg"};
    QTest::newRow("Shapefile") << "Shapefile" << QByteArrayList{"shp", "cpg", "dbf", "prj", "shx"};
    QTest::newRow("GeoJSON") << "GeoJSON" << QByteArrayList{"geojson"};
    QTest::newRow("KML") << "KML" << QByteArrayList{"kml"};
    QTest::newRow("CSV") << "CSV" << QByteArrayList{"csv"};
    QTest::newRow("LandXML") << "LandXML" << QByteArrayList{"xml"};
}

// A document opened under a Latin-1 name ("caf\xE9.dat") is exported under the same bytes with the format's
// extension, never under the look-alike that a lossy decoding makes ("caf\xEF\xBF\xBD"), and again over
// the file the first export wrote.
void TestExportWindow::keepsTheBytesOfANameThatIsNotUtf8() {
    QFETCH(QString, format);
    QFETCH(QByteArrayList, extensions);
    using namespace nativetest;
    ScratchDir dir;
    QVERIFY(nativetest::writeFile(dir / "caf\xE9.dat", job));
    VXDLGEDIT editor;
    QVERIFY(editor.openFile(nativename::decodeName(dir / "caf\xE9.dat")));
    QByteArrayList expected{"caf\xE9.dat"};
    for (const QByteArray& extension : extensions)
        expected << "caf\xE9." + extension;
    std::sort(expected.begin(), expected.end());
    for (int round = 0; round < 2; ++round) {
        MessageAnswerer answerer;
        QVERIFY(exportWith(editor, Choice().format(format).local(false).system("EPSG:32633"), answerer));
        QCOMPARE(answerer.texts, QStringList{"3 points were exported to " + dir.path() + "/caf\\xE9." +
                                             QString::fromLatin1(extensions.front()) + "."});
        QCOMPARE(entryNames(dir.bytes()), expected);
    }
    if (format != u"CSV" && format != u"LandXML") {
        const QString written = nativename::decodeName(dir / "caf\xE9." + extensions.front());
        GDALAllRegister();
        GDALDatasetH dataset = GDALOpenEx(nativename::encodeName(written).constData(), GDAL_OF_VECTOR,
                                          nullptr, nullptr, nullptr);
        QVERIFY(dataset);
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        const qint64 count = layer ? OGR_L_GetFeatureCount(layer, TRUE) : -1;
        GDALClose(dataset);
        QCOMPARE(count, 3);
    }
    QCOMPARE(fileContents(dir / "caf\xE9.dat"), job);
}

void TestExportWindow::remembersTheLastChoice() {
    {
        VXDLGEDIT editor;
        openJob(editor);
        MessageAnswerer answerer;
        QVERIFY(exportWith(editor, Choice().format("KML").local(false).system("32633"), answerer));
        QCOMPARE(answerer.texts.size(), 1);
    }
    // The next window, in this run or a later one, offers them again, named after its own document.
    VXDLGEXPORT next(path("other.gsi"));
    QCOMPARE(text(&next, VXDLGEXPORT::FormatBox), "KML");
    QVERIFY(!windowkit::control<QCheckBox>(&next, VXDLGEXPORT::LocalBox)->isChecked());
    QCOMPARE(field(&next, VXDLGEXPORT::SystemEdit), "EPSG:32633");
    QCOMPARE(field(&next, VXDLGEXPORT::OutputEdit), path("other.kml"));
    const ExportChoices remembered = ExportChoices::remembered();
    QCOMPARE(remembered.format, ExportFormat::Kml);
    QCOMPARE(remembered.coordinateSystem, "EPSG:32633");

    // Local is remembered as local; an entry the program cannot use is forgotten.
    ExportChoices{ExportFormat::Csv, QString()}.remember();
    VXDLGEXPORT local(QString{});
    QCOMPARE(text(&local, VXDLGEXPORT::FormatBox), "CSV");
    QVERIFY(windowkit::control<QCheckBox>(&local, VXDLGEXPORT::LocalBox)->isChecked());
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "vorlix", "vorlix");
        settings.setValue("export/format", "dwg");
        settings.setValue("export/coordinateSystem", "EPSG:banana");
    }
    const ExportChoices damaged = ExportChoices::remembered();
    QCOMPARE(damaged.format, ExportFormat::GeoPackage);
    QCOMPARE(damaged.coordinateSystem, QString());
}

void TestExportWindow::escapeCancelsWithoutWriting() {
    VXDLGEDIT editor;
    QVERIFY(showActive(&editor));
    openJob(editor);
    // An open cell edit is taken into the table first.
    ASListctrl* grid = editor.grid();
    grid->editCell(0, PointRow::NameColumn);
    grid->cellEditor()->setText("T1A");
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    MessageAnswerer answerer;
    const auto answer = whenModalOpens([&](QWidget* dialog) {
        fill(dialog, Choice().format("CSV").output(path("out.csv")));
        QVERIFY(showActive(dialog));
        pressKey(dialog, VXDLGEXPORT::OutputEdit, Qt::Key_Escape);
    });
    QVERIFY(!editor.exportPoints());
    QVERIFY(answer.answered());
    QVERIFY(!grid->isEditing());
    QCOMPARE(grid->pointModel()->cell(0, PointRow::NameColumn), "T1A");
    QCOMPARE(answerer.texts, QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(ExportChoices::remembered().format, ExportFormat::GeoPackage);
}

void TestExportWindow::cancelledExportLeavesNothing() {
    // Enough rows for several chunks; the worker is held at its first checkpoint until Cancel was pressed.
    PointTable many;
    for (int i = 0; i < 20000; ++i)
        many.appendRow(QString::number(i + 1), QStringLiteral("P%1").arg(i),
                       QStringLiteral("%1.125").arg(1000 + i), QStringLiteral("%1.250").arg(5000 + i),
                       QStringLiteral("12.500"));
    VXDLGEDIT editor;
    editor.grid()->setTable(many);
    QSemaphore gate;
    editor.setCheckpointHook([&gate] {
        if (!gate.tryAcquire(1, 30000))
            qWarning("the worker was never let go");
        gate.release();
    });
    windowkit::BackgroundWork::setProgressDelay(0);
    bool cancelled = false;
    MessageAnswerer answerer;
    const auto answer = whenModalOpens([&](QWidget* dialog) {
        fill(dialog, Choice().format("GeoPackage").output(path("many.gpkg")));
        click(dialog, VXDLGEXPORT::Ok);
        // Once the export runs: Cancel in its progress, then the worker goes on to its next checkpoint.
        QTimer::singleShot(0, &editor, [&] {
            QProgressDialog* progress = nullptr;
            if (QTest::qWaitFor([&] {
                    progress = editor.findChild<QProgressDialog*>();
                    return progress && progress->isVisible();
                })) {
                progress->findChild<QPushButton*>()->click();
                cancelled = true;
            }
            gate.release();
        });
    });
    const bool exported = editor.exportPoints();
    windowkit::BackgroundWork::setProgressDelay(500);
    QVERIFY(answer.answered());
    QVERIFY(cancelled);
    QVERIFY(!exported);
    QCOMPARE(answerer.texts, QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"job.dat"});
    QVERIFY(!editor.isWorking());
    QVERIFY(editor.command(VXDLGEDIT::Export)->isEnabled());
}

void TestExportWindow::speaksChinese() {
    setInterfaceLanguage(UiLanguage::Chinese);
    VXDLGEDIT editor;
    QCOMPARE(editor.command(VXDLGEDIT::Export)->text(), "导出(&E)...");
    VXDLGEXPORT dialog(QString{});
    QCOMPARE(dialog.windowTitle(), "导出点");
    QCOMPARE(text(&dialog, VXDLGEXPORT::Cancel), "取消");
    // The formats keep their names in both languages.
    QCOMPARE(entries(&dialog, VXDLGEXPORT::FormatBox).value(2), "GeoJSON");
}

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"

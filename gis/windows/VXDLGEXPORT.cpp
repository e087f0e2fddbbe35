/*
 * Builds the export window from its generated form, fills it from the remembered choices and keeps
 * the file name in step with the format. Each format sits in the box as its integer value, which
 * chosenFormat reads back; m_shownFormat keeps the format whose extension the name was last
 * matched against, so formatChanged can tell a proposed name from one the user typed. OK runs
 * accept, whose checks go in order (GDAL module, system, file name, editor's file), each failure
 * ending in refuse; only when all pass are the request, the path and the choices kept.
 */
#include "VXDLGEXPORT.h"

#include "ControlRules.h"
#include "DrawingTarget.h"
#include "ExportChoices.h"
#include "GdalModule.h"
#include "InterfaceLanguage.h"
#include "WindowTexts.h"
#include "ui_VXDLGEXPORT.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The order of the format box; its item data is each format's integer value, so a remembered
// format is found with findData.
constexpr ExportFormat listedFormats[] = {ExportFormat::GeoPackage, ExportFormat::Shapefile,
                                          ExportFormat::GeoJson,    ExportFormat::Kml,
                                          ExportFormat::Csv,        ExportFormat::LandXml};

// The name with its last extension (as QFileInfo::suffix sees it) replaced by `extension`.
QString withExtension(const QString& path, const QString& extension) {
    // Only the last suffix of the file name counts: with extension "xyz", "site.tar.gz" gives
    // "site.tar.xyz", "site" gives "site.xyz", and "dir.v2/site" gives "dir.v2/site.xyz".
    const QString suffix = QFileInfo(path).suffix();
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    return stem + u'.' + extension;
}

} // namespace

VXDLGEXPORT::VXDLGEXPORT(const QString& documentPath, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGEXPORT>())
    , m_documentPath(documentPath) {
    // Called before setupUi, which sets the form's texts.
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);

    for (ExportFormat format : listedFormats)
        m_ui->formatBox->addItem(formatTitle(format), int(format));
    const ExportChoices last = ExportChoices::remembered();
    // The remembered format is the one the proposed name was made for, so the first formatChanged
    // compares against its extension.
    m_shownFormat = last.format;
    m_ui->formatBox->setCurrentIndex(m_ui->formatBox->findData(int(last.format)));
    m_ui->systemEdit->setText(last.coordinateSystem);
    // An empty remembered system means local, which disables the system edit.
    m_ui->localBox->setChecked(last.coordinateSystem.isEmpty());
    m_ui->systemEdit->setEnabled(!m_ui->localBox->isChecked());
    m_ui->outputEdit->setText(proposedPath(documentPath, last.format));

    // Connected only after the form is filled, so setting the first index does not run
    // formatChanged over the proposed name.
    connect(m_ui->formatBox, &QComboBox::currentIndexChanged, this, &VXDLGEXPORT::formatChanged);
    connect(m_ui->localBox, &QCheckBox::toggled, this, [this](bool local) {
        m_ui->systemEdit->setEnabled(!local);
        // Leaving local moves the cursor to where the code is typed.
        if (!local)
            m_ui->systemEdit->setFocus(Qt::OtherFocusReason);
    });
    connect(m_ui->browseButton, &QPushButton::clicked, this, &VXDLGEXPORT::browse);
    // OK goes through the overridden accept so that its checks run; Cancel closes at once.
    connect(m_ui->okButton, &QPushButton::clicked, this, &VXDLGEXPORT::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VXDLGEXPORT::~VXDLGEXPORT() = default;

QString VXDLGEXPORT::formatTitle(ExportFormat format) {
    switch (format) {
    case ExportFormat::GeoPackage:
        return QStringLiteral("GeoPackage");
    case ExportFormat::Shapefile:
        return QStringLiteral("Shapefile");
    case ExportFormat::GeoJson:
        return QStringLiteral("GeoJSON");
    case ExportFormat::Kml:
        return QStringLiteral("KML");
    case ExportFormat::Csv:
        return QStringLiteral("CSV");
    case ExportFormat::LandXml:
        return QStringLiteral("LandXML");
    }
    // Reached only for a value outside the enumerators, which gives an empty title.
    return QString();
}

QString VXDLGEXPORT::proposedPath(const QString& documentPath, ExportFormat format) {
    if (documentPath.isEmpty())
        return QString();
    return withExtension(documentPath, exportFormatExtension(format));
}

QString VXDLGEXPORT::askForFile(QWidget* parent, ExportFormat format, const QString& proposal) {
    // Qt's dialog works with absolute paths and never changes the process's current folder.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString extension = exportFormatExtension(format);
    dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(formatTitle(format), extension));
    dialog.setDefaultSuffix(extension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    // An accepted dialog with no file selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ExportFormat VXDLGEXPORT::chosenFormat() const {
    return ExportFormat(m_ui->formatBox->currentData().toInt());
}

void VXDLGEXPORT::formatChanged() {
    const ExportFormat format = chosenFormat();
    // A name that carries the old format's extension (the proposal, or a name chosen for it) follows the
    // format; any other name is the user's and stays.
    const QString path = m_ui->outputEdit->text();
    // Empty text gets a fresh proposal (still empty without a document). With the shown format's
    // extension "a" and the new one "b", "site.A" becomes "site.b", compared without case, while
    // "notes.txt" stays.
    if (path.isEmpty())
        m_ui->outputEdit->setText(proposedPath(m_documentPath, format));
    else if (QFileInfo(path).suffix().compare(exportFormatExtension(m_shownFormat), Qt::CaseInsensitive) == 0)
        m_ui->outputEdit->setText(withExtension(path, exportFormatExtension(format)));
    // Updated even when the name stays, so the next change compares against the format now shown.
    m_shownFormat = format;
}

void VXDLGEXPORT::browse() {
    const ExportFormat format = chosenFormat();
    const QString typed = m_ui->outputEdit->text();
    // The chooser is offered the typed name, or the proposal when nothing is typed; an empty
    // answer leaves the text as it was.
    const QString chosen =
        m_chooseFile(this, format, typed.isEmpty() ? proposedPath(m_documentPath, format) : typed);
    if (!chosen.isEmpty())
        m_ui->outputEdit->setText(chosen);
}

void VXDLGEXPORT::refuse(const QString& message, QWidget* focus) {
    windowkit::showMessage(this, message, QMessageBox::Warning);
    focus->setFocus(Qt::OtherFocusReason);
    // Only a line edit has its text selected, ready to be typed over; other controls just take
    // focus.
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
}

void VXDLGEXPORT::accept() {
    const ExportFormat format = chosenFormat();
    // Without the GDAL module only CSV and LandXML of local points can be written.
    if (exportNeedsGdal(format)) {
        QString why;
        // `why` comes without a closing full stop, so one is added for the message.
        if (!gdalModule(&why)) {
            refuse(why + u'.', m_ui->formatBox);
            return;
        }
    }

    QString system;
    if (!m_ui->localBox->isChecked()) {
        const QString typed = m_ui->systemEdit->text();
        // Only spaces counts as nothing typed.
        if (typed.trimmed().isEmpty()) {
            refuse(
                tr("Type the coordinate system of the points as EPSG and its number, for example EPSG:32633, "
                   "or choose local (no system)."),
                m_ui->systemEdit);
            return;
        }
        QString why;
        const std::optional<QString> checked = checkCoordinateSystem(typed, &why);
        if (!checked) {
            refuse(tr("The coordinate system was not taken: %1.").arg(why), m_ui->systemEdit);
            return;
        }
        system = *checked; // "local" typed out reads as no system
        // The normalised form is written back; an empty result checks local, whose toggled handler
        // disables the edit.
        m_ui->systemEdit->setText(system);
        m_ui->localBox->setChecked(system.isEmpty());
    }
    if (system.isEmpty() && exportNeedsCoordinateSystem(format)) {
        refuse(
            tr("%1 is written in WGS 84 (longitude and latitude), so it needs the coordinate system of the "
               "points: type its EPSG code, for example EPSG:32633.")
                .arg(formatTitle(format)),
            m_ui->localBox->isChecked() ? static_cast<QWidget*>(m_ui->localBox) : m_ui->systemEdit);
        return;
    }

    QString path = m_ui->outputEdit->text();
    // An empty file name catches a path that ends in a folder separator, such as "/data/".
    if (path.trimmed().isEmpty() || QFileInfo(path).fileName().isEmpty()) {
        refuse(tr("Type the name of the file to write, or choose it with Browse."), m_ui->outputEdit);
        return;
    }
    // Any existing extension is kept; only a name without one, such as "site", gets the format's.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + exportFormatExtension(format);
    // A bare name goes beside the document, where the proposal is, not into the program's current folder.
    if (QFileInfo(path).isRelative() && !m_documentPath.isEmpty())
        path = QDir(QFileInfo(m_documentPath).absolutePath()).filePath(path);
    // The resolved name is shown, so a refusal below points at the path that was actually checked.
    m_ui->outputEdit->setText(path);
    // The points come from that file; replacing it by another format would lose it.
    if (drawingtarget::isSameFile(m_documentPath, path)) {
        refuse(tr("%1 is the file open in the editor; the export would replace it. Choose another name.")
                   .arg(path),
               m_ui->outputEdit);
        return;
    }

    m_request = ExportRequest{format, system};
    m_outputPath = path;
    // Choices are remembered only on an OK that passed every check; a refused or cancelled window
    // leaves the settings as they were.
    ExportChoices{format, system}.remember();
    QDialog::accept();
}

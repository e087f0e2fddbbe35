#pragma once

#include "PointExport.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class VXDLGEXPORT;
}

// The export window of the coordinate editor: the format (GeoPackage, Shapefile, GeoJSON, KML, CSV,
// LandXML), the coordinate system of the points (an EPSG code, or local: none) and the file to write, typed
// or chosen with Browse. It opens with the format and system of its last OK (ExportChoices) and proposes the
// editor's file name with the format's extension; choosing another format swaps the extension of a name that
// carries the old one.
//
// OK takes the choices only when they can be exported, and otherwise says why and stays open: a system that
// is neither an EPSG code known to PROJ nor local, KML or GeoJSON (written in WGS 84) without a system, no
// file name, or the file open in the editor itself (by any spelling or link). A name without an extension
// gets the format's; a relative name is taken in the document's folder. The window writes nothing; the
// editor exports once it has closed with OK.
class VXDLGEXPORT : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Ok = 1,
        Cancel = 2,
        FormatBox = 1040,
        SystemEdit = 1041,
        LocalBox = 1042,
        Hint = 1043,
        OutputEdit = 1044,
        Browse = 1045,
    };

    // Asks for the file to write: the format's extension is the filter and the default suffix, `proposal`
    // the name offered; empty when cancelled. Tests put their own answer here.
    using FileChooser = std::function<QString(QWidget* parent, ExportFormat format, const QString& proposal)>;

    // `documentPath`: the editor's file (empty when it has none), from which the proposal is made and onto
    // which nothing is exported.
    explicit VXDLGEXPORT(const QString& documentPath, QWidget* parent = nullptr);
    ~VXDLGEXPORT() override;

    // Qt's own save dialog (not the desktop's); an existing file is replaced without a question, as Save as
    // does.
    static QString askForFile(QWidget* parent, ExportFormat format, const QString& proposal);
    // The document's path with the format's extension in place of its own; empty for an empty path.
    static QString proposedPath(const QString& documentPath, ExportFormat format);
    // How the format is listed: "GeoPackage", "Shapefile", "GeoJSON", "KML", "CSV", "LandXML".
    static QString formatTitle(ExportFormat format);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // What OK took: the format and the normalised system, and the file with its extension.
    ExportRequest request() const { return m_request; }
    QString outputPath() const { return m_outputPath; }

    void accept() override;

private:
    ExportFormat chosenFormat() const;
    void formatChanged();
    void browse();
    void refuse(const QString& message, QWidget* focus);

    std::unique_ptr<Ui::VXDLGEXPORT> m_ui;
    QString m_documentPath;
    FileChooser m_chooseFile = &VXDLGEXPORT::askForFile;
    ExportFormat m_shownFormat = ExportFormat::GeoPackage;
    ExportRequest m_request;
    QString m_outputPath;
};

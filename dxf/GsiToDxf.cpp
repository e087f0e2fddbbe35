#include "GsiToDxf.h"

#include "CodeLayers.h"
#include "CodePage.h"
#include "DrawingTarget.h"
#include "DxfWriter.h"
#include "GsiRecordReader.h"
#include "OutputFile.h"
#include "PointEntities.h"
#include "ProgressDevice.h"
#include "RegularFile.h"
#include "WindowsCodePage.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace {

struct Layer {
    const char* name;
    const char* colour;
};

constexpr Layer layers[] = {{"ATTRIBUTE", "3"}, {"LINE", "2"},   {"ANNOTATION", "1"},
                            {"PLANFORM", "4"},  {"SYMBOL", "5"}, {"POINT", "2"}};

// The code page of the names, as CAD and GIS readers expect it: "ANSI_" and the Windows number.
QByteArray drawingCodePage() {
    const int number = windowsCodePageNumber(CodePage::ansi().name());
    return "ANSI_" + QByteArray::number(number != 0 ? number : 1252);
}

// Chinese names need a font with their glyphs: the drawing declares a text style for the labels whose font
// file is "unicode", the font with CJK glyphs that LibreCAD ships. The style bears the font's name too, since
// LibreCAD takes the font of an R12 label by its style's name. A drawing in any other code page is written as
// before, without a STYLE table.
constexpr const char* chineseTextStyle = "unicode";
constexpr const char* chineseFontFile = "unicode";

bool namesAreChinese() {
    const int number = windowsCodePageNumber(CodePage::ansi().name());
    return number == 936 || number == 950;
}

void writeTextStyle(DxfWriter& dxf) {
    dxf.group(0, "TABLE");
    dxf.group(2, "STYLE");
    dxf.group(70, "1");
    dxf.group(0, "STYLE");
    dxf.group(2, chineseTextStyle);
    dxf.group(70, "0");
    dxf.group(40, "0.0");
    dxf.group(41, "1.0");
    dxf.group(50, "0.0");
    dxf.group(71, "0");
    dxf.group(42, "1.0");
    dxf.group(3, chineseFontFile);
    dxf.group(4, "");
    dxf.group(0, "ENDTAB");
}

QList<QByteArray> fixedLayerNames() {
    QList<QByteArray> names;
    for (const Layer& layer : layers)
        names.append(layer.name);
    return names;
}

void writeLayer(DxfWriter& dxf, QByteArrayView name, const char* colour) {
    dxf.group(0, "LAYER");
    dxf.group(2, name);
    dxf.group(70, "0");
    dxf.group(62, colour);
    dxf.group(6, "Continuous");
}

// `codeLayers` are declared after the fixed layers, coloured as the layer POINT.
void writeBeginning(DxfWriter& dxf, const QList<QByteArray>& codeLayers) {
    dxf.group(0, "SECTION");
    dxf.group(2, "HEADER");
    // Readers take names in a drawing without $DWGCODEPAGE as windows-1252, which garbles every other one.
    dxf.group(9, "$ACADVER");
    dxf.group(1, "AC1009");
    dxf.group(9, "$DWGCODEPAGE");
    dxf.group(3, drawingCodePage());
    dxf.group(0, "ENDSEC");
    dxf.group(0, "SECTION");
    dxf.group(2, "TABLES");
    dxf.group(0, "TABLE");
    dxf.group(2, "LAYER");
    for (const Layer& layer : layers)
        writeLayer(dxf, layer.name, layer.colour);
    for (const QByteArray& name : codeLayers)
        writeLayer(dxf, name, "2");
    dxf.group(0, "ENDTAB");
    if (namesAreChinese())
        writeTextStyle(dxf);
    dxf.group(0, "ENDSEC");
    dxf.group(0, "SECTION");
    dxf.group(2, "ENTITIES");
}

// The records are those the editor's reader takes from the same file; with code layers, each POINT goes on
// the layer of its code.
qint64 writePoints(DxfWriter& dxf, QIODevice& gsiFile, double labelHeight, const CodeLayers* codeLayers,
                   IoStatus& input) {
    GsiRecordReader reader(gsiFile);
    GsiPoint point;
    PointEntities entities(labelHeight, namesAreChinese() ? chineseTextStyle : "");
    qint64 count = 0;
    while (reader.next(point)) {
        if (codeLayers)
            entities.write(dxf, point, codeLayers->layerOf(point.code));
        else
            entities.write(dxf, point);
        ++count;
    }
    input = reader.status();
    return count;
}

// The codes of the points the drawing will take, read ahead so that their layers can be declared; the file
// is then back where it was. False when it cannot be read again (a pipe) or the read fails.
bool collectCodeLayers(QIODevice& gsiFile, CodeLayers& codeLayers, QString& error) {
    const QString cannotSeek =
        QStringLiteral("the GSI file cannot be read a second time for its code layers");
    if (gsiFile.isSequential()) {
        error = cannotSeek;
        return false;
    }
    const qint64 start = gsiFile.pos();
    GsiRecordReader reader(gsiFile);
    GsiPoint point;
    while (reader.next(point))
        codeLayers.add(point.code);
    if (!reader.status()) {
        error = reader.status().message;
        return false;
    }
    if (!gsiFile.seek(start)) {
        error = cannotSeek;
        return false;
    }
    return true;
}

} // namespace

QString sameFileReason() {
    return QStringLiteral("it is the GSI file the drawing is made from");
}

QString DxfConversion::doneMessage() const {
    return QStringLiteral("Writing dxf file done, %1 Point convert OK !").arg(points);
}

DxfConversion convertGsiToDxf(QIODevice& gsiFile, QIODevice& out, double labelHeight, PointLayers layers) {
    DxfConversion result;
    if (!std::isfinite(labelHeight) || labelHeight <= 0) {
        result.error = QStringLiteral("the label height must be a number greater than 0");
        return result;
    }
    std::optional<CodeLayers> codeLayers;
    if (layers == PointLayers::ByCode) {
        codeLayers.emplace(CodePage::ansi(), fixedLayerNames());
        if (gsiFile.isReadable() && !collectCodeLayers(gsiFile, *codeLayers, result.error)) {
            result.input = IoStatus::failure(result.error);
            return result;
        }
    }
    DxfWriter dxf(out);
    writeBeginning(dxf, codeLayers ? codeLayers->newLayers() : QList<QByteArray>());
    if (gsiFile.isReadable())
        result.points =
            writePoints(dxf, gsiFile, labelHeight, codeLayers ? &*codeLayers : nullptr, result.input);
    dxf.group(0, "ENDSEC");
    dxf.group(0, "EOF");
    const IoStatus status = dxf.finish();
    result.ok = status.ok && result.input.ok;
    result.error = result.input.ok ? status.message : result.input.message;
    return result;
}

DxfConversion convertGsiToDxf(const QString& gsiPath, const QString& dxfPath, double labelHeight,
                              PointLayers layers, WorkProgress* progress) {
    if (drawingtarget::isSameFile(gsiPath, dxfPath)) {
        DxfConversion refused;
        refused.error = sameFileReason();
        return refused;
    }
    QFile gsiFile(gsiPath);
    if (!gsiPath.isEmpty())
        regularfile::openForReading(gsiFile, gsiPath); // a file that cannot be read converts as an empty one

    DxfConversion result;
    const IoStatus written = replaceFile(
        dxfPath,
        [&](QIODevice& dxfFile) {
            if (progress && gsiFile.isOpen()) {
                // The reading is the measure of the work, and where a cancel stops it.
                progress->setTotal(gsiFile.size());
                ProgressDevice counted(gsiFile, *progress);
                result = convertGsiToDxf(counted, dxfFile, labelHeight, layers);
            } else {
                result = convertGsiToDxf(gsiFile, dxfFile, labelHeight, layers);
            }
            return result.ok ? IoStatus::success() : IoStatus::failure(result.error);
        },
        progress);
    if (!written) {
        result.ok = false;
        result.error = written.message;
        result.cancelled = written.cancelled;
    }
    return result;
}

bool hasPointsToDraw(const QString& gsiPath) {
    // Only a regular file: opening a pipe would wait for a writer, and a device may have no end.
    QFile gsiFile;
    if (!regularfile::openForReading(gsiFile, gsiPath))
        return false;
    GsiRecordReader reader(gsiFile);
    GsiPoint point;
    return reader.next(point);
}

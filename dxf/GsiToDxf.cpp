#include "GsiToDxf.h"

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

void writeBeginning(DxfWriter& dxf) {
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
    for (const Layer& layer : layers) {
        dxf.group(0, "LAYER");
        dxf.group(2, layer.name);
        dxf.group(70, "0");
        dxf.group(62, layer.colour);
        dxf.group(6, "Continuous");
    }
    dxf.group(0, "ENDTAB");
    dxf.group(0, "ENDSEC");
    dxf.group(0, "SECTION");
    dxf.group(2, "ENTITIES");
}

// The records are those the editor's reader takes from the same file.
qint64 writePoints(DxfWriter& dxf, QIODevice& gsiFile, double labelHeight, IoStatus& input) {
    GsiRecordReader reader(gsiFile);
    GsiPoint point;
    PointEntities entities(labelHeight);
    qint64 count = 0;
    while (reader.next(point)) {
        entities.write(dxf, point);
        ++count;
    }
    input = reader.status();
    return count;
}

} // namespace

QString sameFileReason() {
    return QStringLiteral("it is the GSI file the drawing is made from");
}

QString DxfConversion::doneMessage() const {
    return QStringLiteral("Writing dxf file done, %1 Point convert OK !").arg(points);
}

DxfConversion convertGsiToDxf(QIODevice& gsiFile, QIODevice& out, double labelHeight) {
    DxfConversion result;
    if (!std::isfinite(labelHeight) || labelHeight <= 0) {
        result.error = QStringLiteral("the label height must be a number greater than 0");
        return result;
    }
    DxfWriter dxf(out);
    writeBeginning(dxf);
    if (gsiFile.isReadable())
        result.points = writePoints(dxf, gsiFile, labelHeight, result.input);
    dxf.group(0, "ENDSEC");
    dxf.group(0, "EOF");
    const IoStatus status = dxf.finish();
    result.ok = status.ok && result.input.ok;
    result.error = result.input.ok ? status.message : result.input.message;
    return result;
}

DxfConversion convertGsiToDxf(const QString& gsiPath, const QString& dxfPath, double labelHeight,
                              WorkProgress* progress) {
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
                result = convertGsiToDxf(counted, dxfFile, labelHeight);
            } else {
                result = convertGsiToDxf(gsiFile, dxfFile, labelHeight);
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

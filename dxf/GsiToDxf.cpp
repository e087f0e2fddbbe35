#include "GsiToDxf.h"

#include "DxfWriter.h"
#include "GsiRecord.h"
#include "LineReader.h"

#include <QFile>
#include <QSaveFile>

namespace {

struct Layer {
    const char* name;
    const char* colour;
};

constexpr Layer layers[] = {{"ATTRIBUTE", "3"}, {"LINE", "2"},   {"ANNOTATION", "1"},
                            {"PLANFORM", "4"},  {"SYMBOL", "5"}, {"POINT", "2"}};

void writeBeginning(DxfWriter& dxf) {
    dxf.group(0, "SECTION");
    dxf.group(2, "HEADER");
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

void writePoint(DxfWriter& dxf, GsiKind kind, QByteArrayView line) {
    const GsiCoordinate easting = gsi::coordinate(gsi::word(kind, line, 1));
    const GsiCoordinate northing = gsi::coordinate(gsi::word(kind, line, 2));
    const GsiCoordinate elevation = gsi::coordinate(gsi::word(kind, line, 3));

    dxf.group(0, "POINT");
    dxf.group(8, "POINT");
    easting.appendFixed(dxf.beginGroup(10), 4);
    dxf.endGroup();
    northing.appendFixed(dxf.beginGroup(20), 4);
    dxf.endGroup();
    elevation.appendFixed(dxf.beginGroup(30), 4);
    dxf.endGroup();

    // The label sits at northing and elevation, not where the point is.
    dxf.group(0, "TEXT");
    dxf.group(8, "ANNOTATION");
    if (northing.isZero())
        dxf.group(10, "1.0000");
    else {
        northing.appendFixed(dxf.beginGroup(10), 4);
        dxf.endGroup();
    }
    if (elevation.isZero())
        dxf.group(20, "1.0000");
    else {
        elevation.appendFixed(dxf.beginGroup(20), 4);
        dxf.endGroup();
    }
    dxf.group(40, "1.000000");
    dxf.group(50, "0.000000");
    QByteArray& label = dxf.beginGroup(1);
    label.append(gsi::nameData(kind, line));
    label.append("  ");
    elevation.appendFixed(label, 4);
    dxf.endGroup();
}

qint64 writePoints(DxfWriter& dxf, QIODevice& gsiFile) {
    LineReader reader(gsiFile);
    QByteArrayView line;
    bool tooLong = false;
    if (!reader.next(line, tooLong))
        return 0;
    const GsiKind kind = gsi::kindOfFirstLine(line);
    if (kind == GsiKind::None)
        return 0;
    qint64 count = 0;
    for (;;) {
        writePoint(dxf, kind, line);
        ++count;
        if (tooLong || !gsi::readingGoesOn(kind, line) || !reader.next(line, tooLong) ||
            !gsi::lineParses(kind, line))
            break;
    }
    return count;
}

} // namespace

QString DxfConversion::doneMessage() const {
    return QStringLiteral("Writing dxf file done, %1 Point convert OK !").arg(points);
}

DxfConversion convertGsiToDxf(QIODevice& gsiFile, QIODevice& out) {
    DxfWriter dxf(out);
    writeBeginning(dxf);
    DxfConversion result;
    if (gsiFile.isReadable())
        result.points = writePoints(dxf, gsiFile);
    dxf.group(0, "ENDSEC");
    dxf.group(0, "EOF");
    const IoStatus status = dxf.finish();
    result.ok = status.ok;
    result.error = status.message;
    return result;
}

DxfConversion convertGsiToDxf(const QString& gsiPath, const QString& dxfPath) {
    QFile gsiFile(gsiPath);
    if (!gsiPath.isEmpty())
        gsiFile.open(QIODevice::ReadOnly); // a file that cannot be read converts as an empty one

    QSaveFile dxfFile(dxfPath);
    DxfConversion result;
    if (!dxfFile.open(QIODevice::WriteOnly)) {
        result.error = dxfFile.errorString();
        return result;
    }
    result = convertGsiToDxf(gsiFile, dxfFile);
    if (!result.ok) {
        dxfFile.cancelWriting();
        return result;
    }
    if (!dxfFile.commit()) {
        result.ok = false;
        result.error = dxfFile.errorString();
    }
    return result;
}

// Any bytes as the GSI input of a drawing with a layer per point code: the same drawing whether the input
// arrives whole or in pieces, as many points as with every point on POINT, every layer an entity names is
// declared once (no two names that differ only in case), and no declared name holds a character that CAD
// programs refuse or blanks at its ends.

#include "FuzzSupport.h"
#include "GsiToDxf.h"

#include <QSet>

namespace {

QByteArray draw(const QByteArray& bytes, qint64 piece, PointLayers layers, qint64& points) {
    PieceBuffer in(bytes, piece);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const DxfConversion result = convertGsiToDxf(in, out, defaultLabelHeight, layers);
    fuzzCheck(result.ok, "converting into a buffer succeeds");
    points = result.points;
    return out.data();
}

bool isRefusedInLayerName(unsigned char c) {
    return c < 0x20 || c == 0x7F || QByteArrayView("<>/\\\":;?*|=`").contains(char(c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    qint64 points = 0;
    const QByteArray drawing = draw(bytes, 0, PointLayers::ByCode, points);
    qint64 piecePoints = 0;
    fuzzCheck(draw(bytes, pieceSizeFor(bytes.size()), PointLayers::ByCode, piecePoints) == drawing &&
                  piecePoints == points,
              "the drawing does not depend on how the bytes arrive");
    qint64 fixedPoints = 0;
    draw(bytes, 0, PointLayers::Fixed, fixedPoints);
    fuzzCheck(fixedPoints == points, "layers by code draw the same points");
    fuzzCheck(drawing.startsWith("0\r\nSECTION\r\n2\r\nHEADER\r\n") &&
                  drawing.endsWith("0\r\nENDSEC\r\n0\r\nEOF\r\n"),
              "the drawing is complete");

    // Group pairs: the code on one line, the value on the next. Names come from GSI words, which hold no
    // line end.
    const QList<QByteArray> lines = drawing.chopped(2).split('\n');
    QSet<QByteArray> declared;
    QSet<QByteArray> folded;
    QList<QByteArray> used;
    QByteArray section;
    QByteArray entity;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].trimmed().toInt();
        const QByteArray value = lines[i + 1].chopped(1); // without its CR
        if (code == 0)
            entity = value;
        if (code == 2 && entity == "SECTION")
            section = value;
        if (section == "TABLES" && entity == "LAYER" && code == 2) {
            fuzzCheck(!value.isEmpty() && !value.startsWith(' ') && !value.endsWith(' '),
                      "a layer name is not empty and has no blanks at its ends");
            for (const char c : value)
                fuzzCheck(!isRefusedInLayerName(static_cast<unsigned char>(c)),
                          "a layer name holds no character that CAD programs refuse");
            fuzzCheck(!declared.contains(value), "a layer is declared once");
            fuzzCheck(!folded.contains(value.toUpper()), "no two layers differ only in case");
            declared.insert(value);
            folded.insert(value.toUpper());
        }
        if (section == "ENTITIES" && code == 8)
            used.append(value);
    }
    fuzzCheck(used.size() == 2 * points, "a POINT and a TEXT for every point");
    for (const QByteArray& layer : used)
        fuzzCheck(declared.contains(layer), "every layer an entity names is declared");
    return 0;
}

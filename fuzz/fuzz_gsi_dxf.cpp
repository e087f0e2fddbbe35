// Any bytes as the GSI input of the DXF converter: the drawing is the same whether the input arrives whole or
// in pieces, it is always complete (91 lines, 26 per point, 3 closing lines), and it has a point for every
// row that the editor's GSI reader takes from the same bytes.

#include "FuzzSupport.h"
#include "GsiRecords.h"
#include "GsiToDxf.h"

namespace {

QByteArray convert(const QByteArray& bytes, qint64 piece, qint64& points, QList<FileNote>& notes) {
    PieceBuffer in(bytes, piece);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const DxfConversion result = convertGsiToDxf(in, out);
    fuzzCheck(result.ok, "converting into a buffer succeeds");
    points = result.points;
    notes = result.input.notes;
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    qint64 points = 0;
    QList<FileNote> notes;
    const QByteArray drawing = convert(bytes, 0, points, notes);
    qint64 piecePoints = 0;
    QList<FileNote> pieceNotes;
    fuzzCheck(convert(bytes, pieceSizeFor(bytes.size()), piecePoints, pieceNotes) == drawing &&
                  piecePoints == points && pieceNotes == notes,
              "converting does not depend on how the bytes arrive");

    fuzzCheck(drawing.startsWith("0\r\nSECTION\r\n2\r\nHEADER\r\n") &&
                  drawing.endsWith("0\r\nENDSEC\r\n0\r\nEOF\r\n"),
              "the drawing is complete");
    fuzzCheck(drawing.count("\r\n") == 91 + 26 * points + 3, "91 lines, 26 per point, 3 closing lines");

    PointTable table;
    PieceBuffer in(bytes, 0);
    const GsiReadResult read = readGsiRecords(in, table);
    fuzzCheck(points == table.size() && notes == read.status.notes,
              "the converter takes the records that the editor reads, with the same notes");
    return 0;
}

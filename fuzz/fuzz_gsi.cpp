// Any bytes as a GSI file: read whole and in pieces (same result and notes), then the table written as GSI-16
// with and without range check and as GSI-8, each record exactly its width, and read back to as many rows
// without a note.

#include "FuzzSupport.h"
#include "GsiRecords.h"

namespace {

GsiReadResult readGsi(const QByteArray& bytes, qint64 piece, PointTable& table) {
    PieceBuffer in(bytes, piece);
    return readGsiRecords(in, table);
}

void writeAndReadBack(const PointTable& table, GsiKind kind, bool rangeCheck) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fuzzCheck(writeGsiRecords(out, table, kind, rangeCheck).ok, "writing to a buffer succeeds");
    fuzzCheck(out.data().size() == table.size() * (gsi::lineLength(kind) + 2),
              "every record is written at its exact width");

    PointTable again;
    PieceBuffer in(out.data(), 0);
    const GsiReadResult back = readGsiRecords(in, again);
    fuzzCheck(back.took == !table.isEmpty() && again.size() == table.size(),
              "written records are read back, all");
    fuzzCheck(back.status.ok && back.status.notes.isEmpty(), "written records read back without a note");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    PointTable whole = PointTable::withStartRow();
    const GsiReadResult read = readGsi(bytes, 0, whole);
    PointTable pieces = PointTable::withStartRow();
    const GsiReadResult readInPieces = readGsi(bytes, pieceSizeFor(bytes.size()), pieces);
    fuzzCheck(read.took == readInPieces.took && whole == pieces &&
                  read.status.notes == readInPieces.status.notes,
              "reading does not depend on how the bytes arrive");
    fuzzCheck(read.status.ok, "reading a buffer succeeds");
    const bool took = read.took;
    if (!took) {
        fuzzCheck(whole == PointTable::withStartRow(), "a file that is no GSI leaves the table as it was");
        return 0;
    }
    fuzzCheck(!whole.isEmpty(), "an accepted first line gives a row");

    writeAndReadBack(whole, GsiKind::Gsi16, true);
    writeAndReadBack(whole, GsiKind::Gsi16, false);
    writeAndReadBack(whole, GsiKind::Gsi8, true);
    return 0;
}

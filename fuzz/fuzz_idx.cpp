// Any bytes as an IDX file: read whole and in pieces (same result), then written back with its fixed header
// and closing lines.

#include "FuzzSupport.h"
#include "IdxFile.h"

namespace {

PointTable readIdx(const QByteArray& bytes, qint64 piece) {
    PieceBuffer in(bytes, piece);
    PointTable table = PointTable::withStartRow();
    fuzzCheck(readIdxFile(in, table).ok, "reading a buffer succeeds");
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const PointTable whole = readIdx(bytes, 0);
    const PointTable pieces = readIdx(bytes, pieceSizeFor(bytes.size()));
    fuzzCheck(whole == pieces, "reading does not depend on how the bytes arrive");

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // A file may repeat a point number or hold a comma in a cell: the writer refuses such rows, naming them,
    // and writes nothing; anything else written to a buffer succeeds.
    const IoStatus written = writeIdxFile(out, whole);
    if (!written.ok) {
        fuzzCheck(!written.message.isEmpty() && out.data().isEmpty(),
                  "a refusal says why and writes nothing");
        return 0;
    }
    constexpr qsizetype headerLines = 17;
    constexpr qsizetype closingLines = 4;
    fuzzCheck(out.data().count('\n') == headerLines + whole.size() + closingLines,
              "header, one line per row, closing lines");
    return 0;
}

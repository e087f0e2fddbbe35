// Any bytes as an ORV, SOUTH or TOPCON file (the first byte picks the format, the rest is the file): read
// whole and in pieces (same result), then written back, one line per row.

#include "FuzzSupport.h"
#include "TextLines.h"

namespace {

PointTable readText(const QByteArray& bytes, qint64 piece, TextFormat format) {
    PieceBuffer in(bytes, piece);
    PointTable table = PointTable::withStartRow();
    fuzzCheck(readTextLines(in, format, table).ok, "reading a buffer succeeds");
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const TextFormat formats[] = {TextFormat::Orv, TextFormat::South, TextFormat::Topcon};
    const TextFormat format = formats[data[0] % 3];
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);

    const PointTable whole = readText(bytes, 0, format);
    const PointTable pieces = readText(bytes, pieceSizeFor(bytes.size()), format);
    fuzzCheck(whole == pieces, "reading does not depend on how the bytes arrive");
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const PointRow row = whole.row(i);
        fuzzCheck(!row.easting.isEmpty() && !row.northing.isEmpty(), "a row has easting and northing");
        fuzzCheck(format == TextFormat::South || row.code.isEmpty(), "only SOUTH keeps a code");
    }

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fuzzCheck(writeTextLines(out, format, whole).ok, "writing to a buffer succeeds");
    fuzzCheck(out.data().count('\n') == whole.size() && (whole.isEmpty() || out.data().endsWith("\r\n")),
              "one CR LF line per row");
    return 0;
}

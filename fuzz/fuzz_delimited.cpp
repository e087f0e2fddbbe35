// Any bytes as a delimited list of points (the first byte picks the separator and the heading lines, the
// second the column order, the rest is the file): the same rows and bad rows whether the bytes arrive whole
// or in pieces; every row taken has numbers for easting and northing and an elevation that is a number or
// empty; no line gives more than one row or bad row.

#include "DelimitedText.h"
#include "FuzzSupport.h"

namespace {

DelimitedImport readList(const QByteArray& bytes, qint64 piece, const DelimitedLayout& layout) {
    PieceBuffer in(bytes, piece);
    return readDelimitedText(in, layout);
}

// Lines as the reader ends them: LF, CR LF or CR alone; a last line without an end counts too.
qint64 lineCount(const QByteArray& bytes) {
    qint64 lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    return lines + (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r') ? 1 : 0);
}

bool isNumberCell(const QString& cell) {
    return delimited::isNumber(cell.toUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static const FieldSeparator separators[] = {FieldSeparator::Comma, FieldSeparator::Semicolon,
                                                FieldSeparator::Tab, FieldSeparator::Blanks};
    static const char* const orders[] = {"PENHC", "PNEZD", "-ENH", "NE", "P,-,E,X,N,H,C", "CHNEP"};
    DelimitedLayout layout;
    layout.separator = separators[data[0] % 4];
    layout.headerLines = (data[0] >> 2) % 4;
    layout.columns = *delimited::columnsFromLetters(QString::fromLatin1(orders[data[1] % 6]));
    const QByteArray bytes = fuzzBytes(data + 2, size - 2);

    const DelimitedImport whole = readList(bytes, 0, layout);
    const DelimitedImport pieces = readList(bytes, pieceSizeFor(bytes.size()), layout);
    fuzzCheck(whole.status.ok, "reading a buffer succeeds");
    fuzzCheck(whole.table == pieces.table && whole.badRows == pieces.badRows &&
                  whole.badRowCount == pieces.badRowCount,
              "reading does not depend on how the bytes arrive");
    fuzzCheck(whole.badRows.size() == qMin(whole.badRowCount, delimited::maxListedBadRows),
              "the first bad rows are listed, the rest counted");
    fuzzCheck(whole.table.size() + whole.badRowCount <= lineCount(bytes), "a line gives one row at most");
    for (qsizetype i = 0; i < whole.table.size(); ++i) {
        const PointRow row = whole.table.row(i);
        fuzzCheck(isNumberCell(row.easting) && isNumberCell(row.northing),
                  "a row taken has numbers for easting and northing");
        fuzzCheck(row.elevation.isEmpty() || isNumberCell(row.elevation),
                  "a row taken has a number or nothing for its elevation");
        fuzzCheck(row.number == QString::number(i + 1), "rows are numbered 1 upwards");
    }
    qint64 lastLine = 0;
    for (const BadRow& bad : whole.badRows) {
        fuzzCheck(bad.line > lastLine && bad.line <= lineCount(bytes), "bad rows name their lines in order");
        lastLine = bad.line;
    }
    return 0;
}

#pragma once

#include "IoStatus.h"
#include "PointTable.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QList>

#include <span>

// The comma-separated point formats: one point per line, fields separated by "," with nothing added, each
// line ended by CR LF, 8-bit text in the ANSI code page. Cell texts are moved unchanged: nothing is quoted,
// trimmed or reformatted. A comma inside a cell would become a separator when the file is read again, so the
// writer refuses such rows (RefusedRows.h) and writes nothing.
//
//   format   written (and read) field order                     number
//   ORV      number, name, northing, easting, elevation         as stored
//   SOUTH    name, code, easting, northing, elevation            generated, 1 upwards
//   TOPCON   number, northing, easting, elevation, name         as stored
//
// Reading: lines hold at most 99 bytes, and the first longer line ends the reading; lines shorter than four
// bytes are skipped; a line the format rejects adds no row. A line of exactly five fields (four commas), as
// every line we write, is read by position: an empty field stays empty in its own column, so a point without
// name or elevation reads back as written. A line of fewer or more fields is read by the older rule, which
// peers' files rely on: empty fields are dropped and fields shift left, the first five count. SOUTH is the
// one of them with a place for the point's code: a line of four fields is taken as one whose code was empty
// ("P1,10,20,30"). ORV and TOPCON keep no code: peers read their five fields and nothing more. The status
// notes a line that ended the reading and the first line with CR-only line ends.
enum class TextFormat { Orv, South, Topcon };

// Empties the table, then adds one row per accepted line. A failed read leaves the table empty.
IoStatus readTextLines(QIODevice& in, TextFormat format, PointTable& table);
IoStatus writeTextLines(QIODevice& out, TextFormat format, const PointTable& table);

namespace textlines {

// The non-empty fields of a line, the first `count` of them (at most 6), padded with empty fields to
// `count`; no allocation.
void splitFields(QByteArrayView line, QByteArrayView* fields, int count);
// The fields of a line that splits into exactly `count` fields at every comma, empty ones kept in their
// place; false (and `fields` untouched) for a line of fewer or more fields.
bool splitAtEveryComma(QByteArrayView line, QByteArrayView* fields, int count);

// Whether every byte is ASCII, which every code page we use keeps as it is: such a line needs no decoding.
bool isAscii(QByteArrayView bytes);

// Room for the rows of a file of `bytes` bytes whose lines are rarely shorter than `shortLine`, so that
// reading never copies the table to grow it. Room that is never filled costs no memory.
void reserveForFile(PointTable& table, qint64 bytes, qsizetype shortLine);

// Calls onLine(QByteArrayView) for every line that the shared line rules let through, in file order. The
// status notes a line longer than 99 bytes (which ends the reading) and the first line that holds a CR of its
// own; it fails when the device does.
template <typename OnLine> IoStatus forEachLine(QIODevice& in, OnLine onLine);

// One piece of a written line: a cell of the row, or a fixed ASCII text.
struct LinePiece {
    int column; // a PointRow column, or -1 for `text`
    QByteArrayView text = {};
};

// Writes `before`, then one line per row made of `pieces`, converted to the code page and ended by CR LF,
// then `after`. A well-formed line holds `separators` commas; the status notes the first line that holds
// more (a comma in a cell), a line break, or more than 99 bytes, as such a line does not read back.
IoStatus writeLines(QIODevice& out, const PointTable& table, int separators,
                    std::span<const LinePiece> pieces, QByteArrayView before = {}, QByteArrayView after = {});

// The rows with a comma in a cell that `pieces` write: refused by the writers, as the comma would read back
// as a separator.
RefusedRows rowsWithCommas(const PointTable& table, std::span<const LinePiece> pieces);

} // namespace textlines

#include "LineReader.h"

template <typename OnLine> IoStatus textlines::forEachLine(QIODevice& in, OnLine onLine) {
    LineReader reader(in);
    IoStatus status;
    QByteArrayView line;
    bool tooLong = false;
    bool carriageReturnNoted = false;
    while (reader.next(line, tooLong)) {
        if (!carriageReturnNoted && LineReader::holdsCarriageReturn(line)) {
            status.note(reader.lineNumber(), FileNote::LoneCarriageReturn);
            carriageReturnNoted = true;
        }
        if (tooLong) {
            status.note(reader.lineNumber(), FileNote::LineTooLong);
            return status;
        }
        if (line.size() < 4)
            continue;
        onLine(line);
    }
    if (reader.failed())
        return IoStatus::failure(reader.errorString());
    return status;
}

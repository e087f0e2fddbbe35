#pragma once

#include "IoStatus.h"
#include "PointTable.h"

#include <QIODevice>

// IDX: a fixed header (project "idx", creation date always 08-05-2015/13:23:39.0), then a DATABASE block
// whose POINTS block holds one point per line:
//     <number>,  "<name>",  "<code>",    <easting>,  <northing>,  <elevation>,  FIX;
// then an empty THEMINFO block and the closing lines. CR LF line ends, ANSI code page, cells written
// unchanged. The code is the heading's Code field; a point without one is written with "" as ever.
//
// Reading walks the lines (shared comma-format line rules) with a small block state machine and takes every
// line inside the points block as a point, whatever fields it has. It looks only at single characters to find
// the block lines: "D" first opens the database, "P" third opens its points, "T" fifth (THEMINFO) closes
// them. The name and the code lose their leading blanks and their surrounding double quotes.
enum class IdxBlockState { Outside, Database, Points };

// The state after one line, and whether that line is a point.
IdxBlockState idxBlockState(IdxBlockState state, QByteArrayView line, bool& isPoint);

// Notes, besides what the comma formats note, the first point number that starts with "T".
IoStatus writeIdxFile(QIODevice& out, const PointTable& table);
// Empties the table, then adds the points of the file; the status as for the comma formats (TextLines.h).
// A failed read leaves the table empty.
IoStatus readIdxFile(QIODevice& in, PointTable& table);

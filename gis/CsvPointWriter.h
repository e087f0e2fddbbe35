#pragma once

#include "IoStatus.h"
#include "WorkProgress.h"

#include <QIODevice>

#include <string>

class PointTable;

// The points as comma-separated text for spreadsheets and GIS programs (RFC 4180): a header line "name,code,
// easting,northing,elevation", then one line per row that has an easting and a northing, UTF-8, lines ended
// with CR LF. Numbers are written locale-free in the shortest form that reads back as the same value; a text
// holding a comma, a quote or a line break is quoted. Written here rather than through GDAL: a million points
// take a fraction of the time. Rows left out are counted in `skipped`.
//
// Surveyors open these files in spreadsheets, which take a cell starting with "=", "+", "-" or "@" for a
// formula, some after a leading tab or CR: a point named "=cmd|' /C calc'!A0" could start a program. With
// CsvText::Guarded such a text cell (name, code) is written with an apostrophe before it, which spreadsheets
// read as "this is text": a cell that starts with "=", "+", "@", a tab or a CR, or with
// "-" when the cell is not a number ("-12.5" stays as it is). A cell that starts with an apostrophe gets one
// too, so that a reader takes exactly one apostrophe off every text cell that starts with one and has the
// text back. CsvText::Raw writes every text as it is.
enum class CsvText { Guarded, Raw };

// Whether a guarded text cell gets an apostrophe before it; `text` is UTF-8.
bool csvTextNeedsGuard(const std::string& text);

IoStatus writePointsAsCsv(const PointTable& table, QIODevice& out, WorkProgress* progress, qint64& skipped,
                          CsvText text = CsvText::Guarded);

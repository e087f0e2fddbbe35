#pragma once

#include "IoStatus.h"
#include "PointTable.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one table of coordinate formats that the editor, the command-line tool and the tests walk: each format
// with its extension, the words the dialogs and the help use for it, its reader and its writer. Formats are
// chosen by the file's extension in any case ("GSI", "Gsi" and "gsi" alike, FileExtension.h); a file is
// written under the name as it was given, its extension's case kept.
enum class CoordinateFormat { Gsi16, Gsi8, Gsi16Unchecked, Orv, South, Topcon, Idx };

struct CoordinateFormatInfo {
    CoordinateFormat format;
    const char* extension;   // without the dot
    const char* description; // as the command-line help names it: "ORV", "GSI-8 with range check"
    const char* openLabel; // the Open dialog's filter entry; null for a further format of the same extension
    const char* saveAsLabel; // the Save as dialog's file type; null for a format that only Save writes
    bool writtenBySave;      // the format that Save writes for a file of this extension
    // Whether a point's code comes back from the file: SOUTH and IDX have a field for it. A GSI record has
    // four words and ORV and TOPCON five fields, which peers read as they are, so there a code is lost.
    bool keepsCode;
    // GSI-16 and GSI-8 share their reader, which tells them apart by the first line.
    IoStatus (*read)(QIODevice& in, PointTable& table);
    IoStatus (*write)(QIODevice& out, const PointTable& table);
};

// Every format; the formats with an Open entry and those with a Save as file type each in their dialog's
// order.
const QList<CoordinateFormatInfo>& coordinateFormats();
const CoordinateFormatInfo& formatInfo(CoordinateFormat format);

// The formats a file can be saved as, in the order of the save dialog's file types 1 to 6.
const QList<CoordinateFormatInfo>& saveAsFormats();
// The filter entries of the Open and the Save as dialogs, in their order: "GSI file(*.gsi)", "ORV(*.orv)",
// ...
QStringList openFilterLabels();
QStringList saveAsFilterLabels();

// The extensions that name a format, each once, in the table's order: gsi, orv, dat, pts, idx.
QStringList coordinateExtensions();
// Words as a sentence lists them: `pattern` ("%1, %2") joins all but the last, `lastPattern` ("%1 and %2")
// adds the last, so "gsi, orv, dat, pts and idx". A window passes the patterns of its language.
QString listInWords(const QStringList& words, const QString& pattern, const QString& lastPattern);

// True when the extension has a reader ("gsi", "orv", "dat", "pts", "idx", in any case).
bool hasReaderFor(const QString& extension);

// Reads a file as the editor's Open does. GSI replaces the table only when its first line is a record;
// the other formats empty the table first; an extension without a format empties it and reads nothing.
// The status fails on a read error (the table is then as it was for GSI, empty for the others) and notes
// the lines where the reading rules cut the file short.
IoStatus readCoordinateFile(const QString& extension, QIODevice& in, PointTable& table);

// The format that Save as writes for an extension and a save-dialog file type (1 to 6), if any: an extension
// of one format by its extension alone, "gsi" by file type 1 (GSI-16) or 2 (GSI-8).
std::optional<CoordinateFormat> saveAsFormatFor(const QString& extension, int fileType);
// The format that Save writes for the extension of the file last opened ("gsi": GSI-16 without range check).
std::optional<CoordinateFormat> saveFormatFor(const QString& extension);

// Writes the whole table; IDX with its header and closing lines.
IoStatus writeCoordinateFile(CoordinateFormat format, QIODevice& out, const PointTable& table);

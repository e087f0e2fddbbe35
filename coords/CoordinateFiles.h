#pragma once

#include "IoStatus.h"
#include "PointTable.h"

#include <QIODevice>
#include <QString>

#include <optional>

// The one table of coordinate formats that the editor, the command-line tool and the tests walk.
// Formats are chosen by the file's extension, compared exactly: "GSI" is not "gsi".
enum class CoordinateFormat { Gsi16, Gsi8, Gsi16Unchecked, Orv, South, Topcon, Idx };

struct CoordinateFormatInfo {
    CoordinateFormat format;
    const char* extension;
    const char* label; // as the save dialog lists it
};

// The formats a file can be saved as, in the order of the save dialog's file types 1 to 6.
const QList<CoordinateFormatInfo>& saveAsFormats();

// True when the extension has a reader ("gsi", "orv", "dat", "pts", "idx").
bool hasReaderFor(const QString& extension);

// Reads a file as the editor's Open does. GSI replaces the table only when its first line is a record;
// the other formats empty the table first; an extension without a format empties it and reads nothing.
// The status fails on a read error (the table is then as it was for GSI, empty for the others) and notes
// the lines where the reading rules cut the file short.
IoStatus readCoordinateFile(const QString& extension, QIODevice& in, PointTable& table);

// The format that Save as writes for an extension and a save-dialog file type (1 to 6), if any:
// "gsi" by file type 1 (GSI-16) or 2 (GSI-8), the others by their extension alone.
std::optional<CoordinateFormat> saveAsFormatFor(const QString& extension, int fileType);
// The format that Save writes for the extension of the file last opened ("gsi": GSI-16 without range check).
std::optional<CoordinateFormat> saveFormatFor(const QString& extension);

// Writes the whole table; IDX with its header and closing lines.
IoStatus writeCoordinateFile(CoordinateFormat format, QIODevice& out, const PointTable& table);

#pragma once

#include <QString>
#include <QtGlobal>

// A line of a coordinate file that was not read as it stands, or that will not read back as it was written.
// The reading and writing rules stay as they are; a note only makes such a loss visible, with the line and
// the reason, so that vorlix-cli and the editor can tell the user.
struct FileNote {
    enum Kind {
        // Reading.
        LineTooLong,         // more than 99 bytes: reading stops there
        LoneCarriageReturn,  // a CR without LF: lines ended that way run into one
        NotARecord,          // GSI: a line that is no record of the file's kind ends the reading
        IrregularRecord,     // GSI: a record taken although not in its exact form; reading stops after it
        NotFiniteCoordinate, // GSI: a coordinate too large for a number; taken as no record
        FieldLineTooLong,    // field GSI: a line longer than the cap gives no point; reading goes on
        FieldAngleUnits,     // field GSI: an angle's units code names no angle unit; the line gives no point
        FieldAngleBeyond60,  // field GSI: minutes or seconds of 60 or more; the line gives no point
        FieldGsiRead,        // field GSI: what word reading made of the file (line 0, `field`)
        ReadAsUtf8,          // the file is UTF-8, not the code page: read so, and saved back so (line 0)
        // Writing.
        LongLineWritten,     // more than 99 bytes: reading the file back stops there
        CommaInCell,         // reads back as a field separator
        LineBreakInCell,     // reads back as the end of the line
        NumberEndsBlock,     // IDX: a point number starting with "T" reads back as the end of the points
        ValuesZeroInGsi8,    // GSI-8 with the range check: `count` values did not fit and were written as 0
        ValuesZeroInGsi16,   // GSI-16 with the range check: the same
        RowsWithoutPosition, // GSI (line 0, `count` rows): rows without easting and northing were left out
        ElevationWrittenAsZero, // GSI (line 0, `count` points): an empty elevation was written as 0
        // Exporting points (line 0, `count` rows).
        RowsWithoutCoordinates, // rows without a number in easting or northing were left out
        NamesMadeUnique,        // LandXML: names seen before got a suffix
    };

    // What word reading of a field GSI file made of it.
    struct FieldCounts {
        qint64 coordinateRows = 0;    // from lines with words 81 and 82
        qint64 measuredRows = 0;      // computed from a station and a measurement
        qint64 stations = 0;          // rows of station set-ups
        qint64 linesWithoutPoint = 0; // lines with something on them that gave no row
        bool feet = false;            // some lengths were in feet and became metres
        friend bool operator==(const FieldCounts&, const FieldCounts&) = default;
    };

    qint64 line = 0; // 1-based line of the file; 0 for a note about the whole file
    Kind kind = LineTooLong;
    qint64 count = 0;    // ValuesZeroInGsi8, ValuesZeroInGsi16, the GSI counts and the export notes
    FieldCounts field{}; // FieldGsiRead

    friend bool operator==(const FileNote&, const FileNote&) = default;
};

// The one wording of a note, "<file>, line <n>: <what happened>" ("<file>: <what happened>" for a note about
// the whole file), for every place that shows it.
QString fileNoteText(const QString& fileName, const FileNote& note);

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
        // Writing.
        LongLineWritten, // more than 99 bytes: reading the file back stops there
        CommaInCell,     // reads back as a field separator
        LineBreakInCell, // reads back as the end of the line
        NumberEndsBlock, // IDX: a point number starting with "T" reads back as the end of the points
    };

    qint64 line = 0; // 1-based line of the file
    Kind kind = LineTooLong;

    friend bool operator==(const FileNote&, const FileNote&) = default;
};

// The one wording of a note, "<file>, line <n>: <what happened>", for every place that shows it.
QString fileNoteText(const QString& fileName, const FileNote& note);

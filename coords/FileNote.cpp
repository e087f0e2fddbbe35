#include "FileNote.h"

#include "GsiRecord.h"

namespace {

// Gives the reason for a note tied to one line. The whole-file kinds return empty here because
// fileNoteText words them before it gets this far, and a value outside the enum falls through to
// the empty string at the end.
QString reasonOf(FileNote::Kind kind) {
    switch (kind) {
    case FileNote::LineTooLong:
        return QStringLiteral("the line is longer than 99 bytes; reading stopped there");
    case FileNote::LoneCarriageReturn:
        return QStringLiteral(
            "a line ends with CR alone; only LF or CR LF end a line, so the lines ended that "
            "way were read as one");
    case FileNote::NotARecord:
        return QStringLiteral("not a GSI record; reading stopped there");
    case FileNote::IrregularRecord:
        return QStringLiteral("the record was read, but it is not of the exact GSI form that lets another "
                              "follow; reading stopped after it");
    case FileNote::NotFiniteCoordinate:
        return QStringLiteral("a coordinate is too large to be a number; reading stopped there");
    // The cap comes from gsi::fieldLineCap, so the text follows any change to it; with 8192 it
    // reads "longer than 8192 bytes".
    case FileNote::FieldLineTooLong:
        return QStringLiteral("the line is longer than %1 bytes; it gave no point, reading went on")
            .arg(gsi::fieldLineCap);
    case FileNote::FieldAngleUnits:
        return QStringLiteral("an angle has a units code that names no angle unit (2 gon, 3 degrees, 4 "
                              "degrees-minutes-seconds, 5 mil); the line gave no point, reading went on");
    case FileNote::FieldAngleBeyond60:
        return QStringLiteral("an angle in degrees, minutes and seconds has 60 or more minutes or seconds; "
                              "the line gave no point, reading went on");
    case FileNote::FieldGsiRead:
    case FileNote::ReadAsUtf8:
    case FileNote::ValuesZeroInGsi8:
    case FileNote::ValuesZeroInGsi16:
    case FileNote::RowsWithoutCoordinates:
    case FileNote::NamesMadeUnique:
    case FileNote::RowsWithoutPosition:
    case FileNote::ElevationWrittenAsZero:
        break; // notes about the whole file, worded below
    case FileNote::LongLineWritten:
        return QStringLiteral("the line is longer than 99 bytes; reading the file stops there");
    case FileNote::CommaInCell:
        return QStringLiteral("a cell holds a comma, which reads back as a field separator");
    case FileNote::LineBreakInCell:
        return QStringLiteral("a cell holds a line break, which reads back as the end of the line");
    case FileNote::NumberEndsBlock:
        return QStringLiteral("a point number starting with \"T\" reads back as the end of the points; they "
                              "are not read from there on");
    }
    return {};
}

// Fills the four counts in the order coordinates, measured, stations, lines without a point:
// counts 10, 5, 2, 3 give "10 rows from coordinates, 5 computed from measurements, 2 stations; 3
// lines without a point". The feet clause is appended only when some length was converted.
QString fieldSummary(const FileNote::FieldCounts& counts) {
    QString text =
        QStringLiteral("read as field GSI: %1 rows from coordinates, %2 computed from measurements, "
                       "%3 stations; %4 lines without a point")
            .arg(counts.coordinateRows)
            .arg(counts.measuredRows)
            .arg(counts.stations)
            .arg(counts.linesWithoutPoint);
    if (counts.feet)
        text += QStringLiteral("; feet converted to metres");
    return text;
}

// gsi8 picks the GSI-8 wording, which adds that GSI-16 keeps the value. A count of 1 takes the
// singular sentence with no argument; any other count, 0 included, takes the plural with %1
// filled.
QString valuesWrittenAsZero(qint64 count, bool gsi8) {
    if (gsi8)
        return count == 1
                   ? QStringLiteral("1 value did not fit GSI-8 and was written as 0; GSI-16 keeps it.")
                   : QStringLiteral("%1 values did not fit GSI-8 and were written as 0; GSI-16 keeps them.")
                         .arg(count);
    return count == 1 ? QStringLiteral("1 value did not fit GSI-16 and was written as 0.")
                      : QStringLiteral("%1 values did not fit GSI-16 and were written as 0.").arg(count);
}

// Chooses the sentence by testing three kinds in turn. Any other kind gets the suffix sentence,
// and from fileNoteText that can only be NamesMadeUnique.
QString exportCount(FileNote::Kind kind, qint64 count) {
    if (kind == FileNote::RowsWithoutCoordinates)
        return count == 1
                   ? QStringLiteral("1 row without easting and northing was not exported.")
                   : QStringLiteral("%1 rows without easting and northing were not exported.").arg(count);
    if (kind == FileNote::RowsWithoutPosition)
        return count == 1
                   ? QStringLiteral("1 row without easting and northing is no point and was left out.")
                   : QStringLiteral("%1 rows without easting and northing are no points and were left out.")
                         .arg(count);
    if (kind == FileNote::ElevationWrittenAsZero)
        return count == 1
                   ? QStringLiteral("1 point without elevation was written with elevation 0")
                   : QStringLiteral("%1 points without elevation were written with elevation 0").arg(count);
    return count == 1
               ? QStringLiteral("1 point name was taken already and got a suffix (\"_2\", …).")
               : QStringLiteral("%1 point names were taken already and got a suffix (\"_2\", …).").arg(count);
}

} // namespace

// Whole-file notes ignore note.line; the default case covers every line-based kind, for reading
// and writing alike.
QString fileNoteText(const QString& fileName, const FileNote& note) {
    switch (note.kind) {
    case FileNote::FieldGsiRead:
        return QStringLiteral("%1: %2").arg(fileName, fieldSummary(note.field));
    case FileNote::ReadAsUtf8:
        return QStringLiteral(
                   "%1: read as UTF-8, as its characters beyond ASCII are UTF-8; Save writes it as "
                   "UTF-8 again (VORLIX_ANSI_CODEPAGE chooses one code page for every file)")
            .arg(fileName);
    case FileNote::ValuesZeroInGsi8:
    case FileNote::ValuesZeroInGsi16:
        // Both range-check kinds share one helper, and the kind only chooses between the GSI-8 and
        // GSI-16 wording.
        return QStringLiteral("%1: %2").arg(
            fileName, valuesWrittenAsZero(note.count, note.kind == FileNote::ValuesZeroInGsi8));
    case FileNote::RowsWithoutCoordinates:
    case FileNote::NamesMadeUnique:
    case FileNote::RowsWithoutPosition:
    case FileNote::ElevationWrittenAsZero:
        return QStringLiteral("%1: %2").arg(fileName, exportCount(note.kind, note.count));
    default:
        break;
    }
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(note.line).arg(reasonOf(note.kind));
}

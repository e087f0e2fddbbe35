#include "FileNote.h"

namespace {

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

} // namespace

QString fileNoteText(const QString& fileName, const FileNote& note) {
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(note.line).arg(reasonOf(note.kind));
}

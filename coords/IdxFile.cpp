#include "IdxFile.h"

#include "CodePage.h"
#include "PointNumbers.h"
#include "TextLines.h"

#include <algorithm>

namespace {

const char header[] = "HEADER\r\n"
                      "  VERSION      1.31\r\n"
                      "  SYSTEM       \"STS\"\r\n"
                      "  SEPARATOR    ','\r\n"
                      "  TERMINATOR   ';'\r\n"
                      "  UNITS\r\n"
                      "    LINEAR     METRE\r\n"
                      "  END UNITS\r\n"
                      "  PROJECT\r\n"
                      "    NAME           \"idx\"\r\n"
                      "    CREATION_DATE  08-05-2015/13:23:39.0\r\n"
                      "  END PROJECT\r\n"
                      "END HEADER\r\n"
                      "\r\n"
                      "\r\n"
                      "DATABASE\r\n"
                      "  POINTS (PointNo,PointID,Code,East,North,Elevation,CLASS)\r\n";

const char closing[] = "    THEMINFO (PointNo,PointID,Attribute,Value)\r\n"
                       "    END THEMINFO\r\n"
                       "  END POINTS\r\n"
                       "END DATABASE\r\n";

// <number>,  "<name>",  "<code>",    <easting>,  <northing>,  <elevation>,  FIX;
const textlines::LinePiece pointLine[] = {
    {-1, "    "},    {PointRow::NumberColumn},   {-1, ",  \""},   {PointRow::NameColumn},
    {-1, "\",  \""}, {PointRow::CodeColumn},     {-1, "\",    "}, {PointRow::EastingColumn},
    {-1, ",  "},     {PointRow::NorthingColumn}, {-1, ",  "},     {PointRow::ElevationColumn},
    {-1, ",  FIX;"},
};

// Blanks and tabs before a cell, and the quotes around a name, are no part of the value. The same cuts serve
// the decoded text of a line and the bytes of an ASCII line (as Latin-1 text).
template <typename Text> Text leadingBlanksCut(Text text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return text.sliced(i);
}

template <typename Text> Text quotesCut(Text text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'"')
        ++first;
    while (last > first && text[last - 1] == u'"')
        --last;
    return text.sliced(first, last - first);
}

QLatin1StringView leadingBlanksCut(QByteArrayView bytes) {
    return leadingBlanksCut(QLatin1StringView(bytes));
}

char charAt(QByteArrayView line, qsizetype position) {
    return position <= line.size() ? line[position - 1] : '\0';
}

} // namespace

IdxBlockState idxBlockState(IdxBlockState state, QByteArrayView line, bool& isPoint) {
    isPoint = false;
    if (charAt(line, 1) == 'D')
        return IdxBlockState::Database;
    if (charAt(line, 3) == 'P' && state == IdxBlockState::Database)
        return IdxBlockState::Points;
    if (state == IdxBlockState::Points) {
        if (charAt(line, 5) == 'T')
            return IdxBlockState::Outside;
        isPoint = true;
        return state;
    }
    if (charAt(line, 5) == 'T' || charAt(line, 5) == 'E')
        return IdxBlockState::Outside;
    return state;
}

namespace {

// Row `row` as the message names it: counted from 1, with its name when it has one.
QString rowText(const PointTable& table, qsizetype row) {
    const QString name = table.cell(row, PointRow::NameColumn);
    return name.isEmpty() ? QStringLiteral("row %1").arg(row + 1)
                          : QStringLiteral("row %1 (%2)").arg(row + 1).arg(name);
}

// PointNo names a point in the file, so a number twice would make two points one for whoever reads it.
// Numbering the repeats anew would change the surveyor's numbers without a word: the rows are named
// instead, and nothing is written.
QString repeatedNumbersText(const PointTable& table) {
    constexpr qsizetype shown = 20;
    const RepeatedNumbers repeats = repeatedNumbers(table, shown);
    if (repeats.count == 0)
        return {};
    QStringList rows;
    for (const RepeatedNumber& repeat : repeats.first)
        rows << QStringLiteral("%1 repeats the number %2 of %3")
                    .arg(rowText(table, repeat.row), table.cell(repeat.row, PointRow::NumberColumn),
                         rowText(table, repeat.firstRow));
    QString text =
        QStringLiteral("an IDX file takes each point number once: ") + rows.join(QStringLiteral("; "));
    if (repeats.count > shown)
        text += QStringLiteral("; and %1 more rows").arg(repeats.count - shown);
    return text;
}

} // namespace

IoStatus writeIdxFile(QIODevice& out, const PointTable& table) {
    if (const QString refusal = repeatedNumbersText(table); !refusal.isEmpty())
        return IoStatus::failure(refusal);
    const QByteArrayView headerLines(header, sizeof header - 1);
    // The point line's fields are split at commas when read: a comma in a cell is refused.
    if (RefusedRows refused = textlines::rowsWithCommas(table, pointLine); !refused.isEmpty())
        return IoStatus::refusal(std::move(refused));
    IoStatus status = textlines::writeLines(out, table, 6, pointLine, headerLines,
                                            QByteArrayView(closing, sizeof closing - 1));
    // The number is the fifth character of its line, where a "T" closes the points block.
    PointTable::NumberDigits digits;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QAnyStringView number = table.cellView(i, PointRow::NumberColumn, digits);
        if (!number.isEmpty() && number.front() == u'T') {
            status.note(headerLines.count('\n') + i + 1, FileNote::NumberEndsBlock);
            std::stable_sort(status.notes.begin(), status.notes.end(),
                             [](const FileNote& a, const FileNote& b) { return a.line < b.line; });
            break;
        }
    }
    return status;
}

IoStatus readIdxFile(QIODevice& in, PointTable& table) {
    const CodePage codePage = CodePage::ansi();
    IdxBlockState state = IdxBlockState::Outside;
    table.clear();
    textlines::reserveForFile(table, in.size(), 32);
    const IoStatus status = textlines::forEachLine(in, [&](QByteArrayView line) {
        bool isPoint = false;
        state = idxBlockState(state, line, isPoint);
        if (!isPoint)
            return;
        QByteArrayView t[6];
        textlines::splitFields(line, t, 6);
        if (textlines::isAscii(line)) {
            table.appendRow(leadingBlanksCut(t[0]), quotesCut(leadingBlanksCut(t[1])), leadingBlanksCut(t[3]),
                            leadingBlanksCut(t[4]), leadingBlanksCut(t[5]),
                            quotesCut(leadingBlanksCut(t[2])));
            return;
        }
        PointRow row;
        row.number = leadingBlanksCut(codePage.decode(t[0]));
        row.name = quotesCut(leadingBlanksCut(codePage.decode(t[1])));
        row.easting = leadingBlanksCut(codePage.decode(t[3]));
        row.northing = leadingBlanksCut(codePage.decode(t[4]));
        row.elevation = leadingBlanksCut(codePage.decode(t[5]));
        row.code = quotesCut(leadingBlanksCut(codePage.decode(t[2])));
        table.append(std::move(row));
    });
    if (!status)
        table.clear(); // never a table cut short by a read error
    return status;
}

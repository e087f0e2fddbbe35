/*
 * Turns table rows into tab-separated text for copying, and parses pasted text back into rows; the
 * number column is left out both ways. Copying walks each span and writes the five columns from
 * name onward, quoting a value only when it holds a tab, a quote or a line break. Parsing picks
 * one separator for the whole text, cuts it into lines and splits each line with quotes taken into
 * account. It then checks the column count and the coordinates line by line and stops at the first
 * line that fails.
 */
#include "PointRowsText.h"

#include "NumberText.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Name is column 1, so five columns are copied and pasted: name, easting, northing, elevation and
// code.
constexpr int firstPastedColumn = PointRow::NameColumn;
constexpr int pastedColumns = PointRow::columnCount - firstPastedColumn;

void appendValue(QString& out, QAnyStringView value) {
    const QString text = value.toString();
    if (!text.contains(u'\t') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        out += text;
        return;
    }
    out += u'"';
    // Each quote inside is doubled so that splitLine reads it back as a single quote.
    out += QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out += u'"';
}

// The values of one line; a quoted value may hold the separator and doubled quotes.
QStringList splitLine(QStringView line, QChar separator) {
    QStringList values;
    qsizetype at = 0;
    for (;;) {
        // Only spaces are skipped before a value; a tab at this point is the separator.
        while (at < line.size() && line[at] == u' ')
            ++at;
        QString value;
        if (at < line.size() && line[at] == u'"') {
            ++at;
            while (at < line.size()) {
                if (line[at] == u'"') {
                    // Inside quotes, a doubled quote stands for one quote and does not close the
                    // value.
                    if (at + 1 < line.size() && line[at + 1] == u'"') {
                        value += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += line[at++];
            }
            // Whatever follows the closing quote up to the separator belongs to the value too.
            const qsizetype end = line.indexOf(separator, at);
            // For example, "a"b,c gives the value ab and then c.
            value += line.mid(at, end < 0 ? line.size() - at : end - at).trimmed();
            at = end < 0 ? line.size() : end;
        } else {
            const qsizetype end = line.indexOf(separator, at);
            value = line.mid(at, end < 0 ? line.size() - at : end - at).trimmed().toString();
            at = end < 0 ? line.size() : end;
        }
        values << value;
        if (at >= line.size())
            return values;
        // A separator at the very end of a line yields one more, empty value on the next pass;
        // likewise "a,,b" gives three values.
        ++at; // the separator
    }
}

bool isNumberOrEmpty(const QString& value) {
    return value.isEmpty() || wholeNumber(value).has_value();
}

} // namespace

QString pointRowsText(const PointTable& table, const RowSpans& spans) {
    QString out;
    PointTable::NumberDigits digits;
    for (const RowSpan& span : spans) {
        for (qsizetype row = span.first; row < span.end(); ++row) {
            for (int column = firstPastedColumn; column < PointRow::columnCount; ++column) {
                if (column > firstPastedColumn)
                    out += u'\t';
                appendValue(out, table.cellView(row, column, digits));
            }
            out += u'\n';
        }
    }
    return out;
}

PastedRows parsePastedRows(QStringView text) {
    PastedRows pasted;
    // One separator serves the whole text: a single tab anywhere makes commas part of the values.
    const QChar separator = text.contains(u'\t') ? QChar(u'\t') : QChar(u',');
    qsizetype lineNumber = 0;
    qsizetype at = 0;
    bool firstLine = true;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.mid(at, end - at);
        at = end;
        // A lone CR, CR LF or a lone LF each end one line; a blank line between them is skipped
        // below.
        if (at < text.size() && text[at] == u'\r')
            ++at;
        if (at < text.size() && text[at] == u'\n')
            ++at;
        // Blank lines are counted too, so a reported line number matches the pasted text.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        // Only the first non-blank line may be taken for a heading.
        const bool mayBeHeading = std::exchange(firstLine, false);
        QStringList values = splitLine(line, separator);
        // Empty values beyond the fifth are dropped, so "a,1,2,3,c,," has five values, while an
        // empty fifth value stays.
        while (values.size() > pastedColumns && values.constLast().isEmpty())
            values.removeLast();
        if (values.size() < pastedColumns - 1 || values.size() > pastedColumns) {
            pasted = PastedRows{PastedRows::ColumnCount, lineNumber, int(values.size()), {}, {}};
            return pasted;
        }
        // A line of four values gets an empty code here.
        values.resize(pastedColumns);
        const QStringList coordinates = values.mid(1, 3);
        const auto notNumber = std::find_if(coordinates.begin(), coordinates.end(),
                                            [](const QString& value) { return !isNumberOrEmpty(value); });
        if (notNumber != coordinates.end()) {
            // A line is a heading only when none of its coordinates is a number; for example,
            // "Name,E,N,H" is skipped, but "P1,E,100,H" is refused with the value "E".
            const bool heading =
                mayBeHeading && std::none_of(coordinates.begin(), coordinates.end(), [](const QString& v) {
                    return !v.isEmpty() && isNumberOrEmpty(v);
                });
            if (heading)
                continue;
            pasted = PastedRows{PastedRows::NotANumber, lineNumber, int(values.size()), *notNumber, {}};
            return pasted;
        }
        // The number cell stays empty, and the five values fill name through code.
        pasted.rows.appendRow(QString(), values[0], values[1], values[2], values[3], values[4]);
    }
    // A text that holds only a heading also ends with NoRows.
    if (pasted.rows.isEmpty())
        pasted.problem = PastedRows::NoRows;
    return pasted;
}

/*
 * Turns the bytes of a delimited point list into a PointTable, and gives the import dialog a
 * preview of the same work. Every path goes through forEachListLine, which hands each line that
 * may hold a point to a callback. splitRow maps a line's fields onto the table's columns by the
 * layout's roles and decides whether the row is bad. decodeText gives the text, choosing UTF-8 or
 * the ANSI code page once for the whole line. Because readDelimitedText and previewDelimitedText
 * share these steps, the preview marks exactly the rows the import refuses, and readFileHead
 * supplies the preview's bytes cut at a line end.
 */
#include "DelimitedText.h"

#include "CodePage.h"
#include "LineReader.h"
#include "ProgressDevice.h"
#include "RegularFile.h"
#include "TextLines.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <charconv>

namespace {

// Calls onLine(lineNumber, line, tooLong) for every line that may hold a point: after the heading lines,
// not blank, the byte-order mark taken off the first. False when the device failed.
template <typename OnLine>
bool forEachListLine(QIODevice& in, const DelimitedLayout& layout, QString& error, OnLine onLine) {
    LineReader reader(in, delimited::maxLineBytes);
    QByteArrayView line;
    bool tooLong = false;
    // Any line end counts, a CR alone too: the reader's field-line mode, which also passes over the rest of
    // a line that is too long.
    if (reader.next(line, tooLong))
        reader.restartWithFieldLines(delimited::maxLineBytes);
    while (reader.next(line, tooLong)) {
        const qint64 number = reader.lineNumber();
        // The mark is taken off before the heading test, so neither a heading's first word nor a
        // first point's name ever starts with it.
        if (number == 1 && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        if (number <= layout.headerLines)
            continue;
        // A too-long line is not tested for blanks, so it always reaches onLine and can be
        // reported.
        if (!tooLong && delimited::isBlank(line))
            continue;
        // A false from onLine stops the walk; the preview uses this once it has enough rows.
        if (!onLine(number, line, tooLong))
            break;
    }
    // A failure after some lines still returns false even though onLine has already seen them;
    // readDelimitedText then discards everything it gathered.
    if (reader.failed()) {
        error = reader.errorString();
        return false;
    }
    return true;
}

bool isUtf8(QByteArrayView bytes) {
    // Stateless means a multi-byte sequence cut at the end of the bytes counts as an error instead
    // of being kept for a next call, so a line ending in half a character is read in the code
    // page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8.decode(bytes); // the decoder runs when its result is made
    return !utf8.hasError();
}

// Text of a line, or of a field of a line that is (or is not) UTF-8: the whole line decides, so all its
// cells agree.
QString decodeText(QByteArrayView bytes, bool utf8, const CodePage& codePage) {
    // An ASCII field decodes the same way in every encoding, so it takes the cheap Latin-1 path
    // even inside a line that is not UTF-8.
    if (textlines::isAscii(bytes))
        return QString::fromLatin1(bytes);
    return utf8 ? QString::fromUtf8(bytes) : codePage.decode(bytes);
}

using Fields = std::array<QByteArrayView, PointRow::columnCount>;

// The line's fields by cell (the number cell left empty), and what is wrong with it, if anything.
std::optional<BadRow> splitRow(QByteArrayView line, const DelimitedLayout& layout, Fields& cells) {
    // The limit is the layout's column count capped at maxColumns, so indexing layout.columns with
    // i below stays within the layout.
    QByteArrayView fields[delimited::maxColumns];
    const int count = delimited::splitFields(
        line, layout.separator, fields, int(qMin<qsizetype>(layout.columns.size(), delimited::maxColumns)));
    // Cleared first: a column the line lacks, or one that no role names, stays an empty view,
    // which reads as a missing coordinate below.
    cells = {};
    for (int i = 0; i < count; ++i) {
        // When the layout gives a role to two columns, the later field overwrites the earlier one.
        switch (layout.columns[i]) {
        case ColumnRole::Name:
            cells[PointRow::NameColumn] = fields[i];
            break;
        case ColumnRole::Easting:
            cells[PointRow::EastingColumn] = fields[i];
            break;
        case ColumnRole::Northing:
            cells[PointRow::NorthingColumn] = fields[i];
            break;
        case ColumnRole::Elevation:
            cells[PointRow::ElevationColumn] = fields[i];
            break;
        case ColumnRole::Code:
            cells[PointRow::CodeColumn] = fields[i];
            break;
        case ColumnRole::Skip:
            break;
        }
    }
    // The checks run in this order and the first fault is returned: with an empty easting and a
    // northing of "x", the row is NoCoordinate for the easting.
    for (const auto& [column, role] : {std::pair{PointRow::EastingColumn, ColumnRole::Easting},
                                       std::pair{PointRow::NorthingColumn, ColumnRole::Northing},
                                       std::pair{PointRow::ElevationColumn, ColumnRole::Elevation}}) {
        const QByteArrayView field = cells[size_t(column)];
        if (field.isEmpty()) {
            if (role == ColumnRole::Elevation)
                continue; // a point without height
            BadRow bad;
            bad.reason = BadRow::NoCoordinate;
            bad.role = role;
            return bad;
        }
        if (!delimited::isNumber(field)) {
            BadRow bad;
            bad.reason = BadRow::NotANumber;
            bad.role = role;
            return bad;
        }
    }
    // No fault: the caller takes the row with the cells as filled here.
    return std::nullopt;
}

// Only easting, northing and elevation have a word of their own; the other roles, including the
// Skip of a too-long line, read as "field".
QString roleWord(ColumnRole role) {
    switch (role) {
    case ColumnRole::Easting:
        return QStringLiteral("easting");
    case ColumnRole::Northing:
        return QStringLiteral("northing");
    case ColumnRole::Elevation:
        return QStringLiteral("elevation");
    case ColumnRole::Name:
    case ColumnRole::Code:
    case ColumnRole::Skip:
        break;
    }
    return QStringLiteral("field");
}

} // namespace

QString badRowText(const BadRow& row) {
    switch (row.reason) {
    case BadRow::NotANumber:
        return QStringLiteral("line %1: the %2 is not a number: %3")
            .arg(row.line)
            .arg(roleWord(row.role), row.text);
    case BadRow::NoCoordinate:
        return QStringLiteral("line %1: the %2 is missing: %3")
            .arg(row.line)
            .arg(roleWord(row.role), row.text);
    case BadRow::LineTooLong:
        break;
    }
    return QStringLiteral("line %1: the line is longer than %2 bytes")
        .arg(row.line)
        .arg(delimited::maxLineBytes);
}

// Sorts each line from forEachListLine into the table or the bad rows; after a device failure the
// result keeps only the failed status.
DelimitedImport readDelimitedText(QIODevice& in, const DelimitedLayout& layout) {
    const CodePage codePage = CodePage::ansi();
    DelimitedImport result;
    PointTable& table = result.table;
    textlines::reserveForFile(table, in.size(), 16);
    // Holds the decimal text of the next point's number, written fresh for each good row.
    char number[16];
    QString error;
    const bool read =
        forEachListLine(in, layout, error, [&](qint64 lineNumber, QByteArrayView line, bool tooLong) {
            Fields cells;
            std::optional<BadRow> bad;
            if (tooLong) {
                // A too-long line is not split at all; it becomes a bad row with no text.
                bad = BadRow{lineNumber, QString(), BadRow::LineTooLong, ColumnRole::Skip};
            } else {
                bad = splitRow(line, layout, cells);
            }
            if (bad) {
                // Only the first maxListedBadRows get a line number and decoded text; the rest
                // cost no decoding and are only counted.
                if (result.badRows.size() < delimited::maxListedBadRows) {
                    // splitRow leaves line at 0, so the number is set here.
                    bad->line = lineNumber;
                    if (!tooLong)
                        bad->text = decodeText(line, isUtf8(line), codePage);
                    result.badRows.append(*bad);
                }
                ++result.badRowCount;
                // True keeps the walk going: a bad row never stops the import.
                return true;
            }
            // The number is the table's next place, so bad rows leave no gap: after 4 good rows
            // and any number of bad ones, the next good row is 5.
            const auto end = std::to_chars(number, number + sizeof number, table.size() + 1).ptr;
            const QLatin1StringView generated(number, end - number);
            // A line of pure ASCII needs no decoding, so its cells go in as Latin-1 views of the
            // line's bytes.
            if (textlines::isAscii(line)) {
                const auto latin1 = [&](int column) {
                    return QLatin1StringView(cells[size_t(column)].data(), cells[size_t(column)].size());
                };
                table.appendRow(generated, latin1(PointRow::NameColumn), latin1(PointRow::EastingColumn),
                                latin1(PointRow::NorthingColumn), latin1(PointRow::ElevationColumn),
                                latin1(PointRow::CodeColumn));
            } else {
                // The UTF-8 test runs once on the whole line, so every cell of the row is decoded
                // the same way.
                const bool utf8 = isUtf8(line);
                const auto text = [&](int column) {
                    return decodeText(cells[size_t(column)], utf8, codePage);
                };
                table.appendRow(generated, text(PointRow::NameColumn), text(PointRow::EastingColumn),
                                text(PointRow::NorthingColumn), text(PointRow::ElevationColumn),
                                text(PointRow::CodeColumn));
            }
            return true;
        });
    // A failed read takes no row: the table, the listed bad rows and the count are all reset,
    // whatever the walk had gathered.
    if (!read) {
        result.status = IoStatus::failure(error);
        result.table = PointTable();
        result.badRows.clear();
        result.badRowCount = 0;
    }
    return result;
}

// With progress the file is read through a ProgressDevice, and the reading's own result is thrown
// away when the work was cancelled.
DelimitedImport readDelimitedFile(const QString& path, const DelimitedLayout& layout,
                                  WorkProgress* progress) {
    QFile file(path);
    // A file that cannot be opened gives an empty import whose status carries the reason.
    if (QString reason; !regularfile::openForReading(file, path, &reason)) {
        DelimitedImport failed;
        failed.status = IoStatus::failure(reason);
        return failed;
    }
    if (!progress)
        return readDelimitedText(file, layout);
    progress->setTotal(file.size());
    ProgressDevice counted(file, *progress);
    DelimitedImport result = readDelimitedText(counted, layout);
    // Checked after the read, so a cancel turns even a finished read into an empty result with the
    // cancellation status.
    if (progress->isCancelled()) {
        DelimitedImport cancelled;
        cancelled.status = IoStatus::cancellation();
        return cancelled;
    }
    return result;
}

std::optional<QByteArray> readFileHead(const QString& path, qsizetype maxBytes, QString* reason) {
    QFile file(path);
    if (!regularfile::openForReading(file, path, reason))
        return std::nullopt;
    // One byte more than asked for shows whether the file goes on beyond maxBytes.
    QByteArray head = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    if (head.size() > maxBytes) {
        // The file goes on: a line cut in the middle would show wrong cells.
        head.truncate(maxBytes);
        // Cut after the last LF or CR: "a\nb\nc" with maxBytes 4 gives "a\nb\n". With no line end
        // in the first maxBytes, both searches give -1 and the head becomes empty.
        const qsizetype lastEnd = qMax(head.lastIndexOf('\n'), head.lastIndexOf('\r'));
        head.truncate(lastEnd + 1);
    }
    return head;
}

QList<PreviewRow> previewDelimitedText(QByteArrayView head, const DelimitedLayout& layout, int maxRows,
                                       bool withHeadings) {
    const CodePage codePage = CodePage::ansi();
    QList<PreviewRow> rows;
    // Nothing is asked for, so nothing is read.
    if (maxRows <= 0)
        return rows;
    // QBuffer reads from a QByteArray, so the view is copied into one that lives as long as the
    // buffer.
    QByteArray bytes = head.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    DelimitedLayout walked = layout;
    if (withHeadings)
        walked.headerLines = 0; // every line comes; those of the heading are marked below
    forEachListLine(buffer, walked, error, [&](qint64 lineNumber, QByteArrayView line, bool tooLong) {
        PreviewRow row;
        row.line = lineNumber;
        // Compared with the caller's layout, not the walked one: heading lines reach this point
        // only with withHeadings. Even then the walk still passes over a blank heading line, so
        // that line never shows.
        if (lineNumber <= layout.headerLines) {
            row.heading = true;
            if (!tooLong) {
                const bool utf8 = isUtf8(line);
                QByteArrayView fields[delimited::maxColumns];
                // Heading lines are split up to maxColumns, not the layout's count, so every word
                // of the heading shows.
                const int count =
                    delimited::splitFields(line, layout.separator, fields, delimited::maxColumns);
                for (int i = 0; i < count; ++i)
                    row.cells << decodeText(fields[i], utf8, codePage);
            }
        } else if (tooLong) {
            row.bad = BadRow{lineNumber, QString(), BadRow::LineTooLong, ColumnRole::Skip};
        } else {
            const bool utf8 = isUtf8(line);
            const QString text = decodeText(line, utf8, codePage);
            QByteArrayView fields[delimited::maxColumns];
            // The shown cells run up to maxColumns, while splitRow judges only the layout's
            // columns, so a field beyond them shows but never makes the row bad.
            const int count = delimited::splitFields(line, layout.separator, fields, delimited::maxColumns);
            for (int i = 0; i < count; ++i)
                row.cells << decodeText(fields[i], utf8, codePage);
            Fields cells;
            row.bad = splitRow(line, layout, cells);
            if (row.bad) {
                row.bad->line = lineNumber;
                // The bad row carries the whole decoded line, as the import's listed bad rows do.
                row.bad->text = text;
            }
        }
        rows.append(row);
        // The walk stops once maxRows rows are gathered; a read error of the buffer is not
        // reported.
        return rows.size() < maxRows;
    });
    return rows;
}

std::optional<QList<ColumnRole>> headingColumns(QByteArrayView head, FieldSeparator separator) {
    DelimitedLayout layout;
    layout.separator = separator;
    // The head is walked with only the separator set, and the first row's cells are read as
    // heading words; a head that yields no row gives nothing.
    const QList<PreviewRow> first = previewDelimitedText(head, layout, 1);
    if (first.isEmpty())
        return std::nullopt;
    return delimited::columnsFromHeading(first.front().cells);
}

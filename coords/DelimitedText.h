#pragma once

#include "DelimitedLayout.h"
#include "IoStatus.h"
#include "PointTable.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a delimited list of points (DelimitedLayout.h) into a point table, as the editor's "Import text"
// and `vorlix-cli show --columns` do.
//
// - Lines end with LF, CR LF or CR alone; a UTF-8 byte-order mark before the first line is dropped; the
//   layout's heading lines are passed over, and so are lines of nothing but blanks.
// - Text is UTF-8; a line that is not valid UTF-8 is read in the ANSI code page, as the other text formats
//   are (CodePage.h), so a list saved by an older Windows program keeps its names.
// - Each row gets the generated number of its place (1 upwards); the cells are the fields' texts as they
//   stand (trimmed). Columns a line lacks are empty.
// - A row is taken only when its easting and northing are numbers and its elevation is a number or empty
//   (a point without height). Any other row is a bad row: never taken, never read as 0, but listed with its
//   line number, its text and why. So is a line longer than maxLineBytes.
namespace delimited {

inline constexpr qsizetype maxLineBytes = 1024;
// The bad rows that are listed with their text; the rest are only counted.
inline constexpr qsizetype maxListedBadRows = 100;

} // namespace delimited

struct BadRow {
    enum Reason {
        NotANumber,   // `role` holds a field that is not a number
        NoCoordinate, // the easting or northing (`role`) is empty or missing
        LineTooLong,  // more than maxLineBytes; `text` is empty
    };
    qint64 line = 0; // 1-based line of the file
    QString text;    // the line as it stands
    Reason reason = NotANumber;
    ColumnRole role = ColumnRole::Easting;

    friend bool operator==(const BadRow&, const BadRow&) = default;
};

// "line 7: the easting is not a number: P7;1,5;2" — the one wording of a bad row, for messages and stderr.
QString badRowText(const BadRow& row);

struct DelimitedImport {
    IoStatus status;        // a failed read (or a Cancel) takes no row at all
    PointTable table;       // the good rows
    QList<BadRow> badRows;  // the first maxListedBadRows bad rows
    qint64 badRowCount = 0; // all of them
};

// Reads the whole device.
DelimitedImport readDelimitedText(QIODevice& in, const DelimitedLayout& layout);
// Reads a file (a regular file only, RegularFile.h); the status says why one cannot be read. With
// `progress` (for a worker thread) the bytes read are its progress, and a Cancel stops the reading at its
// next chunk (IoStatus::cancellation(), no rows).
DelimitedImport readDelimitedFile(const QString& path, const DelimitedLayout& layout,
                                  WorkProgress* progress = nullptr);

// The first bytes of a file for a preview: at most maxBytes, cut after the last whole line when the file
// is longer. Nothing, with `reason`, when the file cannot be read.
std::optional<QByteArray> readFileHead(const QString& path, qsizetype maxBytes, QString* reason = nullptr);

// A row of the preview: the line's fields, split and trimmed as the reader splits them, and whether the
// reader would take it.
struct PreviewRow {
    qint64 line = 0;
    QStringList cells;
    std::optional<BadRow> bad;
    bool heading = false; // one of the layout's heading lines, which the reader passes over
};
// The first `maxRows` rows that the reader would look at in `head`, by the same rules. With `withHeadings`
// the layout's heading lines come first, marked, so the user sees what is passed over.
QList<PreviewRow> previewDelimitedText(QByteArrayView head, const DelimitedLayout& layout, int maxRows,
                                       bool withHeadings = false);

// The roles named by the first line of `head` that is not blank, when it is a heading that names them
// (delimited::columnsFromHeading); its words decoded as the reader decodes a line.
std::optional<QList<ColumnRole>> headingColumns(QByteArrayView head, FieldSeparator separator);

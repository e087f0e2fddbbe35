#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <optional>

// How a list of points that some other program wrote is laid out: one point per line, fields split by a
// separator, the columns in an order the user names, and a few heading lines before the points.
//
// - Separators: comma, semicolon, tab, or blanks (any run of spaces and tabs; blanks at the ends of a line
//   make no field). With comma, semicolon and tab an empty field is a field, so "P1,,10,20" keeps its
//   columns in place.
// - A field loses the blanks at its ends, and one pair of double quotes around it ("P1" -> P1); a separator
//   inside quotes still separates.
// - Numbers are read locale-free: an optional sign, digits with an optional decimal point, an optional
//   exponent, and nothing else; one too large for a floating-point value ("1e999") is none. "1,5" is
//   therefore no number in any list: in a comma list it is two fields, in the others a field that is not a
//   number, so a list written with decimal commas is never read as other numbers than it holds.
enum class FieldSeparator { Comma, Semicolon, Tab, Blanks };
enum class ColumnRole { Name, Easting, Northing, Elevation, Code, Skip };

struct DelimitedLayout {
    FieldSeparator separator = FieldSeparator::Comma;
    // The role of each column, first to last; columns past the list are skipped.
    QList<ColumnRole> columns{ColumnRole::Name, ColumnRole::Easting, ColumnRole::Northing,
                              ColumnRole::Elevation, ColumnRole::Code};
    int headerLines = 0; // lines at the start of the file that are passed over, blank or not

    // The column that has the role, -1 when none has.
    int columnOf(ColumnRole role) const;
    // A list of points needs an easting and a northing, no role but Skip may be given twice, and there are at
    // most delimited::maxColumns columns.
    bool isComplete() const;

    friend bool operator==(const DelimitedLayout&, const DelimitedLayout&) = default;
};

namespace delimited {

// More fields than this in a line are not looked at.
inline constexpr int maxColumns = 64;

// Splits a line into at most maxFields fields (trimmed, quotes taken off) and returns how many it has, up to
// maxFields. The views point into the line.
int splitFields(QByteArrayView line, FieldSeparator separator, QByteArrayView* fields, int maxFields);

// Whether the whole field is a number by the rule above ("12.5", "-3", ".5", "1e3"; not "", "1,5",
// "12.5m", "inf").
bool isNumber(QByteArrayView field);

// Whether the line holds nothing but blanks.
bool isBlank(QByteArrayView line);

// The column roles from letters, case ignored: P name, E easting, N northing, H (or Z) elevation, C (or D)
// code, "-" or X a skipped column; separated by commas ("P,N,E,H,C") or not ("PNEZD"). Nothing when a
// letter is unknown or the list is empty.
std::optional<QList<ColumnRole>> columnsFromLetters(QStringView letters);
// The role a heading word names, case ignored: name, point, pt, id, 点名 (Name); northing, north, n, x, 北,
// 北坐标 (Northing); easting, east, e, y, 东, 东坐标 (Easting); height, elevation, h, z, 高程 (Elevation);
// code, desc, 编码 (Code). A word with a part in brackets, as the editor's "Y(Easting)" or "X(北)", is taken
// by that part. Nothing for any other word.
std::optional<ColumnRole> roleFromHeading(QStringView word);
// The roles of a heading's words, column by column (an unknown word: Skip), when they name an easting and a
// northing and no role twice: a heading that says where its points' numbers are. Nothing otherwise, so a
// line of points or a title is never taken for a heading.
std::optional<QList<ColumnRole>> columnsFromHeading(const QList<QString>& words);
// The separator from its name: "," or "comma", ";" or "semicolon", "tab" (or a tab character), "space" or
// "blanks". Nothing for any other name.
std::optional<FieldSeparator> separatorFromName(QStringView name);

// The separator a list most likely uses, from its first lines: the one of tab, semicolon and comma that most
// of them hold (in that order when as many hold each), blanks when none does.
FieldSeparator guessSeparator(QByteArrayView head);

} // namespace delimited

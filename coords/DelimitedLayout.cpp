/*
 * Reads the layout of delimited point lists: it splits a line into fields and tells numbers and
 * blank lines apart. It also turns letters the user types, a heading line or a separator name into
 * column roles or a separator. splitFields returns views into the line, trimmed and unquoted by
 * cleanField, so they stay valid only while the line's bytes do. The separator can also be guessed
 * from the first lines. isComplete() then says whether the resulting layout can find each point's
 * easting and northing.
 */
#include "DelimitedLayout.h"

#include "NumberText.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

bool isBlankByte(char c) {
    return c == ' ' || c == '\t';
}

char separatorByte(FieldSeparator separator) {
    switch (separator) {
    case FieldSeparator::Comma:
        return ',';
    case FieldSeparator::Semicolon:
        return ';';
    case FieldSeparator::Tab:
    case FieldSeparator::Blanks:
        break;
    }
    // Blanks has no single byte; splitFields handles it on its own path and guessSeparator never
    // asks for it, so this tab serves only the Tab case.
    return '\t';
}

// Blanks off both ends (spaces only when tabs separate), then one pair of double quotes.
QByteArrayView cleanField(QByteArrayView field, bool tabsAreBlanks) {
    // After splitting on tabs no tab is left inside a field, so only spaces are trimmed there;
    // with blanks, comma or semicolon, tabs are trimmed too.
    const auto blank = [tabsAreBlanks](char c) { return c == ' ' || (tabsAreBlanks && c == '\t'); };
    while (!field.isEmpty() && blank(field.front()))
        field = field.sliced(1);
    while (!field.isEmpty() && blank(field.back()))
        field.chop(1);
    // Only a pair around the whole field comes off: a field of two quotes becomes empty, and a
    // single quote alone stays.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.sliced(1, field.size() - 2);
    return field;
}

} // namespace

int DelimitedLayout::columnOf(ColumnRole role) const {
    // The first column with the role; indexOf gives -1 when none has it.
    return int(columns.indexOf(role));
}

bool DelimitedLayout::isComplete() const {
    if (columns.size() > delimited::maxColumns)
        return false; // a role past the fields that are looked at would never be read
    if (columnOf(ColumnRole::Easting) < 0 || columnOf(ColumnRole::Northing) < 0)
        return false;
    // Skip is left out, so any number of columns may be skipped.
    for (ColumnRole role : {ColumnRole::Name, ColumnRole::Easting, ColumnRole::Northing,
                            ColumnRole::Elevation, ColumnRole::Code}) {
        if (columns.count(role) > 1)
            return false;
    }
    return true;
}

int delimited::splitFields(QByteArrayView line, FieldSeparator separator, QByteArrayView* fields,
                           int maxFields) {
    int found = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    if (separator == FieldSeparator::Blanks) {
        // A run of blanks is one gap and blanks at the ends make no field: "  P1\t10  20 " gives
        // P1, 10 and 20.
        while (found < maxFields) {
            while (at < end && isBlankByte(*at))
                ++at;
            if (at == end)
                break;
            const char* start = at;
            while (at < end && !isBlankByte(*at))
                ++at;
            fields[found++] = cleanField(QByteArrayView(start, at - start), true);
        }
        return found;
    }
    const char sep = separatorByte(separator);
    const bool tabsAreBlanks = separator != FieldSeparator::Tab;
    // Every separator ends a field, so "P1,,10" gives P1, an empty field and 10. A trailing
    // separator adds an empty last field, and an empty line gives one empty field. Fields past
    // maxFields are dropped, not joined to the last one.
    while (found < maxFields) {
        const auto* next = static_cast<const char*>(std::memchr(at, sep, size_t(end - at)));
        const char* fieldEnd = next ? next : end;
        fields[found++] = cleanField(QByteArrayView(at, fieldEnd - at), tabsAreBlanks);
        if (!next)
            break;
        at = next + 1;
    }
    return found;
}

bool delimited::isNumber(QByteArrayView field) {
    // A field is a number exactly when wholeNumber reads all of it.
    return wholeNumber(field).has_value();
}

bool delimited::isBlank(QByteArrayView line) {
    // An empty line counts as blank; a lone "\r" does not.
    for (char c : line) {
        if (!isBlankByte(c))
            return false;
    }
    return true;
}

std::optional<QList<ColumnRole>> delimited::columnsFromLetters(QStringView letters) {
    QList<ColumnRole> columns;
    // A comma anywhere switches to the comma form, where every letter must stand alone between
    // commas.
    const bool commaSeparated = letters.contains(u',');
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar c = letters[i].toUpper();
        if (commaSeparated && c == u',') {
            // Between two letters only: ",P" and "P,,E" name no column.
            if (i == 0 || i + 1 == letters.size() || letters[i + 1] == u',')
                return std::nullopt;
            continue;
        }
        // Trace "P,N,E": P at 0 has nothing before it, the comma at 1 sits between letters, and N
        // at 2 follows a comma, so the list is accepted.
        if (commaSeparated && i > 0 && letters[i - 1] != u',')
            return std::nullopt; // "PE,N": two letters in one place
        switch (c.unicode()) {
        case u'P':
            columns << ColumnRole::Name;
            break;
        case u'E':
            columns << ColumnRole::Easting;
            break;
        case u'N':
            columns << ColumnRole::Northing;
            break;
        case u'H':
        case u'Z':
            columns << ColumnRole::Elevation;
            break;
        case u'C':
        case u'D':
            columns << ColumnRole::Code;
            break;
        case u'-':
        case u'X':
            columns << ColumnRole::Skip;
            break;
        default:
            // Any other character, a space included ("P, N"), makes the whole list unreadable.
            return std::nullopt;
        }
    }
    // Repeated roles pass here; isComplete() is what rejects them.
    if (columns.isEmpty())
        return std::nullopt;
    return columns;
}

std::optional<ColumnRole> delimited::roleFromHeading(QStringView word) {
    word = word.trimmed();
    // "Y(Easting)": the word in brackets says more than the letter before it.
    const qsizetype open = word.indexOf(u'(');
    // The inner word is tried first; when it names nothing, the text before the bracket decides:
    // "X(abc)" gives Northing from X.
    if (open >= 0 && word.endsWith(u')')) {
        if (const auto inner = roleFromHeading(word.sliced(open + 1).chopped(1)))
            return inner;
        word = word.first(open);
    }
    struct Spelling {
        const char16_t* word;
        ColumnRole role;
    };
    static constexpr Spelling spellings[] = {
        {u"name", ColumnRole::Name},
        {u"point", ColumnRole::Name},
        {u"pt", ColumnRole::Name},
        {u"id", ColumnRole::Name},
        {u"点名", ColumnRole::Name},
        {u"northing", ColumnRole::Northing},
        {u"north", ColumnRole::Northing},
        {u"n", ColumnRole::Northing},
        {u"x", ColumnRole::Northing},
        {u"北", ColumnRole::Northing},
        {u"北坐标", ColumnRole::Northing},
        {u"easting", ColumnRole::Easting},
        {u"east", ColumnRole::Easting},
        {u"e", ColumnRole::Easting},
        {u"y", ColumnRole::Easting},
        {u"东", ColumnRole::Easting},
        {u"东坐标", ColumnRole::Easting},
        {u"height", ColumnRole::Elevation},
        {u"elevation", ColumnRole::Elevation},
        {u"h", ColumnRole::Elevation},
        {u"z", ColumnRole::Elevation},
        {u"高程", ColumnRole::Elevation},
        {u"code", ColumnRole::Code},
        {u"desc", ColumnRole::Code},
        {u"编码", ColumnRole::Code},
    };
    // Compared case-insensitively, so "Northing", "NORTH" and "n" all match.
    for (const Spelling& spelling : spellings) {
        if (word.compare(QStringView(spelling.word), Qt::CaseInsensitive) == 0)
            return spelling.role;
    }
    return std::nullopt;
}

std::optional<QList<ColumnRole>> delimited::columnsFromHeading(const QList<QString>& words) {
    QList<ColumnRole> columns;
    for (const QString& word : words) {
        const std::optional<ColumnRole> role = roleFromHeading(word);
        // An unknown word may repeat as Skip, but a known role twice means the line is no heading;
        // "Pt;X;Y;Remark" gives Name, Northing, Easting, Skip.
        if (role && columns.contains(*role))
            return std::nullopt; // "E;E": not a heading we understand
        columns << role.value_or(ColumnRole::Skip);
    }
    if (!columns.contains(ColumnRole::Easting) || !columns.contains(ColumnRole::Northing))
        return std::nullopt;
    return columns;
}

std::optional<FieldSeparator> delimited::separatorFromName(QStringView name) {
    // Symbols must match exactly, while names ignore case, so "Tab" and "TAB" both work.
    if (name == u"," || name.compare(u"comma", Qt::CaseInsensitive) == 0)
        return FieldSeparator::Comma;
    if (name == u";" || name.compare(u"semicolon", Qt::CaseInsensitive) == 0)
        return FieldSeparator::Semicolon;
    if (name == u"\t" || name.compare(u"tab", Qt::CaseInsensitive) == 0)
        return FieldSeparator::Tab;
    if (name == u" " || name.compare(u"space", Qt::CaseInsensitive) == 0 ||
        name.compare(u"blanks", Qt::CaseInsensitive) == 0)
        return FieldSeparator::Blanks;
    return std::nullopt;
}

FieldSeparator delimited::guessSeparator(QByteArrayView head) {
    constexpr std::array<FieldSeparator, 3> candidates{FieldSeparator::Tab, FieldSeparator::Semicolon,
                                                       FieldSeparator::Comma};
    std::array<int, 3> linesHolding{};
    int lines = 0;
    // Only the first 20 non-blank lines count; blank lines and the lone "\r" left of an empty CRLF
    // line are skipped without counting.
    while (!head.isEmpty() && lines < 20) {
        const qsizetype newline = head.indexOf('\n');
        const QByteArrayView line = newline < 0 ? head : head.first(newline);
        head = newline < 0 ? QByteArrayView() : head.sliced(newline + 1);
        if (isBlank(line) || (line.size() == 1 && line[0] == '\r'))
            continue;
        ++lines;
        for (size_t i = 0; i < candidates.size(); ++i)
            linesHolding[i] += line.contains(separatorByte(candidates[i]));
    }
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i) {
        // Strict > keeps the earlier candidate on a tie: ten lines each holding both ';' and ','
        // give Semicolon.
        if (linesHolding[i] > linesHolding[best])
            best = i;
    }
    // When no line holds a tab, semicolon or comma, fields are taken to be split by blanks.
    return linesHolding[best] > 0 ? candidates[best] : FieldSeparator::Blanks;
}

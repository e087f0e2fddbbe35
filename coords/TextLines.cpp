#include "TextLines.h"

#include "ChunkWriter.h"
#include "CodePage.h"
#include "RowChecks.h"

#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// A comma format as data: the cells of its five fields in file order, and the one field that a line may lack
// (its empty text collapsed with the commas around it), which shifts the later fields left.
struct TextLayout {
    int fields[5];        // PointRow columns
    int optionalField;    // index into fields, or -1
    bool generatedNumber; // the number is the row's position, not a field
};

const TextLayout& layoutOf(TextFormat format) {
    static const TextLayout orv{{PointRow::NumberColumn, PointRow::NameColumn, PointRow::NorthingColumn,
                                 PointRow::EastingColumn, PointRow::ElevationColumn},
                                1,
                                false};
    static const TextLayout south{{PointRow::NameColumn, PointRow::CodeColumn, PointRow::EastingColumn,
                                   PointRow::NorthingColumn, PointRow::ElevationColumn},
                                  1,
                                  true};
    static const TextLayout topcon{{PointRow::NumberColumn, PointRow::NorthingColumn, PointRow::EastingColumn,
                                    PointRow::ElevationColumn, PointRow::NameColumn},
                                   -1,
                                   false};
    switch (format) {
    case TextFormat::Orv:
        return orv;
    case TextFormat::South:
        return south;
    case TextFormat::Topcon:
        break;
    }
    return topcon;
}

// The pieces of a written line: the five fields with a comma between each two.
std::vector<textlines::LinePiece> piecesOf(const TextLayout& layout) {
    std::vector<textlines::LinePiece> pieces;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            pieces.push_back({-1, ","});
        pieces.push_back({layout.fields[i]});
    }
    return pieces;
}

// Whether field i of the layout is missing from a line whose empty fields were dropped: the optional field,
// when the fifth is empty. A line read by position lacks none.
bool lacksField(const TextLayout& layout, int i, bool positional, bool fifthEmpty) {
    return !positional && i == layout.optionalField && fifthEmpty;
}

// Fills the cells from the fields t[0..4] of an ASCII line, without a copy; false when the line is rejected.
bool fillCells(const TextLayout& layout, const QByteArrayView (&t)[5], bool positional,
               QLatin1StringView (&cells)[PointRow::columnCount]) {
    int field = 0;
    for (int i = 0; i < 5; ++i) {
        if (lacksField(layout, i, positional, t[4].isEmpty()))
            continue; // the line lacks this field
        cells[layout.fields[i]] = QLatin1StringView(t[field].data(), t[field].size());
        ++field;
    }
    return !cells[PointRow::NorthingColumn].isEmpty() && !cells[PointRow::EastingColumn].isEmpty();
}

// Fills the row from the fields t[0..4]; false when the line is rejected.
bool fillRow(const TextLayout& layout, const QString (&t)[5], bool positional, qsizetype index,
             PointRow& row) {
    int field = 0;
    for (int i = 0; i < 5; ++i) {
        if (lacksField(layout, i, positional, t[4].isEmpty()))
            continue; // the line lacks this field
        row.cell(layout.fields[i]) = t[field];
        ++field;
    }
    if (layout.generatedNumber)
        row.number = PointTable::generatedNumber(index);
    return !row.northing.isEmpty() && !row.easting.isEmpty();
}

} // namespace

void textlines::splitFields(QByteArrayView line, QByteArrayView* fields, int count) {
    int found = 0;
    const char* const end = line.data() + line.size();
    const char* start = line.data();
    while (found < count && start <= end) {
        const auto* comma = static_cast<const char*>(std::memchr(start, ',', size_t(end - start)));
        if (!comma)
            comma = end;
        if (comma > start)
            fields[found++] = QByteArrayView(start, comma - start);
        start = comma + 1;
    }
    while (found < count)
        fields[found++] = QByteArrayView();
}

bool textlines::splitAtEveryComma(QByteArrayView line, QByteArrayView* fields, int count) {
    if (line.count(',') != count - 1)
        return false;
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        qsizetype comma = line.indexOf(',', start);
        if (comma < 0)
            comma = line.size();
        fields[i] = line.sliced(start, comma - start);
        start = comma + 1;
    }
    return true;
}

bool textlines::isAscii(QByteArrayView bytes) {
    unsigned char any = 0;
    for (char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

void textlines::reserveForFile(PointTable& table, qint64 bytes, qsizetype shortLine) {
    if (bytes > 0)
        table.reserve(qsizetype(bytes / shortLine + 1), qsizetype(bytes + bytes / shortLine));
}

IoStatus readTextLines(QIODevice& in, TextFormat format, PointTable& table) {
    const CodePage codePage = CodePage::ansi();
    const TextLayout& layout = layoutOf(format);
    table.clear();
    textlines::reserveForFile(table, in.size(), 16);
    char number[16];
    const IoStatus status = textlines::forEachLine(in, [&](QByteArrayView line) {
        // A line of exactly five fields is read by position, so that an empty field keeps its column; any
        // other line by the older rule of dropped empty fields.
        QByteArrayView fields[5];
        const bool positional = textlines::splitAtEveryComma(line, fields, 5);
        if (!positional)
            textlines::splitFields(line, fields, 5);
        if (textlines::isAscii(line)) {
            QLatin1StringView cells[PointRow::columnCount];
            if (!fillCells(layout, fields, positional, cells))
                return;
            if (layout.generatedNumber) {
                const auto end = std::to_chars(number, number + sizeof number, table.size() + 1).ptr;
                cells[PointRow::NumberColumn] = QLatin1StringView(number, end - number);
            }
            table.appendRow(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]);
            return;
        }
        QString t[5];
        for (int i = 0; i < 5; ++i)
            t[i] = codePage.decode(fields[i]);
        PointRow row;
        if (fillRow(layout, t, positional, table.size(), row))
            table.append(std::move(row));
    });
    if (!status)
        table.clear(); // never a table cut short by a read error
    return status;
}

namespace {

// What the writer must know of a line to note it: its size, its commas and whether it holds a line break.
struct LineFacts {
    qsizetype size = 0;
    qsizetype commas = 0;
    bool lineBreak = false;

    void add(QByteArrayView bytes) {
        size += bytes.size();
        for (char c : bytes) {
            commas += c == ',';
            lineBreak |= c == '\n';
        }
    }
};

// The bytes of the line's cells when every one is ASCII kept as Latin-1, so that they go to the file as they
// are; false when a cell needs the code page.
bool asciiCells(const PointTable::CellViews& cells, std::span<const textlines::LinePiece> pieces,
                QByteArrayView (&bytes)[PointRow::columnCount]) {
    for (const textlines::LinePiece& piece : pieces) {
        if (piece.column < 0)
            continue;
        const bool ascii = cells[size_t(piece.column)].visit([&](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>) {
                bytes[piece.column] = QByteArrayView(text.data(), text.size());
                return textlines::isAscii(bytes[piece.column]);
            } else {
                return false;
            }
        });
        if (!ascii)
            return false;
    }
    return true;
}

} // namespace

IoStatus textlines::writeLines(QIODevice& out, const PointTable& table, int separators,
                               std::span<const LinePiece> pieces, QByteArrayView before,
                               QByteArrayView after) {
    const CodePage codePage = CodePage::ansi();
    ChunkWriter writer(out);
    IoStatus notes;
    qint64 lineNumber = before.count('\n');
    writer.append(before);
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointTable::CellViews cells = table.cellViews(row, digits);
        QByteArrayView bytes[PointRow::columnCount];
        LineFacts facts;
        if (asciiCells(cells, pieces, bytes)) {
            for (const LinePiece& piece : pieces)
                facts.add(piece.column < 0 ? piece.text : bytes[piece.column]);
            char* at = writer.extend(facts.size + 2);
            for (const LinePiece& piece : pieces) {
                const QByteArrayView part = piece.column < 0 ? piece.text : bytes[piece.column];
                std::memcpy(at, part.data(), size_t(part.size()));
                at += part.size();
            }
            at[0] = '\r';
            at[1] = '\n';
        } else {
            // The whole line through the code page, as one text.
            QString text;
            for (const LinePiece& piece : pieces)
                text += piece.column < 0 ? QString::fromLatin1(piece.text)
                                         : cells[size_t(piece.column)].toString();
            const QByteArray line = codePage.encode(text);
            facts.add(line);
            writer.append(line);
            writer.append("\r\n");
        }
        ++lineNumber;
        if (facts.size > 99)
            notes.note(lineNumber, FileNote::LongLineWritten);
        if (facts.lineBreak)
            notes.note(lineNumber, FileNote::LineBreakInCell);
        if (facts.commas > separators)
            notes.note(lineNumber, FileNote::CommaInCell);
        if (!writer.recordDone())
            break; // a failed or cancelled write: nothing more goes out
    }
    writer.append(after);
    IoStatus status = writer.finish();
    status.notes = notes.notes;
    return status;
}

IoStatus writeTextLines(QIODevice& out, TextFormat format, const PointTable& table) {
    const std::vector<textlines::LinePiece> pieces = piecesOf(layoutOf(format));
    if (RefusedRows refused = textlines::rowsWithCommas(table, pieces); !refused.isEmpty())
        return IoStatus::refusal(std::move(refused));
    return textlines::writeLines(out, table, 4, pieces);
}

RefusedRows textlines::rowsWithCommas(const PointTable& table, std::span<const LinePiece> pieces) {
    std::vector<int> columns;
    for (const LinePiece& piece : pieces) {
        if (piece.column >= 0)
            columns.push_back(piece.column);
    }
    return rowchecks::rowsWithCommas(table, columns);
}

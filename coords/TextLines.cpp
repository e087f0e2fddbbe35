#include "TextLines.h"

#include "ChunkWriter.h"
#include "CodePage.h"

#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// A comma format as data: the cells of its five fields in file order, and the one field that a line may lack
// (its empty text collapsed with the commas around it), which shifts the later fields left.
struct TextLayout {
    int fields[5];        // PointRow columns; CodeColumn stands for a field that is written empty and ignored
    int optionalField;    // index into fields, or -1
    bool generatedNumber; // the number is the row's position, not a field
};

constexpr int Code = PointRow::CodeColumn;

const TextLayout& layoutOf(TextFormat format) {
    static const TextLayout orv{{PointRow::NumberColumn, PointRow::NameColumn, PointRow::NorthingColumn,
                                 PointRow::EastingColumn, PointRow::ElevationColumn},
                                1,
                                false};
    static const TextLayout south{{PointRow::NameColumn, Code, PointRow::EastingColumn,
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
        if (layout.fields[i] != Code)
            pieces.push_back({layout.fields[i]});
    }
    return pieces;
}

// Fills the cells from the fields t[0..4] of an ASCII line, without a copy; false when the line is rejected.
bool fillCells(const TextLayout& layout, const QByteArrayView (&t)[5], QLatin1StringView (&cells)[5]) {
    int field = 0;
    for (int i = 0; i < 5; ++i) {
        if (i == layout.optionalField && t[4].isEmpty())
            continue; // the line lacks this field
        if (layout.fields[i] != Code)
            cells[layout.fields[i]] = QLatin1StringView(t[field].data(), t[field].size());
        ++field;
    }
    return !cells[PointRow::NorthingColumn].isEmpty() && !cells[PointRow::EastingColumn].isEmpty();
}

// Fills the row from the fields t[0..4]; false when the line is rejected.
bool fillRow(const TextLayout& layout, const QString (&t)[5], qsizetype index, PointRow& row) {
    int field = 0;
    for (int i = 0; i < 5; ++i) {
        if (i == layout.optionalField && t[4].isEmpty())
            continue; // the line lacks this field
        if (layout.fields[i] != Code)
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
        QByteArrayView fields[5];
        textlines::splitFields(line, fields, 5);
        if (textlines::isAscii(line)) {
            QLatin1StringView cells[5];
            if (!fillCells(layout, fields, cells))
                return;
            if (layout.generatedNumber) {
                const auto end = std::to_chars(number, number + sizeof number, table.size() + 1).ptr;
                cells[PointRow::NumberColumn] = QLatin1StringView(number, end - number);
            }
            table.appendRow(cells[0], cells[1], cells[2], cells[3], cells[4]);
            return;
        }
        QString t[5];
        for (int i = 0; i < 5; ++i)
            t[i] = codePage.decode(fields[i]);
        PointRow row;
        if (fillRow(layout, t, table.size(), row))
            table.append(std::move(row));
    });
    if (!status)
        table.clear(); // never a table cut short by a read error
    return status;
}

namespace {

void appendCell(QByteArray& out, QAnyStringView cell) {
    cell.visit([&out](auto text) {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            out.append(text.data(), text.size());
    });
}

// Whether every cell of the line is ASCII kept as Latin-1, so that its bytes go to the file as they are.
bool cellsAreAscii(const PointTable::CellViews& cells, std::span<const textlines::LinePiece> pieces) {
    for (const textlines::LinePiece& piece : pieces) {
        if (piece.column < 0)
            continue;
        const bool ascii = cells[size_t(piece.column)].visit([](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
                return textlines::isAscii(QByteArrayView(text.data(), text.size()));
            else
                return false;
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
    QByteArray& buffer = writer.buffer();
    IoStatus notes;
    qint64 lineNumber = before.count('\n');
    writer.append(before);
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointTable::CellViews cells = table.cellViews(row, digits);
        const qsizetype start = buffer.size();
        if (cellsAreAscii(cells, pieces)) {
            for (const LinePiece& piece : pieces) {
                if (piece.column < 0)
                    buffer.append(piece.text);
                else
                    appendCell(buffer, cells[size_t(piece.column)]);
            }
        } else {
            // The whole line through the code page, as one text.
            QString line;
            for (const LinePiece& piece : pieces)
                line += piece.column < 0 ? QString::fromLatin1(piece.text)
                                         : cells[size_t(piece.column)].toString();
            buffer.append(codePage.encode(line));
        }
        const QByteArrayView line(buffer.constData() + start, buffer.size() - start);
        ++lineNumber;
        if (line.size() > 99)
            notes.note(lineNumber, FileNote::LongLineWritten);
        if (line.contains('\n'))
            notes.note(lineNumber, FileNote::LineBreakInCell);
        if (line.count(',') > separators)
            notes.note(lineNumber, FileNote::CommaInCell);
        buffer.append("\r\n", 2);
        writer.recordDone();
    }
    writer.append(after);
    IoStatus status = writer.finish();
    status.notes = notes.notes;
    return status;
}

IoStatus writeTextLines(QIODevice& out, TextFormat format, const PointTable& table) {
    const std::vector<textlines::LinePiece> pieces = piecesOf(layoutOf(format));
    return textlines::writeLines(out, table, 4, pieces);
}

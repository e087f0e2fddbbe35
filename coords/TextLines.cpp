#include "TextLines.h"

#include "ChunkWriter.h"
#include "CodePage.h"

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

QString lineOf(const TextLayout& layout, const PointRow& row) {
    QString line;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            line += u',';
        if (layout.fields[i] != Code)
            line += row.cell(layout.fields[i]);
    }
    return line;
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

QList<QByteArrayView> textlines::splitFields(QByteArrayView line, int count) {
    QList<QByteArrayView> fields;
    fields.reserve(count);
    qsizetype start = 0;
    while (start <= line.size() && fields.size() < count) {
        qsizetype comma = line.indexOf(',', start);
        if (comma < 0)
            comma = line.size();
        if (comma > start)
            fields.append(line.sliced(start, comma - start));
        start = comma + 1;
    }
    while (fields.size() < count)
        fields.append(QByteArrayView());
    return fields;
}

IoStatus readTextLines(QIODevice& in, TextFormat format, PointTable& table) {
    const CodePage codePage = CodePage::ansi();
    const TextLayout& layout = layoutOf(format);
    table.clear();
    const IoStatus status = textlines::forEachLine(in, [&](QByteArrayView line) {
        const QList<QByteArrayView> fields = textlines::splitFields(line, 5);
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

IoStatus textlines::writeLines(QIODevice& out, const PointTable& table, int separators,
                               const std::function<QString(const PointRow&)>& lineOf, QByteArrayView before,
                               QByteArrayView after) {
    const CodePage codePage = CodePage::ansi();
    ChunkWriter writer(out);
    IoStatus notes;
    qint64 lineNumber = before.count('\n');
    writer.append(before);
    for (qsizetype row = 0; row < table.size(); ++row) {
        const QByteArray line = codePage.encode(lineOf(table.row(row)));
        ++lineNumber;
        if (line.size() > 99)
            notes.note(lineNumber, FileNote::LongLineWritten);
        if (line.contains('\n'))
            notes.note(lineNumber, FileNote::LineBreakInCell);
        if (line.count(',') > separators)
            notes.note(lineNumber, FileNote::CommaInCell);
        writer.append(line);
        writer.append("\r\n");
        writer.recordDone();
    }
    writer.append(after);
    IoStatus status = writer.finish();
    status.notes = notes.notes;
    return status;
}

IoStatus writeTextLines(QIODevice& out, TextFormat format, const PointTable& table) {
    const TextLayout& layout = layoutOf(format);
    return textlines::writeLines(out, table, 4, [&](const PointRow& row) { return lineOf(layout, row); });
}

#include "GsiRecords.h"

#include "ChunkWriter.h"
#include "CodePage.h"
#include "GsiRecordReader.h"
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

double withinRange(double value, GsiKind kind) {
    const double limit = kind == GsiKind::Gsi16 ? 1000000000.0 : 100000.0;
    return (value > -limit && value < limit) ? value : 0.0;
}

void appendNameWord(QByteArray& line, const QByteArray& name, int width) {
    line.append("11....+");
    line.append(width - name.size(), '0');
    line.append(name);
    line.append(' ');
}

void appendCoordinateWord(QByteArray& line, const char* index, double value, int width) {
    line.append(index);
    line.append("..10");
    line.append(encodeGsiValue(value, width));
    line.append(' ');
}

// Reused between records, so that a million of them cost no allocation each.
struct RowText {
    QString name;
    QByteArray coordinates[3];
    char number[24];
};

// The row of one record: the generated number, the name in the code page, the coordinates with three
// decimals, put into the table without a QString in between.
void appendRowOf(PointTable& table, const GsiPoint& point, const CodePage& codePage, RowText& text) {
    const auto end = std::to_chars(text.number, text.number + sizeof text.number, table.size() + 1).ptr;
    const GsiCoordinate* values[3] = {&point.easting, &point.northing, &point.elevation};
    for (int i = 0; i < 3; ++i) {
        text.coordinates[i].resize(0); // keeps the capacity, unlike clear()
        if (i < 2 || point.hasElevation)
            values[i]->appendFixed(text.coordinates[i], 3);
    }
    table.appendRow(QLatin1StringView(text.number, end - text.number),
                    codePage.decodeView(point.name, text.name), QLatin1StringView(text.coordinates[0]),
                    QLatin1StringView(text.coordinates[1]), QLatin1StringView(text.coordinates[2]));
}

// A cell's number by the one text-to-number rule, read straight from the table's store.
double numberOf(QAnyStringView cell) {
    return cell.visit([](auto text) {
        if constexpr (std::is_same_v<decltype(text), QStringView>)
            return textToNumber(text);
        else
            return textToNumber(QByteArrayView(text.data(), text.size()));
    });
}

} // namespace

QByteArray encodeGsiValue(double value, int width) {
    const int wholeDigits = width - 3;
    const double wholeLimit = std::pow(10.0, wholeDigits);
    const double magnitude = std::fabs(value) + 0.00001;
    char sign = value < 0 ? '-' : '+';
    double whole = std::floor(magnitude);
    int thousandths = 0;
    if (!std::isfinite(magnitude) || whole >= wholeLimit) {
        sign = '+';
        whole = 0;
    } else {
        thousandths = qBound(0, int((magnitude - whole) * 1000.0), 999);
    }

    QByteArray out(width + 1, '0');
    out[0] = sign;
    auto n = static_cast<std::uint64_t>(whole);
    for (int i = wholeDigits; i >= 1 && n != 0; --i) {
        out[i] = char('0' + n % 10);
        n /= 10;
    }
    for (int i = width; i > wholeDigits; --i) {
        out[i] = char('0' + thousandths % 10);
        thousandths /= 10;
    }
    return out;
}

IoStatus writeGsiRecords(QIODevice& out, const PointTable& table, GsiKind kind, bool rangeCheck) {
    const int width = gsi::dataWidth(kind);
    const CodePage codePage = CodePage::ansi();
    ChunkWriter writer(out);
    QByteArray& buffer = writer.buffer();
    IoStatus notes;
    qint64 valuesWrittenAsZero = 0;
    qint64 lineNumber = 0;
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        ++lineNumber;
        if (kind == GsiKind::Gsi16)
            buffer.append('*');
        const QByteArray name = codePage.encodeLimited(table.cell(row, PointRow::NameColumn), width);
        if (name.contains('\n'))
            notes.note(lineNumber, FileNote::LineBreakInCell);
        appendNameWord(buffer, name, width);
        static const char* const indices[3] = {"81", "82", "83"};
        for (int i = 0; i < 3; ++i) {
            double value = numberOf(table.cellView(row, PointRow::EastingColumn + i, digits));
            if (rangeCheck) {
                const double checked = withinRange(value, kind);
                if (checked != value)
                    ++valuesWrittenAsZero;
                value = checked;
            }
            appendCoordinateWord(buffer, indices[i], value, width);
        }
        buffer.append("\r\n");
        writer.recordDone();
    }
    if (valuesWrittenAsZero > 0) {
        FileNote note;
        note.kind = kind == GsiKind::Gsi8 ? FileNote::ValuesZeroInGsi8 : FileNote::ValuesZeroInGsi16;
        note.count = valuesWrittenAsZero;
        notes.notes.append(note);
    }
    IoStatus status = writer.finish();
    status.notes = notes.notes;
    return status;
}

GsiReadResult readGsiRecords(QIODevice& in, PointTable& table) {
    GsiRecordReader reader(in);
    GsiPoint point;
    GsiReadResult result;
    if (!reader.next(point)) {
        result.status = reader.status();
        return result;
    }
    const CodePage codePage = CodePage::ansi();
    // Read aside, so that a failed read leaves the table as it was.
    PointTable rows;
    if (in.size() > 0) {
        // About 40 bytes of text a row: a short name and three coordinates of ten characters. A fifth more
        // is room for the first edits, inserts and undone deletes, which would otherwise copy the whole store
        // to grow it; room never written costs no memory.
        const qsizetype expected = qMin<qint64>(in.size() / gsi::lineLength(reader.kind()) + 1, 1'000'000);
        rows.reserve(expected, expected * 48);
    }
    RowText text;
    do {
        appendRowOf(rows, point, codePage, text);
    } while (reader.next(point));
    result.status = reader.status();
    if (result.status.ok) {
        table = std::move(rows);
        result.took = true;
    }
    return result;
}

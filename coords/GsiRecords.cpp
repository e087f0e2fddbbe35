#include "GsiRecords.h"

#include "ChunkWriter.h"
#include "CodePage.h"
#include "GsiRecordReader.h"
#include "NumberText.h"
#include "RowChecks.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Powers of ten up to the widest word, exact as doubles.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// Writes the sign and the `width` digits of a value by the record arithmetic in floating point.
void writeValue(char* out, double value, int width) {
    const int wholeDigits = width - 3;
    const double magnitude = std::fabs(value) + 0.00001;
    char sign = value < 0 ? '-' : '+';
    double whole = std::floor(magnitude);
    int thousandths = 0;
    if (!std::isfinite(magnitude) || whole >= powersOfTen[wholeDigits]) {
        sign = '+';
        whole = 0;
    } else {
        thousandths = qBound(0, int((magnitude - whole) * 1000.0), 999);
    }
    out[0] = sign;
    auto n = static_cast<std::uint64_t>(whole);
    for (int i = wholeDigits; i >= 1; --i) {
        out[i] = char('0' + n % 10);
        n /= 10;
    }
    for (int i = width; i > wholeDigits; --i) {
        out[i] = char('0' + thousandths % 10);
        thousandths /= 10;
    }
}

// Writes the sign and the `width` digits of a whole number of thousandths.
void writeThousandths(char* out, bool negative, std::uint64_t thousandths, int width) {
    out[0] = negative && thousandths != 0 ? '-' : '+';
    for (int i = width; i >= 1; --i) {
        out[i] = char('0' + thousandths % 10);
        thousandths /= 10;
    }
}

bool isBlank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A coordinate cell as a whole number of thousandths, where the text-to-number rule gives exactly that value
// and the record arithmetic on it gives the digits of integer arithmetic: blanks, a sign, at most ten
// significant whole digits, at most three decimals, no exponent (a text without a number is 0). Below 10^10 m
// the sum |v| + 0.00001 is off by less than 2e-6, so truncating its fraction always gives the thousandths.
// False for any other text, which then takes the floating-point way.
template <typename Unit>
bool readThousandths(const Unit* text, qsizetype size, bool& negative, std::uint64_t& thousandths) {
    const auto at = [text](qsizetype i) { return char16_t(std::make_unsigned_t<Unit>(text[i])); };
    const auto isDigit = [](char16_t c) { return c >= '0' && c <= '9'; };
    qsizetype i = 0;
    while (i < size && isBlank(at(i)))
        ++i;
    negative = false;
    if (i < size && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    std::uint64_t n = 0;
    int wholeDigits = 0;
    bool anyDigit = false;
    for (; i < size && isDigit(at(i)); ++i) {
        anyDigit = true;
        if (n == 0 && at(i) == '0')
            continue;
        if (++wholeDigits > 10)
            return false;
        n = n * 10 + (at(i) - '0');
    }
    int decimals = 0;
    if (i < size && at(i) == '.') {
        for (++i; i < size && isDigit(at(i)); ++i) {
            if (++decimals > 3)
                return false;
            anyDigit = true;
            n = n * 10 + (at(i) - '0');
        }
    }
    if (!anyDigit) {
        negative = false;
        thousandths = 0;
        return true;
    }
    if (i < size && (at(i) == 'e' || at(i) == 'E'))
        return false;
    for (; decimals < 3; ++decimals)
        n *= 10;
    thousandths = n;
    return true;
}

bool readThousandths(QAnyStringView cell, bool& negative, std::uint64_t& thousandths) {
    return cell.visit([&](auto text) {
        if constexpr (std::is_same_v<decltype(text), QStringView>)
            return readThousandths(text.utf16(), text.size(), negative, thousandths);
        else if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            return readThousandths(text.data(), text.size(), negative, thousandths);
        else
            return readThousandths(reinterpret_cast<const char*>(text.data()), text.size(), negative,
                                   thousandths);
    });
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

bool isAscii(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

// The name data of a record: whole characters of the name in the code page, at most `width` bytes. ASCII,
// nearly every name, is its own bytes; anything else goes through the code page.
QByteArrayView encodedName(QAnyStringView name, const CodePage& codePage, int width, QByteArray& storage) {
    return name.visit([&](auto text) -> QByteArrayView {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>) {
            if (isAscii(text.data(), text.size()))
                return QByteArrayView(text.data(), qMin<qsizetype>(text.size(), width));
        }
        storage = codePage.encodeLimited(QAnyStringView(text).toString(), width);
        return storage;
    });
}

// Writes the word of one coordinate cell: index, information, sign, data, blank. Returns whether the range
// check wrote the value as 0.
bool writeCoordinateWord(char* out, const char* index, QAnyStringView cell, int width, bool rangeCheck) {
    out[0] = index[0];
    out[1] = index[1];
    std::memcpy(out + 2, "..10", 4);
    out[7 + width] = ' ';
    char* data = out + 6;
    bool negative = false;
    std::uint64_t thousandths = 0;
    if (readThousandths(cell, negative, thousandths)) {
        // The range check compares the value with +-10^9 (GSI-16) or +-10^5 (GSI-8) metres.
        const std::uint64_t limit = width == 16 ? 1'000'000'000'000ULL : 100'000'000ULL;
        if (rangeCheck && thousandths >= limit) {
            writeThousandths(data, false, 0, width);
            return true;
        }
        writeThousandths(data, negative, thousandths, width);
        return false;
    }
    const double value = numberOf(cell);
    const double limit = powersOfTen[width == 16 ? 9 : 5];
    if (rangeCheck && !(value > -limit && value < limit)) {
        writeValue(data, 0.0, width);
        return true;
    }
    writeValue(data, value, width);
    return false;
}

// Reused between records, so that a million of them cost no allocation each.
struct RowText {
    QString name;
    QString code;
    QByteArray coordinates[3];
    char number[24];
};

// The row of one record: the generated number, the name in the code page, the coordinates with three
// decimals and the code of a field file, put into the table without a QString in between.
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
                    QLatin1StringView(text.coordinates[1]), QLatin1StringView(text.coordinates[2]),
                    codePage.decodeView(point.code, text.code));
}

} // namespace

QByteArray encodeGsiValue(double value, int width) {
    QByteArray out(width + 1, '0');
    writeValue(out.data(), value, width);
    return out;
}

IoStatus writeGsiRecords(QIODevice& out, const PointTable& table, GsiKind kind, bool rangeCheck) {
    // Every coordinate must be wholly a number before a byte goes out.
    if (RefusedRows refused = rowchecks::rowsWithoutNumbers(table); !refused.isEmpty())
        return IoStatus::refusal(std::move(refused));
    const int width = gsi::dataWidth(kind);
    const qsizetype wordSize = width + 8;
    const qsizetype lineSize = gsi::lineLength(kind) + 2;
    const CodePage codePage = CodePage::ansi();
    ChunkWriter writer(out);
    IoStatus notes;
    qint64 valuesWrittenAsZero = 0;
    PointTable::NumberDigits digits;
    QByteArray nameStorage;
    static const char* const indices[3] = {"81", "82", "83"};
    qint64 rowsWithoutPosition = 0;
    qint64 pointsWithoutElevation = 0;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointTable::CellViews cells = table.cellViews(row, digits);
        if (rowchecks::hasNoPosition(cells)) {
            ++rowsWithoutPosition; // a blank row is no point, and never one at 0/0/0
            continue;
        }
        if (rowchecks::isBlank(cells[PointRow::ElevationColumn]))
            ++pointsWithoutElevation;
        char* line = writer.extend(lineSize);
        if (kind == GsiKind::Gsi16)
            *line++ = '*';
        const QByteArrayView name = encodedName(cells[PointRow::NameColumn], codePage, width, nameStorage);
        if (name.contains('\n'))
            notes.note(row + 1, FileNote::LineBreakInCell);
        std::memcpy(line, "11....+", 7);
        std::memset(line + 7, '0', size_t(width - name.size()));
        std::memcpy(line + 7 + width - name.size(), name.data(), size_t(name.size()));
        line[7 + width] = ' ';
        line += wordSize;
        for (int i = 0; i < 3; ++i) {
            if (writeCoordinateWord(line, indices[i], cells[size_t(PointRow::EastingColumn + i)], width,
                                    rangeCheck))
                ++valuesWrittenAsZero;
            line += wordSize;
        }
        line[0] = '\r';
        line[1] = '\n';
        if (!writer.recordDone())
            break; // a failed or cancelled write: nothing more goes out
    }
    if (valuesWrittenAsZero > 0) {
        FileNote note;
        note.kind = kind == GsiKind::Gsi8 ? FileNote::ValuesZeroInGsi8 : FileNote::ValuesZeroInGsi16;
        note.count = valuesWrittenAsZero;
        notes.notes.append(note);
    }
    const auto noteCount = [&notes](FileNote::Kind kind, qint64 count) {
        if (count > 0) {
            FileNote note;
            note.kind = kind;
            note.count = count;
            notes.notes.append(note);
        }
    };
    noteCount(FileNote::RowsWithoutPosition, rowsWithoutPosition);
    noteCount(FileNote::ElevationWrittenAsZero, pointsWithoutElevation);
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
        // A point takes a line of at least 48 bytes (three GSI-8 words of a field file) and about 50 bytes
        // of the table's store. Room beyond what the rows fill costs no memory, while room that runs out
        // makes the store be copied into a twice as large one; the spare room also takes the first edits,
        // inserts and undone deletes without a copy.
        const qsizetype expected = qsizetype(in.size() / 48 + 1);
        rows.reserve(expected, expected * 64);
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

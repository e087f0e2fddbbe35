#include "PointTable.h"

#include "HugePages.h"

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

QString& PointRow::cell(int column) {
    return const_cast<QString&>(static_cast<const PointRow*>(this)->cell(column));
}

const QString& PointRow::cell(int column) const {
    switch (column) {
    case NumberColumn:
        return number;
    case NameColumn:
        return name;
    case EastingColumn:
        return easting;
    case NorthingColumn:
        return northing;
    case ElevationColumn:
        return elevation;
    default:
        return code;
    }
}

namespace {

// Below this much left-behind text a compaction would cost more than it frees.
constexpr qsizetype smallestCompaction = 4096;

int storedColumn(int column) {
    return column >= 0 && column < PointRow::CodeColumn ? column : int(PointRow::CodeColumn);
}

// The value of a number text of 1 to 10 decimal digits without a leading zero that fits in 32 bits; 0 for
// any other text, which is then kept as text.
template <typename Unit> quint32 numberValue(const Unit* units, qsizetype size) {
    if (size < 1 || size > 10 || units[0] == Unit('0'))
        return 0;
    quint64 value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto unit = units[i];
        if (unit < Unit('0') || unit > Unit('9'))
            return 0;
        value = value * 10 + quint64(unit - Unit('0'));
    }
    return value <= 0xFFFFFFFFu ? quint32(value) : 0;
}

quint32 numberValue(QAnyStringView text) {
    return text.visit([](auto view) -> quint32 {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return numberValue(view.utf16(), view.size());
        else
            return numberValue(view.data(), view.size());
    });
}

bool fitsLatin1(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

bool isAscii(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

void appendLength(std::vector<char>& out, quint64 header) {
    while (header >= 0x80) {
        out.push_back(char((header & 0x7F) | 0x80));
        header >>= 7;
    }
    out.push_back(char(header));
}

quint64 readLength(const char* text, qsizetype& position) {
    quint64 header = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(text[position++]);
        header |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return header;
        shift += 7;
    }
}

void appendLatin1(std::vector<char>& out, const char* bytes, qsizetype size) {
    appendLength(out, quint64(size) << 1);
    out.insert(out.end(), bytes, bytes + size);
}

void appendUtf16(std::vector<char>& out, QStringView text) {
    if (fitsLatin1(text)) {
        appendLength(out, quint64(text.size()) << 1);
        for (QChar c : text)
            out.push_back(char(c.unicode()));
        return;
    }
    appendLength(out, (quint64(text.size()) << 1) | 1);
    if (out.size() % 2)
        out.push_back(0); // UTF-16 units start at an even offset, so a QStringView may point at them
    const size_t at = out.size();
    out.resize(at + size_t(text.size()) * 2);
    std::memcpy(out.data() + at, text.utf16(), size_t(text.size()) * 2);
}

// One cell of a record: where its characters are and how wide they are.
struct CellPlace {
    qsizetype position;
    qsizetype size;
    bool wide;
};

CellPlace nextCell(const char* text, qsizetype& position) {
    const quint64 header = readLength(text, position);
    const bool wide = header & 1;
    if (wide && position % 2)
        ++position;
    const CellPlace place{position, qsizetype(header >> 1), wide};
    position += wide ? place.size * 2 : place.size;
    return place;
}

QAnyStringView viewOf(const char* text, const CellPlace& place) {
    if (place.wide)
        return QStringView(reinterpret_cast<const char16_t*>(text + place.position), place.size);
    return QLatin1StringView(text + place.position, place.size);
}

QLatin1StringView digitsOf(quint32 number, PointTable::NumberDigits& digits) {
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return QLatin1StringView(digits.data(), result.ptr - digits.data());
}

} // namespace

PointTable PointTable::withStartRow() {
    PointTable table;
    table.appendNumbered();
    return table;
}

QString PointTable::cell(qsizetype row, int column) const {
    NumberDigits digits;
    return cellView(row, column, digits).toString();
}

QAnyStringView PointTable::cellView(qsizetype row, int column, NumberDigits& digits) const {
    column = storedColumn(column);
    const quint32 number = m_numbers[size_t(row)];
    if (column == PointRow::NumberColumn && number != 0)
        return digitsOf(number, digits);
    qsizetype position = m_start[size_t(row)];
    CellPlace place{};
    for (int c = 0; c <= column; ++c)
        place = nextCell(m_text.data(), position);
    return viewOf(m_text.data(), place);
}

PointTable::CellViews PointTable::cellViews(qsizetype row, NumberDigits& digits) const {
    CellViews cells = cellsOf(row);
    if (const quint32 number = m_numbers[size_t(row)]; number != 0)
        cells[PointRow::NumberColumn] = digitsOf(number, digits);
    return cells;
}

PointRow PointTable::row(qsizetype index) const {
    PointRow row;
    const Cells cells = cellsOf(index);
    for (int column = 0; column < PointRow::columnCount; ++column)
        row.cell(column) = cells[size_t(column)].toString();
    if (m_numbers[size_t(index)] != 0)
        row.number = QString::number(m_numbers[size_t(index)]);
    return row;
}

PointTable::Cells PointTable::cellsOf(qsizetype row) const {
    Cells cells;
    qsizetype position = m_start[size_t(row)];
    for (QAnyStringView& cell : cells)
        cell = viewOf(m_text.data(), nextCell(m_text.data(), position));
    return cells;
}

qsizetype PointTable::recordSize(qsizetype row) const {
    const qsizetype start = m_start[size_t(row)];
    qsizetype position = start;
    for (int column = 0; column < PointRow::columnCount; ++column)
        nextCell(m_text.data(), position);
    return position - start;
}

void PointTable::encodeRecord(std::vector<char>& out, const Cells& cells, quint32 number) {
    for (size_t column = 0; column < cells.size(); ++column) {
        if (column == PointRow::NumberColumn && number != 0) {
            appendLength(out, 0);
            continue;
        }
        cells[column].visit([&out](auto view) {
            if constexpr (std::is_same_v<decltype(view), QStringView>) {
                appendUtf16(out, view);
            } else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
                appendLatin1(out, view.data(), view.size());
            } else {
                const auto* bytes = reinterpret_cast<const char*>(view.data());
                if (isAscii(bytes, view.size()))
                    appendLatin1(out, bytes, view.size());
                else
                    appendUtf16(out, QString::fromUtf8(bytes, view.size()));
            }
        });
    }
}

void PointTable::appendCells(const Cells& cells) {
    if (m_text.size() % 2)
        m_text.push_back(0); // records start at even offsets, so their UTF-16 cells stay aligned
    const quint32 number = numberValue(cells[PointRow::NumberColumn]);
    m_start.push_back(qsizetype(m_text.size()));
    encodeRecord(m_text, cells, number);
    m_numbers.push_back(number);
}

void PointTable::replaceRecord(qsizetype row, const Cells& cells, quint32 number) {
    // The cells may point into m_text, which must not move while they are read.
    std::vector<char> record;
    encodeRecord(record, cells, number);
    const qsizetype oldSize = recordSize(row);
    m_numbers[size_t(row)] = number;
    if (qsizetype(record.size()) == oldSize) {
        std::memcpy(m_text.data() + m_start[size_t(row)], record.data(), record.size());
        return;
    }
    m_unused += oldSize;
    if (m_text.size() % 2) {
        m_text.push_back(0);
        ++m_unused;
    }
    m_start[size_t(row)] = qsizetype(m_text.size());
    m_text.insert(m_text.end(), record.begin(), record.end());
    compactIfWasteful();
}

void PointTable::compactIfWasteful() {
    if (m_unused < smallestCompaction || m_unused * 2 <= qsizetype(m_text.size()))
        return;
    std::vector<char> text;
    text.reserve(m_text.size() - size_t(m_unused) + m_start.size());
    for (size_t row = 0; row < m_start.size(); ++row) {
        if (text.size() % 2)
            text.push_back(0);
        const qsizetype size = recordSize(qsizetype(row));
        const char* record = m_text.data() + m_start[row];
        m_start[row] = qsizetype(text.size());
        text.insert(text.end(), record, record + size);
    }
    m_text = std::move(text);
    m_unused = 0;
}

void PointTable::setCell(qsizetype row, int column, const QString& text) {
    column = storedColumn(column);
    Cells cells = cellsOf(row);
    quint32 number = m_numbers[size_t(row)];
    cells[size_t(column)] = text;
    if (column == PointRow::NumberColumn)
        number = numberValue(text);
    replaceRecord(row, cells, number);
}

void PointTable::removeRow(qsizetype row) {
    m_unused += recordSize(row);
    m_start.erase(m_start.begin() + row);
    m_numbers.erase(m_numbers.begin() + row);
    if (m_start.empty())
        clear();
    else
        compactIfWasteful();
}

qsizetype PointTable::copyRecord(const PointTable& other, qsizetype row) {
    // Records start at even offsets in both stores, so the UTF-16 cells of a copied record stay aligned.
    if (m_text.size() % 2)
        m_text.push_back(0);
    const qsizetype at = qsizetype(m_text.size());
    const char* record = other.m_text.data() + other.m_start[size_t(row)];
    m_text.insert(m_text.end(), record, record + other.recordSize(row));
    return at;
}

void PointTable::appendRowOf(const PointTable& other, qsizetype row) {
    m_start.push_back(copyRecord(other, row));
    m_numbers.push_back(other.m_numbers[size_t(row)]);
}

PointTable PointTable::takeRows(const RowSpans& spans) {
    PointTable taken;
    const qsizetype count = rowsIn(spans);
    if (count == 0)
        return taken;
    taken.m_start.reserve(size_t(count));
    taken.m_numbers.reserve(size_t(count));
    size_t kept = size_t(spans.front().first);
    size_t next = kept;
    for (size_t s = 0; s < spans.size(); ++s) {
        const RowSpan& span = spans[s];
        // The kept rows before this span move up over the rows taken so far.
        for (; next < size_t(span.first); ++next, ++kept) {
            m_start[kept] = m_start[next];
            m_numbers[kept] = m_numbers[next];
        }
        for (; next < size_t(span.end()); ++next) {
            taken.appendRowOf(*this, qsizetype(next));
            m_unused += recordSize(qsizetype(next));
        }
    }
    for (; next < m_start.size(); ++next, ++kept) {
        m_start[kept] = m_start[next];
        m_numbers[kept] = m_numbers[next];
    }
    m_start.resize(kept);
    m_numbers.resize(kept);
    if (m_start.empty())
        clear();
    else
        compactIfWasteful();
    return taken;
}

void PointTable::insertRows(const RowSpans& spans, const PointTable& rows) {
    std::vector<qsizetype> starts;
    std::vector<quint32> numbers;
    starts.reserve(m_start.size() + size_t(rows.size()));
    numbers.reserve(m_start.size() + size_t(rows.size()));
    size_t old = 0;
    qsizetype source = 0;
    for (const RowSpan& span : spans) {
        const size_t before = std::min(m_start.size(), old + (size_t(span.first) - starts.size()));
        starts.insert(starts.end(), m_start.begin() + qsizetype(old), m_start.begin() + qsizetype(before));
        numbers.insert(numbers.end(), m_numbers.begin() + qsizetype(old),
                       m_numbers.begin() + qsizetype(before));
        old = before;
        for (qsizetype i = 0; i < span.count && source < rows.size(); ++i, ++source) {
            starts.push_back(copyRecord(rows, source));
            numbers.push_back(rows.m_numbers[size_t(source)]);
        }
    }
    starts.insert(starts.end(), m_start.begin() + qsizetype(old), m_start.end());
    numbers.insert(numbers.end(), m_numbers.begin() + qsizetype(old), m_numbers.end());
    m_start = std::move(starts);
    m_numbers = std::move(numbers);
}

void PointTable::clear() {
    *this = PointTable();
}

void PointTable::reserve(qsizetype n, qsizetype textBytes) {
    m_start.reserve(size_t(n));
    m_numbers.reserve(size_t(n));
    m_text.reserve(size_t(textBytes));
    adviseHugePages(m_text.data(), m_text.capacity());
}

void PointTable::append(const PointRow& row) {
    appendCells({row.number, row.name, row.easting, row.northing, row.elevation, row.code});
}

void PointTable::appendRow(QAnyStringView number, QAnyStringView name, QAnyStringView easting,
                           QAnyStringView northing, QAnyStringView elevation, QAnyStringView code) {
    appendCells({number, name, easting, northing, elevation, code});
}

void PointTable::appendNumbered() {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, quint64(size()) + 1);
    appendCells({QLatin1StringView(digits, result.ptr - digits), {}, {}, {}, {}, {}});
}

QString PointTable::generatedNumber(qsizetype index) {
    return QString::number(index + 1);
}

qsizetype PointTable::usedBytes() const {
    return qsizetype(m_text.size() + m_start.size() * sizeof(qsizetype) + m_numbers.size() * sizeof(quint32));
}

bool operator==(const PointTable& a, const PointTable& b) {
    // A row's record is the same bytes whenever its cells are the same texts.
    if (a.m_numbers != b.m_numbers)
        return false;
    for (qsizetype row = 0; row < a.size(); ++row) {
        const qsizetype size = a.recordSize(row);
        if (size != b.recordSize(row) ||
            std::memcmp(a.m_text.data() + a.m_start[size_t(row)], b.m_text.data() + b.m_start[size_t(row)],
                        size_t(size)) != 0)
            return false;
    }
    return true;
}

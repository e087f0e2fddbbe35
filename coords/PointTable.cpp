/*
 * Keeps point rows as byte records in one copy-on-write store, where each row has a start offset
 * into the text buffer and a number value beside it. Writers encode cells with encodeRecord: a
 * length header whose low bit gives the width, then Latin-1 bytes or aligned UTF-16 units. Readers
 * walk a record with nextCell until they reach a column and hand out views into the buffer. An
 * edit writes a new record at the end and adds the old bytes to the unused count, and
 * compactIfWasteful later reclaims that space by copying live records into a fresh buffer. Views
 * stay valid only until the next change, because any writer may grow or replace the buffer.
 */
#include "PointTable.h"

#include "HugePages.h"

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <utility>

// The non-const overload reuses the const switch; casting the constness away is sound because the
// object itself is not const.
QString& PointRow::cell(int column) {
    return const_cast<QString&>(static_cast<const PointRow*>(this)->cell(column));
}

// Column 5 and any number outside 0 to 4 fall to the code cell, matching storedColumn below.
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

// Folds any column outside 0 to 4, negatives and 5 included, onto the code column, so reads and
// writes never index past the six cells.
int storedColumn(int column) {
    return column >= 0 && column < PointRow::CodeColumn ? column : int(PointRow::CodeColumn);
}

// The value of a number text of 1 to 10 decimal digits without a leading zero that fits in 32 bits; 0 for
// any other text, which is then kept as text.
template <typename Unit> quint32 numberValue(const Unit* units, qsizetype size) {
    // A leading zero gives 0, so "07" stays text and reads back as "07"; the text "0" also stays
    // text, since 0 in numbers means no kept value.
    if (size < 1 || size > 10 || units[0] == Unit('0'))
        return 0;
    quint64 value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto unit = units[i];
        if (unit < Unit('0') || unit > Unit('9'))
            return 0;
        // Ten digits reach at most 9999999999, far below 2^64, so the sum cannot overflow;
        // "4294967296" sums to 4294967296, which the check below turns into 0.
        value = value * 10 + quint64(unit - Unit('0'));
    }
    return value <= 0xFFFFFFFFu ? quint32(value) : 0;
}

// Digits are ASCII, so comparing units works the same for UTF-16 units and for the bytes of a
// Latin-1 or UTF-8 view.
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

// Writes the header as little-endian base-128, 7 bits per byte with the high bit set while more
// follow; 300 gives 0xAC 0x02, and an empty narrow cell's header 0 is a single byte.
void appendLength(std::vector<char>& out, quint64 header) {
    while (header >= 0x80) {
        out.push_back(char((header & 0x7F) | 0x80));
        header >>= 7;
    }
    out.push_back(char(header));
}

// Reverse of appendLength; leaves position on the first byte after the header.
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
    // The length shifted left once with bit 0 clear marks one byte per character; five characters
    // give header 10.
    appendLength(out, quint64(size) << 1);
    out.insert(out.end(), bytes, bytes + size);
}

void appendUtf16(std::vector<char>& out, QStringView text) {
    // Text whose units all fit in one byte is stored narrow, at half the size; the wide form is
    // kept for text with some unit above 0xFF.
    if (fitsLatin1(text)) {
        appendLength(out, quint64(text.size()) << 1);
        for (QChar c : text)
            out.push_back(char(c.unicode()));
        return;
    }
    // Bit 0 set marks the wide form; the length counts UTF-16 units, not bytes.
    appendLength(out, (quint64(text.size()) << 1) | 1);
    // Parity is taken in `out`; it matches the store because every record, whether built in a side
    // vector or in place, begins at an even offset, and nextCell skips the same pad by the same
    // rule.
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

// Repeated calls walk the cells in column order. For example, a header byte 0x07 (three units,
// wide) read at offset 10 leaves position 11, which is odd, so it moves to 12; the units span
// bytes 12 to 17 and position ends at 18.
CellPlace nextCell(const char* text, qsizetype& position) {
    const quint64 header = readLength(text, position);
    const bool wide = header & 1;
    if (wide && position % 2)
        ++position;
    const CellPlace place{position, qsizetype(header >> 1), wide};
    position += wide ? place.size * 2 : place.size;
    return place;
}

// The char16_t view relies on the even offset that nextCell and appendUtf16 keep for wide cells.
QAnyStringView viewOf(const char* text, const CellPlace& place) {
    if (place.wide)
        return QStringView(reinterpret_cast<const char16_t*>(text + place.position), place.size);
    return QLatin1StringView(text + place.position, place.size);
}

// The digits go into the caller's buffer, so the view lives as long as that buffer; twelve chars
// hold the ten digits of any 32-bit value.
QLatin1StringView digitsOf(quint32 number, PointTable::NumberDigits& digits) {
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return QLatin1StringView(digits.data(), result.ptr - digits.data());
}

} // namespace

QSharedDataPointer<PointTable::Store> PointTable::emptyStore() {
    // One empty store for every new table, so an empty table costs no allocation; the first change of a
    // table copies it (nothing to copy) for that table alone.
    static const QSharedDataPointer<Store> empty(new Store);
    return empty;
}

PointTable::PointTable()
    : m_store(emptyStore()) {}

// The moved-from table takes the shared empty store, so it reads as an empty table.
PointTable::PointTable(PointTable&& other) noexcept
    : m_store(std::exchange(other.m_store, emptyStore())) {}

PointTable& PointTable::operator=(PointTable&& other) noexcept {
    if (this != &other)
        m_store = std::exchange(other.m_store, emptyStore());
    return *this;
}

PointTable PointTable::withStartRow() {
    PointTable table;
    table.appendNumbered();
    return table;
}

// A local buffer is enough because toString copies before the buffer goes out of scope.
QString PointTable::cell(qsizetype row, int column) const {
    NumberDigits digits;
    return cellView(row, column, digits).toString();
}

// A kept number has an empty cell in the record, so it is printed from the value; any other cell
// is found by decoding cells 0 to column in turn, since a record has no index.
QAnyStringView PointTable::cellView(qsizetype row, int column, NumberDigits& digits) const {
    const Store& s = d();
    column = storedColumn(column);
    const quint32 number = s.numbers[size_t(row)];
    if (column == PointRow::NumberColumn && number != 0)
        return digitsOf(number, digits);
    qsizetype position = s.start[size_t(row)];
    CellPlace place{};
    for (int c = 0; c <= column; ++c)
        place = nextCell(s.text.data(), position);
    return viewOf(s.text.data(), place);
}

// Never consults numbers, which is why column 0 is excluded; skips the first `column` cells and
// decodes two.
std::pair<QAnyStringView, QAnyStringView> PointTable::cellPairView(qsizetype row, int column) const {
    Q_ASSERT(column >= 1 && column + 1 < PointRow::columnCount);
    const char* text = d().text.data();
    qsizetype position = d().start[size_t(row)];
    for (int c = 0; c < column; ++c)
        nextCell(text, position);
    const CellPlace first = nextCell(text, position);
    return {viewOf(text, first), viewOf(text, nextCell(text, position))};
}

// cellsOf decodes all six cells in one walk; only the number cell is replaced, when a value is
// kept.
PointTable::CellViews PointTable::cellViews(qsizetype row, NumberDigits& digits) const {
    const Store& s = d();
    CellViews cells = cellsOf(row);
    if (const quint32 number = s.numbers[size_t(row)]; number != 0)
        cells[PointRow::NumberColumn] = digitsOf(number, digits);
    return cells;
}

// The number cell read from the record is empty for a kept value, so it is overwritten from
// numbers afterwards.
PointRow PointTable::row(qsizetype index) const {
    const Store& s = d();
    PointRow row;
    const Cells cells = cellsOf(index);
    for (int column = 0; column < PointRow::columnCount; ++column)
        row.cell(column) = cells[size_t(column)].toString();
    if (s.numbers[size_t(index)] != 0)
        row.number = QString::number(s.numbers[size_t(index)]);
    return row;
}

PointTable::Cells PointTable::cellsOf(qsizetype row) const {
    const Store& s = d();
    Cells cells;
    qsizetype position = s.start[size_t(row)];
    for (QAnyStringView& cell : cells)
        cell = viewOf(s.text.data(), nextCell(s.text.data(), position));
    return cells;
}

// A record's size is not stored, so it is found by walking all six headers; pads inside the record
// count, the pad before the next record does not.
qsizetype PointTable::recordSize(qsizetype row) const {
    const Store& s = d();
    const qsizetype start = s.start[size_t(row)];
    qsizetype position = start;
    for (int column = 0; column < PointRow::columnCount; ++column)
        nextCell(s.text.data(), position);
    return position - start;
}

// A kept number costs one header byte. A UTF-8 view that is all ASCII is stored directly as
// Latin-1 bytes; any other UTF-8 is decoded to UTF-16 first and may still end up narrow in
// appendUtf16.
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
    Store& s = w();
    if (s.text.size() % 2)
        s.text.push_back(0); // records start at even offsets, so their UTF-16 cells stay aligned
    // The number text decides whether the row keeps a value; for example, "4711" becomes 4711 with
    // an empty number cell, while "P1" stays text with 0.
    const quint32 number = numberValue(cells[PointRow::NumberColumn]);
    s.start.push_back(qsizetype(s.text.size()));
    encodeRecord(s.text, cells, number);
    s.numbers.push_back(number);
}

// The old record's bytes are never reused for a record of a different size.
void PointTable::replaceRecord(qsizetype row, const Cells& cells, quint32 number) {
    Store& s = w();
    // The cells may point into s.text, which must not move while they are read.
    std::vector<char> record;
    encodeRecord(record, cells, number);
    const qsizetype oldSize = recordSize(row);
    s.numbers[size_t(row)] = number;
    // Same size: overwriting in place wastes nothing and keeps the row's start offset.
    if (qsizetype(record.size()) == oldSize) {
        std::memcpy(s.text.data() + s.start[size_t(row)], record.data(), record.size());
        return;
    }
    // The old record and any alignment pad are counted as unused, so the count matches the bytes
    // that no row points to.
    s.unused += oldSize;
    if (s.text.size() % 2) {
        s.text.push_back(0);
        ++s.unused;
    }
    s.start[size_t(row)] = qsizetype(s.text.size());
    s.text.insert(s.text.end(), record.begin(), record.end());
    // Compaction may move every record, so start offsets read before this call are stale
    // afterwards.
    compactIfWasteful();
}

void PointTable::compactIfWasteful() {
    Store& s = w();
    // Compacts only when at least 4096 bytes are unused and they are more than half the buffer;
    // 10000 unused of 30000 waits, 16000 of 30000 compacts.
    if (s.unused < smallestCompaction || s.unused * 2 <= qsizetype(s.text.size()))
        return;
    std::vector<char> text;
    // The live bytes plus one possible pad per row.
    text.reserve(s.text.size() - size_t(s.unused) + s.start.size());
    for (size_t row = 0; row < s.start.size(); ++row) {
        // Rows are copied in table order, dropping unused bytes and stale pads.
        if (text.size() % 2)
            text.push_back(0);
        const qsizetype size = recordSize(qsizetype(row));
        const char* record = s.text.data() + s.start[row];
        s.start[row] = qsizetype(text.size());
        text.insert(text.end(), record, record + size);
    }
    s.text = std::move(text);
    s.unused = 0;
}

// Rebuilds the whole record from views into the current store with one cell replaced;
// replaceRecord encodes into a side vector before s.text changes, so these views stay readable.
// Only a change to the number column recomputes the kept value; other columns keep it.
void PointTable::setCell(qsizetype row, int column, const QString& text) {
    Store& s = w();
    column = storedColumn(column);
    Cells cells = cellsOf(row);
    quint32 number = s.numbers[size_t(row)];
    cells[size_t(column)] = text;
    if (column == PointRow::NumberColumn)
        number = numberValue(text);
    replaceRecord(row, cells, number);
}

// Later rows move up one place, and their kept numbers move with them unchanged.
void PointTable::removeRow(qsizetype row) {
    Store& s = w();
    s.unused += recordSize(row);
    s.start.erase(s.start.begin() + row);
    s.numbers.erase(s.numbers.begin() + row);
    // Clearing drops the buffer with its unused bytes and returns to the shared empty store.
    if (s.start.empty())
        clear();
    else
        compactIfWasteful();
}

// Bytes are copied verbatim, since both stores use the same encoding; the caller carries the kept
// number over separately.
qsizetype PointTable::copyRecord(const PointTable& other, qsizetype row) {
    Store& s = w();
    // Records start at even offsets in both stores, so the UTF-16 cells of a copied record stay aligned.
    if (s.text.size() % 2)
        s.text.push_back(0);
    const qsizetype at = qsizetype(s.text.size());
    const char* record = other.d().text.data() + other.d().start[size_t(row)];
    s.text.insert(s.text.end(), record, record + other.recordSize(row));
    return at;
}

void PointTable::appendRowOf(const PointTable& other, qsizetype row) {
    Store& s = w();
    s.start.push_back(copyRecord(other, row));
    s.numbers.push_back(other.d().numbers[size_t(row)]);
}

bool PointTable::canTakeRows(const RowSpans& spans) const {
    return spansWithin(spans, size());
}

bool PointTable::canInsertRows(const RowSpans& spans, qsizetype count) const {
    // The spans must hold exactly `count` rows, and they are checked against the table as it will
    // be after insertion.
    return rowsIn(spans) == count && spansWithin(spans, size() + count);
}

// Compacts start and numbers in one pass: `next` reads, `kept` writes, and rows inside a span go
// to `taken`, with their bytes counted as unused. For example, with 5 rows and one span of 2 rows
// at 1, rows 1 and 2 are taken, rows 3 and 4 move to 1 and 2, and 3 rows remain.
std::optional<PointTable> PointTable::takeRows(const RowSpans& spans) {
    if (!canTakeRows(spans))
        return std::nullopt;
    PointTable taken;
    const qsizetype count = rowsIn(spans);
    if (count == 0)
        return taken;
    Store& s = w();
    taken.w().start.reserve(size_t(count));
    taken.w().numbers.reserve(size_t(count));
    // Rows before the first span keep their places, so moving starts there.
    size_t kept = size_t(spans.front().first);
    size_t next = kept;
    for (const RowSpan& span : spans) {
        // The kept rows before this span move up over the rows taken so far.
        for (; next < size_t(span.first); ++next, ++kept) {
            s.start[kept] = s.start[next];
            s.numbers[kept] = s.numbers[next];
        }
        for (; next < size_t(span.end()); ++next) {
            taken.appendRowOf(*this, qsizetype(next));
            s.unused += recordSize(qsizetype(next));
        }
    }
    for (; next < s.start.size(); ++next, ++kept) {
        s.start[kept] = s.start[next];
        s.numbers[kept] = s.numbers[next];
    }
    s.start.resize(kept);
    s.numbers.resize(kept);
    if (s.start.empty())
        clear();
    else
        compactIfWasteful();
    return taken;
}

// A span's first is a position in the final table, so the old rows that go before it number
// span.first minus the rows placed so far. For old rows A B C, spans {1,1} and {3,1}, and rows X
// Y: the first span copies A and then X; the second gives before = 1 + (3 - 2) = 2, copies B and
// then Y; the tail adds C, giving A X B Y C.
bool PointTable::insertRows(const RowSpans& spans, const PointTable& rows) {
    if (!canInsertRows(spans, rows.size()))
        return false;
    // With no spans, a count of zero was required, so nothing changes.
    if (spans.empty())
        return true;
    Store& s = w();
    std::vector<qsizetype> starts;
    std::vector<quint32> numbers;
    starts.reserve(s.start.size() + size_t(rows.size()));
    numbers.reserve(s.start.size() + size_t(rows.size()));
    size_t old = 0;
    qsizetype source = 0;
    for (const RowSpan& span : spans) {
        // The rows of the table that come before this span; canInsertRows made sure there are as many.
        const size_t before = old + (size_t(span.first) - starts.size());
        starts.insert(starts.end(), s.start.begin() + qsizetype(old), s.start.begin() + qsizetype(before));
        numbers.insert(numbers.end(), s.numbers.begin() + qsizetype(old),
                       s.numbers.begin() + qsizetype(before));
        old = before;
        for (qsizetype i = 0; i < span.count; ++i, ++source) {
            // Inserted records are appended to the end of the text; existing records stay where
            // they are.
            starts.push_back(copyRecord(rows, source));
            numbers.push_back(rows.d().numbers[size_t(source)]);
        }
    }
    starts.insert(starts.end(), s.start.begin() + qsizetype(old), s.start.end());
    numbers.insert(numbers.end(), s.numbers.begin() + qsizetype(old), s.numbers.end());
    s.start = std::move(starts);
    s.numbers = std::move(numbers);
    return true;
}

// Assigning a fresh table shares the empty store and drops this table's reference to its own.
void PointTable::clear() {
    *this = PointTable();
}

// Reserving the text before appending spares reallocations while the appended text stays within
// textBytes.
void PointTable::reserve(qsizetype n, qsizetype textBytes) {
    Store& s = w();
    s.start.reserve(size_t(n));
    s.numbers.reserve(size_t(n));
    s.text.reserve(size_t(textBytes));
    adviseHugePages(s.text.data(), s.text.capacity());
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
    // The new row's number is size() + 1, plain digits, so appendCells keeps it as a value unless
    // it exceeds 32 bits.
    const auto result = std::to_chars(digits, digits + sizeof digits, quint64(size()) + 1);
    appendCells({QLatin1StringView(digits, result.ptr - digits), {}, {}, {}, {}, {}});
}

QString PointTable::generatedNumber(qsizetype index) {
    return QString::number(index + 1);
}

// Counts the text's size, which includes unused bytes and pads, not its capacity.
qsizetype PointTable::usedBytes() const {
    const Store& s = d();
    return qsizetype(s.text.size() + s.start.size() * sizeof(qsizetype) + s.numbers.size() * sizeof(quint32));
}

bool operator==(const PointTable& a, const PointTable& b) {
    // A row's record is the same bytes whenever its cells are the same texts.
    if (a.d().numbers != b.d().numbers)
        return false;
    for (qsizetype row = 0; row < a.size(); ++row) {
        const qsizetype size = a.recordSize(row);
        if (size != b.recordSize(row) ||
            std::memcmp(a.d().text.data() + a.d().start[size_t(row)],
                        b.d().text.data() + b.d().start[size_t(row)], size_t(size)) != 0)
            return false;
    }
    return true;
}

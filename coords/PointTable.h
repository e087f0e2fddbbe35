#pragma once

#include "PointRow.h"
#include "RowSpans.h"

#include <QAnyStringView>
#include <QSharedData>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The rows of the editor in display order. Rows are never sorted or renumbered; a generated number is the
// row's position plus one. Readers replace the whole content; writers walk it first to last.
//
// A file of a million points must open in well under a second and a few tens of megabytes, so the cells are
// not kept as QStrings. Each row is one record in a shared text store: the six cells one after another, each
// a length (a variable-length integer, the lowest bit telling the width) followed by its characters, one byte
// each when every character fits in Latin-1, two (UTF-16, aligned) otherwise. A number cell that is the plain
// decimal text of a positive 32-bit value ("1", "4711", never "07" or "+7") is kept as that value beside the
// record, so generated numbers cost no text. An empty cell costs one byte. An edited row is written anew at
// the end of the store (in place when its size stays the same); the store is compacted when more than half
// of it is left behind by edits and removed rows. Every cell reads back exactly as it was put in.
//
// The store is shared between copies until one of them changes (copy-on-write): a copy is a snapshot that
// costs nothing, so a file can be written on a worker thread from the table as it was when saving began.
// Copies may be read on different threads at once; each copy is changed on one thread only.
class PointTable {
public:
    PointTable();
    PointTable(const PointTable&) = default;
    PointTable& operator=(const PointTable&) = default;
    // A table moved from is empty, not unusable.
    PointTable(PointTable&& other) noexcept;
    PointTable& operator=(PointTable&& other) noexcept;
    ~PointTable() = default;

    // The table of a freshly opened editor: one row numbered "1", all other cells empty.
    static PointTable withStartRow();

    qsizetype size() const { return qsizetype(d().numbers.size()); }
    bool isEmpty() const { return d().numbers.empty(); }

    // One cell by row and column: what the editor's grid reads and writes. A column outside 0 to 4 is the
    // code.
    QString cell(qsizetype row, int column) const;
    void setCell(qsizetype row, int column, const QString& text);
    // All six cells of one row, as copies.
    PointRow row(qsizetype index) const;

    // The row's number when the table keeps it as a value (plain decimal digits of a positive 32-bit
    // number), 0 when it keeps the text.
    quint32 keptNumber(qsizetype row) const { return d().numbers[size_t(row)]; }
    // Digits of a number the table keeps as a value; room for any 32-bit value.
    using NumberDigits = std::array<char, 12>;
    // The text of one cell without a copy, for writers that walk large tables: Latin-1 or UTF-16 in the
    // table's own store, or Latin-1 digits written into `digits`. Valid until the table changes.
    QAnyStringView cellView(qsizetype row, int column, NumberDigits& digits) const;
    // Two neighbouring cells of one row the same way, `column` and the next (1 to 3: never the number, which
    // may be a value): what the plan reads of every row, without walking the rest of the record.
    std::pair<QAnyStringView, QAnyStringView> cellPairView(qsizetype row, int column) const;
    // All six cells of one row the same way, in column order, read in one walk over the record.
    using CellViews = std::array<QAnyStringView, PointRow::columnCount>;
    CellViews cellViews(qsizetype row, NumberDigits& digits) const;

    // Takes one row out; the numbers of the other rows stay as they are.
    void removeRow(qsizetype row);
    // Takes the rows of `spans` out in one pass and gives them back in their order, as a table of their own:
    // what an undo needs to put them back, and no more. Spans that canTakeRows refuses change nothing and
    // give nothing back: a wrong place is a fault of the caller, never a reason to read past the table.
    std::optional<PointTable> takeRows(const RowSpans& spans);
    // Puts the rows of `rows`, in their order, at the places `spans` names in the table as it is afterwards
    // (the reverse of takeRows with the same spans). Spans that canInsertRows refuses change nothing
    // (false): rows are never moved to a place other than the one asked for.
    bool insertRows(const RowSpans& spans, const PointTable& rows);
    // The spans within the table (spansWithin).
    bool canTakeRows(const RowSpans& spans) const;
    // The spans hold `count` rows and lie within the table as it would be with them.
    bool canInsertRows(const RowSpans& spans, qsizetype count) const;
    // Appends row `row` of `other` as it is stored there.
    void appendRowOf(const PointTable& other, qsizetype row);

    void clear();
    // Room for n rows; `textBytes` is a guess of the text they hold, 0 when unknown.
    void reserve(qsizetype n, qsizetype textBytes = 0);
    void append(const PointRow& row);
    // A row from its six cells in column order, stored straight from any kind of string view.
    void appendRow(QAnyStringView number, QAnyStringView name, QAnyStringView easting,
                   QAnyStringView northing, QAnyStringView elevation, QAnyStringView code = {});
    // A new empty row whose number is its position plus one.
    void appendNumbered();

    // The generated number of the row at position index: "%d" of index + 1.
    static QString generatedNumber(qsizetype index);

    // Bytes in use for the rows (store and per-row values, without spare capacity); for measurements.
    qsizetype usedBytes() const;

    friend bool operator==(const PointTable& a, const PointTable& b);

private:
    using Cells = CellViews;

    Cells cellsOf(qsizetype row) const;
    // Appends the record of cells to `out` (the number cell left empty when `number` holds it).
    static void encodeRecord(std::vector<char>& out, const Cells& cells, quint32 number);
    qsizetype recordSize(qsizetype row) const;
    void appendCells(const Cells& cells);
    // Copies the record of `other`'s row to the end of the store; returns where it starts.
    qsizetype copyRecord(const PointTable& other, qsizetype row);
    void replaceRecord(qsizetype row, const Cells& cells, quint32 number);
    void compactIfWasteful();

    struct Store : QSharedData {
        std::vector<char> text;       // the records
        std::vector<qsizetype> start; // where each row's record begins in text (always even)
        std::vector<quint32> numbers; // the row's number as a value, 0 when the record holds its text
        qsizetype unused = 0;         // bytes of text that no row points to any more
    };
    static QSharedDataPointer<Store> emptyStore();

    // Reading never copies; the first change of a shared store copies it for this table alone.
    const Store& d() const { return *m_store; }
    Store& w() { return *m_store; }

    QSharedDataPointer<Store> m_store;
};

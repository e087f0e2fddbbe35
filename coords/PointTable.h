#pragma once

#include "PointRow.h"

#include <vector>

// The rows of the editor in display order. Rows are never sorted or renumbered; a generated number is the
// row's position plus one. Readers replace the whole content; writers walk it first to last.
class PointTable {
public:
    PointTable() = default;

    // The table of a freshly opened editor: one row numbered "1", all other cells empty.
    static PointTable withStartRow();

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const PointRow& at(qsizetype i) const { return m_rows[size_t(i)]; }
    PointRow& operator[](qsizetype i) { return m_rows[size_t(i)]; }

    // One cell by row and column: what the editor's grid reads and writes.
    QString cell(qsizetype row, int column) const { return m_rows[size_t(row)].cell(column); }
    void setCell(qsizetype row, int column, const QString& text) { m_rows[size_t(row)].cell(column) = text; }
    // Takes one row out; the numbers of the other rows stay as they are.
    void removeRow(qsizetype row) { m_rows.erase(m_rows.begin() + row); }

    void clear() { m_rows.clear(); }
    void reserve(qsizetype n) { m_rows.reserve(size_t(n)); }
    void append(PointRow row) { m_rows.push_back(std::move(row)); }
    // A new empty row whose number is its position plus one.
    PointRow& appendNumbered();

    // The generated number of the row at position index: "%d" of index + 1.
    static QString generatedNumber(qsizetype index);

    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

    friend bool operator==(const PointTable&, const PointTable&) = default;

private:
    std::vector<PointRow> m_rows;
};

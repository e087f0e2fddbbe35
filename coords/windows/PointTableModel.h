#pragma once

#include "PointTable.h"

#include <QAbstractTableModel>

// The point table as the grid shows it. The model holds the table itself — there is no second copy — and
// answers every request from its cells, so it keeps no object per row and a file of a million points costs
// no more than the table does. Column 0, the row number, is shown but never changed through the model.
class PointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PointTableModel(QObject* parent = nullptr);

    const PointTable& table() const { return m_table; }
    // A whole new content, as when a file is opened.
    void setTable(PointTable table);

    QString cell(int row, int column) const;
    // Writes one cell of columns 1 to 5; false for the number column or a cell that is not there.
    // Views hear of it only when the text changed.
    bool setCell(int row, int column, const QString& text);
    // One empty row at the end, with the next free number (nextFreeNumber).
    void appendNumberedRow();
    // Takes the rows of `spans` out and gives them back (PointTable::takeRows), and puts rows in at the
    // places `spans` names afterwards (PointTable::insertRows); spans the table refuses change nothing and
    // tell the views nothing (nullopt, false). Views hear of each span as rows removed or inserted; a change
    // scattered over more than manySpans places is told as a reset instead, which costs the views one pass
    // rather than one per place.
    std::optional<PointTable> takeRows(const RowSpans& spans);
    bool insertRows(const RowSpans& spans, const PointTable& rows);
    static constexpr size_t manySpans = 32;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes rows out; the numbers of the rows after them stay as they are.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    PointTable m_table;
};

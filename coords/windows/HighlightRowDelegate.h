#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Paints where the grid's keyboard is: a wash of the selection colour under the current row (lighter than a
// selected row, so the two stay apart) and a frame round the current cell, drawn whether or not the grid
// has the focus, thicker while it has.
class HighlightRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HighlightRowDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
};

#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Paints the row that a double-click on its number cell highlighted: a wash of the selection colour under
// the cells, the look of a drop target, so it stays distinct from the selected row painted over it.
class HighlightRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HighlightRowDelegate(QObject* parent, std::function<int()> highlightRow);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<int()> m_highlightRow;
};

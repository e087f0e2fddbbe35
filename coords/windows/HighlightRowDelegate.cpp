#include "HighlightRowDelegate.h"

#include <QPalette>

HighlightRowDelegate::HighlightRowDelegate(QObject* parent, std::function<int()> highlightRow)
    : QStyledItemDelegate(parent)
    , m_highlightRow(std::move(highlightRow)) {}

void HighlightRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() != m_highlightRow())
        return;
    QColor wash = option->palette.color(QPalette::Active, QPalette::Highlight);
    wash.setAlpha(80);
    option->backgroundBrush = wash;
}

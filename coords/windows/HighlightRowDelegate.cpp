/*
 * Marks the current row and cell of the view it is given, reading the view's current index each
 * time a cell is painted. initStyleOption tints unselected cells of the current row and drops the
 * style's focus mark. paint draws a frame over the normal painting of the current cell.
 */
#include "HighlightRowDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPalette>

HighlightRowDelegate::HighlightRowDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view) {}

void HighlightRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The frame below replaces the style's own focus mark.
    option->state &= ~QStyle::State_HasFocus;
    // Selected cells keep the full selection colour; only unselected cells of the current row get
    // the wash.
    if (index.row() != m_view->currentIndex().row() || option->state & QStyle::State_Selected)
        return;
    QColor wash = option->palette.color(QPalette::Active, QPalette::Highlight);
    // An alpha of 60 out of 255 lets the highlight colour through at about a quarter of its
    // strength.
    wash.setAlpha(60);
    option->backgroundBrush = wash;
}

void HighlightRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index != m_view->currentIndex())
        return;
    const bool focused = m_view->hasFocus();
    const int width = focused ? 2 : 1;
    painter->save();
    QColor frame = option.palette.color(QPalette::Active, QPalette::Highlight);
    // A highlight-coloured frame would vanish into the selection, so a selected cell is framed in
    // the text colour.
    if (option.state & QStyle::State_Selected)
        frame = option.palette.color(QPalette::Active, QPalette::Text);
    painter->setPen(QPen(frame, width));
    painter->setBrush(Qt::NoBrush);
    // The rect is inset by half the pen width, so a 2-pixel pen (inset 1) stays inside its own
    // cell rather than under its neighbours.
    painter->drawRect(QRectF(option.rect).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    painter->restore();
}

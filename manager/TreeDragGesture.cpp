#include "TreeDragGesture.h"

#include "FileExtension.h"
#include "NativeName.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// The node as the tree shows it, its icon and its text, on the base colour with a thin frame: the image
// needs no compositing desktop to be seen.
QPixmap dragPixmap(const QTreeWidget* tree, const QTreeWidgetItem* item) {
    const QFontMetrics metrics(tree->font());
    const QSize icon = tree->iconSize();
    const int gap = 4;
    const QSize size(gap + icon.width() + gap + metrics.horizontalAdvance(item->text(0)) + gap,
                     std::max(icon.height(), metrics.height()) + 2 * 2);
    const qreal ratio = tree->devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    const QPalette& palette = tree->palette();
    pixmap.fill(palette.color(QPalette::Base));
    QPainter painter(&pixmap);
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    item->icon(0).paint(&painter, QRect(QPoint(gap, (size.height() - icon.height()) / 2), icon));
    painter.setFont(tree->font());
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(QRect(gap + icon.width() + gap, 0, size.width(), size.height()), Qt::AlignVCenter,
                     item->text(0));
    return pixmap;
}

// Where the node's icon and label are drawn: its cell without the indentation, as wide as they are.
QRect iconAndLabelRect(const QTreeWidget* tree, QTreeWidgetItem* item) {
    const QModelIndex index = tree->indexFromItem(item);
    const QRect cell = tree->visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.decorationSize = tree->iconSize();
    option.widget = tree;
    const int width = tree->itemDelegateForIndex(index)->sizeHint(option, index).width();
    return QRect(cell.topLeft(), QSize(std::min(width, cell.width()), cell.height()));
}

} // namespace

TreeDragGesture::TreeDragGesture(QTreeWidget* instrumentTree, QTreeWidget* pcTree, QObject* parent)
    : QObject(parent)
    , m_instrumentTree(instrumentTree)
    , m_pcTree(pcTree)
    , m_instrumentViewport(instrumentTree->viewport())
    , m_pcViewport(pcTree->viewport()) {
    instrumentTree->viewport()->installEventFilter(this);
    instrumentTree->viewport()->setAcceptDrops(true);
    pcTree->viewport()->installEventFilter(this);
}

TreeDragGesture::~TreeDragGesture() = default;

QTreeWidget* TreeDragGesture::treeOfViewport(QObject* viewport) const {
    // Compared by address only: events also come while a tree is being taken down.
    if (viewport == m_instrumentViewport)
        return m_instrumentTree;
    if (viewport == m_pcViewport)
        return m_pcTree;
    return nullptr;
}

bool TreeDragGesture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (QTreeWidget* tree = treeOfViewport(watched))
            return handleMouse(tree, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return watched == m_instrumentViewport && handleFileDrag(event);
    default:
        return false;
    }
}

bool TreeDragGesture::handleMouse(QTreeWidget* tree, QMouseEvent* mouse) {
    const QEvent::Type type = mouse->type();
    const QPoint globalPos = mouse->globalPosition().toPoint();
    const bool dragging = m_dragFromInstrument || m_dragFromPc;

    if (type == QEvent::MouseButtonPress) {
        // Only a press on a node can become a drag, as in the tree controls users know.
        if (!dragging && mouse->button() == Qt::LeftButton) {
            m_pressedTree = tree->itemAt(mouse->position().toPoint()) ? tree : nullptr;
            m_pressPos = globalPos;
        }
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (dragging) {
            follow(globalPos);
            return true; // the source tree must not drag its selection along meanwhile
        }
        if (m_pressedTree != tree || !(mouse->buttons() & Qt::LeftButton) ||
            (globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_pressedTree = nullptr;
        if (!beginDrag(tree))
            return false;
        follow(globalPos);
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    m_pressedTree = nullptr;
    if (!dragging)
        return false;

    const bool fromInstrument = m_dragFromInstrument;
    QTreeWidgetItem* source = m_dragSourceItem;
    QTreeWidgetItem* target = m_dropTargetItem;
    endDrag();
    // The source tree ends its click where it began, so the release over another of its nodes selects
    // nothing; then the drop, which may open a window and wait in it.
    QMouseEvent release(QEvent::MouseButtonRelease, tree->viewport()->mapFromGlobal(m_pressPos), m_pressPos,
                        Qt::LeftButton, Qt::NoButton, mouse->modifiers());
    QApplication::sendEvent(tree->viewport(), &release);
    emit dropped(fromInstrument, source, target);
    return true;
}

namespace {

// The one local ".gsi" file a drag from the desktop carries, or nothing.
QString droppedGsiFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return QString();
    const QUrl url = mime->urls().constFirst();
    // The path's bytes as the URL carries them percent-encoded: toLocalFile() would lose a name that is
    // not UTF-8.
    const QString path =
        url.isLocalFile()
            ? nativename::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
            : QString();
    return fileextension::pathHas(path, QLatin1StringView("gsi")) ? path : QString();
}

} // namespace

bool TreeDragGesture::handleFileDrag(QEvent* event) {
    if (event->type() == QEvent::DragLeave) {
        setDropHighlight(nullptr);
        return true;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = droppedGsiFile(drag->mimeData());
    QTreeWidgetItem* target = m_instrumentTree->itemAt(drag->position().toPoint());
    if (path.isEmpty() || !target || underWay()) {
        setDropHighlight(nullptr);
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (event->type() != QEvent::Drop) {
        setDropHighlight(target);
        return true;
    }
    setDropHighlight(nullptr);
    // The upload window waits for the user: the desktop's drag must be over before it opens.
    QMetaObject::invokeMethod(
        this, [this, path, target] { emit fileDropped(path, target); }, Qt::QueuedConnection);
    return true;
}

bool TreeDragGesture::beginDrag(QTreeWidget* source) {
    QTreeWidgetItem* item = source->currentItem();
    if (!item || item->childCount() > 0)
        return false;
    if (source == m_instrumentTree && m_undraggable && m_undraggable(item))
        return false;
    m_dragSourceItem = item;
    m_dropTargetItem = nullptr;
    const QPixmap pixmap = dragPixmap(source, item);
    if (pixmap.isNull())
        return false;
    m_dragFromInstrument = source == m_instrumentTree;
    m_dragFromPc = !m_dragFromInstrument;

    // A window of its own above everything, its top-left corner on the pointer; it never takes the mouse or
    // the focus from the manager.
    m_dragImage =
        std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                              Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_dragImage->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dragImage->setPixmap(pixmap);
    m_dragImage->resize(pixmap.deviceIndependentSize().toSize());
    m_dragImage->move(m_pressPos);
    m_dragImage->show();
    source->viewport()->grabMouse();
    return true;
}

void TreeDragGesture::follow(const QPoint& globalPos) {
    if (m_dragImage)
        m_dragImage->move(globalPos);
    if (QTreeWidgetItem* hit = hitTarget(globalPos)) {
        setDropHighlight(hit);
        m_dropTargetItem = hit;
    }
}

QTreeWidgetItem* TreeDragGesture::hitTarget(const QPoint& globalPos) const {
    QTreeWidget* target = m_dragFromInstrument ? m_pcTree : m_instrumentTree;
    QWidget* viewport = target->viewport();
    const QPoint pos = viewport->mapFromGlobal(globalPos);
    if (!viewport->rect().contains(pos))
        return nullptr;
    QTreeWidgetItem* item = target->itemAt(pos);
    if (!item)
        return nullptr;
    // Into the PC tree only the icon or the label counts; in the instrument tree the whole row.
    if (target == m_pcTree && !iconAndLabelRect(target, item).contains(pos))
        return nullptr;
    return item;
}

void TreeDragGesture::setDropHighlight(QTreeWidgetItem* item) {
    if (item == m_highlighted)
        return;
    if (m_highlighted) {
        m_highlighted->setData(0, Qt::BackgroundRole, QVariant());
        m_highlighted->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_highlighted = item;
    if (item) {
        const QPalette& palette = item->treeWidget()->palette();
        item->setBackground(0, palette.brush(QPalette::Active, QPalette::Highlight));
        item->setForeground(0, palette.brush(QPalette::Active, QPalette::HighlightedText));
    }
}

void TreeDragGesture::endDrag() {
    QTreeWidget* source = m_dragFromInstrument ? m_instrumentTree : m_pcTree;
    m_dragFromInstrument = false;
    m_dragFromPc = false;
    m_dragImage.reset();
    source->viewport()->releaseMouse();
    setDropHighlight(nullptr);
    m_dragSourceItem = nullptr;
    m_dropTargetItem = nullptr;
}

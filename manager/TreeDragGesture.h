#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class QTreeWidget;
class QTreeWidgetItem;

// The drag of a node from one tree of the manager onto the other, from the press to the release of the left
// button. A press on a node and a move beyond the start distance begin it with the tree's selected node; an
// image of that node follows the pointer; the node of the other tree under the pointer gets the drop
// highlight and stays the target until another node is hit; the release, wherever it happens, ends it and
// reports the drop. There is no cancel key.
//
// The source tree's viewport keeps the mouse while the button is down, so every move and the release reach
// this filter whether the pointer is over the window or not: synthetic events of tests and a real pointer
// take the same way.
//
// The instrument tree also takes ".gsi" files dragged from the desktop's file manager, with the same drop
// highlight.
class TreeDragGesture : public QObject {
    Q_OBJECT
public:
    TreeDragGesture(QTreeWidget* instrumentTree, QTreeWidget* pcTree, QObject* parent = nullptr);
    ~TreeDragGesture() override;

    // Nodes that never start a drag although they have no children (the port nodes).
    void setUndraggable(std::function<bool(const QTreeWidgetItem*)> test) { m_undraggable = std::move(test); }

    bool dragFromInstrument() const { return m_dragFromInstrument; }
    bool dragFromPc() const { return m_dragFromPc; }
    QTreeWidgetItem* dragSourceItem() const { return m_dragSourceItem; }
    QTreeWidgetItem* dropTargetItem() const { return m_dropTargetItem; }
    bool underWay() const { return m_dragFromInstrument || m_dragFromPc; }
    // The window that shows the image of the dragged node, while a drag is under way.
    QLabel* dragImage() const { return m_dragImage.get(); }

signals:
    // The button was released: the drag is over, its image gone and the highlight cleared. `target` is the
    // last node of the other tree the pointer was on, or nullptr.
    void dropped(bool fromInstrument, QTreeWidgetItem* source, QTreeWidgetItem* target);
    // A ".gsi" file dragged from the desktop's file manager was dropped on a node of the instrument tree.
    void fileDropped(const QString& path, QTreeWidgetItem* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* treeOfViewport(QObject* viewport) const;
    bool handleMouse(QTreeWidget* tree, QMouseEvent* mouse);
    bool handleFileDrag(QEvent* event);
    bool beginDrag(QTreeWidget* source);
    void follow(const QPoint& globalPos);
    QTreeWidgetItem* hitTarget(const QPoint& globalPos) const;
    void setDropHighlight(QTreeWidgetItem* item);
    void endDrag();

    QTreeWidget* m_instrumentTree;
    QTreeWidget* m_pcTree;
    const QObject* m_instrumentViewport;
    const QObject* m_pcViewport;
    std::function<bool(const QTreeWidgetItem*)> m_undraggable;

    // The press that may become a drag.
    QTreeWidget* m_pressedTree = nullptr;
    QPoint m_pressPos;

    bool m_dragFromInstrument = false;
    bool m_dragFromPc = false;
    QTreeWidgetItem* m_dragSourceItem = nullptr;
    QTreeWidgetItem* m_dropTargetItem = nullptr;
    QTreeWidgetItem* m_highlighted = nullptr;
    std::unique_ptr<QLabel> m_dragImage;
};

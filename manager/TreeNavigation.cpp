#include "TreeNavigation.h"

#include "ControlRules.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTreeWidget>

TreeNavigation::TreeNavigation(QWidget* window, QTreeWidget* instrumentTree, QTreeWidget* pcTree,
                               QMenuBar* menuBar)
    : QObject(window)
    , m_instrumentTree(instrumentTree)
    , m_pcTree(pcTree)
    , m_instrumentViewport(instrumentTree->viewport())
    , m_pcViewport(pcTree->viewport()) {
    for (QTreeWidget* tree : {instrumentTree, pcTree}) {
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
    }
    auto* refresh = new QAction(window);
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WindowShortcut);
    connect(refresh, &QAction::triggered, this, &TreeNavigation::refreshRequested);
    window->addAction(refresh);

    auto* openMenu = new QAction(window);
    openMenu->setShortcut(QKeySequence(Qt::Key_F10));
    openMenu->setShortcutContext(Qt::WindowShortcut);
    connect(openMenu, &QAction::triggered, menuBar, [menuBar] {
        if (!menuBar->actions().isEmpty())
            menuBar->setActiveAction(menuBar->actions().constFirst());
    });
    window->addAction(openMenu);
}

// Compares pointers only: a tree being destroyed still sends events through the filter, and by then it is no
// longer a scroll area whose viewport could be asked for.
QTreeWidget* TreeNavigation::treeOf(QObject* watched) const {
    if (watched == m_instrumentTree || watched == m_instrumentViewport)
        return m_instrumentTree;
    if (watched == m_pcTree || watched == m_pcViewport)
        return m_pcTree;
    return nullptr;
}

bool TreeNavigation::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::ContextMenu && type != QEvent::KeyPress)
        return false;
    QTreeWidget* tree = treeOf(watched);
    if (!tree)
        return false;
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched != tree) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // The node clicked is the node the menu acts on. The tree itself would also start a rubber band
        // or a drag: the press is ours.
        if (QTreeWidgetItem* node = tree->itemAt(mouse->position().toPoint()))
            tree->setCurrentItem(node);
        return true;
    }
    if (type == QEvent::ContextMenu && watched == tree &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the menu of the current node, at that node.
        if (QTreeWidgetItem* node = tree->currentItem()) {
            tree->scrollToItem(node);
            emit tree->customContextMenuRequested(tree->visualItemRect(node).center());
        }
        return true;
    }
    if (type != QEvent::KeyPress || watched != tree)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QTreeWidgetItem* node = tree->currentItem();
    if (windowkit::isEnterKey(key)) {
        if (node)
            emit nodeEntered(tree, node);
        return true;
    }
    // F5 is the window's shortcut; a tree that gets the key itself (its window not the active one) asks too.
    if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
        emit refreshRequested();
        return true;
    }
    if (key->key() == Qt::Key_Right && node && node->childCount() == 0)
        emit childrenWanted(tree, node);
    return false;
}

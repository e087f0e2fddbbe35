#pragma once

#include <QObject>

class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The keyboard and the right button on the manager's two trees, as the trees of a desktop's file manager
// answer them:
// - a right button press selects the node under the pointer, so the menu that opens acts on the node
//   clicked; a press beside every node selects nothing (the window opens no menu there); the menu key opens
//   the menu of the current node;
// - Enter acts on the current node (nodeEntered) and never reaches the window, which would close;
// - Right on a node that has no children yet asks for them first (childrenWanted), so the tree's own Right
//   can expand it; Left collapses, as the tree does by itself;
// - F5 anywhere in the window asks for the PC folder to be read again (refreshRequested);
// - F10 opens the first menu of the menu bar.
class TreeNavigation : public QObject {
    Q_OBJECT
public:
    TreeNavigation(QWidget* window, QTreeWidget* instrumentTree, QTreeWidget* pcTree, QMenuBar* menuBar);

signals:
    void nodeEntered(QTreeWidget* tree, QTreeWidgetItem* node);
    void childrenWanted(QTreeWidget* tree, QTreeWidgetItem* node);
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* treeOf(QObject* watched) const;

    QTreeWidget* m_instrumentTree;
    QTreeWidget* m_pcTree;
    const QObject* m_instrumentViewport;
    const QObject* m_pcViewport;
};

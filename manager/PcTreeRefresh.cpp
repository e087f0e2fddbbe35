/*
 * Merges in three passes: it deletes nodes whose names are not listed, then places the matching or
 * a new node at each entry's index in order, then deletes any nodes left beyond the last entry.
 */
#include "PcTreeRefresh.h"

#include <QSet>
#include <QTreeWidgetItem>

void mergeListing(QTreeWidgetItem* folder, const QList<FolderEntry>& entries,
                  const std::function<QString(const QTreeWidgetItem*)>& nameOf,
                  const std::function<QTreeWidgetItem*(const FolderEntry&)>& makeNode) {
    QSet<QString> names;
    for (const FolderEntry& entry : entries)
        names.insert(entry.name);
    // The loop goes backwards, so a deletion shifts only children already visited.
    for (int i = folder->childCount() - 1; i >= 0; --i) {
        if (!names.contains(nameOf(folder->child(i))))
            delete folder->child(i);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString& name = entries[i].name;
        if (i < folder->childCount() && nameOf(folder->child(i)) == name)
            continue;
        // A node added out of order (a download's file) moves to its place; an entry without a node gets one.
        int found = -1;
        for (int j = i + 1; j < folder->childCount() && found < 0; ++j) {
            if (nameOf(folder->child(j)) == name)
                found = j;
        }
        if (found < 0) {
            folder->insertChild(i, makeNode(entries[i]));
            continue;
        }
        QTreeWidgetItem* node = folder->child(found);
        // Taking the node out and putting it back can lose its expansion, so the state is saved
        // and restored.
        const bool expanded = node->isExpanded();
        folder->insertChild(i, folder->takeChild(found));
        node->setExpanded(expanded);
    }
    while (folder->childCount() > entries.size())
        delete folder->child(folder->childCount() - 1);
}

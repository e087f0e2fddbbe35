#pragma once

#include "FolderListing.h"

#include <functional>

class QTreeWidgetItem;

// Brings the children of a listed PC-tree node in line with a new listing of its folder, without closing
// what the user opened: a node whose entry is still there keeps its place, its own children and its
// expansion; an entry that is new gets a node from `makeNode`, at its place in the listing's order; a node
// whose entry is gone is removed with everything below it.
void mergeListing(QTreeWidgetItem* folder, const QList<FolderEntry>& entries,
                  const std::function<QString(const QTreeWidgetItem*)>& nameOf,
                  const std::function<QTreeWidgetItem*(const FolderEntry&)>& makeNode);

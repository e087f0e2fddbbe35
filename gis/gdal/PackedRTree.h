#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class GDALDataset;
class OGRLayer;

// SQLite's R-tree module takes its entries one at a time, choosing a leaf and splitting nodes for each: the
// spatial index of a GeoPackage of a million points costs ten seconds and more that way. Points written all
// at once can be packed instead (sort-tile-recursive: sorted into vertical slices, each slice by northing,
// cut into full nodes, the same again one level up), which takes a fraction of a second and gives a tree at
// least as good for queries. The packed nodes are written into the R-tree's own tables in the module's node
// format, so SQLite (and every GIS program) reads and updates the index as if it had built it.
//
// Used as: prepare() on the new, still empty layer (the index and its triggers, GDAL's own, are created, the
// trigger that adds each new row to the index is set aside), add() for every point written, finish() to
// write the packed tree and put the trigger back.
class PackedRTree {
public:
    struct Entry {
        qint64 id = 0;
        float minX = 0;
        float maxX = 0;
        float minY = 0;
        float maxY = 0;
    };

    // False with `why` when the index cannot be made; the layer then has none.
    bool prepare(GDALDataset& dataset, OGRLayer& layer, QString* why);
    // Room for `points` calls of add(), so that the list is not copied as it grows.
    void reserve(qsizetype points) { m_entries.reserve(size_t(points)); }
    // The point of the feature `id`; nothing before prepare() succeeded.
    void add(qint64 id, double x, double y);
    // Writes the tree (in its own transaction) and restores the insert trigger.
    bool finish(QString* why);

private:
    bool execute(const QByteArray& sql, QString* why);

    GDALDataset* m_dataset = nullptr;
    QByteArray m_rtree;         // the R-tree table, quoted for SQL
    QByteArray m_rtreeName;     // and as its name
    QByteArray m_insertTrigger; // the SQL of the trigger set aside
    int m_nodeSize = 0;         // bytes of one node, as the module chose them for this file
    std::vector<Entry> m_entries;
};

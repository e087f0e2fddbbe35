#include "PackedRTree.h"

#include "GdalSession.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The module keeps coordinates as 32-bit floats, rounded outwards so that a box always holds its point.
float roundedDown(double value) {
    float f = float(value);
    if (double(f) > value)
        f = std::nextafter(f, -INFINITY);
    return f;
}

float roundedUp(double value) {
    float f = float(value);
    if (double(f) < value)
        f = std::nextafter(f, INFINITY);
    return f;
}

QByteArray quotedName(const QByteArray& name) {
    QByteArray quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray quotedText(const QByteArray& text) {
    QByteArray quoted = text;
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

void appendBigEndian(QByteArray& out, quint64 value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

void appendFloat(QByteArray& out, float value) {
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendBigEndian(out, bits, 4);
}

// One node as the module stores it: the tree's depth (read from the root only), the number of cells, each
// cell an id (a row or a child node) and its box; zeros to the node's size.
QByteArray nodeBlob(const std::vector<PackedRTree::Entry>& cells, size_t first, size_t count, int depth,
                    int nodeSize) {
    QByteArray blob;
    blob.reserve(nodeSize);
    appendBigEndian(blob, quint64(depth), 2);
    appendBigEndian(blob, quint64(count), 2);
    for (size_t i = first; i < first + count; ++i) {
        const PackedRTree::Entry& cell = cells[i];
        appendBigEndian(blob, quint64(cell.id), 8);
        appendFloat(blob, cell.minX);
        appendFloat(blob, cell.maxX);
        appendFloat(blob, cell.minY);
        appendFloat(blob, cell.maxY);
    }
    blob.append(QByteArray(nodeSize - blob.size(), '\0'));
    return blob;
}

// Sort-tile-recursive order of one level: vertical slices of whole nodes by easting, each slice by northing.
void tileOrder(std::vector<PackedRTree::Entry>& cells, size_t capacity) {
    auto centreX = [](const PackedRTree::Entry& e) { return double(e.minX) + double(e.maxX); };
    auto centreY = [](const PackedRTree::Entry& e) { return double(e.minY) + double(e.maxY); };
    std::sort(cells.begin(), cells.end(),
              [&](const auto& a, const auto& b) { return centreX(a) < centreX(b); });
    const size_t nodes = (cells.size() + capacity - 1) / capacity;
    const size_t slices = size_t(std::ceil(std::sqrt(double(nodes))));
    const size_t sliceCells = ((nodes + slices - 1) / slices) * capacity;
    for (size_t start = 0; start < cells.size(); start += sliceCells) {
        const auto end = cells.begin() + qsizetype(std::min(cells.size(), start + sliceCells));
        std::sort(cells.begin() + qsizetype(start), end,
                  [&](const auto& a, const auto& b) { return centreY(a) < centreY(b); });
    }
}

// Writes pairs of numbers (a row or node and the node that holds it) into one of the R-tree's tables. The
// pairs go in by their first number: appended at the end of the table, each finds its place at once and the
// pages are filled, where pairs in the tree's order would each be searched for and squeezed into a page half
// full. The first numbers come in runs (the rows of a new layer are numbered 1, 2, 3 …, and so are the
// nodes), so a run is written as its first number and a JSON array of the second ones, read by json_each
// in a plain loop: a statement of a thousand VALUES rows would be compiled into a program of as many steps,
// and a pair per array element would be parsed again for each of its two numbers.
bool insertPairs(const QByteArray& table, std::vector<std::pair<qint64, qint64>>& pairs,
                 const std::function<bool(const QByteArray&)>& run) {
    std::sort(pairs.begin(), pairs.end());
    QByteArray json;
    json.reserve(4 << 20);
    for (size_t start = 0; start < pairs.size();) {
        size_t end = start + 1;
        json = '[' + QByteArray::number(pairs[start].second);
        while (end < pairs.size() && pairs[end].first == pairs[end - 1].first + 1 &&
               json.size() < (4 << 20)) {
            json += ',';
            json += QByteArray::number(pairs[end].second);
            ++end;
        }
        if (!run("INSERT INTO " + table + " SELECT key + " + QByteArray::number(pairs[start].first) +
                 ", value FROM json_each('" + json + "]')"))
            return false;
        start = end;
    }
    return true;
}

// Collects nodes into INSERT statements of a bounded size, each node's data as a blob literal.
class NodeInsert {
public:
    NodeInsert(const QByteArray& table, std::function<bool(const QByteArray&)> run)
        : m_head("INSERT INTO " + table + " VALUES ")
        , m_run(std::move(run)) {}
    bool add(qint64 node, const QByteArray& data) {
        m_sql += (m_sql.isEmpty() ? m_head : QByteArray(",")) + '(' + QByteArray::number(node) + ",X'" +
                 data.toHex() + "')";
        return m_sql.size() < (1 << 20) || flush();
    }
    bool flush() {
        if (m_sql.isEmpty())
            return true;
        const bool done = m_run(m_sql);
        m_sql.clear();
        return done;
    }

private:
    QByteArray m_head;
    QByteArray m_sql;
    std::function<bool(const QByteArray&)> m_run;
};

} // namespace

bool PackedRTree::execute(const QByteArray& sql, QString* why) {
    CPLErrorReset();
    if (OGRLayer* result = m_dataset->ExecuteSQL(sql.constData(), nullptr, nullptr))
        m_dataset->ReleaseResultSet(result);
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
        if (why)
            *why = GdalQuiet::lastMessage();
        return false;
    }
    return true;
}

bool PackedRTree::prepare(GDALDataset& dataset, OGRLayer& layer, QString* why) {
    m_dataset = &dataset;
    const QByteArray table = layer.GetName();
    const QByteArray geometry = layer.GetGeometryColumn();
    m_rtreeName = "rtree_" + table + "_" + geometry;
    m_rtree = quotedName(m_rtreeName);
    if (!execute("SELECT CreateSpatialIndex(" + quotedText(table) + ", " + quotedText(geometry) + ")", why))
        return false;
    // The module chose the node size from the file's page size; its empty root has that size.
    OGRLayer* size = dataset.ExecuteSQL(
        ("SELECT length(data) FROM " + quotedName(m_rtreeName + "_node") + " WHERE nodeno = 1").constData(),
        nullptr, nullptr);
    if (size) {
        if (OGRFeature* row = size->GetNextFeature()) {
            m_nodeSize = row->GetFieldAsInteger(0);
            OGRFeature::DestroyFeature(row);
        }
        dataset.ReleaseResultSet(size);
    }
    const QByteArray triggerName = m_rtreeName + "_insert";
    OGRLayer* trigger = dataset.ExecuteSQL(
        ("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = " + quotedText(triggerName))
            .constData(),
        nullptr, nullptr);
    if (trigger) {
        if (OGRFeature* row = trigger->GetNextFeature()) {
            m_insertTrigger = row->GetFieldAsString(0);
            OGRFeature::DestroyFeature(row);
        }
        dataset.ReleaseResultSet(trigger);
    }
    constexpr int cellBytes = 24;
    if (m_nodeSize < 4 + 2 * cellBytes || m_insertTrigger.isEmpty()) {
        if (why)
            *why = QStringLiteral("the spatial index has not the expected form");
        return false;
    }
    return execute("DROP TRIGGER " + quotedName(triggerName), why);
}

void PackedRTree::add(qint64 id, double x, double y) {
    m_entries.push_back(Entry{id, roundedDown(x), roundedUp(x), roundedDown(y), roundedUp(y)});
}

bool PackedRTree::finish(QString* why) {
    const size_t capacity = size_t((m_nodeSize - 4) / 24);
    const auto run = [this, why](const QByteArray& sql) { return execute(sql, why); };
    if (m_dataset->StartTransaction() != OGRERR_NONE) {
        if (why)
            *why = GdalQuiet::lastMessage();
        return false;
    }
    NodeInsert nodes(quotedName(m_rtreeName + "_node"), run);
    std::vector<std::pair<qint64, qint64>> rowids;  // a row and its leaf
    std::vector<std::pair<qint64, qint64>> parents; // a node and the node above it
    rowids.reserve(m_entries.size());
    bool ok = true;
    qint64 nextNode = 2; // node 1 is the root
    int depth = 0;
    std::vector<Entry> level = std::move(m_entries);
    m_entries = {};
    // Each level is cut into full nodes until one node holds what is left: the root.
    while (ok && level.size() > capacity) {
        tileOrder(level, capacity);
        std::vector<Entry> above;
        above.reserve(level.size() / capacity + 1);
        for (size_t first = 0; ok && first < level.size(); first += capacity) {
            const size_t count = std::min(capacity, level.size() - first);
            const qint64 node = nextNode++;
            Entry box{node, INFINITY, -INFINITY, INFINITY, -INFINITY};
            for (size_t i = first; i < first + count; ++i) {
                const Entry& cell = level[i];
                box.minX = std::min(box.minX, cell.minX);
                box.maxX = std::max(box.maxX, cell.maxX);
                box.minY = std::min(box.minY, cell.minY);
                box.maxY = std::max(box.maxY, cell.maxY);
                (depth == 0 ? rowids : parents).emplace_back(cell.id, node);
            }
            ok = ok && nodes.add(node, nodeBlob(level, first, count, 0, m_nodeSize));
            above.push_back(box);
        }
        level = std::move(above);
        ++depth;
    }
    for (const Entry& cell : level) {
        (depth == 0 ? rowids : parents).emplace_back(cell.id, 1);
    }
    ok = ok && nodes.flush() && insertPairs(quotedName(m_rtreeName + "_rowid"), rowids, run) &&
         insertPairs(quotedName(m_rtreeName + "_parent"), parents, run);
    ok = ok && execute("UPDATE " + quotedName(m_rtreeName + "_node") + " SET data = X'" +
                           nodeBlob(level, 0, level.size(), depth, m_nodeSize).toHex() + "' WHERE nodeno = 1",
                       why);
    ok = ok && execute(m_insertTrigger, why);
    if (!ok) {
        m_dataset->RollbackTransaction();
        return false;
    }
    if (m_dataset->CommitTransaction() != OGRERR_NONE) {
        if (why)
            *why = GdalQuiet::lastMessage();
        return false;
    }
    return true;
}

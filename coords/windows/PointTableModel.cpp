/*
 * Shows a PointTable to Qt views as a flat model, answering every read straight from the held
 * table. Each change is wrapped in the matching Qt notice (reset, rows inserted or removed,
 * dataChanged) so that views stay in step. setData writes through setCell, and removeRows turns
 * Qt's (row, count) request into a span for takeRows. The table's canTakeRows and canInsertRows
 * checks run before any notice, so a change the table refuses leaves the views untouched.
 */
#include "PointTableModel.h"

#include "PointNumbers.h"

PointTableModel::PointTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(PointTable::withStartRow()) {}

void PointTableModel::setTable(PointTable table) {
    // A reset, not row notices: the new table need share nothing with the old one, so views drop
    // every index and selection they held.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

QString PointTableModel::cell(int row, int column) const {
    if (row < 0 || row >= m_table.size() || column < 0 || column >= PointRow::columnCount)
        return QString();
    return m_table.cell(row, column);
}

bool PointTableModel::setCell(int row, int column, const QString& text) {
    // The lower bound is 1, not 0, so the number column cannot be written here, although cell()
    // reads it.
    if (row < 0 || row >= m_table.size() || column < 1 || column >= PointRow::columnCount)
        return false;
    // Unchanged text reports success but emits nothing.
    if (m_table.cell(row, column) == text)
        return true;
    m_table.setCell(row, column, text);
    const QModelIndex changed = index(row, column);
    // Both roles are named because data() answers both from the same cell.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void PointTableModel::appendNumberedRow() {
    const int row = int(m_table.size());
    // Qt needs beginInsertRows before the row exists; nextFreeNumber sees the table as it is
    // before the append.
    beginInsertRows(QModelIndex(), row, row);
    m_table.appendRow(QString::number(nextFreeNumber(m_table)), {}, {}, {}, {});
    endInsertRows();
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has children, so any valid parent gets 0.
    return parent.isValid() ? 0 : int(m_table.size());
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PointRow::columnCount;
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    // IndexIsValid also rejects another model's index and rows or columns out of range, so the
    // cell read below needs no bounds check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

bool PointTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The text goes through setCell, so column 0 and unchanged text follow its rules.
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    return setCell(index.row(), index.column(), value.toString());
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case PointRow::NumberColumn:
        return QStringLiteral(" ");
    case PointRow::NameColumn:
        return tr("Name");
    case PointRow::EastingColumn:
        return tr("Y(Easting)");
    case PointRow::NorthingColumn:
        return tr("X(Northing)");
    case PointRow::ElevationColumn:
        return tr("H(Elevation)");
    case PointRow::CodeColumn:
        return tr("Code");
    default:
        return QVariant();
    }
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Editing goes through the grid's own cell editor, never through the view's editing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool PointTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The sum catches a range running past the end: with 10 rows, row 8 and count 3 give 11 and
    // are refused.
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_table.size())
        return false;
    // The taken rows are dropped; only whether the table accepted the span is reported.
    return takeRows(spanOf(row, count)).has_value();
}

std::optional<PointTable> PointTableModel::takeRows(const RowSpans& spans) {
    // Views are told only of a change the table takes.
    if (!m_table.canTakeRows(spans))
        return std::nullopt;
    // More than manySpans places (33 or more) cost one reset instead of one notice per span.
    if (spans.size() > manySpans) {
        beginResetModel();
        std::optional<PointTable> taken = m_table.takeRows(spans);
        endResetModel();
        return taken;
    }
    // The last span first, so the places of the others stay as they were.
    std::vector<PointTable> parts(spans.size());
    // Counting down with i-- > 0 ends after index 0 without the unsigned index wrapping around.
    for (size_t i = spans.size(); i-- > 0;) {
        const RowSpan& span = spans[i];
        // end() is one past the span's last row, hence the -1.
        beginRemoveRows(QModelIndex(), int(span.first), int(span.end() - 1));
        // The canTakeRows check on the whole set is what lets the result be taken without testing
        // it.
        parts[i] = *m_table.takeRows({span});
        endRemoveRows();
    }
    if (parts.size() == 1)
        return std::move(parts.front());
    // The parts were filled last first but stored by span index, so appending them in index order
    // gives the rows in table order.
    PointTable taken;
    for (const PointTable& part : parts) {
        for (qsizetype row = 0; row < part.size(); ++row)
            taken.appendRowOf(part, row);
    }
    return taken;
}

bool PointTableModel::insertRows(const RowSpans& spans, const PointTable& rows) {
    if (!m_table.canInsertRows(spans, rows.size()))
        return false;
    if (spans.size() > manySpans) {
        beginResetModel();
        m_table.insertRows(spans, rows);
        endResetModel();
        return true;
    }
    // source walks through rows: with spans of 2 and 3, the first takes rows 0–1 and the second
    // rows 2–4.
    qsizetype source = 0;
    for (const RowSpan& span : spans) {
        beginInsertRows(QModelIndex(), int(span.first), int(span.end() - 1));
        // With one span, all of rows is handed over without building a part.
        if (spans.size() == 1) {
            m_table.insertRows(spans, rows);
        } else {
            PointTable part;
            for (qsizetype i = 0; i < span.count; ++i)
                part.appendRowOf(rows, source + i);
            m_table.insertRows({span}, part);
        }
        source += span.count;
        endInsertRows();
    }
    return true;
}

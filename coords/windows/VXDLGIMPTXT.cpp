#include "VXDLGIMPTXT.h"

#include "ControlId.h"
#include "ControlRules.h"
#include "InterfaceLanguage.h"
#include "WindowTexts.h"
#include "ui_VXDLGIMPTXT.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {

// Row 0 of the preview holds the role boxes; the file's rows follow.
constexpr int roleRow = 0;

// Where the first row the reader would take lies, when it follows a few lines that it would not: those are
// most likely a heading. 0 otherwise.
int likelyHeaderLines(QByteArrayView head, const DelimitedLayout& layout) {
    const QList<PreviewRow> rows = previewDelimitedText(head, layout, 6);
    for (const PreviewRow& row : rows) {
        if (!row.bad)
            return row.line <= 5 ? int(row.line - 1) : 0;
    }
    return 0;
}

} // namespace

VXDLGIMPTXT::VXDLGIMPTXT(const QString& fileName, QByteArray head, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::VXDLGIMPTXT>())
    , m_head(std::move(head)) {
    windowkit::useLanguage(interfaceLanguage());
    m_ui->setupUi(this);
    windowkit::applyControlRules(this);
    m_ui->fileLabel->setText(fileName);
    m_ui->separatorBox->addItems(separatorNames());

    // Start from what the file most likely is: its separator, name-easting-northing-elevation-code, and the
    // lines before the first point as a heading.
    DelimitedLayout guess;
    guess.separator = delimited::guessSeparator(m_head);
    // A heading that names the columns says more than any order we could assume.
    if (const std::optional<QList<ColumnRole>> named = headingColumns(m_head, guess.separator)) {
        guess.columns = *named;
        QStringList words;
        const QStringList names = roleNames();
        for (ColumnRole role : *named)
            words << names[int(role)];
        m_ui->headingLabel->setText(tr("The heading names the columns: %1.").arg(words.join(tr(", "))));
    }
    m_roles = guess.columns;
    m_ui->separatorBox->setCurrentIndex(int(guess.separator));
    m_ui->headerLinesBox->setValue(likelyHeaderLines(m_head, guess));
    m_ui->headingLabel->setVisible(!m_ui->headingLabel->text().isEmpty());

    QTableWidget* table = m_ui->previewTable;
    table->setRowCount(1);
    table->setVerticalHeaderItem(roleRow, new QTableWidgetItem(tr("Role")));

    connect(m_ui->separatorBox, &QComboBox::currentIndexChanged, this, &VXDLGIMPTXT::updatePreview);
    connect(m_ui->headerLinesBox, &QSpinBox::valueChanged, this, &VXDLGIMPTXT::updatePreview);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    updatePreview();
}

VXDLGIMPTXT::~VXDLGIMPTXT() = default;

QStringList VXDLGIMPTXT::roleNames() {
    return {tr("Name"), tr("Easting"), tr("Northing"), tr("Elevation"), tr("Code"), tr("Skip")};
}

QStringList VXDLGIMPTXT::separatorNames() {
    return {tr("Comma"), tr("Semicolon"), tr("Tab"), tr("Blanks")};
}

QString VXDLGIMPTXT::badRowMessage(const BadRow& row) {
    const QString line = QString::number(row.line);
    if (row.reason == BadRow::LineTooLong)
        return tr("line %1: the line is longer than %2 bytes").arg(line).arg(delimited::maxLineBytes);
    // Long lines are cut for the message; the line number finds them.
    const QString text = row.text.size() > 80 ? row.text.left(80) + QStringLiteral("...") : row.text;
    if (row.reason == BadRow::NoCoordinate)
        return row.role == ColumnRole::Easting ? tr("line %1: the easting is missing: %2").arg(line, text)
                                               : tr("line %1: the northing is missing: %2").arg(line, text);
    switch (row.role) {
    case ColumnRole::Northing:
        return tr("line %1: the northing is not a number: %2").arg(line, text);
    case ColumnRole::Elevation:
        return tr("line %1: the elevation is not a number: %2").arg(line, text);
    default:
        break;
    }
    return tr("line %1: the easting is not a number: %2").arg(line, text);
}

DelimitedLayout VXDLGIMPTXT::layout() const {
    DelimitedLayout layout;
    layout.separator = FieldSeparator(m_ui->separatorBox->currentIndex());
    layout.headerLines = m_ui->headerLinesBox->value();
    layout.columns = m_roles.first(qMin<qsizetype>(m_shownColumns, m_roles.size()));
    return layout;
}

QComboBox* VXDLGIMPTXT::roleBox(int column) const {
    return qobject_cast<QComboBox*>(m_ui->previewTable->cellWidget(roleRow, column));
}

void VXDLGIMPTXT::updatePreview() {
    QTableWidget* table = m_ui->previewTable;
    // The cells first (they do not depend on the roles), then the columns they need.
    DelimitedLayout current = layout();
    current.columns = m_roles;
    QList<PreviewRow> rows = previewDelimitedText(m_head, current, previewRows);
    int columns = 1;
    for (const PreviewRow& row : rows)
        columns = qMax(columns, int(row.cells.size()));
    columns = qMin(columns, maxShownColumns);
    while (m_roles.size() < columns)
        m_roles << ColumnRole::Skip;

    // The view deletes the boxes of columns no longer shown later; until then they keep no number, so that
    // no box of a column that is gone can be found.
    for (int column = columns; column < table->columnCount(); ++column) {
        if (QWidget* gone = table->cellWidget(roleRow, column)) {
            table->removeCellWidget(roleRow, column);
            windowkit::setControlId(gone, 0);
        }
    }
    table->setColumnCount(columns);
    QWidget* previous = m_ui->headerLinesBox;
    for (int column = 0; column < columns; ++column) {
        QComboBox* box = roleBox(column);
        if (!box) {
            box = new QComboBox;
            windowkit::setControlId(box, FirstRoleBox + column);
            box->setAccessibleName(tr("Role of column %1").arg(column + 1));
            box->addItems(roleNames());
            box->setCurrentIndex(int(m_roles[column]));
            table->setCellWidget(roleRow, column, box);
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, column](int index) { chooseRole(column, index); });
        }
        QWidget::setTabOrder(previous, box);
        previous = box;
    }
    QWidget::setTabOrder(previous, table);
    m_shownColumns = columns;

    // The rows again with the layout that OK would give, for their marks.
    // The heading lines stay in sight, marked as skipped, so a wrong count of them shows.
    rows = previewDelimitedText(m_head, layout(), previewRows, true);
    table->setRowCount(1 + int(rows.size()));
    bool anyBad = false;
    for (int i = 0; i < rows.size(); ++i) {
        const PreviewRow& row = rows[i];
        table->setVerticalHeaderItem(
            1 + i,
            new QTableWidgetItem(row.heading ? tr("%1 (skipped)").arg(row.line) : QString::number(row.line)));
        anyBad |= bool(row.bad);
        for (int column = 0; column < columns; ++column) {
            auto* item = new QTableWidgetItem(row.cells.value(column));
            if (row.heading) {
                item->setForeground(table->palette().color(QPalette::Disabled, QPalette::Text));
                item->setToolTip(tr("A heading line: skipped, not imported."));
            } else if (row.bad) {
                item->setBackground(QColor(255, 210, 210));
                item->setToolTip(badRowMessage(*row.bad));
            }
            table->setItem(1 + i, column, item);
        }
    }
    table->resizeColumnsToContents();

    const bool complete = layout().isComplete();
    m_ui->okButton->setEnabled(complete);
    if (!complete)
        m_ui->problemLabel->setText(tr("Choose the columns of the easting and the northing."));
    else if (anyBad)
        m_ui->problemLabel->setText(
            tr("Rows marked red are not taken: their easting, northing or elevation is not a number."));
    else
        m_ui->problemLabel->clear();
}

void VXDLGIMPTXT::chooseRole(int column, int roleIndex) {
    const auto role = ColumnRole(roleIndex);
    if (role != ColumnRole::Skip) {
        // A role belongs to one column: the column that had it takes this column's old role, so a list in
        // the order name, northing, easting is set with one choice.
        const ColumnRole previous = m_roles[column];
        for (int other = 0; other < m_roles.size(); ++other) {
            if (other == column || m_roles[other] != role)
                continue;
            m_roles[other] = previous;
            if (QComboBox* box = roleBox(other)) {
                const QSignalBlocker quiet(box);
                box->setCurrentIndex(int(previous));
            }
        }
    }
    m_roles[column] = role;
    updatePreview();
}

// The point table keeps its cells packed in one store; these cases check every cell against a plain list of
// rows that takes the same edits, where packing can go wrong: widths, lengths, numbers kept as values,
// records moved by edits and compaction.

#include "PointTable.h"

#include <QTest>

#include <vector>

namespace {

PointRow makeRow(const QString& number, const QString& name, const QString& easting = QString(),
                 const QString& northing = QString(), const QString& elevation = QString(),
                 const QString& code = QString()) {
    PointRow row;
    row.number = number;
    row.name = name;
    row.easting = easting;
    row.northing = northing;
    row.elevation = elevation;
    row.code = code;
    return row;
}

// Three rows whose cells surround any edited one: narrow, wide and empty neighbours.
std::vector<PointRow> startRows() {
    return {makeRow("1", "P1", "1234.567", "2345.678", "12.345"),
            makeRow("2", QString::fromUtf8("测点"), "-1.5", "", "7", "KERB"),
            makeRow("T9", "", "", "", "", "")};
}

PointTable tableOf(const std::vector<PointRow>& rows) {
    PointTable table;
    for (const PointRow& row : rows)
        table.append(row);
    return table;
}

// Every cell of the table, read in each way, against the plain rows.
void compareWith(const PointTable& table, const std::vector<PointRow>& rows) {
    QCOMPARE(table.size(), qsizetype(rows.size()));
    PointTable::NumberDigits digits;
    for (qsizetype r = 0; r < table.size(); ++r) {
        for (int column = 0; column < PointRow::columnCount; ++column) {
            const QString expected = rows[size_t(r)].cell(column);
            QCOMPARE(table.cell(r, column), expected);
            QCOMPARE(table.cellView(r, column, digits).toString(), expected);
            if (column >= 1 && column + 1 < PointRow::columnCount) {
                const auto [first, second] = table.cellPairView(r, column);
                QCOMPARE(first.toString(), expected);
                QCOMPARE(second.toString(), rows[size_t(r)].cell(column + 1));
            }
        }
        QCOMPARE(table.row(r), rows[size_t(r)]);
    }
}

QString repeated(const QString& text, int times) {
    QString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

class TestPointTable : public QObject {
    Q_OBJECT

private slots:
    void appendedRowsReadBack();
    void setCellKeepsTheOtherCells_data();
    void setCellKeepsTheOtherCells();
    void removeRowKeepsTheOtherNumbers();
    void takeAndInsertRowsRoundTrip_data();
    void takeAndInsertRowsRoundTrip();
    void manyEditsAreCompacted();
    void anyStringViewGivesTheSameCells();
    void equality_data();
    void equality();
    void copiesAreSnapshots();
};

void TestPointTable::appendedRowsReadBack() {
    const std::vector<PointRow> rows = startRows();
    compareWith(tableOf(rows), rows);

    PointTable numbered = PointTable::withStartRow();
    numbered.appendNumbered();
    compareWith(numbered, {makeRow("1", ""), makeRow("2", "")});
}

void TestPointTable::setCellKeepsTheOtherCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("a name grows") << 0 << int(PointRow::NameColumn) << repeated("LONGNAME", 40);
    QTest::newRow("a name grows past 64 wide characters")
        << 1 << int(PointRow::NameColumn) << repeated(QString::fromUtf8("测点"), 40);
    QTest::newRow("a name shrinks") << 1 << int(PointRow::NameColumn) << "A";
    QTest::newRow("same length, other text") << 0 << int(PointRow::EastingColumn) << "9999.999";
    QTest::newRow("Chinese into a narrow row")
        << 0 << int(PointRow::NorthingColumn) << QString::fromUtf8("北");
    QTest::newRow("Latin-1 upper half") << 2 << int(PointRow::NameColumn) << QString::fromUtf8("Grüße ±0.5°");
    QTest::newRow("a surrogate pair") << 2 << int(PointRow::CodeColumn) << QString::fromUtf8("a😀b");
    QTest::newRow("a lone surrogate") << 0 << int(PointRow::NameColumn) << QString(QChar(0xD800));
    QTest::newRow("a NUL character") << 0 << int(PointRow::NameColumn) << QString(QChar(0)) + "x";
    QTest::newRow("emptied") << 1 << int(PointRow::CodeColumn) << "";
    QTest::newRow("the wide cell emptied") << 1 << int(PointRow::NameColumn) << "";
    QTest::newRow("a code typed") << 0 << int(PointRow::CodeColumn) << "FENCE";

    // Numbers: plain decimals of 32 bits are kept as values, every other text as it is.
    QTest::newRow("number other than position + 1") << 0 << int(PointRow::NumberColumn) << "7";
    QTest::newRow("number with a leading zero") << 0 << int(PointRow::NumberColumn) << "07";
    QTest::newRow("number zero") << 1 << int(PointRow::NumberColumn) << "0";
    QTest::newRow("number largest 32-bit") << 1 << int(PointRow::NumberColumn) << "4294967295";
    QTest::newRow("number past 32 bits") << 1 << int(PointRow::NumberColumn) << "4294967296";
    QTest::newRow("number of 11 digits") << 1 << int(PointRow::NumberColumn) << "10000000000";
    QTest::newRow("number with a sign") << 0 << int(PointRow::NumberColumn) << "+5";
    QTest::newRow("number with a blank") << 0 << int(PointRow::NumberColumn) << " 5";
    QTest::newRow("number in wide digits") << 0 << int(PointRow::NumberColumn) << QString::fromUtf8("５");
    QTest::newRow("number emptied") << 0 << int(PointRow::NumberColumn) << "";
    QTest::newRow("text number becomes a value") << 2 << int(PointRow::NumberColumn) << "12";
}

void TestPointTable::setCellKeepsTheOtherCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    std::vector<PointRow> rows = startRows();
    PointTable table = tableOf(rows);

    table.setCell(row, column, text);
    rows[size_t(row)].cell(column) = text;
    compareWith(table, rows);
    QCOMPARE(table, tableOf(rows));

    // And back: the row is the same as it was.
    const std::vector<PointRow> start = startRows();
    table.setCell(row, column, start[size_t(row)].cell(column));
    compareWith(table, start);
    QCOMPARE(table, tableOf(start));
}

void TestPointTable::removeRowKeepsTheOtherNumbers() {
    PointTable table = PointTable::withStartRow();
    for (int i = 0; i < 5; ++i)
        table.appendNumbered();
    table.setCell(3, PointRow::NameColumn, QString::fromUtf8("测"));
    table.setCell(4, PointRow::NumberColumn, "X5");

    table.removeRow(1);
    table.removeRow(0);
    compareWith(table, {makeRow("3", ""), makeRow("4", QString::fromUtf8("测")), makeRow("X5", ""),
                        makeRow("6", "")});

    // A new row takes its own position plus one, whatever the others are numbered.
    table.appendNumbered();
    QCOMPARE(table.cell(4, PointRow::NumberColumn), QStringLiteral("5"));

    while (!table.isEmpty())
        table.removeRow(table.size() - 1);
    QCOMPARE(table, PointTable());
    table.appendNumbered();
    QCOMPARE(table, PointTable::withStartRow());
}

// Rows taken out by spans and put back by the same spans give the table it was, cell for cell; what is taken
// is exactly those rows, in their order.
void TestPointTable::takeAndInsertRowsRoundTrip_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("one row in the middle") << QList<int>{1};
    QTest::newRow("the first and the last") << QList<int>{0, 2};
    QTest::newRow("a wide row between narrow ones") << QList<int>{1, 2};
    QTest::newRow("every row") << QList<int>{0, 1, 2};
    QTest::newRow("none") << QList<int>{};
}

void TestPointTable::takeAndInsertRowsRoundTrip() {
    QFETCH(QList<int>, rows);
    const std::vector<PointRow> plain = startRows();
    PointTable table = tableOf(plain);
    table.setCell(0, PointRow::NameColumn, "MOVED"); // a record that moved to the end of the store
    std::vector<PointRow> expected = plain;
    expected[0].name = "MOVED";
    const RowSpans spans = spansOfRows(std::vector<qsizetype>(rows.begin(), rows.end()));

    const PointTable taken = table.takeRows(spans);
    std::vector<PointRow> takenRows;
    std::vector<PointRow> kept;
    for (size_t row = 0; row < expected.size(); ++row)
        (rows.contains(int(row)) ? takenRows : kept).push_back(expected[row]);
    compareWith(taken, takenRows);
    compareWith(table, kept);

    table.insertRows(spans, taken);
    compareWith(table, expected);
    QVERIFY(table == tableOf(expected));
}

void TestPointTable::manyEditsAreCompacted() {
    std::vector<PointRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(makeRow(QString::number(i + 1), "P" + QString::number(i), "1.000", "2.000", "3.000"));
    PointTable table = tableOf(rows);

    // Cells that keep changing their length and width leave their old records behind.
    for (int edit = 0; edit < 20000; ++edit) {
        const qsizetype row = (edit * 7919) % qsizetype(rows.size());
        const int column = edit % PointRow::columnCount;
        const QString text = edit % 3 == 0 ? repeated(QString::fromUtf8("测"), edit % 17)
                                           : repeated("x", edit % 23) + QString::number(edit);
        table.setCell(row, column, text);
        rows[size_t(row)].cell(column) = text;
        if (edit % 1000 == 999) {
            table.removeRow(row);
            rows.erase(rows.begin() + row);
        }
    }
    compareWith(table, rows);
    const PointTable fresh = tableOf(rows);
    QCOMPARE(table, fresh);
    // Without compaction the store would hold every version of every cell, well over a megabyte.
    QVERIFY2(table.usedBytes() <= 2 * fresh.usedBytes() + 8192,
             qPrintable(QStringLiteral("%1 bytes in use where a fresh table needs %2")
                            .arg(table.usedBytes())
                            .arg(fresh.usedBytes())));
}

void TestPointTable::anyStringViewGivesTheSameCells() {
    const QString name = QString::fromUtf8("Grüße");
    const QByteArray latin1 = name.toLatin1();
    const QByteArray utf8 = name.toUtf8();
    const QString wide = QString::fromUtf8("测点");

    PointTable table;
    table.appendRow(QLatin1StringView("12"), QLatin1StringView(latin1), QLatin1StringView("1.5"), {}, {});
    table.appendRow(QUtf8StringView("12"), QUtf8StringView(utf8), QUtf8StringView(wide.toUtf8()), {}, {});
    table.appendRow(QStringLiteral("12"), name, wide, {}, {});
    compareWith(table, {makeRow("12", name, "1.5"), makeRow("12", name, wide), makeRow("12", name, wide)});
}

void TestPointTable::equality_data() {
    QTest::addColumn<PointTable>("a");
    QTest::addColumn<PointTable>("b");
    QTest::addColumn<bool>("equal");

    const std::vector<PointRow> rows = startRows();
    PointTable edited = tableOf(rows);
    edited.setCell(0, PointRow::NameColumn, QString::fromUtf8("宽"));
    edited.setCell(0, PointRow::NameColumn, "P1");
    PointTable renumbered = tableOf(rows);
    renumbered.setCell(0, PointRow::NumberColumn, "01");
    PointTable shorter = tableOf(rows);
    shorter.removeRow(2);
    std::vector<PointRow> nullCells = rows;
    nullCells[2].name = QString();
    std::vector<PointRow> emptyCells = rows;
    emptyCells[2].name = QStringLiteral("");
    std::vector<PointRow> otherCode = rows;
    otherCode[1].code = QStringLiteral("KERC");

    QTest::newRow("same rows") << tableOf(rows) << tableOf(rows) << true;
    QTest::newRow("edited back") << edited << tableOf(rows) << true;
    QTest::newRow("a number with a leading zero") << renumbered << tableOf(rows) << false;
    QTest::newRow("a row fewer") << shorter << tableOf(rows) << false;
    QTest::newRow("a code differs") << tableOf(otherCode) << tableOf(rows) << false;
    QTest::newRow("null and empty cells") << tableOf(nullCells) << tableOf(emptyCells) << true;
    QTest::newRow("start row against a typed 1")
        << PointTable::withStartRow() << tableOf({makeRow("1", "")}) << true;
    QTest::newRow("empty tables") << PointTable() << PointTable() << true;
}

void TestPointTable::equality() {
    QFETCH(PointTable, a);
    QFETCH(PointTable, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
}

// A copy shares the store until one side changes; neither side ever sees the other's changes, and a table
// moved from is an empty table that can be used again.
void TestPointTable::copiesAreSnapshots() {
    PointTable original;
    for (int i = 0; i < 5; ++i)
        original.appendRow(PointTable::generatedNumber(i), QStringLiteral("P%1").arg(i),
                           QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("3.0"));
    const PointTable reference = original;
    PointTable snapshot = original;

    original.setCell(0, PointRow::NameColumn, QStringLiteral("changed"));
    original.takeRows(spanOf(1, 2));
    original.appendNumbered();
    QVERIFY(snapshot == reference);
    QCOMPARE(snapshot.size(), 5);
    QCOMPARE(snapshot.cell(0, PointRow::NameColumn), QStringLiteral("P0"));
    QCOMPARE(original.cell(0, PointRow::NameColumn), QStringLiteral("changed"));
    QCOMPARE(original.size(), 4);

    snapshot.setCell(4, PointRow::CodeColumn, QStringLiteral("code"));
    QCOMPARE(original.cell(2, PointRow::CodeColumn), QString());
    QVERIFY(!(snapshot == reference));

    PointTable moved = std::move(snapshot);
    QCOMPARE(moved.size(), 5);
    QCOMPARE(snapshot.size(), 0); // NOLINT(bugprone-use-after-move): moved-from tables are empty
    snapshot.appendNumbered();
    QCOMPARE(snapshot.cell(0, PointRow::NumberColumn), QStringLiteral("1"));
    QCOMPARE(moved.size(), 5);
}

QTEST_GUILESS_MAIN(TestPointTable)
#include "tst_pointtable.moc"

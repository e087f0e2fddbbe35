// The point table keeps its cells packed in one store; these cases check every cell against a plain list of
// rows that takes the same edits, where packing can go wrong: widths, lengths, numbers kept as values,
// records moved by edits and compaction.

#include "PointNumbers.h"
#include "PointTable.h"

#include <QTest>

#include <optional>
#include <vector>

// Registering both span types lets them be used as QTest data columns in the cases below.
Q_DECLARE_METATYPE(RowSpan)
Q_DECLARE_METATYPE(RowSpans)

namespace {

// Cells not given stay null strings; the table treats null and empty cells as equal, as the
// equality cases check.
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
    // Row 0 has only Latin cells of several widths, row 1 a Chinese name beside a negative easting
    // and a code, and row 2 a number that is not a plain decimal with every other cell empty.
    return {makeRow("1", "P1", "1234.567", "2345.678", "12.345"),
            makeRow("2", QString::fromUtf8("测点"), "-1.5", "", "7", "KERB"),
            makeRow("T9", "", "", "", "", "")};
}

PointTable tableOf(const std::vector<PointRow>& rows) {
    // Rows are appended in order into a new table, which serves as the freshly built reference for
    // the equality checks.
    PointTable table;
    for (const PointRow& row : rows)
        table.append(row);
    return table;
}

// Every cell of the table, read in each way, against the plain rows.
void compareWith(const PointTable& table, const std::vector<PointRow>& rows) {
    // Sizes are compared first, so the loops below never index past the plain rows.
    QCOMPARE(table.size(), qsizetype(rows.size()));
    // One digits buffer is passed to every cellView call, so a value left in it by one cell must
    // not leak into the next.
    PointTable::NumberDigits digits;
    for (qsizetype r = 0; r < table.size(); ++r) {
        for (int column = 0; column < PointRow::columnCount; ++column) {
            const QString expected = rows[size_t(r)].cell(column);
            QCOMPARE(table.cell(r, column), expected);
            QCOMPARE(table.cellView(r, column, digits).toString(), expected);
            // Pairs start at column 1 and stop one before the last column, so column + 1 is always
            // a real column and column 0 is only read alone.
            if (column >= 1 && column + 1 < PointRow::columnCount) {
                const auto [first, second] = table.cellPairView(r, column);
                QCOMPARE(first.toString(), expected);
                QCOMPARE(second.toString(), rows[size_t(r)].cell(column + 1));
            }
        }
        // The whole row is compared too, so row() must agree with the cell-by-cell reads.
        QCOMPARE(table.row(r), rows[size_t(r)]);
    }
}

QString repeated(const QString& text, int times) {
    QString out;
    // A count of 0 gives an empty string, which the compaction test uses to empty cells.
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
    void placesOutsideTheTableAreRefused_data();
    void placesOutsideTheTableAreRefused();
    void nextFreeNumber_data();
    void nextFreeNumber();
    void repeatedNumbers_data();
    void repeatedNumbers();
    void manyEditsAreCompacted();
    void anyStringViewGivesTheSameCells();
    void equality_data();
    void equality();
    void copiesAreSnapshots();
};

void TestPointTable::appendedRowsReadBack() {
    const std::vector<PointRow> rows = startRows();
    compareWith(tableOf(rows), rows);

    // The start row is numbered 1 and the next numbered row 2, both with empty names.
    PointTable numbered = PointTable::withStartRow();
    numbered.appendNumbered();
    compareWith(numbered, {makeRow("1", ""), makeRow("2", "")});
}

void TestPointTable::setCellKeepsTheOtherCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // 40 copies give a name of 320 characters in the narrow row 0.
    QTest::newRow("a name grows") << 0 << int(PointRow::NameColumn) << repeated("LONGNAME", 40);
    QTest::newRow("a name grows past 64 wide characters")
        << 1 << int(PointRow::NameColumn) << repeated(QString::fromUtf8("测点"), 40);
    QTest::newRow("a name shrinks") << 1 << int(PointRow::NameColumn) << "A";
    // The new text has the same eight characters as the old, so only the content changes.
    QTest::newRow("same length, other text") << 0 << int(PointRow::EastingColumn) << "9999.999";
    // A single Chinese character goes into row 0, whose other cells are all Latin.
    QTest::newRow("Chinese into a narrow row")
        << 0 << int(PointRow::NorthingColumn) << QString::fromUtf8("北");
    QTest::newRow("Latin-1 upper half") << 2 << int(PointRow::NameColumn) << QString::fromUtf8("Grüße ±0.5°");
    QTest::newRow("a surrogate pair") << 2 << int(PointRow::CodeColumn) << QString::fromUtf8("a😀b");
    // An unpaired high surrogate must come back unchanged, not replaced or dropped.
    QTest::newRow("a lone surrogate") << 0 << int(PointRow::NameColumn) << QString(QChar(0xD800));
    QTest::newRow("a NUL character") << 0 << int(PointRow::NameColumn) << QString(QChar(0)) + "x";
    QTest::newRow("emptied") << 1 << int(PointRow::CodeColumn) << "";
    QTest::newRow("the wide cell emptied") << 1 << int(PointRow::NameColumn) << "";
    QTest::newRow("a code typed") << 0 << int(PointRow::CodeColumn) << "FENCE";

    // Numbers: plain decimals of 32 bits are kept as values, every other text as it is.
    QTest::newRow("number other than position + 1") << 0 << int(PointRow::NumberColumn) << "7";
    // 07 must read back as 07, not 7, so it cannot be kept as the value 7.
    QTest::newRow("number with a leading zero") << 0 << int(PointRow::NumberColumn) << "07";
    QTest::newRow("number zero") << 1 << int(PointRow::NumberColumn) << "0";
    // 4294967295 is 2^32 - 1, the largest value 32 bits hold; 4294967296 on the next line needs 33
    // bits and must be kept as text.
    QTest::newRow("number largest 32-bit") << 1 << int(PointRow::NumberColumn) << "4294967295";
    QTest::newRow("number past 32 bits") << 1 << int(PointRow::NumberColumn) << "4294967296";
    QTest::newRow("number of 11 digits") << 1 << int(PointRow::NumberColumn) << "10000000000";
    // The sign, the leading blank and the full-width digit each make the number text, and each
    // must read back exactly as typed.
    QTest::newRow("number with a sign") << 0 << int(PointRow::NumberColumn) << "+5";
    QTest::newRow("number with a blank") << 0 << int(PointRow::NumberColumn) << " 5";
    QTest::newRow("number in wide digits") << 0 << int(PointRow::NumberColumn) << QString::fromUtf8("５");
    QTest::newRow("number emptied") << 0 << int(PointRow::NumberColumn) << "";
    // Row 2 holds the text number T9; writing 12 turns that cell into a plain decimal.
    QTest::newRow("text number becomes a value") << 2 << int(PointRow::NumberColumn) << "12";
}

void TestPointTable::setCellKeepsTheOtherCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    std::vector<PointRow> rows = startRows();
    PointTable table = tableOf(rows);

    // The same edit is made to the table and to the plain rows, so every cell can then be
    // compared.
    table.setCell(row, column, text);
    rows[size_t(row)].cell(column) = text;
    compareWith(table, rows);
    QCOMPARE(table, tableOf(rows));

    // And back: the row is the same as it was.
    const std::vector<PointRow> start = startRows();
    // Writing the start text back must give a table equal to a fresh one, whatever records the
    // first edit left in the store.
    table.setCell(row, column, start[size_t(row)].cell(column));
    compareWith(table, start);
    QCOMPARE(table, tableOf(start));
}

void TestPointTable::removeRowKeepsTheOtherNumbers() {
    // The start row and five numbered rows give the numbers 1 to 6.
    PointTable table = PointTable::withStartRow();
    for (int i = 0; i < 5; ++i)
        table.appendNumbered();
    table.setCell(3, PointRow::NameColumn, QString::fromUtf8("测"));
    table.setCell(4, PointRow::NumberColumn, "X5");

    // Removing row 1, number 2, and then row 0, number 1, leaves numbers 3, 4, X5 and 6 with their
    // cells unchanged.
    table.removeRow(1);
    table.removeRow(0);
    compareWith(table, {makeRow("3", ""), makeRow("4", QString::fromUtf8("测")), makeRow("X5", ""),
                        makeRow("6", "")});

    // A new row takes its own position plus one, whatever the others are numbered.
    table.appendNumbered();
    QCOMPARE(table.cell(4, PointRow::NumberColumn), QStringLiteral("5"));

    // Removing every row from the end must give a table equal to an empty one, and numbering from
    // there must give the start row again.
    while (!table.isEmpty())
        table.removeRow(table.size() - 1);
    QCOMPARE(table, PointTable());
    table.appendNumbered();
    QCOMPARE(table, PointTable::withStartRow());
}

// Rows taken out by spans and put back by the same spans give the table it was, cell for cell; what is taken
// is exactly those rows, in their order.
void TestPointTable::takeAndInsertRowsRoundTrip_data() {
    // Indexes into the three start rows, turned into spans by spansOfRows.
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("one row in the middle") << QList<int>{1};
    QTest::newRow("the first and the last") << QList<int>{0, 2};
    QTest::newRow("a wide row between narrow ones") << QList<int>{1, 2};
    QTest::newRow("every row") << QList<int>{0, 1, 2};
    // An empty list gives no spans; takeRows must still succeed, taking no rows and leaving all
    // three.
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

    const std::optional<PointTable> taken = table.takeRows(spans);
    QVERIFY(taken);
    std::vector<PointRow> takenRows;
    std::vector<PointRow> kept;
    // The plain rows are split in their order into those taken and those kept, matching what
    // takeRows should give.
    for (size_t row = 0; row < expected.size(); ++row)
        (rows.contains(int(row)) ? takenRows : kept).push_back(expected[row]);
    compareWith(*taken, takenRows);
    compareWith(table, kept);

    // Inserting at the same spans puts each taken row back at its old index, so the table equals
    // the edited start.
    QVERIFY(table.insertRows(spans, *taken));
    compareWith(table, expected);
    QVERIFY(table == tableOf(expected));
}

// Places that do not lie within the table are a caller's fault: the table neither reads past its rows nor
// puts rows at another place, and stays as it was.
void TestPointTable::placesOutsideTheTableAreRefused_data() {
    // Each span is a first row and a count, and end() is first plus count.
    QTest::addColumn<bool>("take"); // takeRows, or insertRows of `count` rows
    QTest::addColumn<RowSpans>("spans");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("taken");
    // Taking out of the three rows.
    QTest::newRow("take: the last row") << true << RowSpans{{2, 1}} << 0 << true;
    // Touching runs cover rows 0 to 2 with no overlap and are accepted.
    QTest::newRow("take: touching runs") << true << RowSpans{{0, 1}, {1, 2}} << 0 << true;
    // A run of two starting at row 2 would reach row 3, one past the three rows.
    QTest::newRow("take: past the end") << true << RowSpans{{2, 2}} << 0 << false;
    QTest::newRow("take: after the end") << true << RowSpans{{4, 1}} << 0 << false;
    // A run before row 0 is refused even though its count reaches into the table.
    QTest::newRow("take: before the start") << true << RowSpans{{-1, 2}} << 0 << false;
    QTest::newRow("take: overlapping") << true << RowSpans{{0, 2}, {1, 1}} << 0 << false;
    // Runs must be in ascending order; the same rows listed last first are refused.
    QTest::newRow("take: descending") << true << RowSpans{{2, 1}, {0, 1}} << 0 << false;
    QTest::newRow("take: a run of no rows") << true << RowSpans{{1, 0}} << 0 << false;
    // Rows 0, 1 and 3 are asked for, but row 3 is past the three rows.
    QTest::newRow("take: the growing gaps of the old paste")
        << true << RowSpans{{0, 2}, {3, 1}} << 0 << false;
    // Putting rows in: the places name the table as it is afterwards, 3 + count rows.
    QTest::newRow("insert: after the last row") << false << RowSpans{{3, 2}} << 2 << true;
    // The result has five rows; the new rows go at rows 1 and 4, and the old rows fill 0, 2 and 3.
    QTest::newRow("insert: between and after") << false << RowSpans{{1, 1}, {4, 1}} << 2 << true;
    // With one row put in the result has four rows, so row 4 is past its end.
    QTest::newRow("insert: a gap past the end") << false << RowSpans{{4, 1}} << 1 << false;
    QTest::newRow("insert: the old paste's places")
        << false << RowSpans{{0, 2}, {3, 1}, {7, 1}} << 4 << false;
    // The number of places must equal the number of rows put in, in either direction.
    QTest::newRow("insert: fewer rows than places") << false << RowSpans{{1, 2}} << 1 << false;
    QTest::newRow("insert: more rows than places") << false << RowSpans{{1, 1}} << 2 << false;
    QTest::newRow("insert: overlapping") << false << RowSpans{{1, 2}, {2, 1}} << 3 << false;
}

void TestPointTable::placesOutsideTheTableAreRefused() {
    QFETCH(bool, take);
    QFETCH(RowSpans, spans);
    QFETCH(int, count);
    QFETCH(bool, taken);
    const std::vector<PointRow> plain = startRows();
    PointTable table = tableOf(plain);
    if (take) {
        // canTakeRows must agree with what takeRows then does.
        QCOMPARE(table.canTakeRows(spans), taken);
        const std::optional<PointTable> rows = table.takeRows(spans);
        QCOMPARE(rows.has_value(), taken);
        if (taken)
            QCOMPARE(rows->size() + table.size(), qsizetype(plain.size()));
        else
            compareWith(table, plain);
        return;
    }
    PointTable rows;
    for (int i = 0; i < count; ++i)
        rows.append(makeRow(QString::number(10 + i), "NEW"));
    QCOMPARE(table.canInsertRows(spans, rows.size()), taken);
    QCOMPARE(table.insertRows(spans, rows), taken);
    if (!taken) {
        compareWith(table, plain);
        return;
    }
    QCOMPARE(table.size(), qsizetype(plain.size()) + count);
    // Each place named in the spans must now hold a new row.
    for (const RowSpan& span : spans) {
        for (qsizetype row = span.first; row < span.end(); ++row)
            QCOMPARE(table.cell(row, PointRow::NameColumn), "NEW");
    }
}

// A new row's number: one above the largest whole number of the table, whatever else the cells hold.
void TestPointTable::nextFreeNumber_data() {
    // A whole number here means decimal digits with blanks around them allowed.
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<quint64>("next");
    QTest::newRow("no rows") << QStringList{} << quint64(1);
    QTest::newRow("1 to 5") << QStringList{"1", "2", "3", "4", "5"} << quint64(6);
    QTest::newRow("out of order, with a gap") << QStringList{"1", "7", "3"} << quint64(8);
    // P99, 7a and x are not whole numbers and the empty cell is skipped, so only 3 counts.
    QTest::newRow("names and empty cells do not count")
        << QStringList{"P99", "", "3", "7a", "x"} << quint64(4);
    QTest::newRow("only names") << QStringList{"A", "B"} << quint64(1);
    // Leading zeros and the blanks around 12 are accepted, so 12 is the largest and the result is
    // 13.
    QTest::newRow("leading zeros and blanks") << QStringList{"007", " 12 ", "0"} << quint64(13);
    // A number kept as text still counts, so 2^32 gives 4294967297.
    QTest::newRow("beyond 32 bits, kept as text") << QStringList{"1", "4294967296"} << quint64(4294967297);
    QTest::newRow("18 digits") << QStringList{"999999999999999999"} << quint64(1000000000000000000);
    // The 20-digit number is skipped, so the result comes from 5.
    QTest::newRow("too long to count on from") << QStringList{"5", "12345678901234567890"} << quint64(6);
    // The Chinese cell is not a number and is passed over, so 41 is the largest.
    QTest::newRow("a wide number cell") << QStringList{QString::fromUtf8("点"), "41"} << quint64(42);
}

void TestPointTable::nextFreeNumber() {
    QFETCH(QStringList, numbers);
    QFETCH(quint64, next);
    PointTable table;
    for (const QString& number : numbers)
        table.append(makeRow(number, "P"));
    // The qualified name calls the free function, not this test slot.
    QCOMPARE(::nextFreeNumber(table), next);
}

// Which rows repeat the number of an earlier one, in row order; "7" and "007" are one number.
void TestPointTable::repeatedNumbers_data() {
    QTest::addColumn<QStringList>("numbers");
    // Only the listed repeats are shown; count holds every repeat found.
    QTest::addColumn<QString>("repeats"); // "row<first" for each repeat, counted from 0
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    // The two empty numbers are not counted as repeats of each other.
    QTest::newRow("unique") << QStringList{"1", "2", "3", "P1", "", ""} << "" << 20 << 0;
    QTest::newRow("the old insert: 1 2 3 4 5 6 7 6 7 8")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "6", "7", "8"} << "7<5 8<6" << 20 << 2;
    // Every repeat points to the first row with the number, not to the latest.
    QTest::newRow("three times") << QStringList{"4", "4", "1", "4"} << "1<0 3<0" << 20 << 2;
    QTest::newRow("leading zeros and blanks") << QStringList{"7", "007", " 7"} << "1<0 2<0" << 20 << 2;
    // Names compare with case, so p1 differs from P1, and only row 2 repeats row 0.
    QTest::newRow("names compare as written") << QStringList{"P1", "p1", "P1"} << "2<0" << 20 << 1;
    QTest::newRow("long digits compare as numbers")
        << QStringList{"12345678901234567890", "012345678901234567890"} << "1<0" << 20 << 1;
    // Five rows of 1 give four repeats; a limit of 2 lists only rows 1 and 2 but still counts all
    // four.
    QTest::newRow("the first few of many") << QStringList{"1", "1", "1", "1", "1"} << "1<0 2<0" << 2 << 4;
}

void TestPointTable::repeatedNumbers() {
    QFETCH(QStringList, numbers);
    QFETCH(QString, repeats);
    QFETCH(int, limit);
    QFETCH(int, count);
    PointTable table;
    for (const QString& number : numbers)
        table.append(makeRow(number, "P"));
    // The first member lists the repeats up to the limit in row order; count holds the total.
    const RepeatedNumbers found = ::repeatedNumbers(table, limit);
    QStringList shown;
    for (const RepeatedNumber& repeat : found.first)
        shown << QStringLiteral("%1<%2").arg(repeat.row).arg(repeat.firstRow);
    QCOMPARE(shown.join(u' '), repeats);
    QCOMPARE(found.count, qsizetype(count));
}

void TestPointTable::manyEditsAreCompacted() {
    std::vector<PointRow> rows;
    // Each start row has the same three numeric cells, so rows differ only in number and name.
    for (int i = 0; i < 200; ++i)
        rows.push_back(makeRow(QString::number(i + 1), "P" + QString::number(i), "1.000", "2.000", "3.000"));
    PointTable table = tableOf(rows);

    // Cells that keep changing their length and width leave their old records behind.
    for (int edit = 0; edit < 20000; ++edit) {
        // The largest product, 19999 × 7919 = 158372081, fits in an int; edit 1, for example, goes
        // to row 7919 % 200 = 119.
        const qsizetype row = (edit * 7919) % qsizetype(rows.size());
        const int column = edit % PointRow::columnCount;
        // Every third edit writes 0 to 16 Chinese characters and the rest 0 to 22 x's followed by
        // the edit number, so a cell's length and width keep changing.
        const QString text = edit % 3 == 0 ? repeated(QString::fromUtf8("测"), edit % 17)
                                           : repeated("x", edit % 23) + QString::number(edit);
        table.setCell(row, column, text);
        rows[size_t(row)].cell(column) = text;
        // Removing the row just edited from both tables keeps the row indexes in step.
        if (edit % 1000 == 999) {
            table.removeRow(row);
            rows.erase(rows.begin() + row);
        }
    }
    compareWith(table, rows);
    const PointTable fresh = tableOf(rows);
    // Besides equal cells, the store may hold at most twice what a fresh table of the same rows
    // needs, plus 8192 bytes.
    QCOMPARE(table, fresh);
    // Without compaction the store would hold every version of every cell, well over a megabyte.
    QVERIFY2(table.usedBytes() <= 2 * fresh.usedBytes() + 8192,
             qPrintable(QStringLiteral("%1 bytes in use where a fresh table needs %2")
                            .arg(table.usedBytes())
                            .arg(fresh.usedBytes())));
}

void TestPointTable::anyStringViewGivesTheSameCells() {
    const QString name = QString::fromUtf8("Grüße");
    // Grüße fits in Latin-1, so its Latin-1 and UTF-8 bytes both give the same name.
    const QByteArray latin1 = name.toLatin1();
    const QByteArray utf8 = name.toUtf8();
    const QString wide = QString::fromUtf8("测点");

    PointTable table;
    // The code is not passed and reads back empty; the Chinese easting of the second row exists
    // only as UTF-8.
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
    // A wide name written and then replaced by the old one leaves the table equal to a fresh one.
    edited.setCell(0, PointRow::NameColumn, QString::fromUtf8("宽"));
    edited.setCell(0, PointRow::NameColumn, "P1");
    PointTable renumbered = tableOf(rows);
    // 01 and 1 are one number to repeatedNumbers, but equality compares numbers as written.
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
    // A null name and an empty name count as the same cell.
    QTest::newRow("null and empty cells") << tableOf(nullCells) << tableOf(emptyCells) << true;
    QTest::newRow("start row against a typed 1")
        << PointTable::withStartRow() << tableOf({makeRow("1", "")}) << true;
    QTest::newRow("empty tables") << PointTable() << PointTable() << true;
}

void TestPointTable::equality() {
    QFETCH(PointTable, a);
    QFETCH(PointTable, b);
    QFETCH(bool, equal);
    // Both orders are checked, so equality must not depend on which table is on the left.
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
    // Taking rows 1 and 2 leaves three rows, and the numbered row makes four; the taken rows are
    // dropped.
    original.takeRows(spanOf(1, 2));
    original.appendNumbered();
    // The snapshot taken before the edits still equals the reference copy.
    QVERIFY(snapshot == reference);
    QCOMPARE(snapshot.size(), 5);
    QCOMPARE(snapshot.cell(0, PointRow::NameColumn), QStringLiteral("P0"));
    QCOMPARE(original.cell(0, PointRow::NameColumn), QStringLiteral("changed"));
    QCOMPARE(original.size(), 4);

    snapshot.setCell(4, PointRow::CodeColumn, QStringLiteral("code"));
    // The original's row 2 is now P4, the row whose code the snapshot changed, and its code stays
    // empty.
    QCOMPARE(original.cell(2, PointRow::CodeColumn), QString());
    QVERIFY(!(snapshot == reference));

    PointTable moved = std::move(snapshot);
    QCOMPARE(moved.size(), 5);
    // A moved-from table has no rows, and numbering it again starts at 1 as in a new table.
    QCOMPARE(snapshot.size(), 0); // NOLINT(bugprone-use-after-move): moved-from tables are empty
    snapshot.appendNumbered();
    QCOMPARE(snapshot.cell(0, PointRow::NumberColumn), QStringLiteral("1"));
    QCOMPARE(moved.size(), 5);
}

QTEST_GUILESS_MAIN(TestPointTable)
#include "tst_pointtable.moc"

// Points between the editor and spreadsheets: the lines Copy writes, the lines Paste takes (tabs, commas,
// quotes, headings, what is refused and why), and Find by name.

#include "PointRowsText.h"
#include "PointSearch.h"

#include <QTest>

namespace {

// Each row gets the number generated for its position, the given name, easting 1.5, northing -2,
// an empty elevation and code C, so the rows differ only by number and name.
PointTable namedRows(const QStringList& names) {
    PointTable table;
    for (const QString& name : names)
        table.appendRow(PointTable::generatedNumber(table.size()), name, "1.5", "-2", "", "C");
    return table;
}

// "name|easting|northing|elevation|code" per pasted row.
QStringList rowsOf(const PointTable& table) {
    QStringList rows;
    for (qsizetype row = 0; row < table.size(); ++row) {
        QStringList cells;
        // The loop starts at the name column, so the number cell is left out here; paste() checks
        // on its own that it stays empty.
        for (int column = PointRow::NameColumn; column < PointRow::columnCount; ++column)
            cells << table.cell(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestPointRowsText : public QObject {
    Q_OBJECT
private slots:
    void paste_data();
    void paste();
    void copyPastesBack();
    void find_data();
    void find();
};

void TestPointRowsText::paste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail"); // the values counted or the value refused
    QTest::addColumn<QStringList>("rows");
    // Cells keep the text as written, so -1e3 and +.5 are not rewritten; A2 and A3 have empty
    // cells where the text gives no value.
    const QStringList three{"A1|100.5|200.25|10|K", "A2|101|201||", "A3|-1e3|+.5|7|"};
    QTest::newRow("three spreadsheet rows, tabs, CR LF")
        << "A1\t100.5\t200.25\t10\tK\r\nA2\t101\t201\t\t\r\nA3\t-1e3\t+.5\t7\t\r\n"
        << 0 << 0 << "" << three;
    // A line may stop after four values, and a trailing comma gives an empty fifth; blanks around
    // a value are dropped and the blank line adds no row.
    QTest::newRow("commas, the code left out, a blank line")
        << "A1,100.5,200.25,10,K\n\nA2,101,201,\nA3, -1e3 ,+.5,7" << 0 << 0 << "" << three;
    // The first line is passed over only because its values are words; inside quotes a doubled
    // quote gives one quote.
    QTest::newRow("a heading is skipped; quotes keep a comma in a name")
        << "Name,E,N,H,Code\n\"A,1\",1,2,3,\"say \"\"hi\"\"\"\n"
        << 0 << 0 << "" << QStringList{"A,1|1|2|3|say \"hi\""};
    QTest::newRow("empty values after the fifth, as spreadsheets add them")
        << "A1\t1\t2\t3\tK\t\t\n"
        << 0 << 0 << "" << QStringList{"A1|1|2|3|K"};
    QTest::newRow("a line with three values") << "A1,1,2,3\nA2,1,2\n"
                                              << int(PastedRows::ColumnCount) << 2 << "3" << QStringList{};
    QTest::newRow("a line with six values") << "A1\t1\t2\t3\tK\tX\n"
                                            << int(PastedRows::ColumnCount) << 1 << "6" << QStringList{};
    QTest::newRow("a decimal comma is no number")
        << "A1\t1234,5\t2\t3\n"
        << int(PastedRows::NotANumber) << 1 << "1234,5" << QStringList{};
    QTest::newRow("thousands separators are no number")
        << "A2\t1 234.5\t2\t3\n"
        << int(PastedRows::NotANumber) << 1 << "1 234.5" << QStringList{};
    // Once a line of numbers has been read, a word in a number column is refused instead of being
    // skipped as a heading.
    QTest::newRow("a word after a number row is no heading")
        << "A1,1,2,3\nA2,x,2,3\n"
        << int(PastedRows::NotANumber) << 2 << "x" << QStringList{};
    QTest::newRow("nothing but blanks") << " \n\t\n" << int(PastedRows::NoRows) << 0 << "" << QStringList{};
}

void TestPointRowsText::paste() {
    QFETCH(QString, text);
    QFETCH(int, problem);
    QFETCH(int, line);
    QFETCH(QString, detail);
    QFETCH(QStringList, rows);
    const PastedRows pasted = parsePastedRows(text);
    QCOMPARE(int(pasted.problem), problem);
    QCOMPARE(pasted.line, qsizetype(line));
    // Only these two problems carry a detail: the count of values, or the text that is no number.
    if (problem == PastedRows::ColumnCount)
        QCOMPARE(QString::number(pasted.values), detail);
    if (problem == PastedRows::NotANumber)
        QCOMPARE(pasted.value, detail);
    QCOMPARE(rowsOf(pasted.rows), rows);
    // Pasted rows never take a number from the text; the number cell stays a null string in each.
    for (qsizetype row = 0; row < pasted.rows.size(); ++row)
        QCOMPARE(pasted.rows.cell(row, PointRow::NumberColumn), QString());
}

void TestPointRowsText::copyPastesBack() {
    PointTable table = namedRows({"P1", "tab\there", "say \"x\"", QString::fromUtf8("测点")});
    // The spans pick rows 1 to 2 and row 3, so P1 is not copied. Each line leaves out the number,
    // joins the other five cells with tabs and ends in a newline; a name holding a tab or a quote
    // is put in quotes with each quote doubled, while the Chinese name goes out as it is.
    const QString text = pointRowsText(table, {{1, 2}, {3, 1}});
    QCOMPARE(text, QString::fromUtf8(
                       "\"tab\there\"\t1.5\t-2\t\tC\n\"say \"\"x\"\"\"\t1.5\t-2\t\tC\n测点\t1.5\t-2\t\tC\n"));
    // Pasting the copied text gives the same cells back, the tab inside the quoted name included.
    QCOMPARE(rowsOf(parsePastedRows(text).rows), (QStringList{"tab\there|1.5|-2||C", "say \"x\"|1.5|-2||C",
                                                              QString::fromUtf8("测点|1.5|-2||C")}));
}

void TestPointRowsText::find_data() {
    QTest::addColumn<QString>("name");
    // The row after which the search starts; -1 starts at row 0.
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("row");
    // P10 in row 0 holds p1, but the exact P1 in row 2 is found, with case ignored.
    QTest::newRow("an exact name wins over one that holds it") << "p1" << -1 << 2;
    // Starting after the last row, the search goes on at row 0 and still reaches the exact name in
    // row 2.
    QTest::newRow("the search goes round past the last row") << "P1" << 3 << 2;
    // After row 2 comes K2 in row 3, which does not hold 10, then the search goes round to P10 in
    // row 0.
    QTest::newRow("only part of a name") << "10" << 2 << 0;
    // No name is exactly 1, so the first row after row 0 that holds it, P11 in row 1, is found.
    QTest::newRow("... the next one after it") << "1" << 0 << 1;
    // When nothing matches, the result is -1.
    QTest::newRow("no such name") << "Q" << 0 << -1;
    QTest::newRow("a blank text finds nothing") << "  " << 0 << -1;
}

void TestPointRowsText::find() {
    QFETCH(QString, name);
    QFETCH(int, after);
    QFETCH(int, row);
    const PointTable table = namedRows({"P10", "P11", "P1", "K2"});
    QCOMPARE(findPointByName(table, name, after), qsizetype(row));
}

QTEST_MAIN(TestPointRowsText)
#include "tst_pointrowstext.moc"

/*
 * Checks the import of delimited point lists: bytes are read under a layout of column roles, a
 * separator and a header-line count into a point table, and rejected lines are listed with their
 * line numbers. Further slots cover parsing column letters, guessing the separator from a file's
 * head, previews of the first rows, recognizing a heading line, reading a file head, and a device
 * that fails partway through. The helpers in the anonymous namespace turn the plain strings of the
 * data tables into layouts, feed bytes through an in-memory device and format bad rows as text.
 * Each _data slot fills a table whose rows its paired slot fetches and checks one at a time.
 */
#include "DelimitedText.h"
#include "InterfaceLanguage.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Builds a layout from the same strings the data tables use; value() on each parse result means a
// letters string or separator name the parser refuses stops the test instead of producing some
// default layout.
DelimitedLayout layoutOf(const QString& letters, const QString& separator, int headerLines) {
    DelimitedLayout layout;
    layout.columns = delimited::columnsFromLetters(letters).value();
    layout.separator = delimited::separatorFromName(separator).value();
    layout.headerLines = headerLines;
    return layout;
}

// Wraps the bytes in a read-only QBuffer, so readDelimitedText reads them through the same
// QIODevice interface as a file.
DelimitedImport readBytes(const QByteArray& bytes, const DelimitedLayout& layout) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDelimitedText(buffer, layout);
}

// Formats only the listed bad rows, as "line N: reason: text", so the tables can state them as
// plain strings; rows past the list's cap appear only in badRowCount.
QStringList badRowTexts(const DelimitedImport& read) {
    QStringList texts;
    for (const BadRow& row : read.badRows)
        texts << badRowText(row);
    return texts;
}

} // namespace

class TestDelimitedText : public QObject {
    Q_OBJECT
private slots:
    void import_data();
    void import();
    void badRowsBeyondTheListAreCounted();
    void columnLetters_data();
    void columnLetters();
    void separatorIsGuessed_data();
    void separatorIsGuessed();
    void previewFollowsTheSettings();
    void headingNamesTheColumns_data();
    void headingNamesTheColumns();
    void previewShowsTheHeading();
    void fileHeadEndsAtALineEnd();
    void readErrorTakesNothing();
};

// Each row gives the raw bytes, the column letters, the separator name, the header-line count, the
// expected table and the expected bad-row texts.
void TestDelimitedText::import_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<PointTable>("expected");
    QTest::addColumn<QStringList>("badRows");

    // Shared by five rows: the first field of each point is the import's own running number,
    // easting comes before northing whatever the file's column order, and numbers keep the text
    // they had in the file, such as "2e3".
    const PointTable twoPoints =
        table({row("1", "P1", "100.5", "200.25", "10"), row("2", "P2", "-101", "2e3", "")});
    QTest::newRow("comma") << QByteArray("P1,100.5,200.25,10\nP2,-101,2e3,\n") << "P,E,N,H"
                           << "," << 0 << twoPoints << QStringList();
    // The second line stops after the northing with no trailing separator; the missing elevation
    // field gives the same empty elevation as an empty one.
    QTest::newRow("semicolon") << QByteArray("P1;100.5;200.25;10\nP2;-101;2e3\n") << "P,E,N,H"
                               << ";" << 0 << twoPoints << QStringList();
    QTest::newRow("tab, blanks around fields")
        << QByteArray("P1\t 100.5 \t200.25\t10\nP2\t-101\t2e3\t\n") << "P,E,N,H"
        << "tab" << 0 << twoPoints << QStringList();
    // With "blanks", any run of spaces and tabs is one separator and leading or trailing blanks
    // make no empty field; the letters also work without commas.
    QTest::newRow("blanks: any run") << QByteArray("  P1   100.5\t \t200.25  10  \nP2 -101 2e3\n") << "PENH"
                                     << "blanks" << 0 << twoPoints << QStringList();
    QTest::newRow("name, northing, easting, elevation")
        << QByteArray("P1,200.25,100.5,10\nP2,2e3,-101\n") << "P,N,E,H"
        << "," << 0 << twoPoints << QStringList();
    QTest::newRow("PNEZD") << QByteArray("P1,200,100,10,TREE\nP2,201,101,11,\n") << "PNEZD"
                           << "," << 0
                           << table({row("1", "P1", "100", "200", "10", "TREE"),
                                     row("2", "P2", "101", "201", "11")})
                           << QStringList();
    // The "-" column drops 17 and 18; the table numbers the points 1 and 2 on its own.
    QTest::newRow("skipped column") << QByteArray("17,P1,100,200,10\n18,P2,101,201,11\n") << "-,P,E,N,H"
                                    << "," << 0
                                    << table({row("1", "P1", "100", "200", "10"),
                                              row("2", "P2", "101", "201", "11")})
                                    << QStringList();
    // The empty second field still takes the second column, so 100 lands on the easting;
    // collapsing empty fields would shift it onto the code column.
    QTest::newRow("empty field keeps its column")
        << QByteArray("P1,,100,200\n") << "P,C,E,N"
        << "," << 0 << table({row("1", "P1", "100", "200", "")}) << QStringList();
    // Header lines are counted as physical lines, the blank one included: 2 passes over the names
    // and the empty line.
    QTest::newRow("header lines, blank or not")
        << QByteArray("Name;East;North;Height\n\nP1;1;2;3\n") << "P,E,N,H"
        << ";" << 2 << table({row("1", "P1", "1", "2", "3")}) << QStringList();
    // The byte-order mark must not end up in the name "P1".
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFP1,1,2,3\n") << "P,E,N,H"
                                     << "," << 0 << table({row("1", "P1", "1", "2", "3")}) << QStringList();
    // The mark comes off before the header line is counted, so one header line still passes over
    // exactly the names.
    QTest::newRow("byte-order mark before a header")
        << QByteArray("\xEF\xBB\xBFName,E,N\nP1,1,2\n") << "P,E,N"
        << "," << 1 << table({row("1", "P1", "1", "2", "")}) << QStringList();
    // A CR LF pair and a lone CR each end a line, and the last line is read without any line end.
    QTest::newRow("CR LF and CR alone")
        << QByteArray("P1,1,2,3\r\nP2,4,5,6\rP3,7,8,9") << "P,E,N,H"
        << "," << 0
        << table(
               {row("1", "P1", "1", "2", "3"), row("2", "P2", "4", "5", "6"), row("3", "P3", "7", "8", "9")})
        << QStringList();
    QTest::newRow("blank lines pass, line numbers count them")
        << QByteArray("P1,1,2,3\n \t\nP2,x1,2,3\nP3,4,5,6\n") << "P,E,N,H"
        << "," << 0 << table({row("1", "P1", "1", "2", "3"), row("2", "P3", "4", "5", "6")})
        << QStringList{"line 3: the easting is not a number: P2,x1,2,3"};
    // With ";" as separator a decimal comma stays inside the field, so "100,5" is no number and
    // the whole line is rejected with its original text.
    QTest::newRow("decimal commas in a semicolon list are no numbers")
        << QByteArray("P1;100,5;200,25;10,0\nP2;101.5;201.25;11\n") << "P,E,N,H"
        << ";" << 0 << table({row("1", "P2", "101.5", "201.25", "11")})
        << QStringList{"line 1: the easting is not a number: P1;100,5;200,25;10,0"};
    QTest::newRow("elevation that is not a number")
        << QByteArray("P1,1,2,3m\n") << "P,E,N,H"
        << "," << 0 << PointTable() << QStringList{"line 1: the elevation is not a number: P1,1,2,3m"};
    // 1e999 and -1e400 lie beyond the range of a double and are rejected; "+2." with its sign and
    // trailing point is accepted and kept as written.
    QTest::newRow("numbers without a value")
        << QByteArray("P1,1e999,2\nP2,1,-1e400\nP3,1e3,+2.\n") << "P,E,N"
        << "," << 0 << table({row("1", "P3", "1e3", "+2.", "")})
        << QStringList{"line 1: the easting is not a number: P1,1e999,2",
                       "line 2: the northing is not a number: P2,1,-1e400"};
    // A line that ends early and an empty field both count as a missing northing, not as one that
    // is not a number.
    QTest::newRow("missing northing")
        << QByteArray("P1,1\nP2,1,,3\n") << "P,E,N,H"
        << "," << 0 << PointTable()
        << QStringList{"line 1: the northing is missing: P1,1", "line 2: the northing is missing: P2,1,,3"};
    // With no header lines set, a heading line is data, so it must show up as a bad row rather
    // than vanish.
    QTest::newRow("header read as a row is listed")
        << QByteArray("Name,E,N\nP1,1,2\n") << "P,E,N"
        << "," << 0 << table({row("1", "P1", "1", "2", "")})
        << QStringList{"line 1: the easting is not a number: Name,E,N"};
    // Quotes are removed, the blank inside them is kept and the blank before the second quote is
    // trimmed.
    QTest::newRow("quoted fields") << QByteArray("\"P 1\", \"1.5\",2\n") << "P,E,N"
                                   << "," << 0 << table({row("1", "P 1", "1.5", "2", "")}) << QStringList();
    QTest::newRow("UTF-8 and the code page")
        << QByteArray("\xE7\x82\xB9"
                      "1,1,2\nCaf\xE9,3,4\n")
        << "P,E,N"
        << "," << 0
        << table({row("1",
                      QString::fromUtf8("\xE7\x82\xB9"
                                        "1"),
                      "1", "2", ""),
                  row("2", QString::fromUtf8("Caf\xC3\xA9"), "3", "4", "")})
        << QStringList();
    // The 2000-byte line is over the 1024-byte limit: it is reported without its text, and reading
    // goes on, so P2 still arrives as point 2.
    QTest::newRow("line too long, reading goes on")
        << (QByteArray("P1,1,2\n") + QByteArray(2000, 'x') + "\nP2,3,4\n") << "P,E,N"
        << "," << 0 << table({row("1", "P1", "1", "2", ""), row("2", "P2", "3", "4", "")})
        << QStringList{"line 2: the line is longer than 1024 bytes"};
}

void TestDelimitedText::import() {
    QFETCH(QByteArray, file);
    QFETCH(QString, columns);
    QFETCH(QString, separator);
    QFETCH(int, headerLines);
    QFETCH(PointTable, expected);
    QFETCH(QStringList, badRows);
    // Every row, bad lines included, must leave the status ok: rejected lines never fail the
    // import as a whole.
    const DelimitedImport read = readBytes(file, layoutOf(columns, separator, headerLines));
    QVERIFY(read.status.ok);
    QCOMPARE(read.table, expected);
    QCOMPARE(badRowTexts(read), badRows);
    QCOMPARE(read.badRowCount, badRows.size());
}

// 150 bad lines are more than the list holds: only the first ones are listed, the last listed
// sitting at line maxListedBadRows since there is one bad line per line, while the count keeps all
// 150 and the good line after them is still imported.
void TestDelimitedText::badRowsBeyondTheListAreCounted() {
    QByteArray file;
    for (int i = 0; i < 150; ++i)
        file += "P,x,1\n";
    file += "Q,1,2\n";
    const DelimitedImport read = readBytes(file, layoutOf("PEN", ",", 0));
    QCOMPARE(read.badRowCount, 150);
    QCOMPARE(read.badRows.size(), delimited::maxListedBadRows);
    QCOMPARE(read.badRows.last().line, delimited::maxListedBadRows);
    QCOMPARE(read.table, table({row("1", "Q", "1", "2", "")}));
}

// An empty expected list stands for a refusal; letters go in any case, commas are optional, and
// both "-" and "X" skip a column.
void TestDelimitedText::columnLetters_data() {
    using R = ColumnRole;
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QList<ColumnRole>>("expected"); // empty: refused
    QTest::newRow("commas") << "P,E,N,H" << QList<R>{R::Name, R::Easting, R::Northing, R::Elevation};
    QTest::newRow("letters, any case")
        << "pnezd" << QList<R>{R::Name, R::Northing, R::Easting, R::Elevation, R::Code};
    QTest::newRow("skips") << "-,P,X,E,N" << QList<R>{R::Skip, R::Name, R::Skip, R::Easting, R::Northing};
    QTest::newRow("unknown letter") << "P,E,N,Q" << QList<R>{};
    QTest::newRow("empty place") << "P,,E,N" << QList<R>{};
    QTest::newRow("two letters in one place") << "PE,N" << QList<R>{};
    QTest::newRow("nothing") << "" << QList<R>{};
}

void TestDelimitedText::columnLetters() {
    QFETCH(QString, letters);
    QFETCH(QList<ColumnRole>, expected);
    // value_or turns a refused string into an empty list, so one comparison covers both accepted
    // and refused rows.
    QCOMPARE(delimited::columnsFromLetters(letters).value_or(QList<ColumnRole>{}), expected);
}

void TestDelimitedText::separatorIsGuessed_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("expected");
    // The enum values are compared as ints.
    QTest::newRow("comma") << QByteArray("P1,1,2\nP2,3,4\n") << int(FieldSeparator::Comma);
    // The decimal commas inside fields must not outvote the semicolons.
    QTest::newRow("semicolon with decimal commas")
        << QByteArray("P1;1,5;2,5\nP2;3;4\n") << int(FieldSeparator::Semicolon);
    // A field holding a blank and a comma must still give the tab.
    QTest::newRow("tab") << QByteArray("P 1\t1,5\t2\n") << int(FieldSeparator::Tab);
    QTest::newRow("blanks") << QByteArray("P1 1.5 2\n") << int(FieldSeparator::Blanks);
}

void TestDelimitedText::separatorIsGuessed() {
    QFETCH(QByteArray, head);
    QFETCH(int, expected);
    QCOMPARE(int(delimited::guessSeparator(head)), expected);
}

// The same head is previewed under two layouts to show that the preview follows the settings, not
// the file.
void TestDelimitedText::previewFollowsTheSettings() {
    const QByteArray head("Name;E;N\nP1;1,5;2\nP2;3;4\nP3;5;6\n");
    DelimitedLayout layout = layoutOf("PEN", ",", 0);
    // Under "," with no header lines, the names line is preview row 0, and "P1;1,5;2" splits only
    // at its comma into two cells.
    QList<PreviewRow> rows = previewDelimitedText(head, layout, 3);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].cells, (QStringList{"P1;1", "5;2"}));
    QVERIFY(rows[1].bad);

    layout.separator = FieldSeparator::Semicolon;
    layout.headerLines = 1;
    rows = previewDelimitedText(head, layout, 2);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].line, 2);
    QCOMPARE(rows[0].cells, (QStringList{"P1", "1,5", "2"}));
    // bad holds the role of the failing column: "1,5" is no number under ";".
    QCOMPARE(rows[0].bad.value().role, ColumnRole::Easting);
    QCOMPARE(rows[1].cells, (QStringList{"P2", "3", "4"}));
    QVERIFY(!rows[1].bad);
}

void TestDelimitedText::headingNamesTheColumns_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("separator");
    // Letters as columnsFromLetters takes them; an empty string means headingColumns must return
    // no result.
    QTest::addColumn<QString>("columns"); // letters; empty: no heading that names them
    const QByteArray points = "\nP1;2345.678;1234.567;12.345;TREE\n";
    QTest::newRow("Point;Northing;Easting;Height;Code")
        << "Point;Northing;Easting;Height;Code" + points << ";"
        << "PNEHC";
    QTest::newRow("any case") << QByteArray("NAME,EASTING,NORTHING,ELEVATION,DESC\n") << ","
                              << "PENHC";
    QTest::newRow("short words") << QByteArray("pt\tn\te\th\n") << "tab"
                                 << "PNEH";
    // The expected letters read x as northing and y as easting.
    QTest::newRow("id, x, y, z") << QByteArray("id,x,y,z,code\n") << ","
                                 << "PNEHC";
    QTest::newRow("north, east, blanks around") << QByteArray(" Id ; North ; East \n") << ";"
                                                << "PNE";
    QTest::newRow("quoted words") << QByteArray("\"Point\",\"E\",\"N\",\"Z\"\n") << ","
                                  << "PENH";
    // Unknown words become skip columns as long as the needed ones are named.
    QTest::newRow("unknown word skipped") << QByteArray("No,Point,Northing,Easting,Remark\n") << ","
                                          << "-PNE-";
    QTest::newRow("blank first line") << QByteArray("\n  \nPoint E N\n") << "blanks"
                                      << "PEN";
    QTest::newRow("Chinese, UTF-8") << QString::fromUtf8("点名,北坐标,东坐标,高程,编码\n").toUtf8() << ","
                                    << "PNEHC";
    QTest::newRow("Chinese, GBK") << QByteArray("\xb5\xe3\xc3\xfb,\xb1\xb1,\xb6\xab,\xb8\xdf\xb3\xcc\n")
                                  << ","
                                  << "PNEH";
    QTest::newRow("the editor's own columns")
        << QString::fromUtf8("Name;Y(Easting);X(Northing);H(Elevation);Code\n").toUtf8() << ";"
        << "PENHC";
    QTest::newRow("the editor's Chinese columns")
        << QString::fromUtf8("点名;Y(东);X(北);H(高程);编码\n").toUtf8() << ";"
        << "PENHC";
    // The rows from here on must give no result: a data line, a missing northing, an easting named
    // twice, a title and an empty head.
    QTest::newRow("a line of points") << QByteArray("P1,2345.678,1234.567\n") << ","
                                      << "";
    QTest::newRow("no northing") << QByteArray("Point,Easting,Height\n") << ","
                                 << "";
    QTest::newRow("easting twice") << QByteArray("Point,E,N,Easting\n") << ","
                                   << "";
    QTest::newRow("a title") << QByteArray("Survey of 12 May\n") << "blanks"
                             << "";
    QTest::newRow("nothing") << QByteArray() << ","
                             << "";
}

void TestDelimitedText::headingNamesTheColumns() {
    QFETCH(QByteArray, head);
    QFETCH(QString, separator);
    QFETCH(QString, columns);
    // The Chinese interface, so that a GBK heading is read in GBK under the tests' C locale.
    setInterfaceLanguage(UiLanguage::Chinese);
    const std::optional<QList<ColumnRole>> named =
        headingColumns(head, delimited::separatorFromName(separator).value());
    // English comes back before any compare, since a failing QCOMPARE returns at once and would
    // leave the Chinese interface set for the tests after it.
    setInterfaceLanguage(UiLanguage::English);
    QCOMPARE(bool(named), !columns.isEmpty());
    // The columns are compared only when a heading was found; the line above has already checked
    // that one was expected.
    if (named)
        QCOMPARE(*named, delimited::columnsFromLetters(columns).value());
}

void TestDelimitedText::previewShowsTheHeading() {
    const QByteArray head("Point;Northing;Easting\nP1;2;1\nP2;4;3\n");
    DelimitedLayout layout = layoutOf("PNE", ";", 1);
    // The fourth argument adds header lines to the preview as heading rows, with their file line
    // numbers.
    const QList<PreviewRow> rows = previewDelimitedText(head, layout, 10, true);
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0].heading);
    QCOMPARE(rows[0].line, 1);
    QCOMPARE(rows[0].cells, (QStringList{"Point", "Northing", "Easting"}));
    QVERIFY(!rows[0].bad); // passed over, not a bad row
    QVERIFY(!rows[1].heading);
    QCOMPARE(rows[1].cells, (QStringList{"P1", "2", "1"}));
    QVERIFY(!rows[1].bad);
    // Without the headings, as before: the points only.
    QCOMPARE(previewDelimitedText(head, layout, 10).size(), 2);
}

// The cut falls at the end of the last whole line within the limit: with 10 bytes the second line,
// which would end at byte 14, is left out, while 1000 takes the whole 21-byte file.
void TestDelimitedText::fileHeadEndsAtALineEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("P1,1,2\nP2,3,4\nP3,5,6\n");
    file.close();
    QCOMPARE(readFileHead(path, 10).value(), QByteArray("P1,1,2\n"));
    QCOMPARE(readFileHead(path, 1000).value(), QByteArray("P1,1,2\nP2,3,4\nP3,5,6\n"));
    QString reason;
    // A folder gives no head and fills the reason.
    QVERIFY(!readFileHead(dir.path(), 10, &reason));
    QCOMPARE(reason, "it is a folder");
}

void TestDelimitedText::readErrorTakesNothing() {
    // A device that fails after its first chunk: no row of the part read is taken.
    class FailingDevice : public QIODevice {
    public:
        // Opened in the constructor, so the reader gets a device that is already open.
        FailingDevice() { open(QIODevice::ReadOnly); }

    protected:
        // The first call hands over up to maxSize bytes of two valid lines; each later call
        // returns -1, which QIODevice treats as a read error.
        qint64 readData(char* data, qint64 maxSize) override {
            if (m_done)
                return -1;
            m_done = true;
            const QByteArray lines("P1,1,2\nP2,3,4\n");
            const qint64 n = qMin<qint64>(maxSize, lines.size());
            memcpy(data, lines.constData(), size_t(n));
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        bool m_done = false;
    };
    FailingDevice device;
    const DelimitedImport read = readDelimitedText(device, layoutOf("PEN", ",", 0));
    // Both valid lines arrived before the error, yet the table stays empty: a failed read takes no
    // row at all.
    QVERIFY(!read.status.ok);
    QCOMPARE(read.table.size(), 0);
}

// No widgets are used, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"

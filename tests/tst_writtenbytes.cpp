// Every writer's bytes and every reader's table for a table of edge values, against reference files in
// tests/data/edges/ that the writers and readers made before they were rewritten for speed: a change of a
// single byte, a cell or a note shows here.

#include "TestSupport.h"

#include <QDir>

using namespace testsupport;

namespace {

// Cells that take every path of the writers: numbers kept as values and as text, signs and negative zero,
// rounding halves (GSI truncates), the largest values a GSI-8 and a GSI-16 word hold and the first ones they
// do not, texts that are no number, exponents, blanks, commas, quotes, line breaks, Latin-1 and Chinese
// characters, empty cells.
PointTable edgeTable() {
    const char* const values[] = {
        "0",
        "-0",
        "-0.000",
        "+0.000",
        "0.0005",
        "0.0004999",
        "-0.0004",
        "-0.0005",
        "1.2345",
        "2.0005",
        "-2.9999999",
        "0.001",
        "0.999",
        "0.1",
        "1.5",
        "12.345",
        "-12.3",
        "1e3",
        "1E-2",
        "2.5e+2m",
        "12.5m",
        " -3",
        "\t7.25",
        "+7.25",
        "abc",
        "",
        "--5",
        "0x10",
        "inf",
        "nan",
        "1e400",
        "-1e400",
        "1e-400",
        ".5",
        "5.",
        "00012.345",
        "99999.999",
        "99999.9999",
        "100000",
        "-99999.999",
        "-100000",
        "999999999.999",
        "1000000000",
        "-999999999.999",
        "-1000000000",
        "9999999999.999",
        "9999999999999",
        "9999999999999.999",
        "10000000000000",
        "-10000000000000",
        "4503599627370.495",
        "123456789.0125",
        "1234567.8915",
        "1.7976931348623157e308",
        "7,5",
        "3;4",
    };
    const char* const names[] = {"P1", "", "0100", "ABCDEFGHIJKLMNOPQRST", "\"Q\"", "A,B", "T\tab"};
    const char* const numbers[] = {"1", "007", "+7", "4294967295", "4294967296", "", "-1", "0", " 8"};
    PointTable table;
    const int count = int(std::size(values));
    for (int i = 0; i < count; ++i) {
        table.append(row(QLatin1String(numbers[i % std::size(numbers)]),
                         QLatin1String(names[i % std::size(names)]), QLatin1String(values[i]),
                         QLatin1String(values[(i + 7) % count]), QLatin1String(values[(i + 19) % count])));
    }
    // Characters beyond ASCII: Latin-1 (one byte in the store), Chinese (UTF-16 in the store, "?" in
    // windows-1252), and a long line.
    table.append(row("101", QStringLiteral("Caf\u00e9"), QStringLiteral("1\u00b2"), "2", "3"));
    table.append(
        row(QStringLiteral("\u70b9"), QStringLiteral("\u70b91"), "10", QStringLiteral("\u00bd"), ""));
    // A number that ends the points block of an IDX file, a line break that ends a GSI file: last.
    table.append(row("T5", "P", "1", "2", "3"));
    table.append(row("104", "A\nB", "1", "2", "3"));
    table.append(row("105", QString(95, u'N'), "1234567.891", "2345678.912", "123.456"));
    return table;
}

// The edge table with a number of its own in every row after the first nine (the kinds of number cells),
// as IDX takes each point number once; empty numbers stay empty.
PointTable uniquelyNumbered(const PointTable& table) {
    PointTable unique;
    for (qsizetype i = 0; i < table.size(); ++i) {
        PointRow row = table.row(i);
        if (i >= 9 && i < 56 && !row.number.isEmpty())
            row.number = QString::number(1000 + i);
        unique.append(row);
    }
    return unique;
}

struct WrittenFormat {
    CoordinateFormat format;
    const char* file;         // what the writer wrote, and the reader reads
    const char* written = {}; // what the writer writes now, when that differs
};

const WrittenFormat writtenFormats[] = {
    {CoordinateFormat::Gsi16, "edges-gsi16.gsi"},
    {CoordinateFormat::Gsi16Unchecked, "edges-gsi16-unchecked.gsi"},
    {CoordinateFormat::Gsi8, "edges-gsi8.gsi"},
    {CoordinateFormat::Orv, "edges.orv"},
    {CoordinateFormat::South, "edges.dat"},
    {CoordinateFormat::Topcon, "edges.pts"},
    // The same bytes but for the numbers of the rows that repeated one.
    {CoordinateFormat::Idx, "edges.idx", "edges-unique-numbers.idx"},
};

QString referencePath(const QString& name) {
    return QStringLiteral(VORLIX_TEST_DATA "/edges/") + name;
}

// The table as lines of tab-separated cells, then the notes: what a reader gave, in a form that a failed
// comparison shows line by line.
QStringList dump(const PointTable& table, const IoStatus& status) {
    QStringList lines;
    for (qsizetype i = 0; i < table.size(); ++i) {
        QStringList cells;
        for (int column = 0; column < PointRow::columnCount; ++column)
            cells.append(table.cell(i, column));
        lines.append(cells.join(u'\t'));
    }
    lines.append(noteTexts(status.notes));
    return lines;
}

// The edge table without the rows the format refuses (cells that are no numbers for GSI, commas for the
// comma formats), and a line per refused row for the notes: what each writer takes, and what it will not.
PointTable writableRows(CoordinateFormat format, QStringList& refusals) {
    const PointTable table = format == CoordinateFormat::Idx ? uniquelyNumbered(edgeTable()) : edgeTable();
    std::vector<bool> refused(size_t(table.size()), false);
    for (;;) {
        PointTable rows;
        std::vector<qsizetype> original;
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (!refused[size_t(i)]) {
                rows.append(table.row(i));
                original.push_back(i);
            }
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const IoStatus status = writeCoordinateFile(format, out, rows);
        if (status.refused.isEmpty()) {
            refusals.clear();
            for (qsizetype i = 0; i < table.size(); ++i) {
                if (refused[size_t(i)])
                    refusals << QStringLiteral("refused: row %1").arg(i + 1);
            }
            return rows;
        }
        for (const RefusedCell& cell : status.refused.listed())
            refused[size_t(original[size_t(cell.row)])] = true;
    }
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing reference file %s", qPrintable(path));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast(); // the file ends with a line end
    return lines;
}

} // namespace

class TestWrittenBytes : public QObject {
    Q_OBJECT
private slots:
    void writersKeepTheirBytes_data();
    void writersKeepTheirBytes();
    void readersKeepTheirTables_data();
    void readersKeepTheirTables();
};

void TestWrittenBytes::writersKeepTheirBytes_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    for (const WrittenFormat& written : writtenFormats) {
        const char* file = written.written ? written.written : written.file;
        QTest::newRow(file) << int(written.format) << QString::fromLatin1(file);
    }
}

void TestWrittenBytes::writersKeepTheirBytes() {
    QFETCH(int, format);
    QFETCH(QString, file);
    QStringList refusals;
    const PointTable rows = writableRows(CoordinateFormat(format), refusals);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(CoordinateFormat(format), out, rows);
    QVERIFY2(status.ok, qPrintable(status.message));
    QFile reference(referencePath(file));
    QVERIFY(reference.open(QIODevice::ReadOnly));
    const QList<QByteArray> expected = reference.readAll().split('\n');
    const QList<QByteArray> written = out.data().split('\n');
    for (qsizetype i = 0; i < qMin(expected.size(), written.size()); ++i)
        QCOMPARE(written[i], expected[i]);
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(refusals + noteTexts(status.notes), readLines(referencePath(file + ".notes")));
}

void TestWrittenBytes::readersKeepTheirTables_data() {
    QTest::addColumn<QString>("file");
    for (const WrittenFormat& written : writtenFormats)
        QTest::newRow(written.file) << QString::fromLatin1(written.file);
}

void TestWrittenBytes::readersKeepTheirTables() {
    QFETCH(QString, file);
    QFile in(referencePath(file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    PointTable table = PointTable::withStartRow();
    const IoStatus status = readCoordinateFile(QFileInfo(file).suffix(), in, table);
    QVERIFY(status.ok);
    const QStringList got = dump(table, status);
    const QStringList expected = readLines(referencePath(file + ".read"));
    for (qsizetype i = 0; i < qMin(expected.size(), got.size()); ++i)
        QCOMPARE(got[i], expected[i]);
    QCOMPARE(got.size(), expected.size());
}

QTEST_GUILESS_MAIN(TestWrittenBytes)
#include "tst_writtenbytes.moc"

/*
 * Tests the GSI coordinate writer and reader against a floating-point model of the record layout
 * and against fixed worked files. encodeGsiValue and the writers are checked value by value, and
 * the reader is checked line by line along with the notes it returns. Writing goes through writeAs
 * or writeCoordinateFile into a buffer, which must stay empty whenever a cell is refused. Reading
 * goes through readAs or readFrom, which either replace the given table or leave it exactly as it
 * was. chineseNamesRoundTrip sets a code page environment variable and unsets it at its end, so
 * the test after it sees the default code page again.
 */
#include "GsiRecords.h"
#include "TestSupport.h"

#include "NumberText.h"

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <random>

using namespace testsupport;

namespace {

// The coordinate arithmetic of the record layout, done in floating point exactly as it reads: sign, |v| plus
// 0.00001, whole metres zero-padded, thousandths truncated; a whole part too wide for the word is +0.
QByteArray recordArithmetic(double value, int width) {
    // Three digits of every word hold thousandths, so width 16 leaves 13 whole digits and width 8
    // leaves 5; with the sign, the returned text is width + 1 bytes long.
    const int wholeDigits = width - 3;
    // The 0.00001 nudge lifts a value whose double lies just under a thousandth step back over it
    // before truncation: 12.345 at width 16 gives magnitude 12.34501, whole 12 and thousandths
    // 345, so "+0000000000012345".
    const double magnitude = std::fabs(value) + 0.00001;
    // The sign comes from the value itself, so -0.0004 keeps its '-' even though every digit
    // written is 0.
    char sign = value < 0 ? '-' : '+';
    double whole = std::floor(magnitude);
    int thousandths = 0;
    // Infinity and NaN fail isfinite. 99999.99999 at width 8 becomes 100000.00000, which reaches
    // 10^5, so it turns into +00000000 instead of growing a sixth whole digit.
    if (!std::isfinite(magnitude) || whole >= std::pow(10.0, wholeDigits)) {
        sign = '+';
        whole = 0;
    } else {
        // The fraction lies in [0, 1), and qBound holds the product to three digits in case it
        // reaches 1000 by rounding.
        thousandths = qBound(0, int((magnitude - whole) * 1000.0), 999);
    }
    char digits[32];
    // %0*.0f pads the whole part with zeros to wholeDigits; whole is already an integer, so .0f
    // prints it without rounding.
    std::snprintf(digits, sizeof digits, "%c%0*.0f%03d", sign, wholeDigits, whole, thousandths);
    return QByteArray(digits);
}

// The easting word of a record as the record arithmetic and the range check make it.
QByteArray expectedEastingWord(const QString& cell, GsiKind kind, bool rangeCheck) {
    // When the check is on, values outside the range become 0. NaN fails both comparisons, so it
    // becomes 0 as well.
    double value = textToNumber(QStringView(cell));
    // The limits are exclusive: 999999999.999 passes for GSI-16 and 1e9 fails, while -99999.999
    // passes for GSI-8.
    const double limit = kind == GsiKind::Gsi16 ? 1e9 : 1e5;
    if (rangeCheck && !(value > -limit && value < limit))
        value = 0;
    // The word is the code 81..10, the sign and the data, and a closing blank; at width 16 that
    // makes 6 + 17 + 1 = 24 bytes, the wordSize used in writerFollowsRecordArithmetic.
    return "81..10" + recordArithmetic(value, gsi::dataWidth(kind)) + ' ';
}

// Cell texts of every shape a coordinate takes: thousandths over the whole range of a GSI-16 word and past
// it, with 0 to 5 decimals, signs, blanks before or after, exponents.
QStringList randomCoordinateTexts(int count) {
    // A fixed seed makes the texts the same on every run, so a text named in a failure message can
    // be reproduced.
    std::mt19937_64 random(20261214);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        // digits sets how often magnitude is cut by ten: a draw of 18 leaves up to 17 digits and a
        // draw of 1 leaves 0, so magnitudes of every length occur.
        const int digits = int(random() % 18) + 1;
        std::uint64_t magnitude = random() % 1'000'000'000'000'000'000ULL;
        for (int d = digits; d < 19; ++d)
            magnitude /= 10;
        const int decimals = int(random() % 6);
        QString text = QString::number(magnitude);
        if (decimals > 0) {
            // Padding to decimals + 1 keeps one digit before the point: magnitude 7 with three
            // decimals becomes "0007" and then "0.007", and 12345 with two becomes "123.45".
            text = text.rightJustified(decimals + 1, u'0');
            text.insert(text.size() - decimals, u'.');
        }
        // Five of the eight draws change the text: a sign, a blank before the minus, a trailing
        // blank, or an e2 exponent. The other three leave it bare.
        switch (random() % 8) {
        case 0:
            text.prepend(u'-');
            break;
        case 1:
            text.prepend(u'+');
            break;
        case 2:
            text.prepend(QStringLiteral(" -"));
            break;
        case 3:
            text.append(u' ');
            break;
        case 4:
            text.append(QStringLiteral("e2"));
            break;
        default:
            break;
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

class TestGsi : public QObject {
    Q_OBJECT
private slots:
    void encodeValue_data();
    void encodeValue();
    void writerFollowsRecordArithmetic();
    void writesWorkedExamples();
    void writesNames_data();
    void writesNames();
    void rangeCheck_data();
    void rangeCheck();
    void writesEmptyRowsAndEmptyTable();
    void refusesCellsThatAreNoNumbers_data();
    void refusesCellsThatAreNoNumbers();
    void readsWorkedExamples_data();
    void readsWorkedExamples();
    void readingRules_data();
    void readingRules();
    void readingNotes_data();
    void readingNotes();
    void readsUnitsCodes_data();
    void readsUnitsCodes();
    void chineseNamesRoundTrip();
    void unencodableNameBecomesQuestionMark();
    void reportsFailedWrite();
    void notesNameThatBreaksItsRecord();
};

// Each row gives a value, a data width and the exact bytes encodeGsiValue must return, covering
// the edge cases of the record arithmetic.
void TestGsi::encodeValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("16 example") << 12.345 << 16 << QByteArray("+0000000000012345");
    QTest::newRow("8 example") << 12.345 << 8 << QByteArray("+00012345");
    QTest::newRow("negative") << -12.3 << 16 << QByteArray("-0000000000012300");
    // 0.0005 + 0.00001 is 0.00051, and 0.51 thousandths truncate to 0.
    QTest::newRow("half a thousandth is zero") << 0.0005 << 16 << QByteArray("+0000000000000000");
    QTest::newRow("fraction truncates") << 1.2349 << 8 << QByteArray("+00001234");
    QTest::newRow("tiny negative keeps sign") << -0.0004 << 16 << QByteArray("-0000000000000000");
    QTest::newRow("one billion") << 1000000000.0 << 16 << QByteArray("+0001000000000000");
    QTest::newRow("largest 13 digits") << 9999999999999.0 << 16 << QByteArray("+9999999999999000");
    // Whole parts that do not fit the word become +0 instead of spilling into the next word.
    QTest::newRow("14 digits") << 10000000000000.0 << 16 << QByteArray("+0000000000000000");
    // A value too wide for the word also loses its sign, because the overflow branch resets it to
    // '+'.
    QTest::newRow("negative 14 digits") << -12345678901234.5 << 16 << QByteArray("+0000000000000000");
    QTest::newRow("rounds up past the width") << 99999.99999 << 8 << QByteArray("+00000000");
    QTest::newRow("infinity") << qInf() << 16 << QByteArray("+0000000000000000");
}

void TestGsi::encodeValue() {
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeGsiValue(value, width), expected);
}

void TestGsi::writerFollowsRecordArithmetic() {
    // 1234.5675 lies halfway between two thousandths, and both functions must truncate it to the
    // same three digits.
    QCOMPARE(encodeGsiValue(1234.5675, 16), recordArithmetic(1234.5675, 16));
    const QStringList texts = randomCoordinateTexts(20000);
    PointTable rows;
    for (const QString& text : texts)
        rows.append(row("1", "P", text, "0", "0"));
    const struct {
        CoordinateFormat format;
        GsiKind kind;
        bool rangeCheck;
    } writers[] = {{CoordinateFormat::Gsi16, GsiKind::Gsi16, true},
                   {CoordinateFormat::Gsi16Unchecked, GsiKind::Gsi16, false},
                   {CoordinateFormat::Gsi8, GsiKind::Gsi8, true}};
    for (const auto& writer : writers) {
        // Every generated text must be taken: the size check below fails if any row were refused
        // or left out.
        const QByteArray bytes = writeAs(writer.format, rows);
        // lineLength excludes the CR LF ending; each line comes to 99 bytes for GSI-16 and 66 for
        // GSI-8, as writesNames checks.
        const qsizetype line = gsi::lineLength(writer.kind) + 2;
        const qsizetype wordSize = gsi::dataWidth(writer.kind) + 8;
        // GSI-16 lines start with a star, so the easting, the second word, begins at 25 for GSI-16
        // and at 16 for GSI-8.
        const qsizetype eastingAt = writer.kind == GsiKind::Gsi16 ? 1 + wordSize : wordSize;
        QCOMPARE(bytes.size(), line * texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QByteArray word = bytes.mid(i * line + eastingAt, wordSize);
            const QByteArray expected = expectedEastingWord(texts[i], writer.kind, writer.rangeCheck);
            // The failure message names the cell text and both words, so a single message shows
            // which input diverged.
            if (word != expected)
                QFAIL(
                    qPrintable(QStringLiteral("\"%1\": %2 instead of %3")
                                   .arg(texts[i], QString::fromLatin1(word), QString::fromLatin1(expected))));
        }
    }
}

void TestGsi::writesWorkedExamples() {
    // Gsi16 and Gsi16Unchecked write the same file here because every coordinate of this table
    // lies inside the range check.
    QCOMPARE(writeAs(CoordinateFormat::Gsi16, p1Table()), dataFile("p1-gsi16.gsi"));
    QCOMPARE(writeAs(CoordinateFormat::Gsi16Unchecked, p1Table()), dataFile("p1-gsi16.gsi"));
    QCOMPARE(writeAs(CoordinateFormat::Gsi8, p1Table()), dataFile("p1-gsi8.gsi"));

    const PointTable negative = table({row("1", "P1", "1234.567", "2345.678", "-12.3")});
    // -12.3 keeps its sign and gives thousandths 300; the elevation is the last word before CR LF.
    QVERIFY(writeAs(CoordinateFormat::Gsi16, negative).endsWith(" 83..10-0000000000012300 \r\n"));
    QVERIFY(writeAs(CoordinateFormat::Gsi8, negative).endsWith(" 83..10-00012300 \r\n"));
}

void TestGsi::writesNames_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("nameWord");
    const int g16 = int(CoordinateFormat::Gsi16), g8 = int(CoordinateFormat::Gsi8);
    // A name longer than the data field is cut at its end: after 16 characters in GSI-16 and after
    // 8 in GSI-8.
    QTest::newRow("20 characters, GSI-16")
        << g16 << "ABCDEFGHIJKLMNOPQRST" << QByteArray("*11....+ABCDEFGHIJKLMNOP ");
    QTest::newRow("20 characters, GSI-8") << g8 << "ABCDEFGHIJKLMNOPQRST" << QByteArray("11....+ABCDEFGH ");
    // Shorter names are padded with zeros in front, so an empty name becomes eight zeros and
    // "0100" becomes "00000100".
    QTest::newRow("empty name") << g8 << "" << QByteArray("11....+00000000 ");
    QTest::newRow("leading zero kept in file") << g8 << "0100" << QByteArray("11....+00000100 ");
}

void TestGsi::writesNames() {
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QByteArray, nameWord);
    const QByteArray bytes = writeAs(CoordinateFormat(format), table({row("1", name, "1", "2", "3")}));
    QVERIFY2(bytes.startsWith(nameWord), bytes.constData());
    // One record is 99 bytes in GSI-16 and 66 in GSI-8, so the whole file must be that single
    // line.
    QCOMPARE(bytes.size(), format == int(CoordinateFormat::Gsi16) ? 99 : 66);
}

void TestGsi::rangeCheck_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<QByteArray>("eastingWord");
    const int g16 = int(CoordinateFormat::Gsi16), g8 = int(CoordinateFormat::Gsi8);
    const int save = int(CoordinateFormat::Gsi16Unchecked);
    // Gsi16 applies the exclusive ±1e9 limit, so 1e9 in either sign is written as +0.
    QTest::newRow("save as: 1e9 is out") << g16 << "1000000000" << QByteArray("81..10+0000000000000000 ");
    QTest::newRow("save as: -1e9 is out") << g16 << "-1000000000" << QByteArray("81..10+0000000000000000 ");
    QTest::newRow("save as: just inside") << g16 << "999999999.999" << QByteArray("81..10+0000999999999999 ");
    // Gsi16Unchecked skips the limit: 1e9 has 10 whole digits and fits in 13, while 14 digits
    // still become +0 through the record arithmetic.
    QTest::newRow("save: 1e9 is written") << save << "1000000000" << QByteArray("81..10+0001000000000000 ");
    QTest::newRow("save: 14 digits become 0")
        << save << "12345678901234" << QByteArray("81..10+0000000000000000 ");
    QTest::newRow("gsi8: 1e5 is out") << g8 << "100000" << QByteArray("81..10+00000000 ");
    QTest::newRow("gsi8: -99999.999 is in") << g8 << "-99999.999" << QByteArray("81..10-99999999 ");
    // Blanks around the number are accepted: 12.5 gives +00012500.
    QTest::newRow("blanks around a number") << g8 << " 12.5 " << QByteArray("81..10+00012500 ");
}

void TestGsi::rangeCheck() {
    QFETCH(int, format);
    QFETCH(QString, easting);
    QFETCH(QByteArray, eastingWord);
    const QByteArray bytes = writeAs(CoordinateFormat(format), table({row("1", "P", easting, "0", "0")}));
    QVERIFY2(bytes.contains(eastingWord), bytes.constData());
    // The size of one full record shows that the row was written rather than refused or left out.
    QCOMPARE(bytes.size(), format == int(CoordinateFormat::Gsi8) ? 66 : 99);
}

void TestGsi::writesEmptyRowsAndEmptyTable() {
    // An empty table writes no bytes at all, not even a line end.
    QCOMPARE(writeAs(CoordinateFormat::Gsi16, PointTable()), QByteArray());
    // A blank row (a new table's, or one inserted) is no point: left out, never a point at 0/0/0.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Rows 1 and 3 have neither easting nor northing and are left out, row 3 even though it has an
    // elevation and an extra cell. Rows 2 and 5 have a position but a blank elevation, which is
    // written as 0, and row 5's blank name becomes eight zeros.
    const PointTable rows =
        table({row("1", "", "", "", ""), row("2", "P2", "1", "2", ""), row("3", "P3", " ", "", "7", "K"),
               row("4", "P4", "3", "4", "5"), row("5", "", "6", "7", "  ")});
    // Notes do not make the write fail: status.ok stays true.
    const IoStatus status = writeCoordinateFile(CoordinateFormat::Gsi8, out, rows);
    QVERIFY(status.ok);
    QCOMPARE(out.data(), QByteArray("11....+000000P2 81..10+00001000 82..10+00002000 83..10+00000000 \r\n"
                                    "11....+000000P4 81..10+00003000 82..10+00004000 83..10+00005000 \r\n"
                                    "11....+00000000 81..10+00006000 82..10+00007000 83..10+00000000 \r\n"));
    FileNote leftOut;
    leftOut.kind = FileNote::RowsWithoutPosition;
    leftOut.count = 2;
    FileNote noElevation;
    noElevation.kind = FileNote::ElevationWrittenAsZero;
    noElevation.count = 2;
    // Each note carries a count, here 2 and 2. The notes come in this order: rows left out first,
    // then elevations written as 0.
    QCOMPARE(status.notes, (QList<FileNote>{leftOut, noElevation}));
    QCOMPARE(fileNoteText("job.gsi", noElevation),
             QStringLiteral("job.gsi: 2 points without elevation were written with elevation 0"));
}

void TestGsi::refusesCellsThatAreNoNumbers_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reason");
    // A blank easting or northing in a row that otherwise has a position is refused as
    // MissingCoordinate; writesEmptyRowsAndEmptyTable shows that a row missing both is left out
    // instead.
    const int e = PointRow::EastingColumn, n = PointRow::NorthingColumn, h = PointRow::ElevationColumn;
    const int notANumber = RefusedCell::NotANumber;
    QTest::newRow("decimal comma") << h << "12,5" << notANumber;
    QTest::newRow("letters") << e << "XX" << notANumber;
    QTest::newRow("two points") << n << "100.5.3" << notANumber;
    QTest::newRow("thousands blank") << e << "12 345.6" << notANumber;
    QTest::newRow("hexadecimal") << h << "0x10" << notANumber;
    QTest::newRow("unit") << n << "12.5m" << notANumber;
    // 1e999 overflows a double and is refused like any other text that is no number.
    QTest::newRow("too large for a number") << e << "1e999" << notANumber;
    QTest::newRow("easting missing") << e << "" << int(RefusedCell::MissingCoordinate);
    QTest::newRow("northing missing") << n << " " << int(RefusedCell::MissingCoordinate);
}

void TestGsi::refusesCellsThatAreNoNumbers() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, reason);
    // 25 rows with the same cell: the first 20 are named, the rest counted.
    PointTable rows = table({row("1", "P1", "1", "2", "3")});
    for (int i = 0; i < 25; ++i) {
        rows.append(row(QString::number(i + 2), QStringLiteral("Q%1").arg(i + 2), "1", "2", "3"));
        // setCell overwrites the chosen column of the row just appended, at index i + 1.
        rows.setCell(i + 1, column, text);
    }
    for (CoordinateFormat format :
         {CoordinateFormat::Gsi16, CoordinateFormat::Gsi16Unchecked, CoordinateFormat::Gsi8}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const IoStatus status = writeCoordinateFile(format, out, rows);
        // A single refused cell fails the whole write: the buffer gets no bytes, not even the good
        // first row.
        QVERIFY(!status.ok);
        QCOMPARE(out.data(), QByteArray());
        QCOMPARE(status.refused.count(), 25);
        // Only listedLimit cells are listed; the 25 refused minus the listed ones leaves the 5 in
        // "and 5 more rows".
        QCOMPARE(status.refused.listed().size(), RefusedRows::listedLimit);
        const RefusedCell& first = status.refused.listed().front();
        QCOMPARE(first.row, 1);
        QCOMPARE(first.column, column);
        QCOMPARE(first.text, text);
        QCOMPARE(first.name, QStringLiteral("Q2"));
        QCOMPARE(int(first.reason), reason);
        QCOMPARE(status.message, QStringLiteral("25 rows cannot be written as they stand"));
        QVERIFY(refusedRowsText(status.refused).endsWith(u"\nand 5 more rows"));
    }
    // RefusedCell rows are zero-based, but the text shows them one-based, so index 6 reads as "row
    // 7".
    QCOMPARE(
        refusedCellText(RefusedCell{6, PointRow::ElevationColumn, "12,5", "P7", RefusedCell::NotANumber}),
        QStringLiteral("row 7 (P7): the elevation is not a number: 12,5"));
}

void TestGsi::readsWorkedExamples_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("GSI-16") << "p1-gsi16.gsi";
    QTest::newRow("GSI-8") << "p1-gsi8.gsi";
}

void TestGsi::readsWorkedExamples() {
    QFETCH(QString, file);
    // Both worked files read back to the same table that writesWorkedExamples writes from, so
    // writing and reading agree.
    QCOMPARE(readAs("gsi", dataFile(file)), p1Table());
    // Line feeds alone work as well as CR LF.
    QCOMPARE(readAs("gsi", dataFile(file).replace("\r\n", "\n")), p1Table());
}

namespace {
// One GSI-16 record of 97 bytes: the star, then four 24-byte words for name, easting, northing and
// elevation, each ending in a blank. The 0 that closes each coordinate code is the units code,
// which readsUnitsCodes shows is read as millimetres.
const QByteArray g16 =
    "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
// The GSI-8 form has no star and four 16-byte words, 64 bytes in all.
const QByteArray g8 = "11....+000000P1 81..10+01234567 82..10+02345678 83..10+00012345 ";
// Measurement lines of record length (words 11, 21, 22, 31): an angle-only sighting, distance 0.
const QByteArray g16Measurement =
    "*110002+00000000000000P2 21.324+0000000003244000 22.324+0000000009000000 31..00+0000000000000000 ";
const QByteArray g8Measurement = "110002+000000P2 21.324+03244000 22.324+09000000 31..00+00000000 ";
} // namespace

void TestGsi::readingRules_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows"); // -1: the table is left as it was
    const QByteArray crlf = "\r\n";
    QTest::newRow("three GSI-16 records") << g16 + crlf + g16 + crlf + g16 + crlf << 3;
    QTest::newRow("last line without line end") << g16 + crlf + g16 << 2;
    // A line shorter than a record ends reading, and the records before it are kept.
    QTest::newRow("short second line stops") << g16 + crlf + g16.left(80) + crlf + g16 + crlf << 1;
    // g16.left(96) lacks only the closing blank; that line is still taken, but nothing after it
    // is.
    QTest::newRow("96-character line is taken, then stop")
        << g16 + crlf + g16.left(96) + crlf + g16 + crlf << 2;
    QTest::newRow("second line without star stops") << g16 + crlf + g16.mid(1) + crlf << 1;
    // A first line that is no record leaves the table untouched, and so does an empty file.
    QTest::newRow("header line first") << "HEADER" + crlf + g16 + crlf << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
    // Without its final blank the line is no record, but it is made of GSI words: read as field GSI.
    QTest::newRow("GSI-16 first line without its final blank") << g16.left(96) + crlf << 1;
    QTest::newRow("GSI-16 first line without final blank") << g16.left(96) + "X" + crlf << -1;
    // When the first line is over 99 characters, nothing is taken. When a later line is that long,
    // its front part is taken and reading ends.
    QTest::newRow("first line over 99 characters") << g16 + "xxxxxxxxxx" + crlf << -1;
    QTest::newRow("long second line is cut, taken, and ends reading")
        << g16 + crlf + g16 + "xxxxxxxxxxxxxxxxxx" + crlf + g16 + crlf << 2;
    // 63 bytes is GSI-8 without its final blank, the counterpart of the 96-byte GSI-16 line.
    QTest::newRow("GSI-8 of 63 characters") << g8.left(63) + crlf + g8 + crlf << 2;
    // The first record fixes the form, so a GSI-16 line after a GSI-8 one ends reading.
    QTest::newRow("GSI-8 then a GSI-16 line") << g8 + crlf + g16 + crlf << 1;
    QTest::newRow("GSI-8 line with the index 1X is no record")
        << g8 + crlf + "1X" + g8.mid(2) + crlf + g8 + crlf << 1;
    QTest::newRow("GSI-16 measurement line of record length is no record")
        << g16 + crlf + g16Measurement + crlf + g16 + crlf << 1;
    QTest::newRow("GSI-8 measurement line of record length is no record")
        << g8 + crlf + g8Measurement + crlf << 1;
    // Offsets 10 to 12 lie inside the name data of the second record; the NUL bytes there do not
    // stop it from being read.
    QTest::newRow("NUL bytes inside a record")
        << g16 + crlf + QByteArray(g16).replace(10, 3, QByteArray(3, '\0')) << 2;
}

void TestGsi::readingRules() {
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    // before has two rows numbered 9 and 10. A read that takes anything replaces them, as the
    // renumbering from 1 below shows.
    const PointTable before = table({row("9", "old", "1", "2", "3"), row("10", "old2", "", "", "")});
    const PointTable after = readAs("gsi", file, before);
    // A negative count means the file was not taken, so the table must equal before exactly.
    if (rows < 0) {
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(after.size(), qsizetype(rows));
    for (qsizetype i = 0; i < after.size(); ++i)
        QCOMPARE(after.row(i).number, QString::number(i + 1));
}

void TestGsi::readingNotes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows"); // -1: nothing taken
    QTest::addColumn<QList<FileNote>>("notes");
    const QByteArray crlf = "\r\n";
    // FieldGsiRead with linesWithoutPoint 2 is the summary when a file is read as field GSI but no
    // line gives a point.
    FileNote fieldSummaryWithoutRows{0, FileNote::FieldGsiRead};
    fieldSummaryWithoutRows.field.linesWithoutPoint = 2;
    QTest::newRow("whole file") << g16 + crlf + g16 + crlf << 2 << QList<FileNote>{};
    // Empty lines, blanks and a trailing \x1a byte after the records raise no note.
    QTest::newRow("blank lines at the end lose nothing")
        << g8 + crlf + crlf + "  \r\n\x1a" << 1 << QList<FileNote>{};
    QTest::newRow("empty file") << QByteArray() << -1 << QList<FileNote>{};
    QTest::newRow("header first") << "HEADER" + crlf + g16 + crlf << -1
                                  << QList<FileNote>{{1, FileNote::NotARecord}};
    QTest::newRow("blank line before more records")
        << g16 + crlf + crlf + g16 + crlf << 1 << QList<FileNote>{{2, FileNote::NotARecord}};
    QTest::newRow("short line in the middle") << g16 + crlf + g16 + crlf + g16.left(80) + crlf + g16 + crlf
                                              << 2 << QList<FileNote>{{3, FileNote::NotARecord}};
    QTest::newRow("short line at the end is a loss too")
        << g16 + crlf + g16.left(80) + crlf << 1 << QList<FileNote>{{2, FileNote::NotARecord}};
    // A 96-byte record raises IrregularRecord only when records follow it; as the last line it
    // raises nothing.
    QTest::newRow("96-character record before more") << g16 + crlf + g16.left(96) + crlf + g16 + crlf << 2
                                                     << QList<FileNote>{{2, FileNote::IrregularRecord}};
    QTest::newRow("96-character record last") << g16 + crlf + g16.left(96) + crlf << 2 << QList<FileNote>{};
    QTest::newRow("long record taken cut, then stop")
        << g16 + crlf + g16 + "xxxxxxxxxxxxxxxxxx" + crlf + g16 + crlf << 2
        << QList<FileNote>{{2, FileNote::LineTooLong}};
    QTest::newRow("10,000-character first line")
        << QByteArray(10000, '*') + crlf + g16 + crlf << -1 << QList<FileNote>{{1, FileNote::LineTooLong}};
    FileNote twoCoordinateRows{0, FileNote::FieldGsiRead};
    twoCoordinateRows.field.coordinateRows = 2;
    // Lines ended by CR alone are read as field GSI and summarised in one FieldGsiRead note that
    // counts the coordinate rows.
    QTest::newRow("CR-only line ends: read as field GSI")
        << g16 + "\r" + g16 + "\r" << 2 << QList<FileNote>{twoCoordinateRows};
    QTest::newRow("measurement line first: read as field GSI")
        << g16Measurement + crlf + g16Measurement + crlf << -1 << QList<FileNote>{fieldSummaryWithoutRows};
    // Digits and an exponent that overflow a double, alone or once the units code scales them to metres.
    const QByteArray overflow = QByteArray(g16).replace(32, 16, "00000000001e9999");
    // Offset 78 is the units code of the elevation word, here set to 1 for thousandth feet, and
    // offset 80 starts its 16 data bytes after the sign.
    const QByteArray overflowInFeet = QByteArray(g16).replace(78, 1, "1").replace(80, 16, "000000000001e308");
    QTest::newRow("first record overflows")
        << overflow + crlf + g16 + crlf << -1 << QList<FileNote>{{1, FileNote::NotFiniteCoordinate}};
    QTest::newRow("second record overflows in feet") << g16 + crlf + overflowInFeet + crlf + g16 + crlf << 1
                                                     << QList<FileNote>{{2, FileNote::NotFiniteCoordinate}};
    // Offset 39 is the northing data of a GSI-8 record: word 3 starts at 32 and its sign sits at
    // 38.
    QTest::newRow("GSI-8 record overflows") << g8 + crlf + QByteArray(g8).replace(39, 8, "9e999999") + crlf
                                            << 1 << QList<FileNote>{{2, FileNote::NotFiniteCoordinate}};
    QTest::newRow("GSI-8 with a CR-only line end in the middle: taken cut, then stop")
        << g8 + crlf + g8 + "\r" + g8 + crlf << 2
        << QList<FileNote>{{2, FileNote::LoneCarriageReturn}, {2, FileNote::LineTooLong}};
}

void TestGsi::readingNotes() {
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(QList<FileNote>, notes);
    // withStartRow is the starting table. A file that is not taken must leave exactly that table,
    // and status.ok stays true in every row.
    const ReadOutcome read = readFrom("gsi", file, PointTable::withStartRow());
    QVERIFY(read.status.ok);
    if (rows < 0)
        QCOMPARE(read.table, PointTable::withStartRow());
    else
        QCOMPARE(read.table.size(), qsizetype(rows));
    // Notes are compared by their text, so any difference in a shown value fails the test.
    QCOMPARE(noteTexts(read.status.notes), noteTexts(notes));
}

void TestGsi::readsUnitsCodes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PointRow>("expected");
    // line builds one GSI-16 record named STN4 whose three coordinate words all share the given
    // units code.
    auto line = [](char units, const char* e, const char* n, const char* h) {
        return "*11....+000000000000STN4 81..1" + QByteArray(1, units) + e + " 82..1" + QByteArray(1, units) +
               n + " 83..1" + QByteArray(1, units) + h + " \r\n";
    };
    // Millimetres are divided by 1000, so 1234567 gives 1234.567. The texts keep three decimals,
    // so -1 reads as -0.001.
    QTest::newRow("millimetres") << line('0', "+0000000001234567", "-0000000000000001", "+0000000000000000")
                                 << row("1", "STN4", "1234.567", "-0.001", "0.000");
    // Tenth millimetres: 12345675 is 1234.5675 m and shows as 1234.568, while 5 shows as 0.001.
    // The minus on a zero stays, giving -0.000.
    QTest::newRow("tenth millimetres")
        << line('6', "+0000000012345675", "+0000000000000005", "-0000000000000000")
        << row("1", "STN4", "1234.568", "0.001", "-0.000");
    QTest::newRow("hundredth millimetres")
        << line('8', "+0000000123456789", "+0000000000000000", "+0000000000000000")
        << row("1", "STN4", "1234.568", "0.000", "0.000");
    // Code 1 is thousandth feet: 10000 is 10 ft, which is 3.048 m, and 1000 is 0.3048 m, shown as
    // 0.305.
    QTest::newRow("thousandth feet") << line('1', "+0000000000010000", "+0000000000001000",
                                             "+0000000000000000")
                                     << row("1", "STN4", "3.048", "0.305", "0.000");
    QTest::newRow("ten-thousandth feet")
        << line('7', "+0000000000100000", "+0000000000000000", "+0000000000000000")
        << row("1", "STN4", "3.048", "0.000", "0.000");
    QTest::newRow("unknown code reads as millimetres")
        << line('3', "+0000000001234567", "+0000000000000000", "+0000000000000000")
        << row("1", "STN4", "1234.567", "0.000", "0.000");
    // Data with blanks and letters is read for its leading number: 12.5 mm gives 0.013, and -2 mm
    // gives -0.002.
    QTest::newRow("data that is not digits")
        << line('0', "+         12.5abc", "+-000000000000002", "+0000000000000000")
        << row("1", "STN4", "0.013", "-0.002", "0.000");
}

void TestGsi::readsUnitsCodes() {
    QFETCH(QByteArray, file);
    QFETCH(PointRow, expected);
    QCOMPARE(readAs("gsi", file), table({expected}));
}

void TestGsi::chineseNamesRoundTrip() {
    // While this variable is set, both the writer and the reader use it as the code page for
    // names.
    qputenv("VORLIX_ANSI_CODEPAGE", "GBK");
    // Nine characters of two bytes each: GSI-16 keeps eight whole characters, GSI-8 four.
    const QString name = QString::fromUtf8("测点一二三四五六七");
    const PointTable in =
        table({row("1", name, "1", "2", "3"), row("2", QString::fromUtf8("A测点测点"), "1", "2", "3")});

    const QByteArray g16 = writeAs(CoordinateFormat::Gsi16, in);
    // Two rows of 99 bytes each: cutting the name keeps the record length fixed.
    QCOMPARE(g16.size(), 2 * 99);
    // Offset 8 is the name data after "*11....+"; all 16 bytes hold the first eight characters,
    // with no zero padding.
    QCOMPARE(g16.mid(8, 16), QByteArray::fromHex("b2e2b5e3d2bbb6fec8fdcbc4cee5c1f9"));
    const PointTable back16 = readAs("gsi", g16);
    QCOMPARE(back16.row(0).name, QString::fromUtf8("测点一二三四五六"));
    // "A测点测点" needs 9 bytes, fits the GSI-16 field whole, and reads back unchanged without its
    // padding.
    QCOMPARE(back16.row(1).name, QString::fromUtf8("A测点测点"));

    const QByteArray g8 = writeAs(CoordinateFormat::Gsi8, in);
    QCOMPARE(g8.size(), 2 * 66);
    const PointTable back8 = readAs("gsi", g8);
    QCOMPARE(back8.row(0).name, QString::fromUtf8("测点一二"));
    // Whole characters only: "A" and three characters make 7 bytes, padded with one "0".
    QCOMPARE(g8.mid(66 + 7, 8), QByteArray("0A") + QByteArray::fromHex("b2e2b5e3b2e2"));
    QCOMPARE(back8.row(1).name, QString::fromUtf8("A测点测"));
    qunsetenv("VORLIX_ANSI_CODEPAGE");
}

void TestGsi::unencodableNameBecomesQuestionMark() {
    // windows-1252 has no Chinese: each such character is one "?" and never a control byte.
    const QByteArray bytes =
        writeAs(CoordinateFormat::Gsi8, table({row("1", QString::fromUtf8("点A"), "1", "2", "3")}));
    // The name field is padded to eight bytes: six zeros, then the "?", then "A".
    QVERIFY2(bytes.startsWith("11....+000000?A "), bytes.constData());
}

void TestGsi::reportsFailedWrite() {
    // On Linux, /dev/full opens for writing but fails every write for lack of space, so the
    // failure path of the writer is exercised.
    QFile full("/dev/full");
    QVERIFY(full.open(QIODevice::WriteOnly));
    // writeGsiRecords is called directly with GSI-16 and the range check on, without going through
    // writeCoordinateFile.
    const IoStatus status = writeGsiRecords(full, p1Table(), GsiKind::Gsi16, true);
    QVERIFY(!status.ok);
    QVERIFY(!status.message.isEmpty());
}

void TestGsi::notesNameThatBreaksItsRecord() {
    // A comma or a CR is only name data in GSI; a line feed ends the record when it is read back.
    const PointTable rows = table({row("1", "A,B", "1", "2", "3"), row("2", "C\rD", "1", "2", "3"),
                                   row("3", "E\nF", "1", "2", "3"), row("4", "G\nH", "1", "2", "3")});
    // Every name is written as it stands in both forms. One note covers the line feeds, carrying
    // 3, the first row whose name holds one.
    for (CoordinateFormat format : {CoordinateFormat::Gsi16, CoordinateFormat::Gsi8}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const IoStatus status = writeCoordinateFile(format, out, rows);
        QVERIFY(status.ok);
        QCOMPARE(noteTexts(status.notes), noteTexts({{3, FileNote::LineBreakInCell}}));
        QCOMPARE(out.data().size(),
                 4 * (format == CoordinateFormat::Gsi16 ? 99 : 66)); // written all the same
        // Read back, the line feed in row 3 splits its record; the first piece is no record, so
        // reading stops after rows 1 and 2.
        QCOMPARE(readAs("gsi", out.data()).size(), 2);
    }
}

QTEST_GUILESS_MAIN(TestGsi)
#include "tst_gsi.moc"

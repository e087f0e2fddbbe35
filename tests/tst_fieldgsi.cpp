// GSI files of field instruments, read word by word: lines written by hand from the GSI word rules, the rows
// they give worked out by hand.

#include "GsiRecordReader.h"
#include "GsiRecords.h"
#include "GsiWords.h"
#include "TestSupport.h"

using namespace testsupport;

namespace {

using Rows = QList<QStringList>; // name, easting, northing, elevation of each row, and its code if it has one

// Flattens a read table into the lists the data rows expect, row by row in table order. A code is
// appended only when it is not empty, so a row without one has exactly four entries and compares
// equal to a four-entry expectation whose elevation may itself be empty.
Rows rowsOf(const PointTable& table) {
    Rows rows;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const PointRow r = table.row(i);
        rows.append({r.name, r.easting, r.northing, r.elevation});
        if (!r.code.isEmpty())
            rows.last().append(r.code);
        // Rows read from a file are expected to be numbered 1, 2, 3 by position (the third row
        // "3"). A different number only prints a warning; it does not fail the comparison.
        if (r.number != QString::number(i + 1))
            qWarning("row %lld: number %s", qlonglong(i), qPrintable(r.number));
    }
    return rows;
}

// Builds the closing note a field GSI read adds, with the counts in the order summaryWording
// prints them: rows from coordinates, rows computed from measurements, stations, lines without a
// point, then whether feet were converted. For example, summary(0, 2, 1, 0) is one station line
// and two measured points.
FileNote summary(qint64 coordinates, qint64 measured, qint64 stations, qint64 withoutPoint,
                 bool feet = false) {
    // The first value is 0 here, where notes about a single line carry that line's number, such as
    // {2, FileNote::FieldLineTooLong}.
    FileNote note{0, FileNote::FieldGsiRead};
    note.field = {coordinates, measured, stations, withoutPoint, feet};
    return note;
}

// A station ST1 at 100/200/10 with instrument height 1.5, as the first line of a set-up.
const QByteArray station = "*110001+0000000000000ST1 84..10+0000000000100000 85..10+0000000000200000 "
                           "86..10+0000000000010000 88..10+0000000000001500 ";

// Hands out the bytes a few at a time, so that line ends (a CR LF too) fall across reads.
class PieceBuffer : public QBuffer {
public:
    // Unbuffered keeps QIODevice from filling a read-ahead buffer of its own. Every read the
    // reader makes therefore reaches readData and is cut to m_piece bytes.
    PieceBuffer(const QByteArray& bytes, qint64 piece)
        : m_piece(piece) {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    // Hands out never more than m_piece bytes per call. With a piece of 1, a CR LF pair always
    // arrives in two separate reads.
    qint64 readData(char* data, qint64 maxSize) override {
        return QBuffer::readData(data, qMin(maxSize, m_piece));
    }

private:
    // Bytes handed out per read; sameRowsHoweverTheBytesArrive uses every size from 1 to 7.
    qint64 m_piece;
};

} // namespace

class TestFieldGsi : public QObject {
    Q_OBJECT
private slots:
    void singleLines_data();
    void singleLines();
    void files_data();
    void files();
    void sameRowsHoweverTheBytesArrive();
    void sexagesimalAngleIsExact();
    void impossibleAngles_data();
    void impossibleAngles();
    void summaryWording();
    void fixedRecordFilesStayFixed();
};

// Each line is read as a whole file of its own. The sixth character of a word gives its units, as
// the row names state: 0 (or a dot) millimetres, 1 and 7 thousandths and ten-thousandths of a
// foot, 6 and 8 ten-thousandths and hundred-thousandths of a metre. For angles they are 2 gon, 3
// degrees, 4 degrees-minutes-seconds and 5 mil.
void TestFieldGsi::singleLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("row"); // empty: the line gives no row

    // Coordinates, words shuffled so that no line is a fixed-position record.
    QTest::newRow("GSI-8, millimetres, shuffled")
        << QByteArray("81..10+01234567 110001+0000A101 82..10+02345678 83..10+00012345")
        << QStringList{"A101", "1234.567", "2345.678", "12.345"};
    // 12345671 ten-thousandths of a metre are 1234.5671, shown as 1234.567. -12346 are -1.2346,
    // shown as -1.235, so values are rounded to three decimals, not cut.
    QTest::newRow("GSI-16 block mark, 1/10000 m, no elevation")
        << QByteArray("*110012+000000000000A102 81..16+0000000012345671 82..16-0000000000012346 ")
        << QStringList{"A102", "1234.567", "-1.235", ""};
    // 123456789 hundred-thousandths of a metre are 1234.56789, rounded to 1234.568; likewise
    // 2345.67891 becomes 2345.679.
    QTest::newRow("1/100000 m")
        << QByteArray("*81..18+0000000123456789 82..18+0000000234567891 83..18+0000000001234567 "
                      "110013+000000000000A103 ")
        << QStringList{"A103", "1234.568", "2345.679", "12.346"};
    // 10000 thousandths of a foot are 10 ft, and 10 × 0.3048 = 3.048 m. 1000 of them are 1 ft, and
    // 0.3048 rounds to 0.305.
    QTest::newRow("1/1000 ft") << QByteArray("81..11+00010000 82..11+00001000 110014+0000A104")
                               << QStringList{"A104", "3.048", "0.305", ""};
    // 100000 ten-thousandths of a foot are again 10 ft, 3.048 m. A northing of zero stays 0.000,
    // unlike an elevation that is absent and stays empty.
    QTest::newRow("1/10000 ft")
        << QByteArray("*110015+000000000000A105 83..17+0000000000100000 81..17+0000000000100000 "
                      "82..17+0000000000000000 ")
        << QStringList{"A105", "3.048", "0.000", "3.048"};
    // Dots in place of the units read as millimetres: -2000 gives -2.000 and 1000 gives 1.000.
    QTest::newRow("length units not given: millimetres")
        << QByteArray("110016+0000A106 82....-00002000 81....+00001000")
        << QStringList{"A106", "1.000", "-2.000", ""};
    QTest::newRow("elevation of dashes is empty, never 0")
        << QByteArray("83..10+-------- 110017+0000A107 81..10+00001000 82..10+00002000")
        << QStringList{"A107", "1.000", "2.000", ""};
    // Without an easting the point has no position, so the whole line gives no row even though
    // name and northing are valid.
    QTest::newRow("easting of dashes: no row")
        << QByteArray("81..10+-------- 110017+0000A107 82..10+00002000 83..10+00003000") << QStringList{};

    // Measurements from a station at 0/0/0: E = hd sin Hz, N = hd cos Hz, H = sd cos V.
    QTest::newRow("gon: Hz 50, V 100, 100 m")
        << QByteArray("*110101+000000000000M101 21.322+0000000005000000 22.322+0000000010000000 "
                      "31..00+0000000000100000 ")
        << QStringList{"M101", "70.711", "70.711", "0.000"};
    // In degrees, 03000000 is 30.00000 degrees and 00010000 mm is 10 m. E = 10 sin 30 = 5.000 and
    // N = 10 cos 30 = 8.660; at V 90 there is no height difference.
    QTest::newRow("degrees: Hz 30, V 90, 10 m, GSI-8")
        << QByteArray("110102+0000M102 21.323+03000000 22.323+09000000 31..00+00010000")
        << QStringList{"M102", "5.000", "8.660", "0.000"};
    // 32 degrees 44 minutes exactly; read 40" too large it would be 54.089, 84.109.
    QTest::newRow("degrees minutes seconds: Hz 32 44 00.0, V 90, 100 m")
        << QByteArray("*110103+000000000000M103 21.324+0000000003244000 22.324+0000000009000000 "
                      "31..00+0000000000100000 ")
        << QStringList{"M103", "54.073", "84.120", "0.000"};
    // 1600 mil is a quarter of the 6400 mil circle, 90 degrees. All 20 m therefore go east, and
    // the horizontal zenith angle adds no height.
    QTest::newRow("mil: Hz 1600, V 1600, 20 m")
        << QByteArray("110104+0000M104 21.325+16000000 22.325+16000000 31..00+00020000")
        << QStringList{"M104", "20.000", "0.000", "0.000"};
    // An angle without units is taken in gon. Hz 200 points south, so the 5 m land at northing
    // -5.000.
    QTest::newRow("angle units not given: gon, Hz 200")
        << QByteArray("110105+0000M105 21....+20000000 22....+10000000 31..00+00005000")
        << QStringList{"M105", "0.000", "-5.000", "0.000"};
    // 04500000 in degrees-minutes-seconds is 45°00'00". The 10 m slope splits into 7.071
    // horizontal (10 sin 45), all north at Hz 0, and 7.071 up (10 cos 45).
    QTest::newRow("V 45 degrees: height from the slope")
        << QByteArray("110106+0000M106 21.324+00000000 22.324+04500000 31..00+00010000")
        << QStringList{"M106", "0.000", "7.071", "7.071"};
    // Word 32 is taken as the horizontal distance and 33 as the height difference, so no zenith
    // angle is needed: 12.345 north and -1.234 in height.
    QTest::newRow("32 and 33 without 31, no zenith angle")
        << QByteArray("110107+0000M107 21.324+00000000 32..00+00012345 33..00-00001234")
        << QStringList{"M107", "0.000", "12.345", "-1.234"};
    // Hz and V of 90 degrees with a horizontal distance of 2 m put the point 2 m east; the 31 word
    // of dashes does not block it.
    QTest::newRow("31 of dashes: 32 is taken")
        << QByteArray("110108+0000M108 21.324+09000000 22.324+09000000 31..00+-------- 32..00+00002000")
        << QStringList{"M108", "2.000", "0.000", "0.000"};
    // A slope distance of zero gives no point to place, so there is no row even though both angles
    // are valid.
    QTest::newRow("zero distance: an angle-only sighting")
        << QByteArray("110109+0000M109 21.324+09000000 22.324+09000000 31..00+00000000") << QStringList{};
    // A slope distance cannot be reduced to horizontal and height without V, so the line is
    // dropped.
    QTest::newRow("31 without a zenith angle")
        << QByteArray("110110+0000M110 21.324+09000000 31..00+00010000") << QStringList{};

    // Ten identical code words make the line far longer than the short records. The expected row
    // still carries the code only once.
    QByteArray longLine = "*110018+000000000000A108 ";
    for (int i = 0; i < 10; ++i)
        longLine += "71....+0000000000REMARK ";
    longLine += "81..10+0000000000001000 82..10+0000000000002000 ";
    QTest::newRow("a line of 300 bytes") << longLine << QStringList{"A108", "1.000", "2.000", "", "REMARK"};

    // Word 71 is the point's code, its "0" padding dropped like the name's.
    QTest::newRow("code, GSI-8") << QByteArray(
                                        "110019+0000A109 81..10+00001000 82..10+00002000 71....+0000TREE")
                                 << QStringList{"A109", "1.000", "2.000", "", "TREE"};
    // A code of all zeros leaves nothing once its padding goes, so the row has no fifth entry.
    QTest::newRow("code of zeros is none")
        << QByteArray("110020+0000A110 71....+00000000 81..10+00001000 82..10+00002000")
        << QStringList{"A110", "1.000", "2.000", ""};
    // The GSI-16 code word is stripped to K/1. The measurement, at Hz 0 and V 90 degrees over
    // 10000 mm, gives 10 m due north.
    QTest::newRow("code of a measurement, GSI-16")
        << QByteArray("*110111+000000000000M111 71....+0000000000000K/1 21.324+0000000000000000 "
                      "22.324+0000000009000000 31..00+0000000000010000 ")
        << QStringList{"M111", "0.000", "10.000", "0.000", "K/1"};
    // A code block of words 41 and 42 holds no point at all.
    QTest::newRow("code block") << QByteArray("410001+00000012 42....+0000ABCD") << QStringList{};
    // Every row's name comes from word 11. A line with coordinates but without that word gives no
    // row.
    QTest::newRow("no word 11") << QByteArray("81..10+00001000 82..10+00002000") << QStringList{};
    // A non-digit inside a coordinate voids the whole line rather than reading part of the value.
    QTest::newRow("a coordinate that is no number")
        << QByteArray("81..10+0000100X 110001+0000A101 82..10+02345678") << QStringList{};
}

void TestFieldGsi::singleLines() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, row);
    // CR LF is appended so the line is complete. The read starts from a table holding only the
    // start row, which the read rows replace.
    const ReadOutcome read = readFrom("gsi", line + "\r\n", PointTable::withStartRow());
    QVERIFY(read.status.ok);
    // When no row is expected, the read must still succeed and give back the start row untouched.
    if (row.isEmpty()) {
        QCOMPARE(read.table, PointTable::withStartRow());
        return;
    }
    // Exactly one row is expected, with the start row gone.
    QCOMPARE(rowsOf(read.table), Rows{row});
}

void TestFieldGsi::files_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<FileNote>>("notes");

    // Each case is a whole file with its rows as rowsOf gives them and the notes in order, the
    // summary last.
    const QByteArray crlf = "\r\n";
    // Hz 90, V 90, 10 m with reflector 2.0; then Hz 180, V 45, 10 m with the reflector carried.
    const QByteArray first = "*110002+00000000000000P1 21.324+0000000009000000 22.324+0000000009000000 "
                             "31..00+0000000000010000 87..10+0000000000002000 ";
    const QByteArray second = "*110003+00000000000000P2 21.324+0000000018000000 22.324+0000000004500000 "
                              "31..00+0000000000010000 ";
    // Station ST1 stands at 100/200/10 with instrument height 1.5. P1 is 10 m due east at V 90, so
    // it lies at 110/200 with height 10 + 1.5 + 0 - 2.0 = 9.500. P2 is at Hz 180, V 45: 7.071
    // south and 7.071 up, giving 10 + 1.5 + 7.071 - 2.0 = 16.571 with P1's reflector height still
    // in force.
    QTest::newRow("station, then measurements, reflector height carried")
        << station + crlf + first + crlf + second + crlf
        << Rows{{"ST1", "100.000", "200.000", "10.000"},
                {"P1", "110.000", "200.000", "9.500"},
                {"P2", "100.000", "192.929", "16.571"}}
        << QList<FileNote>{summary(0, 2, 1, 0)};

    // The second set-up gives the northing as dashes: the easting changes, the northing stays.
    const QByteArray dashes = "*110004+0000000000000ST2 84..10+0000000000050000 85..10+---------------- ";
    // ST2 moves the easting to 50 and keeps northing 200, elevation 10 and instrument height 1.5.
    // With no reflector height given yet, P2 lands at 10 + 1.5 + 7.071 = 18.571. The ST2 line
    // gives no row, counts as a line without a point and leaves the station count at 1.
    QTest::newRow("station value of dashes is kept")
        << station + crlf + dashes + crlf + second + crlf
        << Rows{{"ST1", "100.000", "200.000", "10.000"}, {"P2", "50.000", "192.929", "18.571"}}
        << QList<FileNote>{summary(0, 1, 1, 1)};

    // a is a GSI-8 line; b is a GSI-16 line with its northing before its easting. They are used in
    // several cases below.
    const QByteArray a = "110001+0000A101 81..10+00001000 82..10+00002000";
    const QByteArray b = "*110002+000000000000A102 82..10+0000000000004000 81..10+0000000000003000 ";
    // Empty lines are not counted anywhere. Of the five lines, only the code block counts as a
    // line without a point.
    QTest::newRow("empty first line, CR-only ends, a code block between, mixed widths")
        << "\r" + a + "\r\r410001+00000012 42....+0000ABCD\r" + b + "\r"
        << Rows{{"A101", "1.000", "2.000", ""}, {"A102", "3.000", "4.000", ""}}
        << QList<FileNote>{summary(2, 0, 0, 1)};
    // TREE follows a on its own line only and does not pass on to b.
    QTest::newRow("a code belongs to its own line only")
        << a + " 71....+0000TREE" + crlf + b + crlf
        << Rows{{"A101", "1.000", "2.000", "", "TREE"}, {"A102", "3.000", "4.000", ""}}
        << QList<FileNote>{summary(2, 0, 0, 0)};
    // Once field lines have been seen, a text line is one more line without a point, and reading
    // goes on past it.
    QTest::newRow("header line in the middle, LF ends")
        << a + "\nEND OF JOB\n" + b + "\n"
        << Rows{{"A101", "1.000", "2.000", ""}, {"A102", "3.000", "4.000", ""}}
        << QList<FileNote>{summary(2, 0, 0, 1)};
    // Each word carries its own units, so one line can mix them. 10000 thousandths of a foot give
    // 3.048 and 10000 ten-thousandths give 1 ft, 0.305; any feet set the summary's flag.
    QTest::newRow("feet") << QByteArray("110001+0000A104 81..11+00010000 82..17+00010000") + crlf
                          << Rows{{"A104", "3.048", "0.305", ""}}
                          << QList<FileNote>{summary(1, 0, 0, 0, true)};
    // The over-long line is named by its line number, 2, before the summary, and is counted there
    // as the one line without a point.
    QTest::newRow("a line beyond the cap gives no point, reading goes on")
        << a + crlf + "41....+" + QByteArray(gsi::fieldLineCap, '0') + crlf + b + crlf
        << Rows{{"A101", "1.000", "2.000", ""}, {"A102", "3.000", "4.000", ""}}
        << QList<FileNote>{{2, FileNote::FieldLineTooLong}, summary(2, 0, 0, 1)};
    // A first line that is no record means the file is not field GSI at all: no rows, and one note
    // naming that line.
    QTest::newRow("header first: not a field file")
        << "HEADER" + crlf + a + crlf << Rows{} << QList<FileNote>{{1, FileNote::NotARecord}};
    QTest::newRow("empty line, then a header: not a field file")
        << crlf + "HEADER" + crlf + a + crlf << Rows{} << QList<FileNote>{{2, FileNote::NotARecord}};
}

void TestFieldGsi::files() {
    QFETCH(QByteArray, file);
    QFETCH(Rows, rows);
    QFETCH(QList<FileNote>, notes);
    const ReadOutcome read = readFrom("gsi", file, PointTable::withStartRow());
    QVERIFY(read.status.ok);
    // When no rows are expected the read table would still hold the start row, so an empty table
    // stands in for the comparison and the next check holds the table itself.
    QCOMPARE(rowsOf(rows.isEmpty() ? PointTable() : read.table), rows);
    if (rows.isEmpty())
        QCOMPARE(read.table, PointTable::withStartRow());
    // Notes are compared as text, so their line numbers, kinds and counts all have to match.
    QCOMPARE(noteTexts(read.status.notes), noteTexts(notes));
}

void TestFieldGsi::sameRowsHoweverTheBytesArrive() {
    const QByteArray a = "110001+0000A101 81..10+00001000 82..10+00002000";
    const QByteArray file = "\r\n\r" + a + "\r\r\n" + a + "\n41....+" +
                            QByteArray(gsi::fieldLineCap + 5, '0') + "\r\n" + station + "\r" + a + "\r\n\r";
    // Read in one piece, this sets the result every piecewise read must match.
    const ReadOutcome whole = readFrom("gsi", file);
    QCOMPARE(whole.table.size(), 4);
    // Three rows of a come from coordinates and one from the station; the over-long line is the
    // one line without a point.
    QCOMPARE(noteTexts(whole.status.notes),
             noteTexts({{6, FileNote::FieldLineTooLong}, summary(3, 0, 1, 1)}));
    // Piece sizes 1 to 7 put the line ends in every position across reads; table and notes must
    // match the whole read each time.
    for (qint64 piece = 1; piece <= 7; ++piece) {
        PieceBuffer in(file, piece);
        const ReadOutcome pieces = readFrom("gsi", in);
        QCOMPARE(pieces.table, whole.table);
        QCOMPARE(noteTexts(pieces.status.notes), noteTexts(whole.status.notes));
    }
}

void TestFieldGsi::sexagesimalAngleIsExact() {
    QCOMPARE(gsi::sexagesimalTenths("03244000"), 1178400); // (32 * 3600 + 44 * 60) * 10
    // 359°59'59.9" is (359 × 3600 + 59 × 60 + 59) × 10 + 9 = 12959999 tenths of a second.
    QCOMPARE(gsi::sexagesimalTenths("35959599"), 12959999);
    // The same angle in a GSI-16 word: the last 8 digits count.
    GsiFieldWord word;
    // Units '4' marks degrees-minutes-seconds. Of the sixteen digits only the last eight are read,
    // giving the same 1178400 tenths.
    word.units = '4';
    word.data = "0000000003244000";
    // 6480000 tenths of a second make 180 degrees, so this is the angle in radians.
    QCOMPARE(*gsi::angleOf(word), 1178400.0 * M_PI / 6480000.0);
}

void TestFieldGsi::impossibleAngles_data() {
    // Each case is one line placed between a station and a check measurement, which
    // impossibleAngles builds.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("fault"); // a FileNote::Kind, -1 when the line gives its row

    // Appends the given Hz and V units and data to words 21 and 22, followed by a slope distance
    // of 10 m.
    const auto measurement = [](const char* hz, const char* v) {
        return QByteArray("110201+0000M201 21") + hz + " 22" + v + " 31..00+00010000";
    };
    const int none = -1;
    QTest::newRow("DMS 35 59 59.9, V 90: taken") << measurement(".324+35959599", ".324+09000000") << none;
    // 03560000 reads as 35°60'00". Minutes of 60 or more cannot be, so the line is refused rather
    // than read as 36 degrees.
    QTest::newRow("DMS minutes 60") << measurement(".324+03560000", ".324+09000000")
                                    << int(FileNote::FieldAngleBeyond60);
    // 35°99'99.9" has both minutes and seconds out of range.
    QTest::newRow("DMS 35 99 99.9") << measurement(".324+03599999", ".324+09000000")
                                    << int(FileNote::FieldAngleBeyond60);
    // The zenith angle 09000600 is 90°00'60.0". Seconds are judged the same way in V as in Hz.
    QTest::newRow("DMS seconds 60, zenith angle")
        << measurement(".324+03500000", ".324+09000600") << int(FileNote::FieldAngleBeyond60);
    // In GSI-16 only the last eight digits count, 03500750, which is 35°00'75.0".
    QTest::newRow("DMS GSI-16, seconds 75")
        << QByteArray("*110202+000000000000M202 21.324+0000000003500750 22.324+0000000009000000 "
                      "31..00+0000000000010000 ")
        << int(FileNote::FieldAngleBeyond60);
    // Angle units codes outside 2 to 5 are refused, for the horizontal and the zenith angle alike.
    for (const char units : {'0', '1', '6', '7', '8', '9'}) {
        QTest::addRow("horizontal angle, units code %c", units)
            << measurement(QByteArray(".32").append(units).append("+05000000").constData(), ".322+10000000")
            << int(FileNote::FieldAngleUnits);
        QTest::addRow("zenith angle, units code %c", units)
            << measurement(".322+05000000", QByteArray(".32").append(units).append("+10000000").constData())
            << int(FileNote::FieldAngleUnits);
    }
    // A letter in the units place is refused like any other code outside 2 to 5.
    QTest::newRow("units code a letter")
        << measurement(".32A+05000000", ".322+10000000") << int(FileNote::FieldAngleUnits);
    // V is dashes with units code 0. With no value there is nothing to judge, and word 32 alone
    // places the point.
    QTest::newRow("an angle of dashes has no units to judge")
        << QByteArray("110205+0000M205 21.322+05000000 22.320+-------- 32..00+00010000") << none;
    // Length units codes keep their meaning: 1/10000 ft.
    QTest::newRow("distance in feet, angles in gon")
        << QByteArray("110203+0000M203 21.322+05000000 22.322+10000000 31..07+00100000") << none;
    // A refused line changes nothing: not the station either.
    QTest::newRow("station values on a refused line")
        << QByteArray("110204+00000ST9 84..10+00900000 85..10+00900000 21.321+00000000")
        << int(FileNote::FieldAngleUnits);
}

// A station, a line to judge, then a measurement that shows whether the station moved. An angle that
// cannot be is never read as some other angle: its line gives no row and is named in a note.
void TestFieldGsi::impossibleAngles() {
    QFETCH(QByteArray, line);
    QFETCH(int, fault);
    // From ST1 this check is Hz 0, V 100 gon and 1000 mm, which places it at 100/201 with height
    // 10 + 1.5 = 11.500. Any change to the station would show in it.
    const QByteArray check = "110299+00000CHK 21.322+00000000 22.322+10000000 31..00+00001000";
    const QByteArray file = station + "\r\n" + line + "\r\n" + check + "\r\n";
    const ReadOutcome read = readFrom("gsi", file);
    QVERIFY(read.status.ok);
    const QStringList checked{"CHK", "100.000", "201.000", "11.500"};
    // An accepted line gives ST1, its own row and CHK, and the summary is the only note.
    if (fault == -1) {
        QCOMPARE(read.table.size(), 3);
        QCOMPARE(rowsOf(read.table).last(), checked);
        QCOMPARE(read.status.notes.size(), 1); // the summary alone
        return;
    }
    QCOMPARE(rowsOf(read.table), Rows({{"ST1", "100.000", "200.000", "10.000"}, checked}));
    QCOMPARE(noteTexts(read.status.notes), noteTexts({{2, FileNote::Kind(fault)}, summary(0, 1, 1, 1)}));

    // The same line first in the file: it decides that the file is field GSI, and is refused all the same.
    const ReadOutcome first = readFrom("gsi", line + "\r\n" + check + "\r\n");
    // With no station before it, CHK is measured from 0/0/0 with no instrument height, so it lands
    // at 0/1/0.
    QCOMPARE(rowsOf(first.table), Rows({{"CHK", "0.000", "1.000", "0.000"}}));
    QCOMPARE(noteTexts(first.status.notes), noteTexts({{1, FileNote::Kind(fault)}, summary(0, 1, 0, 1)}));
}

void TestFieldGsi::summaryWording() {
    // The counts go into the sentence as they are, "1 rows" included. The feet clause appears only
    // when the flag is set.
    QCOMPARE(fileNoteText("job.gsi", summary(3, 5, 1, 2, true)),
             QString("job.gsi: read as field GSI: 3 rows from coordinates, 5 computed from measurements, "
                     "1 stations; 2 lines without a point; feet converted to metres"));
    QCOMPARE(fileNoteText("job.gsi", summary(1, 0, 0, 0)),
             QString("job.gsi: read as field GSI: 1 rows from coordinates, 0 computed from measurements, "
                     "0 stations; 0 lines without a point"));
}

void TestFieldGsi::fixedRecordFilesStayFixed() {
    // A file of our own records is read by the fixed positions, without a field summary.
    const QByteArray records = writeAs(CoordinateFormat::Gsi16, manyPoints(3));
    QBuffer in;
    in.setData(records);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Each next() call fills point with one record until it returns false; three points were
    // written.
    GsiRecordReader reader(in);
    GsiPoint point;
    int count = 0;
    while (reader.next(point))
        ++count;
    QCOMPARE(count, 3);
    // The records were read by their fixed positions, so the reader is not in field mode and adds
    // no notes, not even a summary.
    QVERIFY(!reader.isFieldGsi());
    QVERIFY(reader.status().notes.isEmpty());
}

QTEST_GUILESS_MAIN(TestFieldGsi)
#include "tst_fieldgsi.moc"

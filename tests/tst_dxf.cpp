/*
 * Tests the conversion of GSI survey records into DXF drawings by running `convertGsiToDxf` on
 * in-memory buffers or real files and checking the output. Checks compare bytes with reference
 * files, or read groups at fixed offsets of the line list. The anonymous helpers feed bytes
 * through buffers (`convert`), cut out the lines of the first point (`pointLines`) and build one
 * GSI-16 record (`gsi16`). Code-page tests set `VORLIX_ANSI_CODEPAGE` just before a conversion and
 * unset it right after, so later tests see the default. Read-back tests run python3 with ezdxf and
 * skip when either is missing. Further tests cover `proposedPath`, `parseLabelHeight`,
 * `hasPointsToDraw`, `layerNameForCode` and `CodeLayers`.
 */
#include "CodeLayers.h"
#include "DrawingTarget.h"
#include "GsiToDxf.h"
#include "LayerName.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <optional>

using namespace testsupport;

namespace {

// Keeps the conversion's report together with the bytes it wrote, so a test can check both from
// one call.
struct Converted {
    DxfConversion result;
    QByteArray dxf;
};

// Converts in memory. Without a height it calls the two-argument overload rather than passing 1.0,
// so tests of the default drawing exercise that overload.
Converted convert(const QByteArray& gsi, std::optional<double> labelHeight = std::nullopt) {
    QBuffer in;
    in.setData(gsi);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The DXF member starts empty and is filled from the output buffer once the conversion has
    // returned.
    Converted c{labelHeight ? convertGsiToDxf(in, out, *labelHeight) : convertGsiToDxf(in, out), {}};
    c.dxf = out.data();
    return c;
}

// The 26 lines of the one point of a drawing, without their line ends.
QList<QByteArray> pointLines(const QByteArray& dxf) {
    // Splitting on '\n' and chopping one byte removes the '\r' of each CRLF. The skip of two lines
    // passes "ENTITIES" and the "0" after it, so index 0 is "POINT", 10 is "TEXT" and 24 is the
    // label. When a style group is present, the label moves to 26, which is why 28 lines are
    // taken.
    QList<QByteArray> lines = dxf.split('\n');
    for (QByteArray& line : lines)
        line.chop(1);
    // From the first entity on: the TABLES section of a Chinese drawing is longer.
    return lines.mid(lines.indexOf("ENTITIES") + 2, 28);
}

// The name must be 16 characters and each coordinate a sign plus 16 digits. The units digit goes
// into every coordinate word: '0' gives thousandths, '6' ten-thousandths, and '1' is used for
// thousandths of a foot.
QByteArray gsi16(const char* name, const char* e, const char* n, const char* h, char units = '0') {
    const QByteArray u(1, units);
    return QByteArray("*11....+") + name + " 81..1" + u + e + " 82..1" + u + n + " 83..1" + u + h + " \r\n";
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows that QFETCH reads in the
// slot of the same name.
class TestDxf : public QObject {
    Q_OBJECT
private slots:
    void workedExample_data();
    void workedExample();
    void drawingWithoutPoints_data();
    void drawingWithoutPoints();
    void labelPlacement_data();
    void labelPlacement();
    void headerNamesVersionAndCodePage_data();
    void headerNamesVersionAndCodePage();
    void chineseNameReadsBackInCad();
    void chineseLabelsHaveAFontWithTheirGlyphs_data();
    void chineseLabelsHaveAFontWithTheirGlyphs();
    void everyPointOfALargeDrawing();
    void stopsAtFirstBadLine();
    void replacesExistingFileCompletely();
    void neverReplacesItsOwnGsiFile();
    void proposedDrawingName_data();
    void proposedDrawingName();
    void failedOutputIsReportedAndKeepsOldFile();
    void missingInputGivesEmptyDrawing();
    void failedWriteSaysWhy();
    void readErrorFailsTheDrawing();
    void coordinateThatIsNoNumberEndsTheDrawing();
    void labelHeight_data();
    void labelHeight();
    void labelHeightThatIsNoSizeWritesNothing_data();
    void labelHeightThatIsNoSizeWritesNothing();
    void labelHeightOfAFile();
    void typedLabelHeight_data();
    void typedLabelHeight();
    void pointsToDraw_data();
    void pointsToDraw();
    void unreadableFileHasNoPointsToDraw();
    void layerNamesOfCodes_data();
    void layerNamesOfCodes();
    void codesShareLayersAsCadDoes();
    void pointsOnTheLayersOfTheirCodes();
    void layersByCodeNeedAFileThatCanBeReadTwice();
};

// The same single point is written once as GSI-16 and once as GSI-8, and both must give the one
// reference drawing.
void TestDxf::workedExample_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("GSI-16") << "p1-gsi16.gsi";
    QTest::newRow("GSI-8") << "p1-gsi8.gsi";
}

void TestDxf::workedExample() {
    QFETCH(QString, file);
    const Converted c = convert(dataFile(file));
    QVERIFY(c.result.ok);
    QCOMPARE(c.result.points, 1);
    QCOMPARE(c.dxf, dataFile("p1.dxf"));
}

// Each row yields no record: nothing at all, a non-record first line that ends reading before the
// good records, and bytes that are no record.
void TestDxf::drawingWithoutPoints_data() {
    QTest::addColumn<QByteArray>("gsi");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("header line first") << QByteArray("HEADER\r\n") + dataFile("p1-gsi16.gsi");
    // The explicit length of 8 keeps the leading '\0' and everything after it in the array.
    QTest::newRow("binary junk") << QByteArray("\0\xff\x1a\r\r\n*\n", 8);
}

void TestDxf::drawingWithoutPoints() {
    QFETCH(QByteArray, gsi);
    // An input with nothing to draw is still a successful conversion with zero points and the
    // empty reference drawing.
    const Converted c = convert(gsi);
    QVERIFY(c.result.ok);
    QCOMPARE(c.result.points, 0);
    QCOMPARE(c.dxf, dataFile("empty.dxf"));
}

void TestDxf::labelPlacement_data() {
    QTest::addColumn<QByteArray>("gsi");
    // x, y, z of the POINT; x, y, z and text of the label, which stands at its point
    QTest::addColumn<QList<QByteArray>>("expected");
    // The name's leading zeros are dropped, so the label is "17", two blanks and the elevation.
    QTest::newRow("elevation 0") << gsi16("0000000000000017", "+0000000000001000", "+0000000000002000",
                                          "+0000000000000000")
                                 << QList<QByteArray>{"1.0000", "2.0000", "0.0000",    "1.0000",
                                                      "2.0000", "0.0000", "17  0.0000"};
    // An all-zero name leaves only the two blanks before the elevation, and a negative zero
    // northing keeps its sign as "-0.0000".
    QTest::newRow("northing 0 and name all zeros")
        << gsi16("0000000000000000", "+0000000000001000", "-0000000000000000", "-0000000000012345")
        << QList<QByteArray>{"1.0000", "-0.0000", "-12.3450", "1.0000", "-0.0000", "-12.3450", "  -12.3450"};
    // Units '6' divide by 10000, so 12345 becomes 1.2345 and 1 becomes 0.0001.
    QTest::newRow("tenth millimetres")
        << gsi16("00000000000000A1", "+0000000000012345", "+0000000000000001", "+0000000000000010", '6')
        << QList<QByteArray>{"1.2345", "0.0001", "0.0010", "1.2345", "0.0001", "0.0010", "A1  0.0010"};
    // A GSI-8 line without word 83 gets elevation 0.0000, and its label is the bare name with no
    // elevation after it.
    QTest::newRow("field file: no elevation")
        << QByteArray("81..10+00001000 110001+0000A101 82..10+00002000\r\n")
        << QList<QByteArray>{"1.0000", "2.0000", "0.0000", "1.0000", "2.0000", "0.0000", "A101"};
    // 512345678 and -3012345678 in thousandths give 512345.678 and -3012345.678, printed with four
    // decimals.
    QTest::newRow("large coordinates")
        << gsi16("0000000000000P17", "+0000000512345678", "-0000003012345678", "+0000000000123456")
        << QList<QByteArray>{"512345.6780",   "-3012345.6780", "123.4560",     "512345.6780",
                             "-3012345.6780", "123.4560",      "P17  123.4560"};
}

// Beyond comparing values, this checks the entity layout: a "0"/"TEXT" pair at 9 and 10 and group
// codes 10, 20, 30 at 13, 15 and 17. The seven compared values are the POINT coordinates at 4, 6
// and 8, the TEXT insertion point at 14, 16 and 18, and the label at 24.
void TestDxf::labelPlacement() {
    QFETCH(QByteArray, gsi);
    QFETCH(QList<QByteArray>, expected);
    const QList<QByteArray> lines = pointLines(convert(gsi).dxf);
    QCOMPARE(lines[9], QByteArray("0"));
    QCOMPARE(lines[10], QByteArray("TEXT"));
    QCOMPARE((QList<QByteArray>{lines[13], lines[15], lines[17]}), (QList<QByteArray>{"10", "20", "30"}));
    const QList<QByteArray> actual{lines[4], lines[6], lines[8], lines[14], lines[16], lines[18], lines[24]};
    QCOMPARE(actual, expected);
}

// Windows-family names map to ANSI_ and their number, GBK and GB18030 both to 936. Names with no
// Windows number, and an unset variable, fall back to ANSI_1252.
void TestDxf::headerNamesVersionAndCodePage_data() {
    QTest::addColumn<QByteArray>("codePage"); // VORLIX_ANSI_CODEPAGE; empty: the C locale's windows-1252
    QTest::addColumn<QByteArray>("named");
    QTest::newRow("unset") << QByteArray() << QByteArray("ANSI_1252");
    QTest::newRow("GBK") << QByteArray("GBK") << QByteArray("ANSI_936");
    QTest::newRow("GB18030") << QByteArray("GB18030") << QByteArray("ANSI_936");
    QTest::newRow("windows-1250") << QByteArray("windows-1250") << QByteArray("ANSI_1250");
    QTest::newRow("windows-1258") << QByteArray("windows-1258") << QByteArray("ANSI_1258");
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << QByteArray("ANSI_932");
    QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QByteArray("ANSI_949");
    QTest::newRow("Big5") << QByteArray("Big5") << QByteArray("ANSI_950");
    QTest::newRow("no Windows number: IBM437") << QByteArray("IBM437") << QByteArray("ANSI_1252");
    QTest::newRow("no Windows number: UTF-8") << QByteArray("UTF-8") << QByteArray("ANSI_1252");
}

// The whole header must match exactly up to the start of TABLES: version group first, then the
// code page, then the end of the section.
void TestDxf::headerNamesVersionAndCodePage() {
    QFETCH(QByteArray, codePage);
    QFETCH(QByteArray, named);
    // The variable is unset before the check, so a failing comparison cannot leave it set for
    // later tests.
    qputenv("VORLIX_ANSI_CODEPAGE", codePage);
    const QByteArray dxf = convert(dataFile("p1-gsi16.gsi")).dxf;
    qunsetenv("VORLIX_ANSI_CODEPAGE");
    QVERIFY(dxf.startsWith("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n9\r\n"
                           "$DWGCODEPAGE\r\n3\r\n" +
                           named + "\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nTABLES\r\n"));
}

// The label bytes must pass through unchanged, with the header naming the matching code page, so
// that a reader decodes them back to the original characters.
void TestDxf::chineseNameReadsBackInCad() {
    // The name 测点一 in GBK, as a Chinese PC writes it.
    const QByteArray gbkName = QByteArray::fromHex("b2e2b5e3d2bb");
    qputenv("VORLIX_ANSI_CODEPAGE", "GBK");
    // Ten '0' characters plus the six name bytes make the 16-character name word; the leading
    // zeros are dropped from the label.
    const Converted c = convert(gsi16(("0000000000" + gbkName).constData(), "+0000000001234567",
                                      "+0000000002345678", "+0000000000012345"));
    qunsetenv("VORLIX_ANSI_CODEPAGE");
    QVERIFY(c.dxf.contains("\r\n$DWGCODEPAGE\r\n3\r\nANSI_936\r\n"));
    // In a GBK drawing the style group sits before the text, which moves the label from 24 to 26.
    QCOMPARE(pointLines(c.dxf)[24], "unicode"); // the label's text style, which has the glyphs
    QCOMPARE(pointLines(c.dxf)[26], gbkName + "  12.3450");

    // A CAD library reads the label as the Chinese characters, placed at the point.
    QTemporaryDir dir;
    const QString path = dir.filePath("gbk.dxf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(c.dxf);
    file.close();
    // The script prints the decoded text and the insertion point joined by '|' and writes UTF-8
    // bytes itself, so the result does not depend on the console's encoding.
    const char* script = "import sys, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "for t in doc.modelspace().query('TEXT'):\n"
                         "    sys.stdout.buffer.write((t.dxf.text + '|%.4f|%.4f|%.4f' % tuple(t.dxf.insert))"
                         ".encode('utf-8'))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // A timeout of 60 seconds or a crash counts as python3 being unavailable, and the test is
    // skipped rather than failed.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit)
        QSKIP("python3 is not available");
    // Only a missing ezdxf module is skipped; any other non-zero exit fails the comparison below.
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'ezdxf'"))
        QSKIP("ezdxf (python3-ezdxf) is not installed");
    QCOMPARE(python.exitCode(), 0);
    // The coordinates 1234567, 2345678 and 12345 in thousandths read back as 1234.5670, 2345.6780
    // and 12.3450, the insertion point equal to the point.
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
             QString::fromUtf8("测点一  12.3450|1234.5670|2345.6780|12.3450"));
}

namespace {

// Gives the header number expected for the rows of the style test: names starting with "GB" give
// 936, Big5 950, Shift_JIS 932, and anything else 1252.
QByteArray windowsNumber(const QByteArray& codePage) {
    if (codePage.startsWith("GB"))
        return "936";
    if (codePage == "Big5")
        return "950";
    return codePage == "Shift_JIS" ? "932" : "1252";
}

} // namespace

// Only the Chinese code pages are expected to get the style; Shift_JIS and windows-1252 must give
// the old drawing.
void TestDxf::chineseLabelsHaveAFontWithTheirGlyphs_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<bool>("styled");
    QTest::newRow("GBK") << QByteArray("GBK") << true;
    QTest::newRow("GB18030") << QByteArray("GB18030") << true;
    QTest::newRow("Big5") << QByteArray("Big5") << true;
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << false;
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << false;
}

void TestDxf::chineseLabelsHaveAFontWithTheirGlyphs() {
    // A CAD program draws a label in its text style's font; without a style it takes one without Chinese
    // glyphs and shows 控制点6 as dots. Chinese drawings name a font with them; others stay as they were.
    QFETCH(QByteArray, codePage);
    QFETCH(bool, styled);
    qputenv("VORLIX_ANSI_CODEPAGE", codePage);
    const Converted c = convert(dataFile("p1-gsi16.gsi"));
    qunsetenv("VORLIX_ANSI_CODEPAGE");
    // The STYLE table follows the LAYER table; the label names the style after its rotation.
    const QByteArray table =
        "0\r\nTABLE\r\n2\r\nSTYLE\r\n70\r\n1\r\n0\r\nSTYLE\r\n2\r\nunicode\r\n70\r\n0\r\n"
        "40\r\n0.0\r\n41\r\n1.0\r\n50\r\n0.0\r\n71\r\n0\r\n42\r\n1.0\r\n3\r\nunicode\r\n"
        "4\r\n\r\n0\r\nENDTAB\r\n";
    const QByteArray styleGroup = "7\r\nunicode\r\n";
    QCOMPARE(c.dxf.contains("0\r\nENDTAB\r\n" + table + "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n"),
             styled);
    // The style group 7 must stand between the rotation (group 50) and the label text (group 1).
    QCOMPARE(c.dxf.contains("50\r\n0.000000\r\n" + styleGroup + "1\r\nP1  12.3450\r\n"), styled);
    // Apart from the style, the drawing is the one it always was, the header's code page aside.
    const QByteArray number = windowsNumber(codePage);
    QByteArray expected = dataFile("p1.dxf");
    expected.replace("ANSI_1252", "ANSI_" + number);
    QByteArray plain = c.dxf;
    plain.replace(table, "").replace(styleGroup, "");
    QCOMPARE(plain, expected);
    // Without the style nothing was removed, so the raw output itself must equal the expected
    // bytes.
    if (!styled) {
        QCOMPARE(c.dxf, expected); // byte for byte
        return;
    }

    // A CAD library finds the style, its font and the label that uses it.
    QTemporaryDir dir;
    const QString path = dir.filePath("chinese.dxf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(c.dxf);
    file.close();
    const char* script = "import sys, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "t = doc.modelspace().query('TEXT')[0]\n"
                         "print(t.dxf.style, doc.styles.get(t.dxf.style).dxf.font)\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit)
        QSKIP("python3 is not available");
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'ezdxf'"))
        QSKIP("ezdxf (python3-ezdxf) is not installed");
    QCOMPARE(python.exitCode(), 0);
    // The output is the label's style name and that style's font, both unicode.
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("unicode unicode"));
}

// Thousands of points fill the writer's buffer many times over; every point, wherever it falls, has its
// groups in full. The coordinates cover signs, zero, units other than millimetres and the largest values.
void TestDxf::everyPointOfALargeDrawing() {
    QByteArray gsi;
    struct Expected {
        QByteArray name, e, n, h;
    };
    QList<Expected> expected;
    // For 3000 points, e cycles through values up to eight digits. Every fifth northing is zero
    // and the others are near the largest 16-digit number. Every third easting is negative, which
    // for i = 0 gives a minus zero.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray name = "PT" + QByteArray::number(i);
        const qint64 e = qint64(i) * 7919 % 100000000;
        const qint64 n = i % 5 == 0 ? 0 : 9999999999999999LL - i;
        const qint64 h = qint64(i) * 37;
        const bool negative = i % 3 == 0;
        const char units = i % 7 == 0 ? '6' : '0'; // tenths of a millimetre: printed the general way
        // Pads a value with zeros to the 16 digits a GSI-16 coordinate word holds.
        const auto data = [](qint64 v) { return QByteArray::number(v).rightJustified(16, '0'); };
        gsi += gsi16(name.rightJustified(16, '0').constData(),
                     (QByteArray(negative ? "-" : "+") + data(e)).constData(), ("+" + data(n)).constData(),
                     ("+" + data(h)).constData(), units);
        const double scale = units == '6' ? 10000.0 : 1000.0;
        // As "%.4f" prints: a minus zero keeps its sign.
        const auto fixed = [scale](qint64 v, bool minus) {
            char text[64];
            // The sign is applied before dividing, so for i = 0 the value is -0.0 and "%.4f"
            // prints "-0.0000", as the converter must.
            std::snprintf(text, sizeof text, "%.4f", minus ? -double(v) / scale : double(v) / scale);
            return QByteArray(text);
        };
        expected.append({name, fixed(e, negative), fixed(n, false), fixed(h, false)});
    }
    const Converted c = convert(gsi);
    QVERIFY(c.result.ok);
    QCOMPARE(c.result.points, expected.size());
    // The same CRLF splitting as `pointLines`, but over the whole drawing so every point can be
    // found by offset.
    QList<QByteArray> lines = c.dxf.split('\n');
    for (QByteArray& line : lines)
        line.chop(1);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Expected& x = expected[i];
        const QList<QByteArray> want{"POINT",    "8",  "POINT",      "10", x.e,
                                     "20",       x.n,  "30",         x.h,  "0",
                                     "TEXT",     "8",  "ANNOTATION", "10", x.e,
                                     "20",       x.n,  "30",         x.h,  "40",
                                     "1.000000", "50", "0.000000",   "1",  x.name + "  " + x.h,
                                     "0"};
        // 91 lines precede the first POINT and each point takes exactly 26, so point i starts at
        // 91 + 26 i. With the last point at 90 + 26 × 3000, everything lines up only if no group
        // is lost or doubled.
        QCOMPARE(lines.mid(91 + 26 * i, 26), want);
    }
    // After the last point come ENDSEC, "0", EOF and the empty element that follows the final line
    // end.
    QCOMPARE(lines.mid(91 + 26 * expected.size()), (QList<QByteArray>{"ENDSEC", "0", "EOF", ""}));
}

void TestDxf::stopsAtFirstBadLine() {
    const QByteArray good = dataFile("p1-gsi16.gsi");
    // The third line is a good record cut to 80 bytes. Reading stops there, so the fourth record
    // is never drawn even though it is valid.
    const Converted c = convert(good + good + good.left(80) + "\r\n" + good);
    QCOMPARE(c.result.points, 2);
    // 91 header and table lines, 26 per point for 2 points, and 3 closing lines (ENDSEC, 0, EOF),
    // each ending in CRLF.
    QCOMPARE(c.dxf.count("\r\n"), 91 + 2 * 26 + 3);
    // The drawing is made, and where it stopped is noted as the editor's reader notes it.
    QVERIFY(c.result.ok);
    QCOMPARE(noteTexts(c.result.input.notes), noteTexts({{3, FileNote::NotARecord}}));
}

void TestDxf::replacesExistingFileCompletely() {
    QTemporaryDir dir;
    const QString gsi = dir.filePath("in.gsi");
    {
        QFile f(gsi);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dataFile("p1-gsi16.gsi"));
    }
    // The longest name the file system takes is replaced as well.
    for (const QString& name : {QStringLiteral("out.dxf"), QString(251, u'd') + ".dxf"}) {
        const QString dxf = dir.filePath(name);
        {
            QFile old(dxf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // The old content of 100000 bytes is longer than the new drawing, so any tail left
            // behind would show in the comparison.
            old.write(QByteArray(100000, 'x'));
        }
        const DxfConversion result = convertGsiToDxf(gsi, dxf);
        QVERIFY2(result.ok, qPrintable(result.error));
        QFile f(dxf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dataFile("p1.dxf"));
    }
    // Three files (in.gsi and the two drawings) show that no temporary file is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The drawing's own check, whoever calls it (the window, vorlix-cli): the GSI file by any name stays as it
// was.
void TestDxf::neverReplacesItsOwnGsiFile() {
    QTemporaryDir dir;
    const QString gsi = dir.filePath("in.gsi");
    {
        QFile f(gsi);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dataFile("p1-gsi16.gsi"));
    }
    // A symbolic link with a .dxf name points to the GSI file, a third way of naming it.
    QVERIFY(QFile::link(gsi, dir.filePath("link.dxf")));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // The GSI path itself, a path through "sub/..", and the link must all be recognised as the
    // input and refused.
    for (const QString& name : {gsi, dir.filePath("sub/../in.gsi"), dir.filePath("link.dxf")}) {
        const DxfConversion result = convertGsiToDxf(gsi, name);
        QVERIFY2(!result.ok, qPrintable(name));
        QCOMPARE(result.error, sameFileReason());
        QFile f(gsi);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dataFile("p1-gsi16.gsi"));
    }
    // The link must still be a link, not replaced by a regular file.
    QVERIFY(QFileInfo(dir.filePath("link.dxf")).isSymLink());
    // Only in.gsi and link.dxf remain; the folder "sub" is not a file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Only the last extension of the file name is replaced by .dxf, or .dxf is appended when there is
// none. Dots in folder names are left alone, and an empty path stays empty.
void TestDxf::proposedDrawingName_data() {
    QTest::addColumn<QString>("gsi");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("gsi") << "/data/job.gsi"
                         << "/data/job.dxf";
    QTest::newRow("last extension only") << "/data/site.2024.gsi"
                                         << "/data/site.2024.dxf";
    QTest::newRow("no extension") << "/data/job"
                                  << "/data/job.dxf";
    QTest::newRow("dot in a folder") << "/data.v2/job"
                                     << "/data.v2/job.dxf";
    QTest::newRow("nothing chosen") << ""
                                    << "";
}

void TestDxf::proposedDrawingName() {
    QFETCH(QString, gsi);
    QFETCH(QString, proposed);
    QCOMPARE(drawingtarget::proposedPath(gsi), proposed);
}

void TestDxf::failedOutputIsReportedAndKeepsOldFile() {
    // Every write to /dev/full fails with "no space left", so the conversion must report the
    // failure.
    QFile full("/dev/full");
    QVERIFY(full.open(QIODevice::WriteOnly));
    QBuffer in;
    in.setData(dataFile("p1-gsi16.gsi"));
    in.open(QIODevice::ReadOnly);
    const DxfConversion result = convertGsiToDxf(in, full);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());

    const DxfConversion noFolder = convertGsiToDxf(QString(VORLIX_TEST_DATA "/p1-gsi16.gsi"),
                                                   QStringLiteral("/nonexistent-folder/out.dxf"));
    QVERIFY(!noFolder.ok);

    // A drawing that cannot be written completely leaves the earlier file as it was, and nothing beside it.
    QTemporaryDir dir;
    const QString gsi = dir.filePath("in.gsi");
    const QString dxf = dir.filePath("out.dxf");
    const QByteArray earlier = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    {
        QFile f(gsi);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 5000 points in GSI-16 make a drawing far larger than the size limit below.
        f.write(writeAs(CoordinateFormat::Gsi16, manyPoints(5000)));
        QFile old(dxf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    DxfConversion cutShort;
    {
        // The limit lasts only for this block, so reading the file back afterwards is not affected
        // by it.
        FileSizeLimit limit(64 * 1024); // the new drawing needs about 4 MB
        cutShort = convertGsiToDxf(gsi, dxf);
    }
    QVERIFY(!cutShort.ok);
    QVERIFY(!cutShort.error.isEmpty());
    QFile f(dxf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier drawing must be unchanged byte for byte.
    QCOMPARE(f.readAll(), earlier);
    // Only the input and the earlier drawing are in the folder: no partial or temporary file is
    // left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"in.gsi", "out.dxf"}));
}

void TestDxf::missingInputGivesEmptyDrawing() {
    QTemporaryDir dir;
    const QString dxf = dir.filePath("out.dxf");
    // An empty path and a path to no file both give a successful conversion with zero points. The
    // same target is written on each pass and read back each time.
    for (const QString& gsi : {QString(), dir.filePath("missing.gsi")}) {
        const DxfConversion result = convertGsiToDxf(gsi, dxf);
        QVERIFY(result.ok);
        QCOMPARE(result.points, 0);
        QFile f(dxf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dataFile("empty.dxf"));
    }
}

void TestDxf::failedWriteSaysWhy() {
    const QByteArray gsi = writeAs(CoordinateFormat::Gsi16, manyPoints(5000));
    QTemporaryDir dir;
    for (const QString& path : {QStringLiteral("/dev/full"), dir.filePath("out.dxf")}) {
        // Only the regular file gets the size limit; /dev/full fails by itself.
        const bool cutShort = path != u"/dev/full";
        QBuffer in;
        in.setData(gsi);
        in.open(QIODevice::ReadOnly);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        DxfConversion result;
        {
            // Qt returns a write that the limit cuts short without a reason of its own.
            std::optional<FileSizeLimit> limit;
            if (cutShort)
                limit.emplace(4096);
            result = convertGsiToDxf(in, out);
        }
        QVERIFY(!result.ok);
        // The expected texts are the C library's messages for a file over its size limit and for a
        // full device.
        QCOMPARE(result.error, cutShort ? QString("File too large") : QString("No space left on device"));
    }
}

void TestDxf::readErrorFailsTheDrawing() {
    const QByteArray gsi = dataFile("p1-gsi16.gsi").repeated(3);
    // Reading fails at the first byte, partway into the data, and at the end after every byte has
    // been delivered. Each must fail both the input and the drawing, with the device's own reason
    // as the error.
    for (qint64 failAt : {qint64(0), qint64(99 + 50), qint64(gsi.size())}) {
        FailingDevice in(gsi, failAt);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const DxfConversion result = convertGsiToDxf(in, out);
        QVERIFY(!result.ok);
        QVERIFY(!result.input.ok);
        QCOMPARE(result.error, QString::fromLatin1(FailingDevice::reason));
    }
}

void TestDxf::coordinateThatIsNoNumberEndsTheDrawing() {
    // Scaled from thousandths of a foot to metres, the elevation no longer fits a double.
    const QByteArray good = dataFile("p1-gsi16.gsi");
    const QByteArray huge =
        gsi16("00000000000000P2", "+0000000000001000", "+0000000000002000", "+000000000001e308", '1');
    // The good record is drawn. The second record's elevation is not finite, so reading stops
    // there, and the third record is not drawn although the conversion is still ok.
    const Converted c = convert(good + huge + good);
    QVERIFY(c.result.ok);
    QCOMPARE(c.result.points, 1);
    // One point: 91 header and table lines, 26 point lines and 3 closing lines.
    QCOMPARE(c.dxf.count("\r\n"), 91 + 26 + 3);
    QVERIFY(!c.dxf.contains("inf"));
    QCOMPARE(noteTexts(c.result.input.notes), noteTexts({{2, FileNote::NotFiniteCoordinate}}));
}

// Group 40 is written with six decimals, but a height that needs more digits keeps them, so 1e-7
// gives "0.0000001" instead of zeros.
void TestDxf::labelHeight_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<QByteArray>("expected"); // the value of every label's group 40
    QTest::newRow("1, as always") << 1.0 << QByteArray("1.000000");
    QTest::newRow("2.5") << 2.5 << QByteArray("2.500000");
    QTest::newRow("0.1") << 0.1 << QByteArray("0.100000");
    QTest::newRow("below a millionth keeps its digits") << 1e-7 << QByteArray("0.0000001");
    QTest::newRow("more than six decimals") << 0.1234567 << QByteArray("0.1234567");
    QTest::newRow("large") << 1e6 << QByteArray("1000000.000000");
}

void TestDxf::labelHeight() {
    QFETCH(double, height);
    QFETCH(QByteArray, expected);
    const QByteArray good = dataFile("p1-gsi16.gsi");
    const Converted c = convert(good + good + good, height);
    QVERIFY(c.result.ok);
    QCOMPARE(c.result.points, 3);
    // Only the height of each label differs from the drawing of height 1.
    QByteArray asHeightOne = c.dxf;
    // Writing every label's group 40 back to 1.000000 must give the default drawing, so no other
    // byte depends on the height.
    asHeightOne.replace("\r\n40\r\n" + expected + "\r\n", "\r\n40\r\n1.000000\r\n");
    QCOMPARE(asHeightOne, convert(good + good + good).dxf);
    // Exactly three labels, one per record, carry the new height.
    QCOMPARE(c.dxf.count("\r\n40\r\n" + expected + "\r\n"), 3);
    QCOMPARE(pointLines(c.dxf)[20], expected);
}

// Zero, negative, infinite and NaN heights are refused before anything is written.
void TestDxf::labelHeightThatIsNoSizeWritesNothing_data() {
    QTest::addColumn<double>("height");
    QTest::newRow("0") << 0.0;
    QTest::newRow("negative") << -2.5;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestDxf::labelHeightThatIsNoSizeWritesNothing() {
    QFETCH(double, height);
    const Converted c = convert(dataFile("p1-gsi16.gsi"), height);
    QVERIFY(!c.result.ok);
    QVERIFY(!c.result.error.isEmpty());
    // Through buffers, the output stays completely empty.
    QCOMPARE(c.dxf, QByteArray());

    // Through files, an earlier drawing stays as it was.
    QTemporaryDir dir;
    const QString dxf = dir.filePath("out.dxf");
    {
        QFile old(dxf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    // Through files the conversion fails too, and the earlier drawing must keep its content.
    QVERIFY(!convertGsiToDxf(QString(VORLIX_TEST_DATA "/p1-gsi16.gsi"), dxf, height).ok);
    QFile f(dxf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("earlier"));
}

void TestDxf::labelHeightOfAFile() {
    QTemporaryDir dir;
    const QString dxf = dir.filePath("out.dxf");
    const QString gsi = QStringLiteral(VORLIX_TEST_DATA "/p1-gsi8.gsi");
    // An explicit height of 1.0 must give the reference drawing byte for byte.
    QVERIFY(convertGsiToDxf(gsi, dxf, 1.0).ok);
    QFile one(dxf);
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), dataFile("p1.dxf"));
    one.close();

    // Converting again to the same path replaces the drawing, and the new label height shows at
    // index 20.
    const DxfConversion result = convertGsiToDxf(gsi, dxf, 2.5);
    QVERIFY(result.ok);
    QCOMPARE(result.points, 1);
    QFile tall(dxf);
    QVERIFY(tall.open(QIODevice::ReadOnly));
    QCOMPARE(pointLines(tall.readAll())[20], QByteArray("2.500000"));
}

void TestDxf::typedLabelHeight_data() {
    QTest::addColumn<QString>("typed");
    // A height of 0 marks a refused text, since 0 itself is refused.
    QTest::addColumn<double>("height"); // 0: refused
    QTest::newRow("1") << "1" << 1.0;
    QTest::newRow("2.5") << "2.5" << 2.5;
    // Blanks around the number, an exponent and a plus sign are accepted. A unit, a decimal comma,
    // group separators, hexadecimal, inf, nan and overflow are refused.
    QTest::newRow("blanks around") << " 0.75 " << 0.75;
    QTest::newRow("exponent") << "1e-3" << 0.001;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << "  " << 0.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("0.000") << "0.000" << 0.0;
    QTest::newRow("negative") << "-1" << 0.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("unit after the number") << "2.5m" << 0.0;
    QTest::newRow("decimal comma") << "2,5" << 0.0;
    QTest::newRow("group separator") << "1,000" << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("too large for a double") << "1e999" << 0.0;
}

void TestDxf::typedLabelHeight() {
    QFETCH(QString, typed);
    QFETCH(double, height);
    const std::optional<double> parsed = parseLabelHeight(typed);
    if (height == 0) {
        // The message shows the parsed value when a text that should be refused is accepted.
        QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        return;
    }
    QVERIFY(parsed);
    QCOMPARE(*parsed, height);
}

// A trailing '/' makes a folder and a trailing '|' a FIFO. "missing.gsi" is never created, and an
// empty name means an empty path.
void TestDxf::pointsToDraw_data() {
    QTest::addColumn<QString>("name"); // inside a temporary folder; empty: no file chosen
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("hasPoints");
    QTest::newRow("GSI-16") << "a.gsi" << dataFile("p1-gsi16.gsi") << true;
    QTest::newRow("GSI-8") << "a.gsi" << dataFile("p1-gsi8.gsi") << true;
    // A good record followed by a bad line still counts, because only what comes before the first
    // bad line is read.
    QTest::newRow("record, then a bad line") << "a.gsi" << dataFile("p1-gsi16.gsi") + "HEADER\r\n" << true;
    QTest::newRow("any extension") << "a.txt" << dataFile("p1-gsi16.gsi") << true;
    QTest::newRow("no file chosen") << "" << QByteArray() << false;
    QTest::newRow("missing") << "missing.gsi" << QByteArray() << false;
    QTest::newRow("folder") << "folder.gsi/" << QByteArray() << false;
    QTest::newRow("pipe") << "pipe.gsi|" << QByteArray() << false; // opening it would wait for a writer
    QTest::newRow("empty") << "a.gsi" << QByteArray("") << false;
    QTest::newRow("header line first") << "a.gsi"
                                       << "HEADER\r\n" + dataFile("p1-gsi16.gsi") << false;
    QTest::newRow("coordinate that is no number")
        << "a.gsi"
        << gsi16("00000000000000P2", "+0000000000001000", "+0000000000002000", "+000000000001e308", '1')
        << false;
}

void TestDxf::pointsToDraw() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, hasPoints);
    QTemporaryDir dir;
    QString path;
    if (!name.isEmpty())
        path = dir.filePath(name);
    // The trailing characters mark what to create at the path; they stay in the path itself.
    if (name.endsWith(u'/'))
        QVERIFY(QDir().mkpath(path));
    else if (name.endsWith(u'|'))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!name.isEmpty() && name != u"missing.gsi") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(hasPointsToDraw(path), hasPoints);
}

void TestDxf::unreadableFileHasNoPointsToDraw() {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.gsi");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dataFile("p1-gsi16.gsi"));
    }
    // Leaving only the owner's write permission makes the file unreadable to a normal user.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QFile probe(path);
    // If the file still opens, the user ignores permissions, so the test cannot show anything and
    // is skipped.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission (root)");
    QVERIFY(!hasPointsToDraw(path));
}

// Blanks, including ideographic ones, are trimmed at both ends. Characters a layer name may not
// hold and control characters become '_'. An empty result leaves the point on POINT.
void TestDxf::layerNamesOfCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("layer"); // empty: the point stays on POINT
    QTest::newRow("plain") << "TREE"
                           << "TREE";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("blanks at the ends go, inner ones stay") << " OAK 2 "
                                                            << "OAK 2";
    QTest::newRow("angle brackets, slashes, quote") << "<a>/b\\c\""
                                                    << "_a__b_c_";
    QTest::newRow("colon, semicolon, question mark, star") << "a:b;c?d*"
                                                           << "a_b_c_d_";
    QTest::newRow("bar, equals, back quote") << "|=`"
                                             << "___";
    // Tab, 0x01 and DEL each become '_', so "K\t1\x01\x7f" gives "K_1__".
    QTest::newRow("tab and other control characters") << QString("K\t1\x01\x7f") << "K_1__";
    QTest::newRow("C1 control character") << QString::fromUtf8("K\u0085") << "K_";
    QTest::newRow("allowed punctuation") << "a.b-c_d$e#f&(g)"
                                         << "a.b-c_d$e#f&(g)";
    QTest::newRow("Chinese, ideographic blanks at the ends")
        << QString::fromUtf8("\u3000树 木\u3000") << QString::fromUtf8("树 木");
    // 300 characters are cut to 255.
    QTest::newRow("cut to 255 characters") << QString(300, u'A') << QString(255, u'A');
    QTest::newRow("never half a character")
        << QString(254, u'A') + QString::fromUtf8("\U0001F333") << QString(254, u'A');
    // 254 letters and "  B" make 257; the cut at 255 leaves one blank at the end, which is removed
    // as well.
    QTest::newRow("no blank left at the cut") << QString(254, u'A') + "  B" << QString(254, u'A');
}

void TestDxf::layerNamesOfCodes() {
    QFETCH(QString, code);
    QFETCH(QString, layer);
    QCOMPARE(layerNameForCode(code), layer);
}

void TestDxf::codesShareLayersAsCadDoes() {
    // The constructor gets the code page and the layers that already exist; codes that map onto
    // these add no new layer.
    CodeLayers layers(CodePage("windows-1252"), {"ANNOTATION", "POINT"});
    // The codes include case variants of TREE, a duplicate TREE, the code "point", blank codes,
    // and two codes that both become a_b.
    for (const char* code : {"TREE", "tree", " Tree ", "point", "", "   ", "a/b", "a|b", "TREE"})
        layers.add(code);
    // Layer names are one name whatever their case; two codes made the same name share it too.
    QCOMPARE(layers.newLayers(), (QList<QByteArray>{"TREE", "a_b"}));
    QCOMPARE(layers.layerOf("tree"), "TREE");
    QCOMPARE(layers.layerOf(" Tree "), "TREE");
    QCOMPARE(layers.layerOf("point"), "POINT");
    QCOMPARE(layers.layerOf("a|b"), "a_b");
    QCOMPARE(layers.layerOf("   "), "POINT");
    QCOMPARE(layers.layerOf(""), "POINT");
    // A code that was never added, like a blank one, gives POINT.
    QCOMPARE(layers.layerOf("never added"), "POINT");

    // GBK: the second byte of a character may be the byte of "\" or "|"; the character stays whole. A byte
    // that decodes to nothing gives "_", never the "?" no layer may hold.
    CodeLayers gbk(CodePage("GBK"), {"POINT"});
    const QByteArray characters = QByteArray::fromHex("815c817c"); // 乗亅
    gbk.add(characters);
    // This byte sequence does not decode in GBK, and the byte is replaced by '_' while the blank
    // and X stay.
    gbk.add("K\x81 X");
    QCOMPARE(gbk.newLayers(), (QList<QByteArray>{characters, "K_ X"}));
}

void TestDxf::pointsOnTheLayersOfTheirCodes() {
    // Coordinate records have no code: the drawing is today's, byte for byte.
    QBuffer records;
    records.setData(dataFile("p1-gsi16.gsi"));
    records.open(QIODevice::ReadOnly);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    // With layers by code, a file whose records carry no code must still give the reference
    // drawing byte for byte.
    QVERIFY(convertGsiToDxf(records, plain, 1.0, PointLayers::ByCode).ok);
    QCOMPARE(plain.data(), dataFile("p1.dxf"));

    // A field file: word 71 names the layer, declared once after the fixed ones.
    QBuffer field;
    // Word 71 may come after or before the coordinates. Its leading zeros are dropped, so
    // "+0000TREE" gives TREE and "+000:WALL" gives ":WALL", then "_WALL". The second record has no
    // word 71 and stays on POINT.
    field.setData("110001+000000K9 81..10+00105000 82..10+00195500 71....+0000TREE\r\n"
                  "110002+000000K8 81..10+00106000 82..10+00195500\r\n"
                  "110003+000000K7 71....+0000tree 81..10+00107000 82..10+00195500\r\n"
                  "110004+000000K6 81..10+00108000 82..10+00195500 71....+000:WALL\r\n");
    field.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const DxfConversion result = convertGsiToDxf(field, out, 1.0, PointLayers::ByCode);
    QVERIFY(result.ok);
    QCOMPARE(result.points, 4);
    const QByteArray dxf = out.data();
    // Every new layer is declared with the same flags, colour and linetype as POINT, after it and
    // before the end of the table. TREE appears once although two codes lead to it.
    const QByteArray layer = "\r\n70\r\n0\r\n62\r\n2\r\n6\r\nContinuous\r\n";
    QVERIFY(dxf.contains("2\r\nPOINT" + layer + "0\r\nLAYER\r\n2\r\nTREE" + layer +
                         "0\r\nLAYER\r\n2\r\n_WALL" + layer + "0\r\nENDTAB\r\n"));
    QList<QByteArray> pointLayers;
    const QList<QByteArray> lines = dxf.split('\n');
    // A POINT entity is "POINT" followed by group 8, whose next line is the layer. Table entries
    // named POINT are followed by other groups, so they are not counted.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] == "POINT\r" && lines[i + 1] == "8\r")
            pointLayers.append(lines[i + 2].chopped(1));
    }
    QCOMPARE(pointLayers, (QList<QByteArray>{"TREE", "POINT", "TREE", "_WALL"}));
    // The labels stay on ANNOTATION.
    QCOMPARE(dxf.count("\r\nTEXT\r\n8\r\nANNOTATION\r\n"), 4);
}

void TestDxf::layersByCodeNeedAFileThatCanBeReadTwice() {
    // A pipe cannot be read again once its codes are known: refused, nothing written.
    class Pipe : public QBuffer {
    public:
        bool isSequential() const override { return true; }
    };
    Pipe in;
    in.setData(dataFile("p1-gsi16.gsi"));
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Layers by code need the input read a second time; on a sequential device that must fail with
    // an error that says so.
    const DxfConversion result = convertGsiToDxf(in, out, 1.0, PointLayers::ByCode);
    QVERIFY(!result.ok);
    QVERIFY(!result.input.ok);
    QVERIFY2(result.error.contains("second time"), qPrintable(result.error));
    // Nothing may be written when the input cannot be read again.
    QCOMPARE(out.data(), QByteArray());
}

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDxf)
#include "tst_dxf.moc"

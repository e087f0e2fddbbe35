/*
 * Runs the vorlix-cli program as a child process and checks its exit code, standard output,
 * standard error and the files it leaves behind, for the show, convert, export, dir, ports and
 * upload commands. Each slot builds its inputs in a fresh QTemporaryDir, runs the program through
 * cli or cliWithBytes, and compares the result with reference files that dataFile reads from the
 * test data folder. Many data rows hold placeholders such as IN/, OUT/, DIR/, FILE or FIFO.gsi,
 * which the test function swaps for temporary paths before the run, so the same row works in any
 * folder. Across the rows, exit code 2 stands for a refused command line, 1 for a failure while
 * running and 0 for success.
 */
#include "FifoGuard.h"
#include "TestFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace testsupport;
using namespace testfiles;

namespace {

// Runs the built program at VORLIX_CLI with QString arguments; the ProgramRun carries exitCode,
// out and err, which the slots compare.
ProgramRun cli(const QStringList& arguments) {
    return runProgram(QStringLiteral(VORLIX_CLI), arguments);
}

// Gives the full path of a reference file, for passing to the program; dataFile gives the same
// file's contents instead.
QString data(const QString& name) {
    return QStringLiteral(VORLIX_TEST_DATA "/") + name;
}

// Runs vorlix-cli with arguments given as raw bytes, which QProcess (taking QStrings) cannot pass on: a shell
// makes each of them with printf.
ProgramRun cliWithBytes(const QList<QByteArray>& arguments) {
    // exec makes the shell replace itself with vorlix-cli, so the exit code that runProgram sees
    // is the program's own. $0 is the program path, which is passed as the first argument after
    // the script.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray& argument : arguments) {
        QString octal;
        // Each byte becomes a three-digit octal escape, for example byte 0xE9 becomes \351. printf
        // turns it back into that single byte, so bytes that are not UTF-8 reach the program
        // unchanged.
        for (char c : argument)
            octal += QString::asprintf("\\%03o", unsigned(static_cast<unsigned char>(c)));
        // The command substitution sits inside double quotes, so an argument holding blanks stays
        // one argument.
        script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
    }
    // The third list entry becomes $0 inside the script, which the exec at the start of the script
    // runs.
    return runProgram(QStringLiteral("/bin/sh"), {"-c", script, QStringLiteral(VORLIX_CLI)});
}

} // namespace

// Each slot ending in _data fills the row table for the slot of the same name; QFETCH in that slot
// reads the current row.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void help();
    void show();
    void showsADelimitedList_data();
    void showsADelimitedList();
    void convertsToEveryFormat_data();
    void convertsToEveryFormat();
    void gsiOptions();
    void drawsDxf();
    void extensionsInAnyCase_data();
    void extensionsInAnyCase();
    void drawsLayersByCode();
    void exportsPoints();
    void exportsCsvText();
    void exportRefusals_data();
    void exportRefusals();
    void interruptedExportLeavesNothing_data();
    void interruptedExportLeavesNothing();
    void exportNeverReplacesItsInput_data();
    void exportNeverReplacesItsInput();
    void failures_data();
    void failures();
    void failedWriteKeepsOldOutput();
    void failedWriteSaysWhy();
    void neverReplacesADevice();
    void refusesAFifo_data();
    void refusesAFifo();
    void replacesAnOutputOfTheLongestName();
    void timeoutRange_data();
    void timeoutRange();
    void baudRange_data();
    void baudRange();
    void refusesUnknownCodePage_data();
    void refusesUnknownCodePage();
    void warnsWhereReadingStopped_data();
    void warnsWhereReadingStopped();
    void warnsOfValuesWrittenAsZero();
    void refusesCellsThatAreNoNumbers_data();
    void refusesCellsThatAreNoNumbers();
    void warnsWhenOutputWillNotReadBack();
    void namesKeepTheirCharacters();
    void readErrorFailsAndWritesNothing_data();
    void readErrorFailsAndWritesNothing();
    void refusesArgumentsThatAreNotUtf8_data();
    void refusesArgumentsThatAreNotUtf8();
};

void TestCli::help() {
    const ProgramRun run = cli({"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("convert [--gsi8] [--no-range-check] INPUT OUTPUT"));
    QVERIFY(run.out.contains("convert [--font-height H] [--layer-by-code] INPUT OUTPUT.dxf"));
    // The exact spacing and the final newline are part of the check, so realigning the help
    // columns fails this test.
    QVERIFY(run.out.contains("--baud 19200|9600|4800|1200          (default 19200)\n"));
    // The formats' part is made from the format table, in the words it always had.
    QVERIFY(run.out.contains(
        "\nCoordinate files (format by extension, in any case: gsi, orv, dat, pts, idx):\n"));
    // The formats' paragraph is matched as one piece across five lines, so the order of the
    // formats and the line breaks are checked as well.
    QVERIFY(run.out.contains("      Reads INPUT and writes OUTPUT in the format of its extension:\n"
                             "        gsi  GSI-16 with range check (--gsi8: GSI-8 with range check,\n"
                             "             --no-range-check: GSI-16 without range check)\n"
                             "        orv  ORV     dat  SOUTH (CASS)     pts  TOPCON     idx  IDX\n"
                             "        dxf  a DXF drawing of the GSI file INPUT;"));
}

void TestCli::show() {
    const ProgramRun run = cli({"show", data("p1-gsi16.gsi")});
    QCOMPARE(run.exitCode, 0);
    // show prints one line per point: number, name, easting, northing and elevation, separated by
    // tabs and ending in a newline.
    QCOMPARE(run.out, QByteArray("1\tP1\t1234.567\t2345.678\t12.345\n"));

    QTemporaryDir dir;
    // The code-page variable is set only around this one run and is unset right after it, so the
    // following runs of this process do not see it.
    qputenv("VORLIX_ANSI_CODEPAGE", "GBK");
    writeFile(dir.filePath("cn.dat"), QByteArray("\xbf\xd8\xd6\xc6,,1,2,3\r\n"));
    const ProgramRun chinese = cli({"show", dir.filePath("cn.dat")});
    qunsetenv("VORLIX_ANSI_CODEPAGE");
    // The name bytes of the .dat file must come out on standard output as the UTF-8 form of the
    // expected text.
    QCOMPARE(chinese.out, QString::fromUtf8("1\t控制\t1\t2\t3\n").toUtf8());
}

void TestCli::showsADelimitedList_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // "FILE" stands for the file's path

    const QByteArray semicolons("Name;E;N;H\r\nP1;100.5;200.25;10\r\nP2;1,5;2;3\r\nP3;7;8;9\r\n");
    QTest::newRow("semicolons, a header, a bad row")
        << "list.csv" << semicolons
        << QStringList{"--columns", "P,E,N,H", "--separator", ";", "--skip-lines", "1"} << 1
        << QByteArray("1\tP1\t100.5\t200.25\t10\n2\tP3\t7\t8\t9\n")
        << QByteArray("vorlix-cli: FILE, line 3: the easting is not a number: P2;1,5;2;3\n"
                      "vorlix-cli: FILE: 1 of 3 rows were not read\n");
    // The file starts with a UTF-8 byte order mark and is named .gsi, yet --columns makes it read
    // as a list. The output shows easting 100 and northing 200, so the second column fills the
    // northing. The trailing TREE field does not appear in the output.
    QTest::newRow("any extension, PNEZD, blanks")
        << "list.gsi" << QByteArray("\xEF\xBB\xBFP1  200 100  10 TREE\n")
        << QStringList{"--columns", "PNEZD", "--separator", "blanks"} << 0
        << QByteArray("1\tP1\t100\t200\t10\n") << QByteArray();
    // When no row can be read, nothing is printed and the exit code is 1, with one line for the
    // bad row and one summary line.
    QTest::newRow("no good row") << "list.txt" << QByteArray("P1,x,2\n") << QStringList{"--columns", "P,E,N"}
                                 << 1 << QByteArray()
                                 << QByteArray(
                                        "vorlix-cli: FILE, line 1: the easting is not a number: P1,x,2\n"
                                        "vorlix-cli: FILE: no point could be read\n");
    // Column letters are checked before any reading, so a bad letter is refused with exit code 2
    // and no output.
    QTest::newRow("unknown letter") << "list.txt" << QByteArray("P1,1,2\n")
                                    << QStringList{"--columns", "P,E,Q"} << 2 << QByteArray()
                                    << QByteArray("--columns needs letters");
    QTest::newRow("no northing") << "list.txt" << QByteArray("P1,1,2\n") << QStringList{"--columns", "P,E,H"}
                                 << 2 << QByteArray() << QByteArray("--columns needs letters");
    // 62 skipped columns before E and N: the 64th field is still read; one more and N would never be.
    QTest::newRow("64 columns") << "list.txt" << QByteArray(62, ',') + "1,2\n"
                                << QStringList{"--columns", QString(62, '-') + "EN"} << 0
                                << QByteArray("1\t\t1\t2\t\n") << QByteArray();
    // 63 commas make 65 fields, so the --columns text itself is refused with exit code 2 before
    // the file is read.
    QTest::newRow("65 columns") << "list.txt" << QByteArray(63, ',') + "1,2\n"
                                << QStringList{"--columns", QString(63, '-') + "EN"} << 2 << QByteArray()
                                << QByteArray(
                                       "--columns names 65 columns; a list is read up to its first 64");
    // Only the four spellings in the message are accepted as separators.
    QTest::newRow("unknown separator")
        << "list.txt" << QByteArray("P1,1,2\n") << QStringList{"--columns", "P,E,N", "--separator", "|"} << 2
        << QByteArray() << QByteArray("--separator is one of , ; tab blanks, not \"|\"");
    // --separator without --columns is refused even for a .dat file, whose own format would
    // otherwise read it.
    QTest::newRow("separator without columns")
        << "list.dat" << QByteArray("P1,,1,2,3\n") << QStringList{"--separator", ";"} << 2 << QByteArray()
        << QByteArray("describe a list read with --columns");
}

void TestCli::showsADelimitedList() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    writeFile(path, file);
    const ProgramRun run = cli(QStringList{"show"} + options + QStringList{path});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // FILE is replaced only after the fetch, so the table rows can spell the message without
    // knowing the temporary path.
    err.replace("FILE", path.toUtf8());
    // For a refused command line, the quoted part only has to appear somewhere in err. Otherwise
    // err must match byte for byte, so an extra or reworded warning fails the row.
    if (exitCode == 2)
        QVERIFY2(run.err.contains(err), run.err.constData());
    else
        QCOMPARE(run.err, err);
}

// Six inputs times five outputs make 30 rows. p1-gsi8.gsi is read but never expected as output,
// because a .gsi output is written as GSI-16 unless --gsi8 is given.
void TestCli::convertsToEveryFormat_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    for (const char* input : {"p1-gsi16.gsi", "p1-gsi8.gsi", "p1.orv", "p1.dat", "p1.pts", "p1.idx"}) {
        for (const char* output : {"p1-gsi16.gsi", "p1.orv", "p1.dat", "p1.pts", "p1.idx"})
            QTest::addRow("%s to %s", input, output) << QString(input) << QString(output);
    }
}

void TestCli::convertsToEveryFormat() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The output name keeps only the extension of the expected file, for example out.gsi for
    // p1-gsi16.gsi, so the format is chosen by extension alone.
    const QString output = dir.filePath("out." + expected.section('.', -1));
    writeFile(output, QByteArray(5000, 'x')); // an existing file is replaced completely
    const ProgramRun run = cli({"convert", data(input), output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileContents(output), dataFile(expected));
    // Exactly one file must remain in the folder, so no temporary file may be left beside the
    // output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{output.section('/', -1)});
}

void TestCli::gsiOptions() {
    QTemporaryDir dir;
    // The value 1000000000 is too large for the range check. The default convert writes that word
    // as zeros, while --no-range-check keeps the digits, as the checks below show. Both runs exit
    // 0.
    writeFile(dir.filePath("big.orv"), "1,P,1000000000,1,2\r\n");
    QCOMPARE(cli({"convert", "--gsi8", data("p1.orv"), dir.filePath("a.gsi")}).exitCode, 0);
    QCOMPARE(fileContents(dir.filePath("a.gsi")), dataFile("p1-gsi8.gsi"));
    // Save as checks the range; Save (no range check) writes the value.
    QCOMPARE(cli({"convert", dir.filePath("big.orv"), dir.filePath("b.gsi")}).exitCode, 0);
    QVERIFY(fileContents(dir.filePath("b.gsi")).contains("82..10+0000000000000000 "));
    QCOMPARE(cli({"convert", "--no-range-check", dir.filePath("big.orv"), dir.filePath("c.gsi")}).exitCode,
             0);
    QVERIFY(fileContents(dir.filePath("c.gsi")).contains("82..10+0001000000000000 "));
}

void TestCli::drawsDxf() {
    QTemporaryDir dir;
    const ProgramRun run = cli({"convert", data("p1-gsi8.gsi"), dir.filePath("p1.dxf")});
    QCOMPARE(run.exitCode, 0);
    // The summary on standard output is compared byte for byte, including its wording and the
    // trailing newline.
    QCOMPARE(run.out, QByteArray("Writing dxf file done, 1 Point convert OK !\n"));
    QCOMPARE(fileContents(dir.filePath("p1.dxf")), dataFile("p1.dxf"));

    // The label height, as the converter window's font height sets it; 1 is the drawing above.
    QCOMPARE(cli({"convert", "--font-height", "1", data("p1-gsi8.gsi"), dir.filePath("one.dxf")}).exitCode,
             0);
    QCOMPARE(fileContents(dir.filePath("one.dxf")), dataFile("p1.dxf"));
    const ProgramRun tall =
        cli({"convert", "--font-height", "2.5", data("p1-gsi8.gsi"), dir.filePath("tall.dxf")});
    QCOMPARE(tall.exitCode, 0);
    // Only the group-40 value changes with --font-height, printed with six decimals, so 2.5
    // becomes 2.500000. Every other byte must equal p1.dxf.
    QCOMPARE(fileContents(dir.filePath("tall.dxf")),
             dataFile("p1.dxf").replace("\r\n40\r\n1.000000\r\n", "\r\n40\r\n2.500000\r\n"));
}

void TestCli::extensionsInAnyCase_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");    // written from the data file of the same extension, lower case
    QTest::addColumn<QString>("output");   // empty: show
    QTest::addColumn<QString>("expected"); // the data file OUTPUT must equal
    QTest::newRow("show GSI") << QStringList{} << "P1.GSI"
                              << ""
                              << "";
    QTest::newRow("show Dat") << QStringList{} << "p1.Dat"
                              << ""
                              << "";
    QTest::newRow("IDX to ORV") << QStringList{} << "P1.IDX"
                                << "OUT.ORV"
                                << "p1.orv";
    QTest::newRow("Gsi to Dat") << QStringList{} << "p1.Gsi"
                                << "Out.Dat"
                                << "p1.dat";
    QTest::newRow("PTS to GSI, GSI-8") << QStringList{"--gsi8"} << "P1.PTS"
                                       << "OUT.GSI"
                                       << "p1-gsi8.gsi";
    QTest::newRow("ORV to GSI without range check") << QStringList{"--no-range-check"} << "P1.ORV"
                                                    << "OUT.GSI"
                                                    << "p1-gsi16.gsi";
    QTest::newRow("GSI to DXF") << QStringList{} << "P1.GSI"
                                << "OUT.DXF"
                                << "p1.dxf";
    QTest::newRow("gsI to Dxf, font height") << QStringList{"--font-height", "1"} << "p1.gsI"
                                             << "p1.Dxf"
                                             << "p1.dxf";
}

void TestCli::extensionsInAnyCase() {
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    // Windows machines and memory cards name files in capitals; each opens as its lower-case form, and an
    // output keeps the name it was given.
    QTemporaryDir dir;
    // The reference file is chosen by the lower-cased extension, and a gsi input is always written
    // from the GSI-16 reference. So "GSI to DXF" expects p1.dxf, just as drawsDxf does from the
    // GSI-8 file.
    const QString extension = input.section('.', -1).toLower();
    writeFile(dir.filePath(input), dataFile(extension == "gsi" ? "p1-gsi16.gsi" : "p1." + extension));
    if (output.isEmpty()) {
        const ProgramRun run = cli({"show", dir.filePath(input)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("1\tP1\t1234.567\t2345.678\t12.345\n"));
        return;
    }
    const ProgramRun converted =
        cli(QStringList{"convert"} + options + QStringList{dir.filePath(input), dir.filePath(output)});
    QVERIFY2(converted.exitCode == 0, converted.err.constData());
    // Sorting both lists makes the comparison independent of the order entryList returns, which
    // can differ from the row's order once letter case is involved.
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    QStringList wanted{input, output};
    names.sort();
    wanted.sort();
    QCOMPARE(names, wanted);
    // The output keeps its mixed-case name: it is read back under exactly the name given on the
    // command line.
    QCOMPARE(fileContents(dir.filePath(output)), dataFile(expected));
}

void TestCli::drawsLayersByCode() {
    QTemporaryDir dir;
    // Coordinate records carry no code: the drawing is the one without the option.
    QCOMPARE(cli({"convert", "--layer-by-code", data("p1-gsi8.gsi"), dir.filePath("p1.dxf")}).exitCode, 0);
    QCOMPARE(fileContents(dir.filePath("p1.dxf")), dataFile("p1.dxf"));
    // A field file's word 71 names the layer of its point; a point without one stays on POINT.
    writeFile(dir.filePath("field.gsi"),
              "110001+000000K9 81..10+00105000 82..10+00195500 71....+0000TREE\r\n"
              "110002+000000K8 81..10+00106000 82..10+00195500\r\n"
              "110003+000000K7 81..10+00107000 82..10+00195500 71....+000a/b:c\r\n");
    const ProgramRun run =
        cli({"convert", "--layer-by-code", dir.filePath("field.gsi"), dir.filePath("field.dxf")});
    QCOMPARE(run.exitCode, 0);
    const QByteArray drawing = fileContents(dir.filePath("field.dxf"));
    // The layer table must list POINT, TREE and a_b_c in this order, with ENDTAB right after them.
    // The slash and colon of point 3's code become underscores in the layer name.
    QVERIFY(drawing.contains("0\r\nLAYER\r\n2\r\nPOINT\r\n70\r\n0\r\n62\r\n2\r\n6\r\nContinuous\r\n"
                             "0\r\nLAYER\r\n2\r\nTREE\r\n70\r\n0\r\n62\r\n2\r\n6\r\nContinuous\r\n"
                             "0\r\nLAYER\r\n2\r\na_b_c\r\n70\r\n0\r\n62\r\n2\r\n6\r\nContinuous\r\n"
                             "0\r\nENDTAB\r\n"));
    // Each point's group 8 names its layer. Group 10 holds the value of the point's 81 word with
    // four decimals, for example 00105000 gives 105.0000.
    QVERIFY(drawing.contains("0\r\nPOINT\r\n8\r\nTREE\r\n10\r\n105.0000\r\n"));
    QVERIFY(drawing.contains("0\r\nPOINT\r\n8\r\nPOINT\r\n10\r\n106.0000\r\n"));
    QVERIFY(drawing.contains("0\r\nPOINT\r\n8\r\na_b_c\r\n10\r\n107.0000\r\n"));
    // Without the option every point stays on POINT.
    QCOMPARE(cli({"convert", dir.filePath("field.gsi"), dir.filePath("plain.dxf")}).exitCode, 0);
    // Without --layer-by-code, no TREE layer or TREE point layer appears anywhere in the drawing.
    QVERIFY(!fileContents(dir.filePath("plain.dxf")).contains("TREE\r\n"));
}

void TestCli::exportsPoints() {
    QTemporaryDir dir;
    // The second row's easting is x, which cannot become a number.
    writeFile(dir.filePath("site.dat"), "P1,TREE,601000.123,5340000.456,182.345\r\nP2,,x,1,2\r\n");
    // A row whose easting is no number refuses the export, names the row, and leaves no file.
    const ProgramRun refused = cli({"export", "--format", "csv", "--crs", "EPSG:32633",
                                    dir.filePath("site.dat"), dir.filePath("site.csv")});
    QCOMPARE(refused.exitCode, 1);
    // The message names the output path, the row number counted from 1 and the point name,
    // followed by the bad text.
    QVERIFY2(refused.err.contains("site.csv: row 2 (P2): the easting is not a number: x\n"), refused.err);
    QVERIFY(!QFile::exists(dir.filePath("site.csv")));
    // The input is rewritten without the bad row, so the same export now succeeds.
    writeFile(dir.filePath("site.dat"), "P1,TREE,601000.123,5340000.456,182.345\r\n");
    const ProgramRun run = cli({"export", "--format", "csv", "--crs", "EPSG:32633", dir.filePath("site.dat"),
                                dir.filePath("site.csv")});
    QCOMPARE(run.exitCode, 0);
    // The CSV has a fixed header and CRLF line ends. The coordinate text passes through unchanged,
    // and a successful export writes nothing to err.
    QCOMPARE(
        fileContents(dir.filePath("site.csv")),
        QByteArray("name,code,easting,northing,elevation\r\nP1,TREE,601000.123,5340000.456,182.345\r\n"));
    QCOMPARE(run.err, QByteArray());
}

// A name that a spreadsheet would take for a formula gets an apostrophe; --raw-text leaves it.
void TestCli::exportsCsvText() {
    QTemporaryDir dir;
    // Both the name and the code start with a character that the export guards, so each gets its
    // own apostrophe.
    writeFile(dir.filePath("site.dat"), "=1+1,@SUM(A1),1,2,3\r\n");
    QCOMPARE(cli({"export", "--format", "csv", dir.filePath("site.dat"), dir.filePath("a.csv")}).exitCode, 0);
    QCOMPARE(fileContents(dir.filePath("a.csv")),
             QByteArray("name,code,easting,northing,elevation\r\n'=1+1,'@SUM(A1),1,2,3\r\n"));
    QCOMPARE(cli({"export", "--format", "csv", "--raw-text", dir.filePath("site.dat"), dir.filePath("b.csv")})
                 .exitCode,
             0);
    QCOMPARE(fileContents(dir.filePath("b.csv")),
             QByteArray("name,code,easting,northing,elevation\r\n=1+1,@SUM(A1),1,2,3\r\n"));
}

void TestCli::exportRefusals_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Unlike the other rows, this refusal exits with 1, not with the usage code 2.
    QTest::newRow("KML without a system") << QStringList{"--format", "kml"} << 1 << "--crs EPSG:NNNN";
    QTest::newRow("unknown system") << QStringList{"--format", "gpkg", "--crs", "EPSG:99999"} << 2
                                    << "EPSG:99999 is not in the PROJ database";
    QTest::newRow("unknown format") << QStringList{"--format", "dwg"} << 2 << "--format takes gpkg";
    QTest::newRow("no format") << QStringList{} << 2 << "usage: vorlix-cli export";
    QTest::newRow("raw text outside CSV")
        << QStringList{"--format", "kml", "--crs", "EPSG:32633", "--raw-text"} << 2
        << "--raw-text applies to --format csv only";
}

void TestCli::exportRefusals() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeFile(dir.filePath("site.dat"), "P1,TREE,601000.123,5340000.456,182.345\r\n");
    // The output is named out.kml whatever the format; the only check on it is that no such file
    // appears.
    const ProgramRun run =
        cli(QStringList{"export"} + options + QStringList{dir.filePath("site.dat"), dir.filePath("out.kml")});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err);
    QVERIFY(!QFile::exists(dir.filePath("out.kml")));
}

void TestCli::interruptedExportLeavesNothing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("signal");
    QTest::newRow("GeoPackage, Ctrl-C") << "gpkg" << SIGINT;
    QTest::newRow("CSV, SIGTERM") << "csv" << SIGTERM;
}

// Ctrl-C or SIGTERM while an export writes cancels it: its staging folder or temporary file goes with it, an
// older file stays, and the exit status says which signal came.
void TestCli::interruptedExportLeavesNothing() {
    QFETCH(QString, format);
    QFETCH(int, signal);
    QTemporaryDir dir;
    QByteArray points;
    // 600000 points make the export run long enough to be interrupted mid-write. Eastings cycle
    // through 1000 values and the northing rises every thousand rows, for example i = 1234 gives
    // 601234.5 and 5340001.25.
    for (int i = 0; i < 600000; ++i)
        points += "P" + QByteArray::number(i) + ",TREE," + QByteArray::number(601000 + i % 1000) + ".5," +
                  QByteArray::number(5340000 + i / 1000) + ".25,100\r\n";
    writeFile(dir.filePath("site.dat"), points);
    QVERIFY(QDir(dir.path()).mkdir("out"));
    // The output sits in a folder of its own, so any extra entry there can only come from this
    // export.
    const QString output = dir.filePath("out/site." + format);
    writeFile(output, "the old file");
    QProcess process;
    process.start(QStringLiteral(VORLIX_CLI),
                  {"export", "--format", format, "--crs", "EPSG:32633", dir.filePath("site.dat"), output});
    QVERIFY(process.waitForStarted(5000));
    // The signal comes once the export writes beside the file.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // More than one entry means a staging folder or temporary file has appeared next to
            // the old file. Hidden entries are counted too.
            return QDir(dir.filePath("out"))
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .size() > 1;
        },
        60000));
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The program exits normally with 128 plus the signal number, for example 130 for SIGINT (2)
    // and 143 for SIGTERM (15).
    QCOMPARE(process.exitCode(), 128 + signal);
    // Only the old file may remain: the staging entry must be gone and the old contents untouched.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"site." + format});
    QCOMPARE(fileContents(output), QByteArray("the old file"));
}

void TestCli::exportNeverReplacesItsInput_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output"); // in the folder of site.dat
    QTest::addColumn<QString>("link");   // "symbolic" or "hard": output is made a link to site.dat
    // The rows reach the input by the same path, by a path through sub/../././, through a symbolic
    // link, and through a hard link that shares the input's file.
    QTest::newRow("the same name") << "csv"
                                   << "site.dat"
                                   << "";
    QTest::newRow("another spelling") << "landxml"
                                      << "sub/../././site.dat"
                                      << "";
    QTest::newRow("a GeoPackage name that links to it") << "gpkg"
                                                        << "site.gpkg"
                                                        << "symbolic";
    QTest::newRow("a shapefile name that links to it") << "shp"
                                                       << "site.shp"
                                                       << "symbolic";
    QTest::newRow("a hard link") << "csv"
                                 << "site.csv"
                                 << "hard";
}

void TestCli::exportNeverReplacesItsInput() {
    QFETCH(QString, format);
    QFETCH(QString, output);
    QFETCH(QString, link);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QByteArray points = "P1,TREE,601000.123,5340000.456,182.345\r\n";
    const QString input = dir.filePath("site.dat");
    writeFile(input, points);
    const QString target = dir.filePath(output);
    // An empty link column leaves output as a plain path, which then names site.dat itself.
    if (link == "symbolic")
        QVERIFY(QFile::link(input, target));
    else if (link == "hard")
        QCOMPARE(::link(QFile::encodeName(input).constData(), QFile::encodeName(target).constData()), 0);
    const ProgramRun run = cli({"export", "--format", format, "--crs", "EPSG:32633", input, target});
    // The export must refuse with exit code 1 before writing, so the input keeps its bytes.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("it is the file the points are read from"), run.err);
    QCOMPARE(fileContents(input), points);
    // The input must still be a regular file, not something the export replaced with a link or a
    // new file.
    QCOMPARE(QFileInfo(input).isSymLink(), false);
}

void TestCli::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // Every row that writes aims into the OUT/ folder, which the test checks is still empty
    // afterwards.
    const QString out = "OUT/"; // replaced by a fresh folder
    QTest::newRow("no arguments") << QStringList{} << 2 << QByteArray("usage");
    QTest::newRow("unknown command") << QStringList{"draw"} << 2 << QByteArray("unknown command");
    // This row's file does not exist; the row expects the message about the extension.
    QTest::newRow("show: unknown extension")
        << QStringList{"show", "IN/p1.GSX"} << 1
        << QByteArray(
               "p1.GSX: no coordinate format has the extension \"GSX\" (use gsi, orv, dat, pts or idx)\n");
    QTest::newRow("show: missing file")
        << QStringList{"show", "IN/none.gsi"} << 1 << QByteArray("cannot read");
    QTest::newRow("show: nothing read")
        << QStringList{"show", "IN/header.gsi"} << 1 << QByteArray("no point");
    // The list of extensions differs by command: show names five, convert adds dxf.
    QTest::newRow("convert: unknown output")
        << QStringList{"convert", data("p1.orv"), out + "x.txt"} << 1
        << QByteArray("x.txt: no format has the extension \"txt\" (use gsi, orv, dat, pts, idx or dxf)\n");
    QTest::newRow("convert: nothing read")
        << QStringList{"convert", "IN/header.gsi", out + "x.orv"} << 1 << QByteArray("no point");
    QTest::newRow("convert: dxf from no points")
        << QStringList{"convert", "IN/header.gsi", out + "x.dxf"} << 1 << QByteArray("no point");
    // A drawing needs a GSI input, so an ORV input is refused with a message mentioning GSI.
    QTest::newRow("convert: dxf from orv")
        << QStringList{"convert", data("p1.orv"), out + "x.dxf"} << 1 << QByteArray("GSI");
    QTest::newRow("convert: folder missing")
        << QStringList{"convert", data("p1.orv"), out + "no/x.gsi"} << 1 << QByteArray("cannot write");
    // Option mistakes are command-line refusals and exit with 2; failures found while running exit
    // with 1.
    QTest::newRow("convert: gsi8 for orv")
        << QStringList{"convert", "--gsi8", data("p1.orv"), out + "x.orv"} << 2 << QByteArray("gsi OUTPUT");
    QTest::newRow("convert: both options")
        << QStringList{"convert", "--gsi8", "--no-range-check", data("p1.orv"), out + "x.gsi"} << 2
        << QByteArray("choose one");
    QTest::newRow("convert: font height of 0")
        << QStringList{"convert", "--font-height", "0", data("p1-gsi16.gsi"), out + "x.dxf"} << 2
        << QByteArray("--font-height needs a number greater than 0");
    // A decimal comma is refused; the message quotes the text as it was given.
    QTest::newRow("convert: font height with a comma")
        << QStringList{"convert", "--font-height", "2,5", data("p1-gsi16.gsi"), out + "x.dxf"} << 2
        << QByteArray("not \"2,5\"");
    // --font-height as the last argument has no value after it and is refused.
    QTest::newRow("convert: font height missing")
        << QStringList{"convert", data("p1-gsi16.gsi"), out + "x.dxf", "--font-height"} << 2
        << QByteArray("--font-height needs");
    QTest::newRow("convert: layers by code for orv")
        << QStringList{"convert", "--layer-by-code", data("p1-gsi16.gsi"), out + "x.orv"} << 2
        << QByteArray("--layer-by-code applies to a dxf OUTPUT only");
    QTest::newRow("convert: font height for orv")
        << QStringList{"convert", "--font-height", "2", data("p1-gsi16.gsi"), out + "x.orv"} << 2
        << QByteArray("dxf OUTPUT only");
}

void TestCli::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir in, out;
    writeFile(in.filePath("header.gsi"), "HEADER\r\n");
    // Rows that use data() already hold absolute paths, so the replacement leaves them as they
    // are.
    for (QString& argument : arguments)
        argument.replace("IN/", in.path() + '/').replace("OUT/", out.path() + '/');
    const ProgramRun run = cli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // The output folder must stay empty, hidden files included, so no partial or temporary file
    // may be left by any failure.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList()); // nothing partial left
}

void TestCli::failedWriteKeepsOldOutput() {
    QTemporaryDir dir;
    const QString output = dir.filePath("keep.orv");
    writeFile(output, "old\r\n");
    writeFile(dir.filePath("header.gsi"), "HEADER\r\n");
    // header.gsi holds no point, so the convert fails with exit code 1 before keep.orv is touched.
    QCOMPARE(cli({"convert", dir.filePath("header.gsi"), output}).exitCode, 1);
    QCOMPARE(fileContents(output), QByteArray("old\r\n"));
}

void TestCli::failedWriteSaysWhy() {
    QTemporaryDir dir;
    // 5000 copies of each reference make both inputs, and therefore both outputs, far larger than
    // the limit the shell sets.
    writeFile(dir.filePath("big.orv"), dataFile("p1.orv").repeated(5000));
    writeFile(dir.filePath("big.gsi"), dataFile("p1-gsi16.gsi").repeated(5000));
    for (const char* name : {"out.pts", "out.dxf"}) {
        const QString output = dir.filePath(name);
        writeFile(output, "earlier");
        // The drawing needs GSI input, so out.dxf is made from big.gsi and out.pts from big.orv.
        const QString input = dir.filePath(output.endsWith("dxf") ? "big.gsi" : "big.orv");
        // The shell keeps the files vorlix-cli writes below 4 KiB, as a disk that fills up would: Qt reports
        // the write cut short without a reason of its own.
        const ProgramRun run =
            runProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" convert \"$1\" \"$2\"",
                                   QStringLiteral(VORLIX_CLI), input, output});
        QCOMPARE(run.exitCode, 1);
        // The reason is the system's text for EFBIG, appended after "cannot write:".
        QVERIFY2(run.err.contains(name + QByteArray(": cannot write: File too large")), run.err.constData());
        QCOMPARE(fileContents(output), QByteArray("earlier"));
    }
    // After both runs only the inputs and the two untouched outputs remain; no temporary file is
    // left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"big.gsi", "big.orv", "out.dxf", "out.pts"}));
}

void TestCli::neverReplacesADevice() {
    // Replacing through a rename would swap the device itself for a plain file.
    QTemporaryDir dir;
    for (const char* name : {"null.orv", "null.dxf"}) {
        // A symbolic link to /dev/null, named like an output file.
        const QString link = dir.filePath(name);
        QVERIFY(QFile::link("/dev/null", link));
        const ProgramRun run = cli({"convert", data("p1-gsi16.gsi"), link});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("not a regular file"), run.err.constData());
        // The link must still be a link after the refused run.
        QVERIFY(QFileInfo(link).isSymLink());
    }
    // /dev/null must still be a device and not have become a regular file.
    QVERIFY(!QFileInfo("/dev/null").isFile());
}

void TestCli::refusesAFifo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QByteArray refusal = "FIFO.gsi: cannot read: it is not a regular file";
    QTest::newRow("show") << QStringList{"show", "FIFO.gsi"} << refusal;
    QTest::newRow("convert") << QStringList{"convert", "FIFO.gsi", "OUT/x.orv"} << refusal;
    QTest::newRow("convert to dxf") << QStringList{"convert", "FIFO.gsi", "OUT/x.dxf"} << refusal;
    // upload uses its own message wording, compared by containment; the port and job are never
    // reached.
    QTest::newRow("upload") << QStringList{"upload", "--port", "/dev/null", "--job", "1", "FIFO.gsi"}
                            << QByteArray("Please Sellect Right File! FIFO.gsi cannot be read: it is not a "
                                          "regular file");
}

void TestCli::refusesAFifo() {
    // A FIFO named like a coordinate file: refused at once, nothing written, no port opened.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("FIFO.gsi");
    FifoGuard guard(fifo);
    // The test cannot go on without the FIFO, so a failure to make it stops the row here.
    QVERIFY(guard.made());
    QVERIFY(QDir(dir.path()).mkdir("out"));
    for (QString& argument : arguments)
        argument.replace("FIFO.gsi", fifo).replace("OUT/", dir.filePath("out/"));
    const ProgramRun run = cli(arguments);
    // The failure message names the case this check catches: vorlix-cli waiting for a writer.
    QVERIFY2(!guard.released(), "vorlix-cli waited for a writer");
    QCOMPARE(run.exitCode, 1);
    // The placeholder is replaced inside message itself, with the path in the file-name encoding
    // the program prints.
    QVERIFY2(run.err.contains(message.replace("FIFO.gsi", QFile::encodeName(fifo))), run.err.constData());
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCli::replacesAnOutputOfTheLongestName() {
    // 255 bytes, the file system's limit: the new content is written beside it under a shorter name.
    QTemporaryDir dir;
    for (const char* extension : {".orv", ".dxf"}) {
        // 251 letters plus a four-character extension make 255 bytes, so a temporary name made by
        // appending to this name would be too long.
        const QString name = QString(251, u'x') + extension;
        const QString output = dir.filePath(name);
        writeFile(output, "earlier");
        const ProgramRun run = cli({"convert", data("p1-gsi16.gsi"), output});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The file is replaced in place under its full name and holds exactly the reference
        // output.
        QCOMPARE(fileContents(output), dataFile(extension == QByteArray(".orv") ? "p1.orv" : "p1.dxf"));
    }
    // Exactly two files remain, one for each extension, so no temporary is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestCli::timeoutRange_data() {
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("accepted");
    // Non-finite, zero, negative and unparsable values are refused.
    QTest::newRow("not a number") << "nan" << false;
    QTest::newRow("NaN") << "NaN" << false;
    QTest::newRow("infinite") << "inf" << false;
    QTest::newRow("minus infinite") << "-inf" << false;
    QTest::newRow("zero") << "0" << false;
    // The bounds are sharp on both sides: 0.0009 is refused and 0.001 accepted, 3600 is accepted
    // and 3600.5 refused.
    QTest::newRow("below a millisecond") << "0.0001" << false;
    QTest::newRow("just below a millisecond") << "0.0009" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("above an hour") << "3600.5" << false;
    QTest::newRow("huge") << "1e300" << false;
    QTest::newRow("words") << "ten" << false;
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a millisecond") << "0.001" << true;
    QTest::newRow("half a second") << "0.5" << true;
    // Exponent notation is accepted, so 1e3 is 1000 seconds.
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("an hour") << "3600" << true;
}

void TestCli::timeoutRange() {
    QFETCH(QString, seconds);
    QFETCH(bool, accepted);
    // No such port: an accepted time-out gets as far as opening it and fails there (exit 1).
    const ProgramRun run = cli({"dir", "--port", "/dev/vorlix-no-such-port", "--timeout=" + seconds});
    // An accepted value fails later at the missing port, so err must not mention --timeout.
    if (accepted) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(!run.err.contains("--timeout"), run.err.constData());
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("--timeout takes a number of seconds from 0.001 to 3600"),
                 run.err.constData());
    }
}

void TestCli::baudRange_data() {
    QTest::addColumn<QString>("baud");
    QTest::addColumn<bool>("accepted");
    // Only the four speeds listed in the help are accepted.
    for (const char* listed : {"19200", "9600", "4800", "1200"})
        QTest::newRow(listed) << listed << true;
    QTest::newRow("not offered") << "2400" << false;
    // The rows require the exact spelling: a leading zero or a trailing blank is refused even
    // though the number matches.
    QTest::newRow("leading zero") << "09600" << false;
    QTest::newRow("trailing blank") << "9600 " << false;
    QTest::newRow("an index") << "1" << false;
    QTest::newRow("nothing") << "" << false;
}

void TestCli::baudRange() {
    QFETCH(QString, baud);
    QFETCH(bool, accepted);
    // No such port: an accepted speed gets as far as opening it and fails there (exit 1).
    const ProgramRun run = cli({"dir", "--port", "/dev/vorlix-no-such-port", "--baud=" + baud});
    if (accepted) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(!run.err.contains("--baud"), run.err.constData());
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("--baud takes 19200, 9600, 4800 or 1200"), run.err.constData());
    }
}

void TestCli::refusesUnknownCodePage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("show") << QStringList{"show", data("p1-gsi16.gsi")};
    QTest::newRow("convert") << QStringList{"convert", data("p1-gsi16.gsi"), "OUT/p1.orv"};
    QTest::newRow("drawing") << QStringList{"convert", data("p1-gsi16.gsi"), "OUT/p1.dxf"};
    QTest::newRow("ports") << QStringList{"ports"};
    // Even dir with a missing port exits with 2, so the code page is checked before any port is
    // opened.
    QTest::newRow("dir") << QStringList{"dir", "--port", "/nonexistent-port"};
}

void TestCli::refusesUnknownCodePage() {
    QFETCH(QStringList, arguments);
    QTemporaryDir out;
    for (QString& argument : arguments)
        argument.replace("OUT/", out.path() + '/');
    for (const char* variable : {"VORLIX_ANSI_CODEPAGE", "VORLIX_OEM_CODEPAGE"}) {
        // The same unknown name is tried for each variable in turn, and each is set only for its
        // one run.
        qputenv(variable, "windows-1252x");
        const ProgramRun run = cli(arguments);
        qunsetenv(variable);
        QCOMPARE(run.exitCode, 2);
        // The message quotes the variable name and its value.
        QVERIFY2(run.err.contains(QByteArray(variable) + "=\"windows-1252x\""), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

void TestCli::refusesArgumentsThatAreNotUtf8_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    // The count starts at 1 for the first argument after the program, so "sh\xffow" is argument 1
    // and "--gsi\xff" is argument 2.
    QTest::addColumn<int>("badArgument"); // 0: all are UTF-8 and the command succeeds
    const QByteArray orv = data("p1.orv").toUtf8();
    QTest::newRow("show, Latin-1 name") << QList<QByteArray>{"show", "OUT/caf\xe9.orv"} << 2;
    QTest::newRow("convert, GBK output name")
        << QList<QByteArray>{"convert", orv, "OUT/\xbf\xd8\xd6\xc6.gsi"} << 3;
    QTest::newRow("convert, option") << QList<QByteArray>{"convert", "--gsi\xff", orv, "OUT/a.gsi"} << 2;
    QTest::newRow("the command itself") << QList<QByteArray>{"sh\xffow", orv} << 1;
    QTest::newRow("instrument command") << QList<QByteArray>{"dir", "--port", "/dev/tty\x80"} << 3;
    // The last three rows hold byte sequences that the UTF-8 standard rejects, so each must be
    // refused as well.
    QTest::newRow("overlong slash") << QList<QByteArray>{"show", "OUT/\xc0\xaf.orv"} << 2;
    QTest::newRow("surrogate half") << QList<QByteArray>{"show", "OUT/\xed\xa0\x80.orv"} << 2;
    QTest::newRow("sequence cut at the end") << QList<QByteArray>{"show", "OUT/a.orv\xe6\xb5"} << 2;
    QTest::newRow("Chinese UTF-8 name is fine")
        << QList<QByteArray>{"convert", orv, QString::fromUtf8("OUT/控制.gsi").toUtf8()} << 0;
}

void TestCli::refusesArgumentsThatAreNotUtf8() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, badArgument);
    QTemporaryDir out;
    // The placeholder is replaced by the temporary folder in the file-name encoding, so the test's
    // own path stays valid UTF-8.
    for (QByteArray& argument : arguments)
        argument.replace("OUT/", QFile::encodeName(out.path()) + '/');
    const ProgramRun run = cliWithBytes(arguments);
    const QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    if (badArgument == 0) {
        QCOMPARE(run.exitCode, 0);
        // The one row that is valid UTF-8 must write its file under exactly that Chinese name.
        QCOMPARE(written, QStringList{QString::fromUtf8("控制.gsi")});
        return;
    }
    QCOMPARE(run.exitCode, 2);
    // The message names the argument's position, followed by an opening parenthesis.
    QVERIFY2(run.err.contains("argument " + QByteArray::number(badArgument) + " ("), run.err.constData());
    QVERIFY2(run.err.contains("not valid UTF-8"), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // A refused argument leaves the folder empty under any name, so the program cannot have
    // written a file before checking its arguments.
    QCOMPARE(written, QStringList()); // nothing is written, under no name
}

void TestCli::warnsWhereReadingStopped_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("command"); // show, or convert to this extension
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("warning");
    const QByteArray g16 = dataFile("p1-gsi16.gsi");
    const QByteArray row = "1\tP1\t1234.567\t2345.678\t12.345\n";
    // The third line stops reading, so the fourth line, another P1, is never read. The second copy
    // of P1 prints with number 2.
    QTest::newRow("show: GSI line that is no record")
        << "a.gsi" << g16 + g16 + "HEADER\r\n" + g16 << "show"
        << row + QByteArray(row).replace("1\tP1", "2\tP1")
        << QByteArray(", line 3: not a GSI record; reading stopped there");
    // The 10000-byte second line passes the 99-byte limit, so only the first point is printed.
    QTest::newRow("show: line of 10,000 characters")
        << "a.orv" << dataFile("p1.orv") + QByteArray(10000, 'x') + "\r\n" + dataFile("p1.orv") << "show"
        << row << QByteArray(", line 2: the line is longer than 99 bytes; reading stopped there");
    // With CR alone, the whole file is one line, and the CR stays inside the name printed for
    // point 1.
    QTest::newRow("show: CR-only line ends")
        << "a.pts" << QByteArray("1,2,3,4,A\r2,5,6,7,B\r") << "show" << QByteArray("1\tA\r2\t3\t2\t4\n")
        << QByteArray(", line 1: a line ends with CR alone");
    // 17 bytes at offset 56 of the second record are replaced by a value with exponent 9999, which
    // no double can hold.
    QTest::newRow("show: coordinate too large for a number")
        << "a.gsi" << g16 + QByteArray(g16).replace(56, 17, "+00000000001e9999") + g16 << "show" << row
        << QByteArray(", line 2: a coordinate is too large to be a number; reading stopped there");
    // Lines starting and ending in CR are read as field GSI, and the warning reports counts
    // instead of a line number.
    QTest::newRow("show: field GSI")
        << "a.gsi" << QByteArray("\r110001+0000A101 82..10+00002000 81..10+00001000\r") << "show"
        << QByteArray("1\tA101\t1.000\t2.000\t\n")
        << QByteArray(
               ": read as field GSI: 1 rows from coordinates, 0 computed from measurements, 0 stations; "
               "0 lines without a point");
    // The second record is cut after its first 50 bytes; the drawing of the single point before it
    // still succeeds.
    QTest::newRow("drawing: GSI line that is no record")
        << "a.gsi" << g16 + g16.left(50) + "\r\n" + g16 << "dxf"
        << QByteArray("Writing dxf file done, 1 Point convert OK !\n")
        << QByteArray(", line 2: not a GSI record; reading stopped there");
}

void TestCli::warnsWhereReadingStopped() {
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, command);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, warning);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, file);
    const ProgramRun run =
        command == u"show" ? cli({"show", path}) : cli({"convert", path, dir.filePath("out." + command)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
    // err must start with the warning prefix and the path, followed by the row's text.
    QVERIFY2(run.err.startsWith("vorlix-cli: warning: " + path.toUtf8() + warning), run.err.constData());
    // Exactly one newline means there is exactly one warning line.
    QCOMPARE(run.err.count('\n'), 1);
}

void TestCli::warnsOfValuesWrittenAsZero() {
    QTemporaryDir dir;
    const QString orv = dir.filePath("a.orv");
    // Three of the values are too large for GSI-8 and one is too large for GSI-16.
    writeFile(orv, "1,P1,200000,2000000000,3\r\n2,P2,-100000,1,3\r\n");
    const QString gsi8 = dir.filePath("b.gsi");
    const ProgramRun eight = cli({"convert", "--gsi8", orv, gsi8});
    QCOMPARE(eight.exitCode, 0);
    // The wording changes with the count: three values in the plural here, one value in the
    // singular below.
    QCOMPARE(eight.err, "vorlix-cli: warning: " + gsi8.toUtf8() +
                            ": 3 values did not fit GSI-8 and were written as 0; GSI-16 keeps them.\n");
    const QString gsi16 = dir.filePath("c.gsi");
    const ProgramRun sixteen = cli({"convert", orv, gsi16});
    QCOMPARE(sixteen.exitCode, 0);
    QCOMPARE(sixteen.err, "vorlix-cli: warning: " + gsi16.toUtf8() +
                              ": 1 value did not fit GSI-16 and was written as 0.\n");
    // --no-range-check writes the values as given and warns of nothing.
    QCOMPARE(cli({"convert", "--no-range-check", orv, gsi16}).err, QByteArray());
}

void TestCli::refusesCellsThatAreNoNumbers_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("two points") << QByteArray("P2,,100.5.3,200,3")
                                << QByteArray("row 2 (P2): the easting is not a number: 100.5.3");
    QTest::newRow("thousands blank") << QByteArray("P2,,100,12 345.6,3")
                                     << QByteArray("row 2 (P2): the northing is not a number: 12 345.6");
    QTest::newRow("hexadecimal") << QByteArray("P2,,100,200,0x10")
                                 << QByteArray("row 2 (P2): the elevation is not a number: 0x10");
    // A row without a name is named "no name" in the message.
    QTest::newRow("letters, no name")
        << QByteArray(",,XX,200,3") << QByteArray("row 2 (no name): the easting is not a number: XX");
}

void TestCli::refusesCellsThatAreNoNumbers() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, said);
    // Where a cell must become digits (GSI, the exports) the whole run is refused and the earlier file stays;
    // the comma formats keep the text as it is.
    QTemporaryDir dir;
    const QString dat = dir.filePath("in.dat");
    // The bad line sits between two good rows, so it is always row 2.
    writeFile(dat, "P1,,1,2,3\r\n" + line + "\r\nP3,,4,5,6\r\n");
    // All three GSI variants refuse the whole run with the same two lines of err, and the earlier
    // file stays as it was.
    for (const QStringList& options :
         {QStringList{}, QStringList{"--gsi8"}, QStringList{"--no-range-check"}}) {
        const QString gsi = dir.filePath("out.gsi");
        writeFile(gsi, "the earlier file");
        const ProgramRun run = cli(QStringList{"convert"} + options + QStringList{dat, gsi});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "vorlix-cli: " + gsi.toUtf8() + ": " + said + "\nvorlix-cli: " + gsi.toUtf8() +
                              ": cannot write: 1 row cannot be written as it stands\n");
        QCOMPARE(fileContents(gsi), QByteArray("the earlier file"));
    }
    const QString csv = dir.filePath("out.csv");
    writeFile(csv, "the earlier file");
    // The export refuses too; only the start of err is compared.
    const ProgramRun exported = cli({"export", "--format", "csv", dat, csv});
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.startsWith("vorlix-cli: " + csv.toUtf8() + ": " + said + "\n"), exported.err);
    QCOMPARE(fileContents(csv), QByteArray("the earlier file"));
    const QString copy = dir.filePath("out.dat");
    // The comma format keeps the bad cell as text and writes it back unchanged.
    QCOMPARE(cli({"convert", dat, copy}).exitCode, 0);
    QVERIFY(fileContents(copy).contains("\r\n" + line + "\r\n"));
}

void TestCli::namesKeepTheirCharacters() {
    // The tests' C locale gives windows-1252, which has no 控: a UTF-8 list is converted into UTF-8, with a
    // word about it, never into "??1".
    QTemporaryDir dir;
    const QString utf8 = dir.filePath("utf8.dat");
    const QString orv = dir.filePath("out.orv");
    // The ORV line puts number 1 before the name and has the two coordinates in the other order
    // than the .dat line.
    const QByteArray written = QString::fromUtf8("1,控制1,2345.678,1234.567,12.345\r\n").toUtf8();
    writeFile(utf8, QString::fromUtf8("控制1,,1234.567,2345.678,12.345\r\n").toUtf8());
    const ProgramRun converted = cli({"convert", utf8, orv});
    QCOMPARE(converted.exitCode, 0);
    // Without a chosen code page, converting the UTF-8 list prints a word saying it was read as
    // UTF-8.
    QVERIFY2(converted.err.contains("read as UTF-8"), converted.err.constData());
    QCOMPARE(fileContents(orv), written);

    // With a code page chosen, every file is in it: the bytes go through as they are, without a word.
    qputenv("VORLIX_ANSI_CODEPAGE", "windows-1252");
    const ProgramRun chosen = cli({"convert", utf8, orv});
    qunsetenv("VORLIX_ANSI_CODEPAGE");
    QCOMPARE(chosen.exitCode, 0);
    QCOMPARE(chosen.err, QByteArray());
    QCOMPARE(fileContents(orv), written);
}

void TestCli::warnsWhenOutputWillNotReadBack() {
    // Every ORV line fits in 99 bytes; the IDX line of the second point does not, so reading stops there.
    QTemporaryDir dir;
    const QString orv = dir.filePath("a.orv");
    const QString idx = dir.filePath("a.idx");
    // The second point has a 40-letter name and long coordinates, which together make its IDX line
    // too long.
    writeFile(orv, "1,P1,2,1,3\r\n2," + QByteArray(40, 'N') +
                       ",2345678.912,1234567.891,123.456\r\n3,P3,2,1,3\r\n");
    const ProgramRun convert = cli({"convert", orv, idx});
    QCOMPARE(convert.exitCode, 0);
    QCOMPARE(convert.err, "vorlix-cli: warning: " + idx.toUtf8() +
                              ", line 19: the line is longer than 99 bytes; reading the file stops there\n");
    QVERIFY(fileContents(idx).contains(QByteArray(40, 'N'))); // written all the same

    const ProgramRun show = cli({"show", idx});
    QCOMPARE(show.exitCode, 0);
    // Reading the IDX file back stops at that line, so only the first point is shown.
    QCOMPARE(show.out, QByteArray("1\tP1\t1\t2\t3\n"));
    QCOMPARE(show.err, "vorlix-cli: warning: " + idx.toUtf8() +
                           ", line 19: the line is longer than 99 bytes; reading stopped there\n");

    // A comma in a GSI name is name data; in the ORV file it would split the name, so the row is refused.
    const QString gsi = dir.filePath("b.gsi");
    // 16 bytes at offset 8 are replaced, putting a name containing a comma into the GSI record.
    writeFile(gsi, dataFile("p1-gsi16.gsi").replace(8, 16, "0000000000000A,B"));
    const ProgramRun comma = cli({"convert", gsi, dir.filePath("b.orv")});
    QCOMPARE(comma.exitCode, 1);
    QVERIFY2(
        comma.err.contains("b.orv: row 1 (A,B): the name holds a comma, which would read back as a field "
                           "separator: A,B\n"),
        comma.err.constData());
    // The row is refused before any file is made, so b.orv does not exist.
    QVERIFY(!QFile::exists(dir.filePath("b.orv")));
}

void TestCli::readErrorFailsAndWritesNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Reading the memory of a process at address 0 fails with EIO.
    QTest::newRow("show") << QStringList{"show", "DIR/mem.gsi"} << QByteArray("Input/output error");
    QTest::newRow("convert") << QStringList{"convert", "DIR/mem.orv", "DIR/out.gsi"}
                             << QByteArray("Input/output error");
    QTest::newRow("drawing") << QStringList{"convert", "DIR/mem.gsi", "DIR/out.dxf"}
                             << QByteArray("Input/output error");
    // A folder named like an input cannot be read either; the message names it.
    QTest::newRow("folder") << QStringList{"convert", "DIR/folder.idx", "DIR/out.pts"}
                            << QByteArray("folder.idx");
}

void TestCli::readErrorFailsAndWritesNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    // In the child, /proc/self refers to vorlix-cli itself, so each link reads that process's own
    // memory.
    QVERIFY(QFile::link("/proc/self/mem", dir.filePath("mem.gsi")));
    QVERIFY(QFile::link("/proc/self/mem", dir.filePath("mem.orv")));
    QVERIFY(QDir(dir.path()).mkdir("folder.idx"));
    writeFile(dir.filePath("out.dxf"), "earlier");
    for (QString& argument : arguments)
        argument.replace("DIR/", dir.path() + '/');
    const ProgramRun run = cli(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot read") && run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // The exact listing shows that no output was created and that out.dxf was neither replaced nor
    // joined by a temporary.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{"mem.gsi", "mem.orv", "out.dxf"}));
    QCOMPARE(fileContents(dir.filePath("out.dxf")), QByteArray("earlier"));
}

// The test only starts child processes and reads files, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

// The pure parts of the link: command encoding, directory entries, CASS lines, the upload file rules and the
// job name rules.

#include "CassLine.h"
#include "CoordinateFiles.h"
#include "ExchangeSettings.h"
#include "FifoGuard.h"
#include "JobDirectory.h"
#include "JobName.h"
#include "LinkCommand.h"
#include "UploadFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Exercises the link's pure helpers with Qt Test, where each slot named X_data supplies rows that
// QTest feeds one at a time to slot X through QFETCH. The rows cover command encoding and its end
// marks, job numbers, line settings, job directory lines, and the conversion of GSI records to
// CASS lines. They also cover the rules an upload file must pass: its extension and first line,
// the record each line yields, the survey that finds where an upload would stop, and the texts
// that report it. Tests that need a file write it into a QTemporaryDir local to the slot, so each
// row gets a fresh folder that is removed when the slot returns. The last group checks job names
// against the OEM code page, chosen per row through the VORLIX_OEM_CODEPAGE environment variable.
class TestLinkHelpers : public QObject {
    Q_OBJECT
private slots:
    void uploadOfAFifoNeverWaits();
    void encodeCommand_data();
    void encodeCommand();
    void formatJobNumber_data();
    void formatJobNumber();
    void lineSettings();
    void parseJobEntry_data();
    void parseJobEntry();
    void convertToCass_data();
    void convertToCass();
    void checkUploadFile_data();
    void checkUploadFile();
    void uploadRecord_data();
    void uploadRecord();
    void uploadReaderStopsAtLongLine();
    void surveyUploadFile_data();
    void surveyUploadFile();
    void partialUploadTexts();
    void uploadFileProblem_data();
    void uploadFileProblem();
    void checkJobName_data();
    void checkJobName();
};

void TestLinkHelpers::encodeCommand_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("endMarkIndex");
    QTest::addColumn<QByteArray>("bytes");
    // Index 0 ends the text with CR LF and index 1 with CR alone.
    QTest::newRow("? CR LF") << QByteArray("?") << 0 << QByteArray("\x3f\x0d\x0a");
    QTest::newRow("? CR") << QByteArray("?") << 1 << QByteArray("\x3f\x0d");
    // The end-of-data byte gets the same end mark as any other text.
    QTest::newRow("end of data") << QByteArray("\x1a") << 0 << QByteArray("\x1a\r\n");
    // The explicit length keeps the two zero bytes, which the constructor taking only a literal
    // would cut off at the first NUL.
    QTest::newRow("zero bytes kept") << QByteArray("*1\0\0", 4) << 1 << QByteArray("*1\0\0\r", 5);
}

void TestLinkHelpers::encodeCommand() {
    QFETCH(QByteArray, text);
    QFETCH(int, endMarkIndex);
    QFETCH(QByteArray, bytes);
    // The leading :: reaches the free function; without it the name resolves to this argument-less
    // slot.
    QCOMPARE(::encodeCommand(text, endMarkIndex), bytes);
}

void TestLinkHelpers::formatJobNumber_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("1") << 1 << QByteArray("1");
    QTest::newRow("9") << 9 << QByteArray("9");
    QTest::newRow("10") << 10 << QByteArray("10");
    QTest::newRow("17") << 17 << QByteArray("17");
    // Only 1 to 17 give text; anything outside that range gives an empty array.
    QTest::newRow("0 refused") << 0 << QByteArray();
    QTest::newRow("18 refused") << 18 << QByteArray();
    QTest::newRow("negative refused") << -3 << QByteArray();
}

void TestLinkHelpers::formatJobNumber() {
    QFETCH(int, n);
    QFETCH(QByteArray, text);
    QCOMPARE(::formatJobNumber(n), text);
}

void TestLinkHelpers::lineSettings() {
    QCOMPARE(lineSettingsText(0), QStringLiteral("19200,n,8,1"));
    QCOMPARE(lineSettingsText(3), QStringLiteral("1200,n,8,1"));
    // Indexes past 3 or below 0 give a null string.
    QCOMPARE(lineSettingsText(4), QString());
    QCOMPARE(lineSettingsText(-1), QString());
    ExchangeSettings s;
    // This agrees with encodeCommand: index 1 ends with CR, and index 0 ends with CR LF, whose
    // last byte is LF.
    s.setEndMark(1);
    QCOMPARE(s.endMarkChar, '\r');
    s.setEndMark(0);
    QCOMPARE(s.endMarkChar, '\n');
}

void TestLinkHelpers::parseJobEntry_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fix");
    QTest::addColumn<QString>("meas");
    QTest::newRow("named") << QByteArray("ALPHA,1,25,130\r\n") << "ALPHA"
                           << "25"
                           << "130";
    // A leading empty name shows as "<empty>", unlike the blank line below, whose name stays
    // empty.
    QTest::newRow("unnamed") << QByteArray(",1,0,0\r\n") << "<empty>"
                             << "0"
                             << "0";
    // Empty fields are dropped before counting, so "ALPHA,,25,130" reads as ALPHA,25,130: the
    // third field, 130, becomes the fix count, and no fourth field is left for meas.
    QTest::newRow("empty field skipped") << QByteArray("ALPHA,,25,130\r\n") << "ALPHA"
                                         << "130"
                                         << "";
    QTest::newRow("CR end mark") << QByteArray("B,1,2,3\r") << "B"
                                 << "2"
                                 << "3";
    QTest::newRow("few fields") << QByteArray("ONLY\r\n") << "ONLY"
                                << ""
                                << "";
    QTest::newRow("blank line") << QByteArray("\r\n") << ""
                                << ""
                                << "";
    // Fields past the fourth are ignored.
    QTest::newRow("extra fields") << QByteArray("N,1,2,3,4,5\r\n") << "N"
                                  << "2"
                                  << "3";
    // The lone byte 0xDF, which is not valid UTF-8, comes out as ß.
    QTest::newRow("ANSI bytes") << QByteArray("STRA\xdf"
                                              "E,1,7,8\r\n")
                                << QString::fromUtf8("STRAßE") << "7"
                                << "8";
}

void TestLinkHelpers::parseJobEntry() {
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, fix);
    QFETCH(QString, meas);
    const JobEntry entry = ::parseJobEntry(line);
    QCOMPARE(entry.name, name);
    QCOMPARE(entry.fixPointCount, fix);
    QCOMPARE(entry.measPointCount, meas);
}

void TestLinkHelpers::convertToCass_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("cass");

    // g16 is 97 bytes, a 25-byte name word then three 24-byte words; g8 is 64 bytes, four 16-byte
    // words. Row names give the length with the end mark, for example 97 + CR LF = 99.
    const QByteArray g16 = "*110001+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 "
                           "83..10+0000000000012345 ";
    // Values carry three decimals (01234567 gives 1234.567), and the minus sign of word 83 gives
    // -12.345.
    const QByteArray g8 = "110001+00000012 81..10+01234567 82..10+02345678 83..10-00012345 ";
    QTest::newRow("GSI-16, 99") << g16 + "\r\n" << QByteArray("P1,,1234.567,2345.678,12.345\r\n");
    QTest::newRow("GSI-16, 98") << g16 + "\r" << QByteArray("P1,,1234.567,2345.678,12.345\r\n");
    QTest::newRow("GSI-8, 66") << g8 + "\r\n" << QByteArray("12,,1234.567,2345.678,-12.345\r\n");
    QTest::newRow("GSI-8, 65") << g8 + "\r" << QByteArray("12,,1234.567,2345.678,-12.345\r\n");
    // Bytes 7 to 14 hold the name digits 00000012, which give the name "12" with its leading zeros
    // gone; all zeros give an empty name.
    QByteArray zeros = g8;
    zeros.replace(7, 8, "00000000");
    QTest::newRow("name of zeros") << zeros + "\r\n" << QByteArray(",,1234.567,2345.678,-12.345\r\n");
    // Offset 30 is the units digit of word 81 alone, so only the first coordinate changes:
    // 1234.567 ft × 0.3048 = 376.296, while 2345.678 and 12.345 stay as they are.
    QByteArray feet = g16;
    feet.replace(30, 1, "1"); // units code 1: 0.001 ft
    QTest::newRow("units rule") << feet + "\r\n" << QByteArray("P1,,376.296,2345.678,12.345\r\n");
    // Lengths without an end mark, or with an extra byte (64, 67, 97, 100), give an empty result,
    // as does the error reply.
    QTest::newRow("64 bytes") << g8 << QByteArray();
    QTest::newRow("67 bytes") << g8 + "\r\n\n" << QByteArray();
    QTest::newRow("97 bytes") << g16 << QByteArray();
    QTest::newRow("100 bytes") << g16 + "\r\n\n" << QByteArray();
    QTest::newRow("error reply") << QByteArray("@W127\r\n") << QByteArray();
}

void TestLinkHelpers::convertToCass() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, cass);
    QCOMPARE(::convertToCass(line), cass);
    if (cass.isEmpty() || cass.startsWith(',')) // the .dat reader drops empty fields, an empty name too
        return;
    // The editor opens the downloaded CASS line with the coordinates the instrument holds, as it opens the
    // record itself.
    PointTable fromCass;
    // The buffer reads the expected CASS bytes in place as if they were a .dat file.
    QBuffer cassFile(&cass);
    QVERIFY(cassFile.open(QIODevice::ReadOnly));
    QVERIFY(readCoordinateFile(QStringLiteral("dat"), cassFile, fromCass).ok);
    PointTable fromRecord;
    // The record gets a CR LF end whatever the row used (CR alone in the 98 and 65 rows), so the
    // gsi reader sees one form in every row.
    QByteArray record = line.chopped(line.endsWith("\r\n") ? 2 : 1) + "\r\n";
    QBuffer recordFile(&record);
    QVERIFY(recordFile.open(QIODevice::ReadOnly));
    QVERIFY(readCoordinateFile(QStringLiteral("gsi"), recordFile, fromRecord).ok);
    // Both readers must yield equal point tables from the same point.
    QCOMPARE(fromCass, fromRecord);
}

namespace {

// The same 97- and 64-byte records as above, except that gsi8Line's height sign is '+'.
const QByteArray gsi16Line = "*110001+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 "
                             "83..10+0000000000012345 ";
const QByteArray gsi8Line = "110001+00000012 81..10+01234567 82..10+02345678 83..10+00012345 ";
// Measurement lines of record length: horizontal angle, zenith angle, slope distance.
const QByteArray gsi16Measurement =
    "*110002+00000000000000P2 21.324+0000000003244000 22.324+0000000009000000 "
    "31..00+0000000000012345 ";
const QByteArray gsi8Measurement = "110002+000000P2 21.324+03244000 22.324+09000000 31..00+00012345 ";

} // namespace

void TestLinkHelpers::checkUploadFile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("gsi8Test");
    QTest::addColumn<int>("result");

    // The enum values are stored as int so the column can hold them.
    const int ignored = int(UploadFileCheck::Ignored);
    const int refused = int(UploadFileCheck::Refused);
    const int accepted = int(UploadFileCheck::Accepted);
    QTest::newRow("GSI-16") << "a.gsi" << gsi16Line + "\r\n" << QByteArray("1") << accepted;
    // The extension is matched without regard to case.
    QTest::newRow("upper-case extension") << "data.GSI" << gsi16Line + "\r\n" << QByteArray("1") << accepted;
    QTest::newRow("mixed-case extension") << "data.Gsi" << gsi16Line + "\r\n" << QByteArray("1") << accepted;
    // A .gsi extension alone is not enough: the first line must be a record.
    QTest::newRow("upper-case, no record")
        << "data.GSI" << QByteArray("HEADER\r\n") << QByteArray("1") << refused;
    // Files without a .gsi extension are ignored rather than refused.
    QTest::newRow("other extension") << "a.dat" << gsi16Line << QByteArray("1") << ignored;
    QTest::newRow("no extension") << "gsi" << gsi16Line << QByteArray("1") << ignored;
    // 97 bytes + "X" is 98 characters and passes; + "XY" is 99 and is refused, as is 120.
    QTest::newRow("GSI-16 of 98") << "a.gsi" << gsi16Line + "X\n" << QByteArray("1") << accepted;
    QTest::newRow("GSI-16 of 99") << "a.gsi" << gsi16Line + "XY\n" << QByteArray("1") << refused;
    QTest::newRow("GSI-16 of 120") << "a.gsi" << gsi16Line + QByteArray(23, 'Z') << QByteArray("1")
                                   << refused;
    QTest::newRow("GSI-8, drop") << "a.gsi" << gsi8Line + "\r\n" << QByteArray("1") << accepted;
    // Replacing the leading "11" with "12" is refused under either first-line test.
    QTest::newRow("GSI-8 word 12, drop") << "a.gsi"
                                         << "12" + gsi8Line.mid(2) << QByteArray("1") << refused;
    QTest::newRow("GSI-8 word 12, menu") << "a.gsi"
                                         << "12" + gsi8Line.mid(2) << QByteArray("11") << refused;
    // Byte 63, the last blank of the 64-byte line, becomes 'X'.
    QTest::newRow("GSI-8 without blank")
        << "a.gsi" << gsi8Line.chopped(1) + "X" << QByteArray("1") << refused;
    QTest::newRow("GSI-8 too short") << "a.gsi" << gsi8Line.chopped(1) << QByteArray("1") << refused;
    QTest::newRow("empty file") << "a.gsi" << QByteArray() << QByteArray("1") << refused;
    QTest::newRow("GSI-16 measurement line") << "a.gsi" << gsi16Measurement << QByteArray("1") << refused;
    QTest::newRow("GSI-8 measurement line") << "a.gsi" << gsi8Measurement << QByteArray("1") << refused;
    // "-" marks a row whose file is never written.
    QTest::newRow("missing file") << "missing.gsi" << QByteArray("-") << QByteArray("1") << refused;
}

void TestLinkHelpers::checkUploadFile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, gsi8Test);
    QFETCH(int, result);

    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The column names the start a GSI-8 line must have: "1" for a drop, "11" for the Move command.
    const FirstLineTest test =
        gsi8Test == "11" ? FirstLineTest::Gsi8StartsWith11 : FirstLineTest::Gsi8StartsWith1;
    // The leading :: is needed here too.
    QCOMPARE(int(::checkUploadFile(path, test)), result);
}

void TestLinkHelpers::uploadRecord_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("GSI-16") << gsi16Line << gsi16Line;
    // Bytes past the 97th are dropped from a GSI-16 record.
    QTest::newRow("GSI-16 of 98") << gsi16Line + "X" << gsi16Line;
    // A short GSI-16 line is padded with zero bytes up to 97: 80 + 17.
    QTest::newRow("GSI-16 of 80") << gsi16Line.left(80) << gsi16Line.left(80) + QByteArray(17, '\0');
    QTest::newRow("GSI-8") << gsi8Line << gsi8Line;
    // A GSI-8 line is cut back to its 64 bytes.
    QTest::newRow("GSI-8 longer") << gsi8Line + "EXTRA" << gsi8Line;
    QTest::newRow("GSI-8 no blank at 63") << gsi8Line.chopped(1) + "X" << QByteArray();
    QTest::newRow("GSI-16 measurement") << gsi16Measurement << QByteArray();
    QTest::newRow("GSI-8 measurement") << gsi8Measurement << QByteArray();
    // A line of 60 bytes is still refused when it holds a measurement word.
    QTest::newRow("GSI-16 of 60, a measurement word in it") << gsi16Measurement.left(60) << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("other") << QByteArray("PT1,100.0,200.0,3.0") << QByteArray();
}

void TestLinkHelpers::uploadRecord() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, record);
    QCOMPARE(::uploadRecord(line), record);
}

void TestLinkHelpers::uploadReaderStopsAtLongLine() {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.gsi");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines end with CR LF, LF, LF, and then nothing; the 99-character line sits before "last", so
    // "last" is never returned.
    file.write(QByteArray(98, 'a') + "\r\n" + QByteArray(5, 'b') + "\n" + QByteArray(99, 'c') + "\nlast");
    file.close();

    UploadFileReader reader;
    QVERIFY(reader.open(path));
    QByteArray line;
    QVERIFY(reader.nextLine(line));
    QCOMPARE(line, QByteArray(98, 'a'));
    QVERIFY(reader.nextLine(line));
    QCOMPARE(line, QByteArray(5, 'b'));
    QVERIFY(!reader.nextLine(line)); // 99 characters: no line

    // After a failed open, nextLine returns false instead of reading old data.
    QVERIFY(!reader.open(dir.filePath("none.gsi")));
    QVERIFY(!reader.nextLine(line));
}

namespace {

QByteArray crlfLines(const QList<QByteArray>& lines) {
    QByteArray all;
    for (const QByteArray& line : lines)
        all += line + "\r\n";
    return all;
}

// The records an upload sends, counted the way the engine takes them from the file.
int recordsSent(const QString& path) {
    UploadFileReader reader;
    reader.open(path);
    int records = 0;
    QByteArray line;
    // The loop ends at the first line that yields no record, so nothing after it is counted. A
    // failed open also counts 0, because nextLine then returns false.
    while (reader.nextLine(line) && !uploadRecord(line).isEmpty())
        ++records;
    return records;
}

} // namespace

void TestLinkHelpers::surveyUploadFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("stopLine");
    QTest::addColumn<int>("stop");
    QTest::addColumn<bool>("linesFollow");
    QTest::addColumn<bool>("partial");

    const int endOfFile = int(UploadStop::EndOfFile);
    const int notARecord = int(UploadStop::NotARecord);
    const int longLine = int(UploadStop::LongLine);
    const QByteArray r = gsi16Line;
    QList<QByteArray> tenWithBlank{r, r, r, ""};
    for (int i = 0; i < 7; ++i)
        tenWithBlank << r;

    // A stop line of 0 goes with reaching the end of the file.
    QTest::newRow("whole file") << crlfLines({r, gsi8Line, r}) << 3 << 0 << endOfFile << false << false;
    // A last line without an end mark still counts as a record.
    QTest::newRow("last line without end") << crlfLines({r, r}) + r << 3 << 0 << endOfFile << false << false;
    QTest::newRow("LF line ends") << r + "\n" + gsi8Line + "\n" << 2 << 0 << endOfFile << false << false;
    QTest::newRow("blank after 3 of 10") << crlfLines(tenWithBlank) << 3 << 4 << notARecord << true << true;
    QTest::newRow("header in the middle")
        << crlfLines({r, "HEADER", r}) << 1 << 2 << notARecord << true << true;
    QTest::newRow("measurement line in the middle")
        << crlfLines({r, gsi8Line, gsi8Measurement, r}) << 2 << 3 << notARecord << true << true;
    QTest::newRow("GSI-8 line without its blank")
        << crlfLines({r, gsi8Line.chopped(1) + "X", r}) << 1 << 2 << notARecord << true << true;
    // Blank, all-space and end-of-data lines after the stop do not count as lines that follow, so
    // the upload is not partial.
    QTest::newRow("blank lines at the end")
        << crlfLines({r, r, "", "   ", "\x1a"}) << 2 << 3 << notARecord << false << false;
    // A single trailer line after the records is likewise not partial.
    QTest::newRow("trailer line at the end")
        << crlfLines({r, r, "END"}) << 2 << 3 << notARecord << false << false;
    // 97 + "XY" is 99 characters, so the stop is a long line rather than a non-record.
    QTest::newRow("99 characters, then a record")
        << crlfLines({r, r + "XY", r}) << 1 << 2 << longLine << true << true;
    // A long line makes the upload partial even with nothing after it.
    QTest::newRow("long last line") << crlfLines({r, r + QByteArray(50, 'X')}) << 1 << 2 << longLine << false
                                    << true;
    // Longer than any read of the survey: the rest of that line does not count as a line after it.
    QTest::newRow("very long line, then blanks")
        << crlfLines({r, r + QByteArray(10000, 'X'), "", ""}) << 1 << 2 << longLine << false << true;
    // 98 characters, the most allowed, still form a record.
    QTest::newRow("98 characters") << crlfLines({r + "X"}) << 1 << 0 << endOfFile << false << false;
}

void TestLinkHelpers::surveyUploadFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, records);
    QFETCH(int, stopLine);
    QFETCH(int, stop);
    QFETCH(bool, linesFollow);
    QFETCH(bool, partial);

    QTemporaryDir dir;
    const QString path = dir.filePath("u.gsi");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const UploadSurvey survey = ::surveyUploadFile(path);
    QCOMPARE(survey.records, records);
    QCOMPARE(survey.stopLine, stopLine);
    QCOMPARE(int(survey.stop), stop);
    QCOMPARE(survey.linesFollow, linesFollow);
    // partial() is derived from the other fields rather than set by the survey row.
    QCOMPARE(survey.partial(), partial);
    // The survey and the sending agree.
    QCOMPARE(survey.records, recordsSent(path));
}

void TestLinkHelpers::partialUploadTexts() {
    // The fields are set by hand, so each wording can be checked without a file.
    UploadSurvey survey;
    survey.records = 3;
    survey.stopLine = 4;
    survey.stop = UploadStop::NotARecord;
    // emptyStopLine chooses "is empty" over "is not a GSI record".
    survey.emptyStopLine = true;
    survey.linesFollow = true;
    QCOMPARE(partialUploadMessage(survey),
             QStringLiteral(
                 "Line 4 is empty: the upload would stop there and send only the 3 records before it."));
    QCOMPARE(
        partialUploadNote(survey),
        QStringLiteral("Line 4 is empty: the upload stopped there; the lines from there on were not sent."));
    // One record gives the singular "1 record".
    survey.records = 1;
    survey.stopLine = 2;
    survey.emptyStopLine = false;
    QCOMPARE(
        partialUploadMessage(survey),
        QStringLiteral("Line 2 is not a GSI record: the upload would stop there and send only 1 record."));
    // Zero records give "no record", and a long line has its own wording.
    survey.records = 0;
    survey.stopLine = 1;
    survey.stop = UploadStop::LongLine;
    QCOMPARE(partialUploadMessage(survey), QStringLiteral("Line 1 is longer than 98 characters: the upload "
                                                          "would stop there and send no record."));

    QTemporaryDir dir;
    const QString path = dir.filePath("missing.gsi");
    // A missing file gives Unreadable with zero records.
    QCOMPARE(int(::surveyUploadFile(path).stop), int(UploadStop::Unreadable));
    QCOMPARE(::surveyUploadFile(path).records, 0);
}

void TestLinkHelpers::uploadFileProblem_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // "-": no file; "/": a folder
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "a.gsi" << QByteArray("-") << "does not exist.";
    QTest::newRow("folder") << "a.gsi" << QByteArray("/") << "is a folder.";
    QTest::newRow("empty") << "a.gsi" << QByteArray() << "is empty.";
    QTest::newRow("readable, wrong first line") << "a.gsi" << QByteArray("HEADER\r\n") << QString();
}

void TestLinkHelpers::uploadFileProblem() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (content == "/") {
        // A folder named like the row's file takes its place.
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    } else if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A problem is reported as the path, a space, then the text; a readable file with a wrong
    // first line gives a null string, because content rules belong to checkUploadFile.
    QCOMPARE(::uploadFileProblem(path), problem.isEmpty() ? QString() : path + u' ' + problem);
}

void TestLinkHelpers::uploadOfAFifoNeverWaits() {
    // A FIFO named like a GSI file: every step of an upload refuses it at once instead of waiting for a
    // writer.
    QTemporaryDir dir;
    const QString path = dir.filePath("x.gsi");
    FifoGuard guard(path);
    QVERIFY(guard.made());
    QCOMPARE(int(::checkUploadFile(path, FirstLineTest::Gsi8StartsWith1)), int(UploadFileCheck::Refused));
    // The non-regular file is named in its own wording, with no trailing period.
    QCOMPARE(::uploadFileProblem(path), path + " cannot be read: it is not a regular file");
    QCOMPARE(int(::surveyUploadFile(path).stop), int(UploadStop::Unreadable));
    UploadFileReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY2(!guard.released(), "the upload waited for a writer");
}

void TestLinkHelpers::checkJobName_data() {
    QTest::addColumn<QByteArray>("oemCodePage"); // empty: the default, IBM437
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("inMessage");

    const int accepted = int(JobNameCheck::Accepted);
    const int breaks = int(JobNameCheck::BreaksCommand);
    const int tooLong = int(JobNameCheck::TooLong);
    const int notHeld = int(JobNameCheck::NotInCodePage);
    // Rows with a breaking character expect the message to list "/" and "," in quotes.
    const QString separators = QStringLiteral("\"/\", \",\"");
    QTest::newRow("plain") << QByteArray() << "ROAD 12" << accepted << QString();
    QTest::newRow("question mark") << QByteArray() << "WHY?" << accepted << QString();
    // An empty name gets its own result and a message containing "empty".
    QTest::newRow("empty") << QByteArray() << QString() << int(JobNameCheck::Empty) << "empty";
    QTest::newRow("comma") << QByteArray() << "A,B" << breaks << separators;
    QTest::newRow("slash") << QByteArray() << "A/B" << breaks << separators;
    QTest::newRow("tab") << QByteArray() << "A\tB" << breaks << separators;
    QTest::newRow("line feed") << QByteArray() << "A\n" << breaks << separators;
    QTest::newRow("end-of-data byte") << QByteArray() << "A\x1a" << breaks << separators;
    QTest::newRow("delete") << QByteArray() << "A\x7f" << breaks << separators;
    // The C1 control U+0085 breaks the command like the ASCII controls above.
    QTest::newRow("C1 control") << QByteArray() << "A" + QString(QChar(0x85)) << breaks << separators;
    // É is held by IBM437, so the name passes.
    QTest::newRow("accent in IBM437") << QByteArray() << QString::fromUtf8("CAFÉ") << accepted << QString();
    QTest::newRow("Chinese in IBM437") << QByteArray() << QString::fromUtf8("道路") << notHeld << "IBM437";
    // The message names the first character that is not held, the code page, and the variable that
    // chooses another.
    QTest::newRow("the character and the way out")
        << QByteArray() << QString::fromUtf8("A道路") << notHeld
        << QString::fromUtf8("holds \"道\", which the instrument's code page (IBM437) cannot hold. Another "
                             "code page is chosen with VORLIX_OEM_CODEPAGE");
    QTest::newRow("Chinese in GBK") << QByteArray("GBK") << QString::fromUtf8("道路") << accepted
                                    << QString();
    // 31 bytes is the limit; 32 is too long.
    QTest::newRow("31 bytes") << QByteArray() << QString(31, u'A') << accepted << QString();
    QTest::newRow("32 bytes") << QByteArray() << QString(32, u'A') << tooLong
                              << "at most 31 bytes, this name needs 32";
    // Each é takes one byte in IBM437, so 31 of them make 31 bytes.
    QTest::newRow("31 accented bytes") << QByteArray() << QString(31, QChar(0xE9)) << accepted << QString();
    // Each U+70B9 takes two GBK bytes: 15 make 30 bytes and pass, while 16 make 32 and fail.
    QTest::newRow("30 bytes of GBK") << QByteArray("GBK") << QString(15, QChar(0x70B9)) << accepted
                                     << QString();
    QTest::newRow("32 bytes of GBK") << QByteArray("GBK") << QString(16, QChar(0x70B9)) << tooLong
                                     << "this name needs 32";
}

void TestLinkHelpers::checkJobName() {
    QFETCH(QByteArray, oemCodePage);
    QFETCH(QString, name);
    QFETCH(int, check);
    QFETCH(QString, inMessage);
    // The variable is set before both calls and unset before any QCOMPARE, because a failing
    // QCOMPARE returns from the slot and would leave it set for later rows.
    qputenv("VORLIX_OEM_CODEPAGE", oemCodePage);
    const JobNameCheck result = ::checkJobName(name);
    const QString message = jobNameMessage(result, name);
    qunsetenv("VORLIX_OEM_CODEPAGE");
    QCOMPARE(int(result), check);
    if (inMessage.isEmpty())
        QVERIFY(message.isEmpty());
    else
        QVERIFY2(message.contains(inMessage), qPrintable(message));
}

// Builds main on a QCoreApplication. The moc output included below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLinkHelpers)
#include "tst_link_helpers.moc"

/*
 * Checks the coordinate file formats end to end: the writers against reference files and byte
 * strings, the readers against the field rules of each comma format and of IDX, and both together
 * through round trips. Most tests go through support helpers that turn a table into bytes and
 * bytes back into a table, sometimes starting from a non-empty table to see whether a reader
 * empties it. Other tests cover how a format is picked from an extension for Open, Save and Save
 * As, how a refused write leaves the device and an earlier file untouched, and how failed reads
 * and writes report their cause. Notes on long lines, lone carriage returns and similar losses are
 * compared together with the line they name.
 */
#include "EditorFiles.h"
#include "FileExtension.h"
#include "IdxFile.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using namespace testsupport;

// QTest runs the slots in declaration order, and each _data slot feeds its rows to the slot of the
// same name.
class TestTextFormats : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void readingRules_data();
    void readingRules();
    void chineseNameKeepsLineEnd();
    void emptyTableWritesEmptyFile();
    void idxReadingRules_data();
    void idxReadingRules();
    void idxRoundTrip();
    void idxRefusesRepeatedNumbers_data();
    void idxRefusesRepeatedNumbers();
    void codesComeBackWhereTheFormatHasAPlace_data();
    void codesComeBackWhereTheFormatHasAPlace();
    void codeFields();
    void formatTableIsConsistent();
    void saveFormats_data();
    void saveFormats();
    void openByExtension();
    void extensionOfAPath_data();
    void extensionOfAPath();
    void reportsFailedWrite();
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();
    void readingNotes_data();
    void readingNotes();
    void readErrorIsNoEndOfFile_data();
    void readErrorIsNoEndOfFile();
    void writingNotes_data();
    void writingNotes();
    void commaInACellIsRefused_data();
    void commaInACellIsRefused();
    void refusedSaveLeavesTheFileAsItWas_data();
    void refusedSaveLeavesTheFileAsItWas();
    void everyKindOfRowReadsBack_data();
    void everyKindOfRowReadsBack();
};

// Each format paired with its reference file of the p1 table, read back by that file's extension.
void TestTextFormats::workedExamples_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("ORV") << int(CoordinateFormat::Orv) << "p1.orv";
    QTest::newRow("SOUTH") << int(CoordinateFormat::South) << "p1.dat";
    QTest::newRow("TOPCON") << int(CoordinateFormat::Topcon) << "p1.pts";
    QTest::newRow("IDX") << int(CoordinateFormat::Idx) << "p1.idx";
}

void TestTextFormats::workedExamples() {
    QFETCH(int, format);
    QFETCH(QString, file);
    // Both directions: the writer must reproduce the file byte for byte, and the reader chosen by
    // the part after the last dot must give p1Table() back.
    QCOMPARE(writeAs(CoordinateFormat(format), p1Table()), dataFile(file));
    const QString extension = file.section('.', -1);
    QCOMPARE(readAs(extension, dataFile(file)), p1Table());
}

void TestTextFormats::readingRules_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PointTable>("expected");
    // In these rows row() takes number, name, east, north, elevation and an optional code, east
    // and north being the columns IDX writes under those headings. ORV lines put north before
    // east; four fields here mean number, north, east, elevation with no name.
    QTest::newRow("ORV without name") << "orv" << QByteArray("7,2345.678,1234.567,12.345\r\n")
                                      << table({row("7", "", "1234.567", "2345.678", "12.345")});
    // Two fields leave no plan position, so there is no row.
    QTest::newRow("ORV needs both plan coordinates") << "orv" << QByteArray("7,2345.678\r\n") << PointTable();
    QTest::newRow("SOUTH with code") << "dat" << QByteArray("P2,K1,10,20,30\r\n")
                                     << table({row("1", "P2", "10", "20", "30", "K1")});
    // Four fields are a line whose empty code collapsed, never one without elevation.
    QTest::newRow("SOUTH of four fields has no code")
        << "dat" << QByteArray("P2,10,20,30\r\n") << table({row("1", "P2", "10", "20", "30")});
    // "bad,," has one non-empty field and is rejected; the numbers 1 and 2 count accepted rows,
    // not file lines, and the middle line's LF-only end is read too.
    QTest::newRow("SOUTH numbers accepted rows only")
        << "dat" << QByteArray("bad,,\r\nP3,,1,2,3\nP4,,4,5,6\r\n")
        << table({row("1", "P3", "1", "2", "3"), row("2", "P4", "4", "5", "6")});
    // A line of exactly five fields is read by position: an empty field keeps its column.
    QTest::newRow("ORV of five fields without elevation")
        << "orv" << QByteArray("1,K9,195.500,105.000,\r\n")
        << table({row("1", "K9", "105.000", "195.500", "")});
    // The empty second field keeps the name column empty and does not shift 20 and 10 into it.
    QTest::newRow("ORV of five fields without name")
        << "orv" << QByteArray("3,,20,10,5\r\n") << table({row("3", "", "10", "20", "5")});
    QTest::newRow("SOUTH of five fields with code, without elevation")
        << "dat" << QByteArray("A1,RD,100,200,\r\n") << table({row("1", "A1", "100", "200", "", "RD")});
    QTest::newRow("SOUTH of five fields without name")
        << "dat" << QByteArray(",,100,200,5\r\n") << table({row("1", "", "100", "200", "5")});
    QTest::newRow("TOPCON of five fields without name")
        << "pts" << QByteArray("4,20,10,5,\r\n") << table({row("4", "", "10", "20", "5")});
    // TOPCON puts north second; an empty north leaves no plan position and the line is dropped.
    QTest::newRow("TOPCON of five fields with an empty northing is rejected")
        << "pts" << QByteArray("1,,1234.567,12.345,P1\r\n") << PointTable();
    QTest::newRow("TOPCON of five empty-ish fields is rejected")
        << "pts" << QByteArray("1,,,,P1\r\n") << PointTable();
    // Fewer fields: empty ones are dropped and the later fields shift left, as before.
    QTest::newRow("TOPCON of four fields shifts")
        << "pts" << QByteArray("1,,1234.567,12.345\r\n") << table({row("1", "", "12.345", "1234.567", "")});
    // "1,2" is shorter than a point line and is skipped; the next line gives name A, north 2, east
    // 3, elevation 4.
    QTest::newRow("three characters skipped")
        << "pts" << QByteArray("1,2\r\n1,2,3,4,A\r\n") << table({row("1", "A", "3", "2", "4")});
    // Six ORV fields: B lands in the north column and 2 in the east, and the sixth field is
    // ignored.
    QTest::newRow("comma in a name splits it")
        << "orv" << QByteArray("1,A,B,2,3,4\r\n") << table({row("1", "A", "2", "B", "3")});
    // Cells keep their blanks and need not be numbers; the reader only places text.
    QTest::newRow("fields kept untrimmed and unchanged")
        << "orv" << QByteArray("1, P ,x,y , z\r\n") << table({row("1", " P ", "y ", "x", " z")});
    QTest::newRow("extra fields ignored")
        << "pts" << QByteArray("1,2,3,4,A,B,C\r\n") << table({row("1", "A", "3", "2", "4")});
    // "1,2,3,4," is 8 bytes, so 91 more make 99 bytes before the line end, the longest line that
    // is read.
    QTest::newRow("line of 99 bytes is read") << "pts"
                                              << "1,2,3,4," + QByteArray(91, 'N') + "\r\n"
                                              << table({row("1", QString(91, 'N'), "3", "2", "4")});
    // 8 + 92 = 100 bytes: reading stops at that line, keeping the row before it and never reaching
    // the B line after it.
    QTest::newRow("line of 100 bytes ends reading")
        << "pts"
        << "1,2,3,4,A\r\n1,2,3,4," + QByteArray(92, 'N') + "\r\n5,6,7,8,B\r\n"
        << table({row("1", "A", "3", "2", "4")});
    // The explicit length 13 keeps the NUL in the input, and it stays inside the name.
    QTest::newRow("NUL bytes are field text")
        << "pts" << QByteArray("1,2,3,4,A\0B\r\n", 13)
        << table({row("1", QString::fromLatin1("A\0B", 3), "3", "2", "4")});
    // The windows-1252 byte 0xDF decodes to ß in the name.
    QTest::newRow("windows-1252 bytes decode")
        << "dat"
        << QByteArray("Stra\xdf"
                      "e,,1,2,3\r\n")
        << table({row("1", QString::fromUtf8("Straße"), "1", "2", "3")});
}

void TestTextFormats::readingRules() {
    QFETCH(QString, extension);
    QFETCH(QByteArray, file);
    QFETCH(PointTable, expected);
    // Every comma format empties the table first, whatever it then reads.
    QCOMPARE(readAs(extension, file, PointTable::withStartRow()), expected);
}

void TestTextFormats::chineseNameKeepsLineEnd() {
    // With the code page set to GBK the writer encodes the name in GBK; the hex bytes are the
    // expected encoding, and the line keeps ORV order, north 2.5 before east 1.5. Reading the
    // bytes back must give the same row, and the variable is removed afterwards.
    qputenv("VORLIX_ANSI_CODEPAGE", "GBK");
    const PointTable in = table({row("1", QString::fromUtf8("控制点"), "1.5", "2.5", "3.5")});
    const QByteArray bytes = writeAs(CoordinateFormat::Orv, in);
    QCOMPARE(bytes, QByteArray("1,") + QByteArray::fromHex("bfd8d6c6b5e3") + ",2.5,1.5,3.5\r\n");
    QCOMPARE(readAs("orv", bytes), in);
    qunsetenv("VORLIX_ANSI_CODEPAGE");
}

void TestTextFormats::emptyTableWritesEmptyFile() {
    for (CoordinateFormat format : {CoordinateFormat::Orv, CoordinateFormat::South, CoordinateFormat::Topcon})
        QCOMPARE(writeAs(format, PointTable()), QByteArray());
    // The comma formats write nothing at all for an empty table, while IDX still writes its frame,
    // which must match empty.idx.
    QCOMPARE(writeAs(CoordinateFormat::Idx, PointTable()), dataFile("empty.idx"));
}

void TestTextFormats::idxReadingRules_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PointTable>("expected");
    // Opens the DATABASE and the POINTS block with its column list; each row adds point lines
    // after it.
    const QByteArray head = "DATABASE\r\n  POINTS (PointNo,PointID,Code,East,North,Elevation,CLASS)\r\n";
    // Without whatever normally closes the block, the END lines are read as point lines: each
    // becomes a row whose number is the trimmed line and whose other cells are empty.
    QTest::newRow("no THEMINFO: closing lines become rows")
        << head + "    1,  \"P1\",  \"\",    1,  2,  3,  FIX;\r\n  END POINTS\r\nEND DATABASE\r\n"
        << table({row("1", "P1", "1", "2", "3"), row("END POINTS", "", "", "", ""),
                  row("END DATABASE", "", "", "", "")});
    // A first field of T5 ends the block at once, so neither that line nor the 6 after it becomes
    // a row.
    QTest::newRow("point numbered T5 ends the block")
        << head +
               "    T5,  \"A\",  \"\",    1,  2,  3,  FIX;\r\n    6,  \"B\",  \"\",    1,  2,  3,  FIX;\r\n"
        << PointTable();
    // Only the outer quotes go: A"B keeps its inner quote, and in "C""" the quotes after C are
    // dropped.
    QTest::newRow("quotes: inner kept, trailing dropped")
        << head + "    1,  \"A\"B\",  \"\",    1,  2,  3,  FIX;\r\n    2,  \"C\"\"\",  \"\",    4,  5,  6,  "
                  "FIX;\r\n"
        << table({row("1", "A\"B", "1", "2", "3"), row("2", "C", "4", "5", "6")});
    // A seventh value before the class field is ignored; the code comes from the third field.
    QTest::newRow("only six fields") << head + "    1,  \"A\",  \"K\",    1,  2,  3,  9,  FIX;\r\n"
                                     << table({row("1", "A", "1", "2", "3", "K")});
    // An unquoted code is kept as it stands, blank included.
    QTest::newRow("code of another program, unquoted")
        << head + "    1,  \"A\",  TREE 2,    1,  2,  3,  FIX;\r\n"
        << table({row("1", "A", "1", "2", "3", "TREE 2")});
    // A line with a number alone still gives a row, its other cells empty.
    QTest::newRow("short point line still a row") << head + "    42\r\n"
                                                  << table({row("42", "", "", "", "")});
    // A POINTS block outside a DATABASE gives nothing.
    QTest::newRow("points outside the database are ignored")
        << QByteArray("  POINTS (x)\r\n    1,  \"A\",  \"\",    1,  2,  3,  FIX;\r\n") << PointTable();
}

void TestTextFormats::idxReadingRules() {
    QFETCH(QByteArray, file);
    QFETCH(PointTable, expected);
    QCOMPARE(readAs("idx", file), expected);
}

void TestTextFormats::idxRoundTrip() {
    // The round trip must keep a quote inside a name, an empty name and elevation, and cells that
    // are not numbers.
    const PointTable in = table({row("1", "P1", "1234.567", "2345.678", "12.345"),
                                 row("2", "", "-1", "0", ""), row("3", "A\"B", "x", "y", "z")});
    QCOMPARE(readAs("idx", writeAs(CoordinateFormat::Idx, in)), in);
    // A file that ends inside its points block does not leak its state into the next read.
    const QByteArray open = "DATABASE\r\n  POINTS (x)\r\n";
    QCOMPARE(readAs("idx", open), PointTable());
    // The second read, a point line alone, gives no row: the block the first read left open did
    // not carry over.
    QCOMPARE(readAs("idx", "    1,  \"A\",  \"\",    1,  2,  3,  FIX;\r\n"), PointTable());
}

// PointNo names a point: a table whose numbers repeat (a file read that way, or rows numbered twice before
// numbers were kept unique) is refused with the rows, and an earlier file stays as it was. Renumbering would
// change the surveyor's numbers without a word.
void TestTextFormats::idxRefusesRepeatedNumbers_data() {
    QTest::addColumn<PointTable>("rows");
    QTest::addColumn<QString>("message"); // empty: written
    PointTable numberedTwice;
    // Numbers 1 to 7 then 6, 7, 8, with names P1 to P10 by position; rows 8 and 9, counted from 1,
    // repeat rows 6 and 7, and the message names both pairs.
    for (const char* number : {"1", "2", "3", "4", "5", "6", "7", "6", "7", "8"})
        numberedTwice.append(row(number, QStringLiteral("P%1").arg(numberedTwice.size() + 1), "1", "2", "3"));
    QTest::newRow("6 and 7 twice, as the old insert numbered them")
        << numberedTwice
        << "an IDX file takes each point number once: row 8 (P8) repeats the number 6 of row 6 (P6); row 9 "
           "(P9) "
           "repeats the number 7 of row 7 (P7)";
    // Numbers compare by value, so 007 repeats 7; a row without a name is given without
    // parentheses.
    QTest::newRow("007 is 7; a row without a name")
        << table({row("7", "A", "1", "2", "3"), row("007", "", "1", "2", "3")})
        << "an IDX file takes each point number once: row 2 repeats the number 007 of row 1 (A)";
    PointTable many;
    // Twenty-three rows all numbered 9 make 22 repeats: the message lists rows 2 to 21 and counts
    // rows 22 and 23 as "2 more rows".
    for (int i = 0; i < 23; ++i)
        many.append(row("9", QStringLiteral("Q%1").arg(i + 1), "1", "2", "3"));
    QString first20;
    // The "; " separator goes before each entry but the first.
    for (int i = 1; i <= 20; ++i)
        first20 += QStringLiteral("%1row %2 (Q%2) repeats the number 9 of row 1 (Q1)")
                       .arg(i == 1 ? "" : "; ")
                       .arg(i + 1);
    QTest::newRow("the first 20, then the count")
        << many << "an IDX file takes each point number once: " + first20 + "; and 2 more rows";
    // Empty numbers never repeat each other, and A1 as one row's number does not clash with A1 as
    // another row's name.
    QTest::newRow("rows without a number, and names, are no repeats")
        << table({row("", "A", "1", "2", "3"), row("", "B", "1", "2", "3"), row("A1", "C", "1", "2", "3"),
                  row("1", "A1", "1", "2", "3")})
        << "";
}

void TestTextFormats::idxRefusesRepeatedNumbers() {
    QFETCH(PointTable, rows);
    QFETCH(QString, message);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(CoordinateFormat::Idx, out, rows);
    QCOMPARE(status.message, message);
    QCOMPARE(status.ok, message.isEmpty());
    if (status.ok)
        return;
    QCOMPARE(out.data(), QByteArray()); // nothing written at all
    // Saved over an earlier file, the refusal leaves it byte for byte.
    QTemporaryDir dir;
    const QString path = dir.filePath("points.idx");
    const QByteArray earlier = writeAs(CoordinateFormat::Idx, p1Table());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    file.close();
    // replaceFile gets the IDX writer as a callback; since the writer refuses, the earlier file
    // must keep its bytes.
    const IoStatus saved = replaceFile(
        path, [&](QIODevice& device) { return writeCoordinateFile(CoordinateFormat::Idx, device, rows); });
    QCOMPARE(saved.message, message);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    // Only points.idx remains in the directory, so the refused save left no other file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"points.idx"});
}

void TestTextFormats::codesComeBackWhereTheFormatHasAPlace_data() {
    QTest::addColumn<int>("format");
    // One row per entry of the format table, named by its description.
    for (const CoordinateFormatInfo& info : coordinateFormats())
        QTest::newRow(info.description) << int(info.format);
}

void TestTextFormats::codesComeBackWhereTheFormatHasAPlace() {
    QFETCH(int, format);
    const CoordinateFormatInfo& info = formatInfo(CoordinateFormat(format));
    // Values that every format gives back as they are, GSI's three decimals included.
    const PointTable coded = table({row("1", "P1", "1234.567", "2345.678", "12.345", "K1"),
                                    row("2", "P2", "1.000", "2.000", "3.000", ""),
                                    row("3", "P3", "4.000", "5.000", "6.000", QString::fromUtf8("Bäume 2"))});
    const PointTable uncoded =
        table({row("1", "P1", "1234.567", "2345.678", "12.345"), row("2", "P2", "1.000", "2.000", "3.000"),
               row("3", "P3", "4.000", "5.000", "6.000")});
    const QByteArray bytes = writeAs(info.format, coded);
    // Formats with a place for the code give the coded table back, the row with an empty code and
    // the non-ASCII code with a blank included; the others give the same table without codes.
    QCOMPARE(readAs(QLatin1String(info.extension), bytes), info.keepsCode ? coded : uncoded);
    // A table without codes is written as it always was.
    if (!info.keepsCode)
        QCOMPARE(bytes, writeAs(info.format, uncoded));
    // Exactly SOUTH and IDX keep codes.
    QCOMPARE(info.keepsCode, info.format == CoordinateFormat::South || info.format == CoordinateFormat::Idx);
}

void TestTextFormats::codeFields() {
    const PointTable p1 = table({row("1", "P1", "1234.567", "2345.678", "12.345", "K1")});
    // SOUTH writes name and code before east, north and elevation, and no point number.
    QCOMPARE(writeAs(CoordinateFormat::South, p1), QByteArray("P1,K1,1234.567,2345.678,12.345\r\n"));
    // IDX puts the quoted code third, then east, north, elevation and the class field, each field
    // padded with blanks.
    QVERIFY(writeAs(CoordinateFormat::Idx, p1)
                .contains("\r\n    1,  \"P1\",  \"K1\",    1234.567,  2345.678,  12.345,  FIX;\r\n"));
    // A comma in a code would split the line when read again: the writers that keep the code refuse it;
    // ORV and TOPCON do not write the code, so it stops nothing there.
    const PointTable comma = table({row("1", "P1", "1", "2", "3", "K,1")});
    for (CoordinateFormat format : {CoordinateFormat::South, CoordinateFormat::Idx}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const IoStatus status = writeCoordinateFile(format, out, comma);
        QVERIFY(!status.ok);
        // The refusal names one cell, in the code column, and no byte reaches the buffer.
        QCOMPARE(status.refused.count(), 1);
        QCOMPARE(status.refused.listed()[0].column, int(PointRow::CodeColumn));
        QCOMPARE(out.data(), QByteArray());
    }
    // ORV writes number, name, north 2, east 1 and elevation 3, and leaves "K,1" out.
    QCOMPARE(writeAs(CoordinateFormat::Orv, comma), QByteArray("1,P1,2,1,3\r\n"));
}

void TestTextFormats::formatTableIsConsistent() {
    for (const CoordinateFormatInfo& info : coordinateFormats()) {
        const QString extension = QLatin1String(info.extension);
        // What a format's writer writes, the reader of its extension reads back.
        QCOMPARE(readAs(extension, writeAs(info.format, p1Table())), p1Table());
        // Each dialog entry names the extension whose format it stands for.
        const QString pattern = "(*." + extension + ")";
        // Labels are only checked when present; an entry without one is not offered in that
        // dialog.
        if (info.openLabel)
            QVERIFY2(QLatin1String(info.openLabel).endsWith(pattern), info.openLabel);
        if (info.saveAsLabel)
            QVERIFY2(QLatin1String(info.saveAsLabel).endsWith(pattern), info.saveAsLabel);
        // formatInfo() must hand back the very table entry, compared by address.
        QCOMPARE(&formatInfo(info.format), &info);
    }
    // Every extension is offered once by Open and has one format that Save writes.
    for (const QString& extension : coordinateExtensions()) {
        int openEntries = 0;
        int savedBySave = 0;
        for (const CoordinateFormatInfo& info : coordinateFormats()) {
            if (extension == QLatin1String(info.extension)) {
                openEntries += info.openLabel ? 1 : 0;
                savedBySave += info.writtenBySave ? 1 : 0;
            }
        }
        QCOMPARE(openEntries, 1);
        QCOMPARE(savedBySave, 1);
    }
    // The extensions and their order are fixed.
    QCOMPARE(coordinateExtensions(), (QStringList{"gsi", "orv", "dat", "pts", "idx"}));
}

void TestTextFormats::saveFormats_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("expected"); // -1: nothing is written
    // fileType 0 stands for a plain Save, which goes by the extension alone; other values are the
    // Save As file type.
    QTest::newRow("gsi type 1") << "gsi" << 1 << int(CoordinateFormat::Gsi16);
    QTest::newRow("gsi type 2") << "gsi" << 2 << int(CoordinateFormat::Gsi8);
    // A gsi name with the third type gives no format, so nothing is written.
    QTest::newRow("gsi with ORV type") << "gsi" << 3 << -1;
    // For dat the type does not matter.
    QTest::newRow("dat whatever the type") << "dat" << 1 << int(CoordinateFormat::South);
    QTest::newRow("capital GSI") << "GSI" << 1 << int(CoordinateFormat::Gsi16);
    QTest::newRow("capital GSI, type 2") << "GSI" << 2 << int(CoordinateFormat::Gsi8);
    QTest::newRow("mixed-case Dat") << "Dat" << 3 << int(CoordinateFormat::South);
    // A plain Save of a GSI file writes the unchecked GSI-16 variant.
    QTest::newRow("save of capital GSI") << "GSI" << 0 << int(CoordinateFormat::Gsi16Unchecked);
    QTest::newRow("save of iDX") << "iDX" << 0 << int(CoordinateFormat::Idx);
    // Only ASCII letters fold: a long s or full-width letters name no format.
    QTest::newRow("long s") << QString::fromUtf8("g\u017Fi") << 1 << -1;
    QTest::newRow("full-width GSI") << QString::fromUtf8("\uFF27\uFF33\uFF29") << 1 << -1;
    // A trailing blank is part of the extension and matches nothing.
    QTest::newRow("gsi with a blank") << "gsi " << 1 << -1;
    QTest::newRow("no extension") << "" << 5 << -1;
    QTest::newRow("save of gsi") << "gsi" << 0 << int(CoordinateFormat::Gsi16Unchecked);
    QTest::newRow("save of idx") << "idx" << 0 << int(CoordinateFormat::Idx);
}

void TestTextFormats::saveFormats() {
    QFETCH(QString, extension);
    QFETCH(int, fileType);
    QFETCH(int, expected);
    // saveFormatFor() for a plain Save, saveAsFormatFor() otherwise; -1 stands for no format.
    const std::optional<CoordinateFormat> format =
        fileType == 0 ? saveFormatFor(extension) : saveAsFormatFor(extension, fileType);
    QCOMPARE(format ? int(*format) : -1, expected);
}

void TestTextFormats::openByExtension() {
    // Extensions name their format in any case; one that names none empties the table and reads nothing.
    for (const char* extension : {"GSI", "Gsi", "gSI"})
        QCOMPARE(readAs(extension, dataFile("p1-gsi16.gsi")), p1Table());
    QCOMPARE(readAs("ORV", dataFile("p1.orv")), p1Table());
    QCOMPARE(readAs("Dat", dataFile("p1.dat")), p1Table());
    QCOMPARE(readAs("PTS", dataFile("p1.pts")), p1Table());
    QCOMPARE(readAs("IdX", dataFile("p1.idx")), p1Table());
    // Only whole extensions match, so "da" names no reader.
    QVERIFY(hasReaderFor("DAT") && !hasReaderFor("dxf") && !hasReaderFor("da"));
    // An unknown extension still empties the starting table.
    QCOMPARE(readAs("GSX", dataFile("p1-gsi16.gsi"), PointTable::withStartRow()), PointTable());
    // A GSI file that is no GSI leaves the table alone; a comma format empties it.
    QCOMPARE(readAs("gsi", "HEADER\r\n", PointTable::withStartRow()), PointTable::withStartRow());
    QCOMPARE(readAs("orv", "HEADER\r\n", PointTable::withStartRow()), PointTable());
}

void TestTextFormats::extensionOfAPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("gsi");
    QTest::newRow("lower case") << "/d/a.gsi" << true;
    QTest::newRow("capitals") << "/d/NETWORK.GSI" << true;
    QTest::newRow("mixed") << "a.gSi" << true;
    // ".GSI" counts as an extension even with nothing before the dot.
    QTest::newRow("a name that is only the extension") << "/d/.GSI" << true;
    // Only the part after the last dot counts.
    QTest::newRow("the last extension counts") << "/d/a.GSI.bak" << false;
    // A dot in a folder name is not the file's extension.
    QTest::newRow("a folder's extension") << "/d.GSI/a" << false;
    QTest::newRow("no dot") << "/d/gsi" << false;
    QTest::newRow("longer") << "/d/a.gsix" << false;
    QTest::newRow("Turkish dotted capital I") << QString::fromUtf8("/d/a.GS\u0130") << false;
}

void TestTextFormats::extensionOfAPath() {
    QFETCH(QString, path);
    QFETCH(bool, gsi);
    // Both helpers must agree: pathHas() on the whole path and is() on QFileInfo::suffix(), the
    // text after the file name's last dot.
    QCOMPARE(fileextension::pathHas(path, QLatin1StringView("gsi")), gsi);
    QCOMPARE(fileextension::is(QFileInfo(path).suffix(), QLatin1StringView("gsi")), gsi);
}

void TestTextFormats::reportsFailedWrite() {
    for (CoordinateFormat format : {CoordinateFormat::Orv, CoordinateFormat::Idx}) {
        // Every write to /dev/full fails for lack of space, so both a comma format and IDX must
        // report failure.
        QFile full("/dev/full");
        QVERIFY(full.open(QIODevice::WriteOnly));
        QVERIFY(!writeCoordinateFile(format, full, p1Table()).ok);
    }
}

void TestTextFormats::failedWriteSaysWhy_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("cutShort"); // a real file that stops growing, else /dev/full
    QTest::addColumn<QString>("reason");
    const std::pair<CoordinateFormat, const char*> formats[] = {
        {CoordinateFormat::Gsi16, "GSI-16"},
        {CoordinateFormat::Gsi8, "GSI-8"},
        {CoordinateFormat::Gsi16Unchecked, "GSI-16 unchecked"},
        {CoordinateFormat::Orv, "ORV"},
        {CoordinateFormat::South, "SOUTH"},
        {CoordinateFormat::Topcon, "TOPCON"},
        {CoordinateFormat::Idx, "IDX"}};
    // Each format is written twice: into /dev/full, reported as "No space left on device", and
    // into a real file cut off by a size limit, reported as "File too large".
    for (const auto& [format, label] : formats) {
        QTest::addRow("%s, device full", label) << int(format) << false << "No space left on device";
        // Qt returns a write that the limit cuts short without a reason of its own.
        QTest::addRow("%s, write cut short", label) << int(format) << true << "File too large";
    }
}

void TestTextFormats::failedWriteSaysWhy() {
    QFETCH(int, format);
    QFETCH(bool, cutShort);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile file(cutShort ? dir.filePath("out") : QStringLiteral("/dev/full"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    IoStatus status;
    {
        // The limit lives in the inner block only, so std::optional destroys it before the checks
        // run; it is built only for the cut-short rows.
        std::optional<FileSizeLimit> limit;
        if (cutShort)
            limit.emplace(4096);
        // 5000 points make output far longer than the 4096-byte limit.
        status = writeCoordinateFile(CoordinateFormat(format), file, manyPoints(5000));
    }
    QVERIFY(!status.ok);
    QCOMPARE(status.message, reason);
}

void TestTextFormats::readingNotes_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<FileNote>>("notes");
    // An 11-byte point line reused to build the files; note line numbers count from 1.
    const QByteArray a = "1,2,3,4,A\r\n";
    QTest::newRow("clean file") << "pts" << a + a << 2 << QList<FileNote>{};
    // Rejected and short lines follow the reading rules and raise no note.
    QTest::newRow("rejected and short lines are the rules, not a loss")
        << "dat" << QByteArray("bad,,\r\n1,2\r\nP3,,1,2,3\r\n") << 1 << QList<FileNote>{};
    QTest::newRow("line of 100 bytes") << "pts" << a + "1,2,3,4," + QByteArray(92, 'N') + "\r\n" + a << 1
                                       << QList<FileNote>{{2, FileNote::LineTooLong}};
    // The 10,000-byte third line, ended by LF alone, is noted and stops reading after two rows.
    QTest::newRow("10,000-character line") << "orv" << a + a + QByteArray(10000, 'x') + "\n" + a << 2
                                           << QList<FileNote>{{3, FileNote::LineTooLong}};
    // A long last line is noted even without a line end.
    QTest::newRow("long last line without line end")
        << "pts" << a + "1,2,3,4," + QByteArray(200, 'N') << 1 << QList<FileNote>{{2, FileNote::LineTooLong}};
    // Carriage returns alone do not end lines, so the file is one line, read as one row, with one
    // note.
    QTest::newRow("CR-only line ends give one row")
        << "orv" << QByteArray("1,A,2,3,4\r2,B,5,6,7\r3,C,8,9,10\r") << 1
        << QList<FileNote>{{1, FileNote::LoneCarriageReturn}};
    QTest::newRow("CR-only line ends, longer than a line")
        << "pts" << a.left(9).repeated(12).replace('A', "A\r") << 0
        << QList<FileNote>{{1, FileNote::LoneCarriageReturn}, {1, FileNote::LineTooLong}};
    QTest::newRow("IDX line of our own writer with long cells")
        << "idx"
        << writeAs(CoordinateFormat::Idx,
                   table({row("1", "P1", "1", "2", "3"),
                          row("2", QString(40, 'N'), "1234567.891", "2345678.912", "123.456"),
                          row("3", "P3", "1", "2", "3")}))
        << 1 << QList<FileNote>{{19, FileNote::LineTooLong}};
}

void TestTextFormats::readingNotes() {
    QFETCH(QString, extension);
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(QList<FileNote>, notes);
    // Notes are no failure: the read succeeds with them.
    const ReadOutcome read = readFrom(extension, file);
    QVERIFY(read.status.ok);
    QCOMPARE(read.table.size(), qsizetype(rows));
    QCOMPARE(noteTexts(read.status.notes), noteTexts(notes));
}

void TestTextFormats::readErrorIsNoEndOfFile_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("file"); // three points
    // The byte offset at which the device fails; each file holds three points.
    QTest::addColumn<qint64>("failAt");
    const QByteArray gsi = dataFile("p1-gsi16.gsi").repeated(3);
    const QByteArray orv = dataFile("p1.orv").repeated(3);
    const QByteArray pts = dataFile("p1.pts").repeated(3);
    const QByteArray idx = writeAs(CoordinateFormat::Idx, manyPoints(3));
    QTest::newRow("GSI at once") << "gsi" << gsi << qint64(0);
    // GSI-16 records are 99 bytes with their line end, so 99 + 40 falls inside the second record
    // and 2 * 99 just after it.
    QTest::newRow("GSI inside the second record") << "gsi" << gsi << qint64(99 + 40);
    QTest::newRow("GSI after whole records") << "gsi" << gsi << qint64(2 * 99);
    // Failing at the file's size puts the failure where the end of file would be.
    QTest::newRow("GSI where the file ends") << "gsi" << gsi << qint64(gsi.size());
    QTest::newRow("ORV inside the second line") << "orv" << orv << qint64(40);
    QTest::newRow("ORV where the file ends") << "orv" << orv << qint64(orv.size());
    QTest::newRow("SOUTH at once") << "dat" << dataFile("p1.dat").repeated(3) << qint64(0);
    QTest::newRow("TOPCON after one line") << "pts" << pts << qint64(31);
    // Two bytes into the first class field, inside the first point line.
    QTest::newRow("IDX inside the points") << "idx" << idx << qint64(idx.indexOf("FIX;") + 2);
}

void TestTextFormats::readErrorIsNoEndOfFile() {
    QFETCH(QString, extension);
    QFETCH(QByteArray, file);
    QFETCH(qint64, failAt);
    // The same device read to its end gives every point: only the failure makes the difference.
    FailingDevice whole(file, file.size() + 1);
    const ReadOutcome complete = readFrom(extension, whole);
    QVERIFY(complete.status.ok);
    QCOMPARE(complete.table.size(), 3);

    FailingDevice failing(file, failAt);
    // Starting from a non-empty table shows what a failed read leaves behind.
    const ReadOutcome read = readFrom(extension, failing, PointTable::withStartRow());
    QVERIFY(!read.status.ok);
    // The message is the device's own reason.
    QCOMPARE(read.status.message, QString::fromLatin1(FailingDevice::reason));
    // Never a table cut short: GSI leaves it as it was, the others leave it empty.
    QCOMPARE(read.table, extension == u"gsi" ? PointTable::withStartRow() : PointTable());
}

void TestTextFormats::writingNotes_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<PointTable>("rows");
    QTest::addColumn<QList<FileNote>>("notes");
    const int orv = int(CoordinateFormat::Orv), south = int(CoordinateFormat::South);
    const int topcon = int(CoordinateFormat::Topcon), idx = int(CoordinateFormat::Idx);
    const PointRow p1 = row("1", "P1", "1234.567", "2345.678", "12.345");
    // Rows with coordinates 1, 2 and 3 that differ only in number and name.
    auto named = [](const QString& number, const QString& name) { return row(number, name, "1", "2", "3"); };
    QTest::newRow("ORV, reads back") << orv << table({p1, named("2", "P2")}) << QList<FileNote>{};
    // "1," + 91 N + ",2,1,3" is 2 + 91 + 6 = 99 bytes, the longest line written without a note.
    QTest::newRow("ORV, line of 99 bytes")
        << orv << table({named("1", QString(91, 'N'))}) << QList<FileNote>{};
    QTest::newRow("ORV, line of 100 bytes") << orv << table({p1, named("2", QString(92, 'N'))})
                                            << QList<FileNote>{{2, FileNote::LongLineWritten}};
    QTest::newRow("SOUTH, reads back") << south << table({p1, named("2", "P2")}) << QList<FileNote>{};
    // A line break inside a cell is written as it is and noted.
    QTest::newRow("TOPCON, line break in a name")
        << topcon << table({p1, named("2", "A\nB")}) << QList<FileNote>{{2, FileNote::LineBreakInCell}};
    QTest::newRow("TOPCON, the first line of each kind")
        << topcon
        << table({named("1", QString(95, 'N')), named("2", "E\nF"), named("3", QString(96, 'N')),
                  named("4", "G\nH")})
        << QList<FileNote>{{1, FileNote::LongLineWritten}, {2, FileNote::LineBreakInCell}};
    QTest::newRow("IDX, reads back") << idx << table({p1, named("2", "P2")}) << QList<FileNote>{};
    QTest::newRow("IDX, long cells")
        << idx
        << table({p1, row("2", QString(40, 'N'), "1234567.891", "2345678.912", "123.456"),
                  row("3", "P1", "1234.567", "2345.678", "12.345")})
        << QList<FileNote>{{19, FileNote::LongLineWritten}};
    QTest::newRow("IDX, point number T5 after a long line")
        << idx << table({named("1", QString(90, 'N')), named("T5", "A"), named("6", "B")})
        << QList<FileNote>{{18, FileNote::LongLineWritten}, {19, FileNote::NumberEndsBlock}};
}

void TestTextFormats::writingNotes() {
    QFETCH(int, format);
    QFETCH(PointTable, rows);
    QFETCH(QList<FileNote>, notes);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(CoordinateFormat(format), out, rows);
    QVERIFY(status.ok);
    QCOMPARE(noteTexts(status.notes), noteTexts(notes));
    // The file is written all the same, and a note comes exactly when reading it back loses something.
    const bool isIdx = format == int(CoordinateFormat::Idx);
    // IDX adds 17 lines before the points and 4 after, so 3 rows give 24 CR LF pairs.
    QCOMPARE(out.data().count("\r\n"), rows.size() + (isIdx ? 17 + 4 : 0));
    const QString extension = isIdx                                    ? "idx"
                              : format == int(CoordinateFormat::Orv)   ? "orv"
                              : format == int(CoordinateFormat::South) ? "dat"
                                                                       : "pts";
    // Read-back equality must be the exact opposite of having notes.
    QCOMPARE(readAs(extension, out.data()) == rows, notes.isEmpty());
}

void TestTextFormats::commaInACellIsRefused_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("column");
    using F = CoordinateFormat;
    // The four comma-writing formats crossed with the name and the three coordinate columns.
    for (const auto& [format, name] : {std::pair{F::Orv, "ORV"}, std::pair{F::South, "SOUTH"},
                                       std::pair{F::Topcon, "TOPCON"}, std::pair{F::Idx, "IDX"}}) {
        for (int column : {int(PointRow::NameColumn), int(PointRow::EastingColumn),
                           int(PointRow::NorthingColumn), int(PointRow::ElevationColumn)})
            QTest::addRow("%s, %s", name, qPrintable(columnWord(column))) << int(format) << column;
    }
    // ORV also writes the point number as a field, so a comma there is refused too.
    QTest::newRow("ORV, point number") << int(F::Orv) << int(PointRow::NumberColumn);
}

void TestTextFormats::commaInACellIsRefused() {
    QFETCH(int, format);
    QFETCH(int, column);
    // The comma is in row 3; the rows around it are fine, and nothing at all is written.
    PointTable rows = table({row("1", "P1", "1", "2", "3"), row("2", "P2", "4", "5", "6"),
                             row("3", "P3", "7", "8", "9"), row("4", "P4", "1", "2", "3")});
    // The comma goes into the third row, index 2.
    rows.setCell(2, column, QStringLiteral("1,5"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(CoordinateFormat(format), out, rows);
    QVERIFY(!status.ok);
    QCOMPARE(out.data(), QByteArray());
    QCOMPARE(status.refused.count(), 1);
    const RefusedCell& cell = status.refused.listed().front();
    // Rows count from 0 here but from 1 in the message, so index 2 is "row 3".
    QCOMPARE(cell.row, 2);
    QCOMPARE(cell.column, column);
    QCOMPARE(cell.text, QStringLiteral("1,5"));
    QCOMPARE(cell.reason, RefusedCell::CommaInCell);
    // The summary counts the refused rows.
    QVERIFY2(status.message.contains(u"1 row"), qPrintable(status.message));
    // The row's name fills the parentheses; when the name column is the one refused, that name is
    // "1,5" itself.
    QCOMPARE(
        refusedCellText(cell),
        QStringLiteral("row 3 (%1): the %2 holds a comma, which would read back as a field separator: 1,5")
            .arg(rows.cell(2, PointRow::NameColumn), columnWord(column)));
}

void TestTextFormats::refusedSaveLeavesTheFileAsItWas_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<PointTable>("rows");
    QTest::newRow("GSI-16, an easting that is no number")
        << int(CoordinateFormat::Gsi16Unchecked) << "job.gsi" << table({row("1", "P1", "XX", "2", "3")});
    QTest::newRow("GSI-8, an elevation with a decimal comma")
        << int(CoordinateFormat::Gsi8) << "job.gsi" << table({row("1", "P1", "1", "2", "12,5")});
    QTest::newRow("SOUTH, a name with a comma")
        << int(CoordinateFormat::South) << "job.dat" << table({row("1", "A,B", "1", "2", "3")});
}

void TestTextFormats::refusedSaveLeavesTheFileAsItWas() {
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(PointTable, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A valid save creates the earlier file.
    QVERIFY(saveCoordinateFile(path, CoordinateFormat(format), p1Table()).ok);
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    // The refused save must leave the file's bytes as they were.
    const IoStatus status = saveCoordinateFile(path, CoordinateFormat(format), rows);
    QVERIFY(!status.ok);
    QCOMPARE(status.refused.count(), 1);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), earlier);
    // Listing hidden files too, only the target exists, so the refused save left no other file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestTextFormats::everyKindOfRowReadsBack_data() {
    QTest::addColumn<int>("format");
    using F = CoordinateFormat;
    QTest::newRow("ORV") << int(F::Orv);
    QTest::newRow("SOUTH") << int(F::South);
    QTest::newRow("TOPCON") << int(F::Topcon);
    QTest::newRow("IDX") << int(F::Idx);
}

void TestTextFormats::everyKindOfRowReadsBack() {
    QFETCH(int, format);
    const CoordinateFormatInfo& info = formatInfo(CoordinateFormat(format));
    // The GBK code page lets the Chinese name be written and read.
    qputenv("VORLIX_ANSI_CODEPAGE", "GBK");
    // The numbers run 1 to 6 in order, which also matches SOUTH, whose reader numbers accepted
    // rows from 1.
    const PointTable rows = table({
        row("1", "P1", "1234.567", "2345.678", "12.345", "K1"),         // every cell
        row("2", "", "10.000", "20.000", "30.000", "K2"),               // no name
        row("3", "P3", "11.000", "21.000", "", "K3"),                   // no elevation
        row("4", "P4", "12.000", "22.000", "32.000"),                   // no code
        row("5", "", "13.000", "23.000", ""),                           // no name, elevation or code
        row("6", QString::fromUtf8("控制点6"), "-14.5", "-24.5", "-3"), // a Chinese name
    });
    const QByteArray bytes = writeAs(info.format, rows);
    PointTable expected;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PointRow point = rows.row(i);
        // Formats without a place for the code read back with empty codes.
        if (!info.keepsCode)
            point.code.clear();
        expected.append(point);
    }
    QCOMPARE(readAs(QLatin1String(info.extension), bytes), expected);
    qunsetenv("VORLIX_ANSI_CODEPAGE");
}

QTEST_GUILESS_MAIN(TestTextFormats)
#include "tst_textformats.moc"

/*
 * Qt Test cases for the editor's file functions. saveAsTarget turns a chosen name and a file-type
 * index into a final path, extension and format. loadCoordinateFile reports an outcome, a point
 * table, notes and the code page it read with. saveCoordinateFile either replaces a file whole or
 * leaves the old one and the folder untouched. Each data-driven slot pairs a _data function that
 * supplies rows with a body that fetches them. Helpers build point tables through the cell
 * interface and write or read raw bytes.
 */
#include "EditorFiles.h"
#include "InterfaceLanguage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::dataFile;
using testsupport::FileSizeLimit;

// Registers std::optional<CoordinateFormat> as a metatype so QTest::addColumn and QFETCH can carry
// it in the format column of saveAsTargets_data; an empty optional stands for "no format".
Q_DECLARE_METATYPE(std::optional<CoordinateFormat>)

namespace {

// Points built through the table's cell interface only: P1.. with their coordinates.
PointTable points(int count) {
    // withStartRow already holds one row, so the first loop appends count - 1 more. For example,
    // points(3) gives rows 0..2 named P1..P3, and points(1) appends nothing. Every row gets the
    // same coordinates, so points(1) saved must equal the p1 fixtures byte for byte.
    PointTable table = PointTable::withStartRow();
    for (int row = 1; row < count; ++row)
        table.appendNumbered();
    for (int row = 0; row < count; ++row) {
        table.setCell(row, PointRow::NameColumn, "P" + QString::number(row + 1));
        table.setCell(row, PointRow::EastingColumn, "1234.567");
        table.setCell(row, PointRow::NorthingColumn, "2345.678");
        table.setCell(row, PointRow::ElevationColumn, "12.345");
    }
    return table;
}

// QVERIFY and QCOMPARE return only from this helper on failure. The failure is still recorded, but
// the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A marker is returned instead of empty bytes when the file cannot be opened, so an unreadable
    // file never compares equal to expected contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

} // namespace

class TestEditorFiles : public QObject {
    Q_OBJECT
private slots:
    void saveAsTargets_data();
    void saveAsTargets();
    void load_data();
    void load();
    void loadFolder();
    void saveReplacesAWholeFile_data();
    void saveReplacesAWholeFile();
    void failedSaveKeepsTheOldFile();
    void saveRefusesWhatIsNoRegularFile();
    void saveIntoAMissingFolder();
    void saveAsKeepsTheCaseOfTheName();
    void namesKeepTheirCharacters_data();
    void namesKeepTheirCharacters();
    void nameTheCodePageCannotHoldIsRefused_data();
    void nameTheCodePageCannotHoldIsRefused();
};

// fileType is an integer index, so rows can pass plain numbers. With a known extension the
// extension picks the format, and the index only decides between GSI-16 and GSI-8. Without an
// extension the index picks both the appended extension and the format, for example "/d/a" with 5
// becomes "/d/a.pts" as TOPCON.
void TestEditorFiles::saveAsTargets_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<CoordinateFormat>>("format");
    using F = CoordinateFormat;
    using Opt = std::optional<CoordinateFormat>;
    QTest::newRow("gsi, GSI-16") << "/d/a.gsi" << 1 << "/d/a.gsi" << Opt(F::Gsi16);
    QTest::newRow("gsi, GSI-8") << "/d/a.gsi" << 2 << "/d/a.gsi" << Opt(F::Gsi8);
    QTest::newRow("gsi with the ORV type is GSI-16") << "/d/a.gsi" << 3 << "/d/a.gsi" << Opt(F::Gsi16);
    QTest::newRow("gsi with the IDX type is GSI-16") << "/d/a.gsi" << 6 << "/d/a.gsi" << Opt(F::Gsi16);
    // The extension outranks the type: a .dat name with the type that gives GSI-8 on a .gsi name
    // still comes out as SOUTH.
    QTest::newRow("dat with the GSI-8 type is SOUTH") << "/d/a.dat" << 2 << "/d/a.dat" << Opt(F::South);
    QTest::newRow("orv") << "/d/a.orv" << 3 << "/d/a.orv" << Opt(F::Orv);
    QTest::newRow("pts with the IDX type is TOPCON") << "/d/a.pts" << 6 << "/d/a.pts" << Opt(F::Topcon);
    QTest::newRow("idx") << "/d/a.idx" << 6 << "/d/a.idx" << Opt(F::Idx);
    QTest::newRow("no extension, TOPCON") << "/d/a" << 5 << "/d/a.pts" << Opt(F::Topcon);
    QTest::newRow("no extension, GSI-8") << "/d/a" << 2 << "/d/a.gsi" << Opt(F::Gsi8);
    QTest::newRow("no extension, GSI-16") << "/d/a" << 1 << "/d/a.gsi" << Opt(F::Gsi16);
    QTest::newRow("no extension, IDX") << "/d/a" << 6 << "/d/a.idx" << Opt(F::Idx);
    // The dot in "v1.2" belongs to the folder, so the file still counts as having no extension and
    // gets ".dat" appended.
    QTest::newRow("a dot in the folder only") << "/d/v1.2/a" << 4 << "/d/v1.2/a.dat" << Opt(F::South);
    // A trailing dot is not doubled: "/d/a." with 3 becomes "/d/a.orv", not "/d/a..orv".
    QTest::newRow("a name ending in a dot") << "/d/a." << 3 << "/d/a.orv" << Opt(F::Orv);
    // Any case names the format, and the name keeps the case it was given.
    QTest::newRow("GSI in capitals") << "/d/a.GSI" << 1 << "/d/a.GSI" << Opt(F::Gsi16);
    QTest::newRow("Gsi, GSI-8") << "/d/a.Gsi" << 2 << "/d/a.Gsi" << Opt(F::Gsi8);
    QTest::newRow("GSI with the ORV type is GSI-16") << "/d/a.GSI" << 3 << "/d/a.GSI" << Opt(F::Gsi16);
    QTest::newRow("DAT with the GSI-8 type is SOUTH")
        << "/d/POINTS.DAT" << 2 << "/d/POINTS.DAT" << Opt(F::South);
    // An unknown extension keeps the path as chosen and yields an empty format instead of
    // switching the extension.
    QTest::newRow("TXT names no format") << "/d/a.TXT" << 3 << "/d/a.TXT" << Opt();
    QTest::newRow("txt names no format") << "/d/a.txt" << 3 << "/d/a.txt" << Opt();
    // Only the suffix after the last dot is looked at, so ".bak" names no format even though
    // ".gsi" comes before it.
    QTest::newRow("the last extension counts") << "/d/a.gsi.bak" << 1 << "/d/a.gsi.bak" << Opt();
}

void TestEditorFiles::saveAsTargets() {
    QFETCH(QString, chosen);
    QFETCH(int, fileType);
    QFETCH(QString, path);
    QFETCH(std::optional<CoordinateFormat>, format);
    const SaveAsTarget target = saveAsTarget(chosen, fileType);
    QCOMPARE(target.path, path);
    // The extension is checked against the resulting path, not the chosen one, so an appended
    // extension must be reported too.
    QCOMPARE(target.extension, extensionOf(path));
    QCOMPARE(target.format, format);
}

// outcome is stored as int because the LoadedFile enum is not registered as a metatype. notes are
// compared as texts made by testsupport::noteTexts.
void TestEditorFiles::load_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("notes");
    const QByteArray gsi16 = dataFile("p1-gsi16.gsi");
    QTest::newRow("GSI-16") << "a.gsi" << gsi16 << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("GSI-8") << "a.gsi" << dataFile("p1-gsi8.gsi") << int(LoadedFile::Loaded) << 1
                           << QStringList{};
    QTest::newRow("ORV") << "a.orv" << dataFile("p1.orv") << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("SOUTH") << "a.dat" << dataFile("p1.dat") << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("TOPCON") << "a.pts" << dataFile("p1.pts") << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("IDX") << "a.idx" << dataFile("p1.idx") << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("GSI in capitals") << "a.GSI" << gsi16 << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("Gsi, GSI-8") << "a.Gsi" << dataFile("p1-gsi8.gsi") << int(LoadedFile::Loaded) << 1
                                << QStringList{};
    QTest::newRow("ORV in capitals") << "A.ORV" << dataFile("p1.orv") << int(LoadedFile::Loaded) << 1
                                     << QStringList{};
    QTest::newRow("Dat") << "a.Dat" << dataFile("p1.dat") << int(LoadedFile::Loaded) << 1 << QStringList{};
    QTest::newRow("PTS in capitals") << "a.PTS" << dataFile("p1.pts") << int(LoadedFile::Loaded) << 1
                                     << QStringList{};
    QTest::newRow("IDX in capitals") << "a.IDX" << dataFile("p1.idx") << int(LoadedFile::Loaded) << 1
                                     << QStringList{};
    // The extension alone decides whether a file is parsed: valid GSI-16 bytes under .TXT or with
    // no extension give NoFormat and zero rows.
    QTest::newRow("TXT in capitals") << "a.TXT" << gsi16 << int(LoadedFile::NoFormat) << 0 << QStringList{};
    QTest::newRow("no extension") << "a" << gsi16 << int(LoadedFile::NoFormat) << 0 << QStringList{};
    // An empty file of a known format is NoPoint, with no note.
    QTest::newRow("empty ORV file") << "a.orv" << QByteArray() << int(LoadedFile::NoPoint) << 0
                                    << QStringList{};
    QTest::newRow("gsi whose first line is no record")
        << "a.gsi" << QByteArray("hello\r\n" + gsi16) << int(LoadedFile::NoPoint) << 0
        << QStringList{"f, line 1: not a GSI record; reading stopped there"};
    // A 120-byte line passes the 99-byte limit. The record before it is kept, giving Loaded with
    // one row, and the record after it is dropped.
    QTest::newRow("a record, then a line too long")
        << "a.gsi" << QByteArray(gsi16 + QByteArray(120, 'x') + "\r\n" + gsi16) << int(LoadedFile::Loaded)
        << 1 << QStringList{"f, line 2: the line is longer than 99 bytes; reading stopped there"};
}

void TestEditorFiles::load() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(int, rows);
    QFETCH(QStringList, notes);
    // QTemporaryDir deletes the folder and everything in it when the test returns.
    QTemporaryDir dir;
    writeFile(dir.filePath(name), bytes);
    const LoadedFile loaded = loadCoordinateFile(dir.filePath(name));
    QCOMPARE(int(loaded.outcome), outcome);
    QCOMPARE(loaded.table.size(), rows);
    // The first cell is only checked when rows are expected. Every loaded fixture holds P1 at
    // easting 1234.567.
    if (rows > 0) {
        QCOMPARE(loaded.table.cell(0, PointRow::NameColumn), "P1");
        QCOMPARE(loaded.table.cell(0, PointRow::EastingColumn), "1234.567");
    }
    QCOMPARE(testsupport::noteTexts(loaded.notes), notes);
}

void TestEditorFiles::loadFolder() {
    QTemporaryDir dir;
    const LoadedFile missing = loadCoordinateFile(dir.filePath("missing.gsi"));
    QCOMPARE(int(missing.outcome), int(LoadedFile::CannotRead));
    // The reason carries the system's own error text, so only "No such file" is matched, not the
    // whole message.
    QVERIFY2(missing.reason.contains("No such file"), qPrintable(missing.reason));

    // A folder with a known extension is refused as a folder before any parsing happens.
    QVERIFY(QDir(dir.path()).mkdir("folder.orv"));
    const LoadedFile folder = loadCoordinateFile(dir.filePath("folder.orv"));
    QCOMPARE(int(folder.outcome), int(LoadedFile::CannotRead));
    QCOMPARE(folder.reason, "it is a folder");
}

void TestEditorFiles::saveReplacesAWholeFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << "a.pts";
    // The file system's longest name: a temporary name of its own length plus a suffix would not fit.
    QTest::newRow("255 bytes") << QString(251, u'a') + ".pts";
}

void TestEditorFiles::saveReplacesAWholeFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The old 5000 bytes are longer than the new content, so a save that only overwrote the start
    // would leave a tail and fail the exact comparison.
    writeFile(path, QByteArray(5000, 'z'));
    const IoStatus status = saveCoordinateFile(path, CoordinateFormat::Topcon, points(1));
    QVERIFY2(status.ok, qPrintable(status.message));
    QCOMPARE(readFile(path), dataFile("p1.pts"));
    // Listing with QDir::Hidden also catches a dot-prefixed temporary file left behind. Exactly
    // one name must remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestEditorFiles::failedSaveKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gsi");
    const QByteArray old = dataFile("p1-gsi16.gsi");
    writeFile(path, old);
    IoStatus status;
    {
        FileSizeLimit limit(4096); // the disk fills up after 4 KiB
        // The limit lives only inside this block, so it is lifted before the old file is read
        // back. With it in place, points(500) in GSI-16 cannot be written in full.
        status = saveCoordinateFile(path, CoordinateFormat::Gsi16, points(500));
    }
    QVERIFY(!status.ok);
    QVERIFY2(status.message.contains("too large"), qPrintable(status.message));
    QCOMPARE(readFile(path), old);
    // The failed save must leave neither a partial file nor a temporary beside the original.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.gsi"});
}

void TestEditorFiles::saveRefusesWhatIsNoRegularFile() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.gsi"));
    const IoStatus folder =
        saveCoordinateFile(dir.filePath("folder.gsi"), CoordinateFormat::Gsi16, points(1));
    QVERIFY(!folder.ok);
    // The folder is refused by kind and must still exist as a folder afterwards.
    QCOMPARE(folder.message, "it is a folder");
    QVERIFY(QFileInfo(dir.filePath("folder.gsi")).isDir());

    // /dev/null exists but is a device, so it gets its own refusal instead of the folder one.
    const IoStatus device = saveCoordinateFile("/dev/null", CoordinateFormat::Gsi16, points(1));
    QVERIFY(!device.ok);
    QCOMPARE(device.message, "it is not a regular file");
}

void TestEditorFiles::saveIntoAMissingFolder() {
    QTemporaryDir dir;
    const IoStatus status = saveCoordinateFile(dir.filePath("gone/a.orv"), CoordinateFormat::Orv, points(1));
    QVERIFY(!status.ok);
    QVERIFY(!status.message.isEmpty());
    // Saving does not create missing parent folders. Any non-empty message is accepted.
    QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
}

void TestEditorFiles::saveAsKeepsTheCaseOfTheName() {
    // A memory card's POINTS.DAT is written as POINTS.DAT, in the SOUTH format, and opens again.
    QTemporaryDir dir;
    // Index 1 gives GSI-16 on a .gsi name, but ".DAT" decides SOUTH here, and the capitals stay in
    // the path.
    const SaveAsTarget target = saveAsTarget(dir.filePath("POINTS.DAT"), 1);
    QVERIFY(target.format);
    QVERIFY(saveCoordinateFile(target.path, *target.format, points(1)).ok);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"POINTS.DAT"});
    QCOMPARE(readFile(dir.filePath("POINTS.DAT")), dataFile("p1.dat"));
    // Loading the same file back shows that the capital extension is recognised on the way in as
    // well.
    const LoadedFile loaded = loadCoordinateFile(dir.filePath("POINTS.DAT"));
    QCOMPARE(int(loaded.outcome), int(LoadedFile::Loaded));
    QCOMPARE(loaded.table.size(), 1);
}

void TestEditorFiles::namesKeepTheirCharacters_data() {
    // An empty value sets LC_ALL to empty, so LANG governs. "C" overrides LANG.
    QTest::addColumn<QByteArray>("locale"); // LC_ALL, over LANG=C.UTF-8
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("codePage"); // as the file was read
    const QString control = QString::fromUtf8("控制1");
    const QByteArray line = ",,1234.567,2345.678,12.345\r\n";
    const QByteArray utf8 = control.toUtf8() + line;
    const QByteArray gbk = QByteArray("\xbf\xd8\xd6\xc6"
                                      "1") +
                           line;
    // Each locale adds two rows, one UTF-8 file and one GBK file, named after the locale they run
    // under.
    for (const QByteArray& locale : {QByteArray(), QByteArray("C")}) {
        const QByteArray under = locale.isEmpty() ? "C.UTF-8" : "LC_ALL=C";
        QTest::addRow("UTF-8 under %s", under.constData())
            << locale << control << utf8 << QByteArray("UTF-8");
        // Both byte forms must load as the same name. An empty expected code page means the file
        // was read in the code page, not as UTF-8.
        QTest::addRow("GBK under %s", under.constData()) << locale << control << gbk << QByteArray();
    }
    // Plain ASCII is read in the code page and brings no ReadAsUtf8 note.
    QTest::newRow("ASCII stays in the code page")
        << QByteArray("C") << "P1" << dataFile("p1.dat") << QByteArray();
}

void TestEditorFiles::namesKeepTheirCharacters() {
    // A Chinese surveyor's desktop in C.UTF-8: the instrument's GBK files and a Linux program's UTF-8 files
    // both open with their names, and Save writes each back as it was.
    QFETCH(QByteArray, locale);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, codePage);
    // The old values are kept so the environment can be put back before any comparison.
    const QByteArray oldLang = qgetenv("LANG");
    const QByteArray oldAll = qgetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", locale);
    // Set before loading, so both load and save run with the Chinese interface. Afterwards it is
    // set back to English.
    setInterfaceLanguage(UiLanguage::Chinese);
    QTemporaryDir dir;
    const QString path = dir.filePath("points.dat");
    writeFile(path, bytes);
    const LoadedFile loaded = loadCoordinateFile(path);
    QByteArray saved;
    IoStatus status;
    // Save only runs when the load succeeded. Otherwise saved stays empty, and the final byte
    // comparison reports the failure.
    if (loaded.outcome == LoadedFile::Loaded) {
        // Passing loaded.codePage back makes the file be written in the encoding it was read in,
        // which the byte-exact comparison below checks.
        status = saveCoordinateFile(path, CoordinateFormat::South, loaded.table, nullptr, loaded.codePage);
        saved = readFile(path);
    }
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave LANG,
    // LC_ALL and the language changed for later tests.
    setInterfaceLanguage(UiLanguage::English);
    qputenv("LANG", oldLang);
    qputenv("LC_ALL", oldAll);

    QCOMPARE(int(loaded.outcome), int(LoadedFile::Loaded));
    QCOMPARE(loaded.table.cell(0, PointRow::NameColumn), name);
    QCOMPARE(loaded.codePage, codePage);
    const bool noted = std::any_of(loaded.notes.begin(), loaded.notes.end(),
                                   [](const FileNote& note) { return note.kind == FileNote::ReadAsUtf8; });
    // A ReadAsUtf8 note must appear exactly when the file was read as UTF-8, and its text is
    // checked through fileNoteText.
    QCOMPARE(noted, !codePage.isEmpty());
    if (noted)
        QVERIFY(fileNoteText("points.dat", loaded.notes.last()).contains("read as UTF-8"));
    QVERIFY2(status.ok, qPrintable(status.message));
    QCOMPARE(saved, bytes);
}

void TestEditorFiles::nameTheCodePageCannotHoldIsRefused_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("column");
    // An empty refusal means the save is expected to succeed.
    QTest::addColumn<QString>("refusal"); // empty: saved
    const QString name = QString::fromUtf8("row 2 (控制1): the name holds \"控\" (U+63A7), which the code "
                                           "page cannot hold");
    QTest::newRow("name, SOUTH") << int(CoordinateFormat::South) << int(PointRow::NameColumn) << name;
    QTest::newRow("name, GSI-16") << int(CoordinateFormat::Gsi16) << int(PointRow::NameColumn) << name;
    QTest::newRow("name, IDX") << int(CoordinateFormat::Idx) << int(PointRow::NameColumn) << name;
    // SOUTH writes codes, so a code the code page cannot hold is refused too. The message names
    // the row by its unchanged name P2.
    QTest::newRow("code, SOUTH keeps codes")
        << int(CoordinateFormat::South) << int(PointRow::CodeColumn)
        << QString::fromUtf8("row 2 (P2): the code holds \"控\" (U+63A7)");
    // ORV writes no codes, so an unencodable code never reaches the code page and the save goes
    // through.
    QTest::newRow("code, ORV writes none")
        << int(CoordinateFormat::Orv) << int(PointRow::CodeColumn) << QString();
}

void TestEditorFiles::nameTheCodePageCannotHoldIsRefused() {
    // An English desktop's windows-1252 has no place for 控: the save is refused with the row and the
    // character, never written as "?", and the file on disk stays as it was.
    QFETCH(int, format);
    QFETCH(int, column);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    // The ".file" name plays no part, because the format is passed explicitly.
    const QString path = dir.filePath("points.file");
    const QByteArray old = "the earlier file\r\n";
    writeFile(path, old);
    PointTable table = points(3);
    // Table row index 1 is reported as "row 2": messages count rows from 1.
    table.setCell(1, column, QString::fromUtf8("控制1"));
    const IoStatus status = saveCoordinateFile(path, CoordinateFormat(format), table);
    if (refusal.isEmpty()) {
        QVERIFY2(status.ok, qPrintable(status.message));
        return;
    }
    QVERIFY(!status.ok);
    // Only the one altered cell is refused, and its reason says the character is not in the code
    // page.
    QCOMPARE(status.refused.count(), 1);
    QCOMPARE(status.refused.listed().front().reason, RefusedCell::NotInCodePage);
    QVERIFY2(status.message.contains(refusal), qPrintable(status.message));
    // The message names the code page in use and the environment variable that picks another.
    QVERIFY2(status.message.contains("The code page of the file is windows-1252; choose another with "
                                     "VORLIX_ANSI_CODEPAGE"),
             qPrintable(status.message));
    // The refused save leaves the earlier bytes in place and no temporary file in the folder.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"points.file"});
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestEditorFiles)
#include "tst_editorfiles.moc"

// vorlix-cli against kpl-sim over a real pseudo-terminal, through the real serial port code.

#include "TestFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace testsupport;
using namespace testfiles;

namespace {

// One simulated instrument for one test.
class Instrument {
public:
    // Starts the simulator with the test's options, plus a log file and a dump folder inside this
    // instance's own temporary folder. It waits up to 5 s for the process to start and then for
    // its first output; if either wait fails, qFatal ends the whole test run rather than this one
    // test.
    explicit Instrument(const QStringList& options) {
        m_process.setProgram(QStringLiteral(KPL_SIM));
        m_process.setArguments(
            options + QStringList{"--log", m_dir.filePath("log"), "--dump-dir", m_dir.filePath("dump")});
        m_process.start();
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            qFatal("kpl-sim did not start");
        // The simulator's first output line is the device path that every command here passes to
        // --port; trimming drops its line end.
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // Stopping in the destructor keeps the simulator from outliving its test. Members are
    // destroyed in reverse order, so m_process goes before m_dir removes the log and dump files.
    ~Instrument() { stop(); }

    const QString& device() const { return m_device; }

    // Stops the simulator so that it writes its dump, then returns what was asked of it.
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Tests call stop() before reading a dump, since the simulator writes its dump files only when
    // it stops.
    QByteArray dump(const QString& name) const { return fileContents(m_dir.filePath("dump/" + name)); }
    // Unlike the dumps, the log can be read while the simulator runs, and the interrupt tests poll
    // it. It records the wire with CR and LF escaped as text.
    QByteArray log() const { return fileContents(m_dir.filePath("log")); }

private:
    // Declared before m_process, so it is destroyed after the process and the files stay in place
    // until the simulator has ended.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_device;
};

// Runs the command-line program to completion and returns its exit code and captured stdout and
// stderr as ProgramRun.
ProgramRun cli(const QStringList& arguments) {
    return runProgram(QStringLiteral(VORLIX_CLI), arguments);
}

// Every line, the last included, gets CR LF: lines({"A", "B"}) gives "A\r\nB\r\n", and an empty
// list gives an empty array.
QByteArray lines(std::initializer_list<QByteArray> list) {
    QByteArray all;
    for (const QByteArray& line : list)
        all += line + "\r\n";
    return all;
}

// p1 and p2 use 16-digit words and begin with '*'. The CASS rows expected in downloads_data show
// their values, for example p1 becomes P1 with 1234.567, 2345.678 and 12.345.
const QByteArray p1 =
    "*11....+00000000000000P1 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 ";
const QByteArray p2 =
    "*11....+0000000000000ST2 81..10-0000000000001500 82..10+0000000000000250 83..10+0000000000100000 ";
// An 8-digit record, so one job list mixes both word lengths.
const QByteArray g8 = "11....+000000Q8 81..10+01234567 82..10+02345678 83..10+00012345 ";

} // namespace

// Each slot starts its own Instrument, so no simulator state is shared between tests. The only
// shared state is the scratch folder and the two files made in initTestCase.
class TestLinkEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void directory();
    void downloads_data();
    void downloads();
    void uploads_data();
    void uploads();
    void refusedUploadFile();
    void erase();
    void jobNameCannotLeaveTheFolder();
    void downloadFileCannotBeCreated();
    void silentInstrument();
    void instrumentStopsMidDownload();
    void cablePulledMidDownload();
    void missingPort();
    void directoryCountDiffers_data();
    void directoryCountDiffers();
    void interruptKeepsWhatWasReceived();
    void refusedJobNames_data();
    void refusedJobNames();
    void uploadFileCheckedBeforeConnecting_data();
    void uploadFileCheckedBeforeConnecting();
    void partialUpload();
    void cablePulledMidUpload();
    void refusedByTheInstrument_data();
    void refusedByTheInstrument();
    void moreRecordsThanAnnounced();
    void interruptEndsAnUpload();
    void controlBytesOfJobNamesEscaped();

private:
    // Holds fix.gsi and meas.gsi for every slot. Some slots add their own upload files here as
    // well.
    QTemporaryDir m_files;
    QString m_fix;
    QString m_meas;
};

void TestLinkEndToEnd::initTestCase() {
    // A reply that never comes counts as lost after 1.5 s before the next exchange may start; the simulator
    // answers at once, so a shorter limit only shortens that wait.
    qputenv("VORLIX_OWED_REPLY_LIMIT_MS", "300");
    // QProcess children inherit this process's environment by default, so the shortened reply
    // limit reaches every CLI run. The fixed-point file holds three records and the measurement
    // file two; a "--job N=NAME:fixed:meas" option loads them into job list N.
    m_fix = m_files.filePath("fix.gsi");
    m_meas = m_files.filePath("meas.gsi");
    writeFile(m_fix, lines({p1, p2, g8}));
    writeFile(m_meas, lines({"*110001+0000000000000CP2 21.324+0000000000000000 22.324+0000000010000000 ",
                             "*110002+0000000000000CP3 21.324+0000000011245370 22.324+0000000009987655 "}));
}

// With --blank, only the job lists given by --job hold anything, and every other list reads as
// <empty> with counts 0 and 0.
void TestLinkEndToEnd::directory() {
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix + ":" + m_meas, "--job", "9=B:" + m_fix});
    const ProgramRun run = cli({"dir", "--port", instrument.device()});
    QCOMPARE(run.exitCode, 0);
    QList<QByteArray> rows = run.out.split('\n');
    // Row i is job list i+1, and every row ends with a line feed. The 17 rows therefore split into
    // 18 pieces, the last one empty.
    QCOMPARE(rows.size(), 18);
    QCOMPARE(rows[0], QByteArray("1\t<empty>\t0\t0"));
    QCOMPARE(rows[4], QByteArray("5\tSTAKE\t3\t2"));
    // Job list 9 was given no measurement file, so its second count is 0.
    QCOMPARE(rows[8], QByteArray("9\tB\t3\t0"));
    // Twice in a row: the first run left nothing unread that could shift the second.
    QCOMPARE(cli({"dir", "--port", instrument.device()}).out, run.out);
}

// simOptions go to the simulator, and options are appended to the download command. file is the
// expected name inside the target folder, contents its exact bytes, and records the count printed
// on stdout.
void TestLinkEndToEnd::downloads_data() {
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("records");
    const QStringList job{"--blank", "--job", "5=STAKE:" + m_fix + ":" + m_meas};
    // Each CASS row is the point name, an empty field, then the three values with three decimals.
    // For example, p2's -0000000000001500 becomes -1.500 and 0000000000100000 becomes 100.000.
    const QByteArray cass =
        lines({"P1,,1234.567,2345.678,12.345", "ST2,,-1.500,0.250,100.000", "Q8,,1234.567,2345.678,12.345"});
    // The file name is the job name plus an extension chosen by --type: gsi by default, idex for
    // IDEX and dat for CASS.
    QTest::newRow("fixed points as GSI")
        << job << QStringList{"--points", "fix"} << "STAKE.gsi" << lines({p1, p2, g8}) << 3;
    QTest::newRow("fixed points as IDEX") << job << QStringList{"--points", "fix", "--type", "idex"}
                                          << "STAKE.idex" << lines({p1, p2, g8}) << 3;
    QTest::newRow("fixed points as CASS")
        << job << QStringList{"--points", "fix", "--type", "cass"} << "STAKE.dat" << cass << 3;
    // --name replaces the job name in the file name, and measurement points are stored exactly as
    // the measurement file holds them.
    QTest::newRow("measurement points")
        << job << QStringList{"--points", "meas", "--name", "obs"} << "obs.gsi" << fileContents(m_meas) << 2;
    // Only the end mark is replaced by CR LF: the files are the same as with CR LF on the wire.
    QTest::newRow("CR end mark") << job + QStringList{"--endmark", "cr"}
                                 << QStringList{"--points", "fix", "--endmark", "cr"} << "STAKE.gsi"
                                 << lines({p1, p2, g8}) << 3;
    QTest::newRow("CR end mark, measurement points")
        << job + QStringList{"--endmark", "cr"}
        << QStringList{"--points", "meas", "--name", "obs", "--endmark", "cr"} << "obs.gsi"
        << fileContents(m_meas) << 2;
    // The simulator sends each reply in pieces with a gap between them, so the CLI must join
    // pieces into lines before acting on them.
    QTest::newRow("replies split into chunks")
        << job + QStringList{"--split", "4", "--split-gap", "1"} << QStringList{"--points", "fix"}
        << "STAKE.gsi" << lines({p1, p2, g8}) << 3;
    QTest::newRow("9600 bit/s") << job << QStringList{"--points", "fix", "--baud", "9600"} << "STAKE.gsi"
                                << lines({p1, p2, g8}) << 3;
}

// A successful download prints the written path and the record count, separated by a tab.
void TestLinkEndToEnd::downloads() {
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(int, records);
    Instrument instrument(simOptions);
    QTemporaryDir folder;
    const ProgramRun run =
        cli(QStringList{"download", "--port", instrument.device(), "--job", "5", "--into", folder.path()} +
            options);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, QString("%1\t%2\n").arg(folder.filePath(file)).arg(records).toUtf8());
    QCOMPARE(fileContents(folder.filePath(file)), contents);
    // The link is left clean: another command works right away.
    const qsizetype endMark = options.indexOf("--endmark");
    const QStringList sameLink = endMark >= 0 ? options.mid(endMark, 2) : QStringList();
    QCOMPARE(cli(QStringList{"dir", "--port", instrument.device()} + sameLink).exitCode, 0);
}

// tableLine is compared whole against one row of the simulator's jobs.tsv dump. Job list 2 is
// empty in the simulator, so it needs --name; job list 5 already has a name.
void TestLinkEndToEnd::uploads_data() {
    QTest::addColumn<int>("job");
    QTest::addColumn<QStringList>("name");
    QTest::addColumn<QByteArray>("tableLine");
    QTest::newRow("named job list") << 5 << QStringList() << QByteArray("5\tSTAKE\t6\t2\t3\t0\t0");
    QTest::newRow("unnamed job list")
        << 2 << QStringList{"--name", "NEW1"} << QByteArray("2\tNEW1\t3\t0\t3\t1\t0");
}

void TestLinkEndToEnd::uploads() {
    QFETCH(int, job);
    QFETCH(QStringList, name);
    QFETCH(QByteArray, tableLine);
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix + ":" + m_meas});
    const ProgramRun run =
        cli(QStringList{"upload", "--port", instrument.device(), "--job", QString::number(job)} + name +
            QStringList{m_fix});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, QString("%1\t3\n").arg(m_fix).toUtf8());
    // The simulator writes the received records and the job table only when it stops.
    instrument.stop();
    QCOMPARE(instrument.dump(QString("job%1-received.gsi").arg(job)), lines({p1, p2, g8}));
    QVERIFY2(instrument.dump("jobs.tsv").split('\n').contains(tableLine),
             instrument.dump("jobs.tsv").constData());
    // The wire: naming first for an unnamed list, the records in the file's order, the end line, then the
    // directory read again.
    QByteArray expected;
    // A named list contributes an empty entry, which the isEmpty check skips, so one loop builds
    // both expected wires. "\\x1a" is how the log shows the end-of-data byte.
    for (const QByteArray& line : {name.isEmpty() ? QByteArray() : QByteArray("JOB/SET/NEW1/2"),
                                   QByteArray("FORM/SET/0"), "JOB/SND/COORD/" + QByteArray::number(job), p1,
                                   p2, g8, QByteArray("\\x1a"), QByteArray("JOB/CONF/LIST")}) {
        if (!line.isEmpty())
            expected += line + "\\r\\n\n"; // the log escapes CR and LF and ends each entry with a line feed
    }
    const QByteArray log = instrument.log();
    // contains rather than equality, because the log also holds the connection and directory
    // exchanges that come before the upload.
    QVERIFY2(log.contains(expected), log.constData());
}

void TestLinkEndToEnd::refusedUploadFile() {
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix});
    const QString wrong = m_files.filePath("header.gsi");
    writeFile(wrong, "HEADER\r\n");
    const ProgramRun run = cli({"upload", "--port", instrument.device(), "--job", "5", wrong});
    // A file whose first line is no record exits with 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("Please Sellect Right File!"));
    const ProgramRun unnamed = cli({"upload", "--port", instrument.device(), "--job", "3", m_fix});
    // Job list 3 is empty in the simulator, and leaving out --name gives exit code 2. Refused job
    // names and unknown port names also give exit code 2.
    QCOMPARE(unnamed.exitCode, 2);
    QVERIFY(unnamed.err.contains("--name"));
}

void TestLinkEndToEnd::erase() {
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix + ":" + m_meas});
    const ProgramRun run = cli({"erase", "--port", instrument.device(), "--job", "5"});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The CLI prints the directory read after the erase. Row 4 is job list 5: its fixed count
    // drops to 0, while the measurement count stays at 2.
    QCOMPARE(run.out.split('\n')[4], QByteArray("5\tSTAKE\t0\t2"));
    QVERIFY(instrument.log().contains("JOB/ERASE/COORDS/5\\r\\n"));
}

void TestLinkEndToEnd::jobNameCannotLeaveTheFolder() {
    Instrument instrument({"--blank", "--job", "5=../up/x:" + m_fix});
    QTemporaryDir folder;
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The slashes in the job name become underscores, and the dots stay. The name then starts with
    // a dot, which makes it a hidden file on Unix, so QDir::Hidden is needed to list it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".._up_x.gsi"});
}

void TestLinkEndToEnd::downloadFileCannotBeCreated() {
    // A folder stands where the file should go: no user, root included, can create it.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix});
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("STAKE.gsi"));
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path()});
    // Exit code 1: the failure is reported once the port is in use, unlike the argument refusals
    // that give 2.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("Cannot create the file"), run.err.constData());
    // The instrument was not asked for records, and the link stays usable.
    QVERIFY(!instrument.log().contains("JOB/RCV/COORDS"));
    QCOMPARE(cli({"dir", "--port", instrument.device()}).exitCode, 0);
}

// The limit is shortened only around this one run and removed afterwards, so later tests keep the
// default. An elapsed time of at least 300 ms shows the CLI waited the whole limit before giving
// up.
void TestLinkEndToEnd::silentInstrument() {
    Instrument instrument({"--silent"});
    // The connection's limit is 11 seconds; the test shortens it.
    qputenv("VORLIX_CONNECTION_LIMIT_MS", "300");
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = cli({"dir", "--port", instrument.device()});
    qunsetenv("VORLIX_CONNECTION_LIMIT_MS");
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("Communication Err,Please Check Port!"));
    QVERIFY(clock.elapsed() >= 300);
}

void TestLinkEndToEnd::instrumentStopsMidDownload() {
    // Connection and directory take 33 replies; "a", "c", FORM/SET/0 and the command 4 more; then one record.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--stop-after", "38"});
    QTemporaryDir folder;
    writeFile(folder.filePath("STAKE.gsi"), "an earlier download\r\n");
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path(), "--timeout", "1"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("No reply from the instrument within 1 s"), run.err.constData());
    QVERIFY2(run.err.contains("STAKE-fix.gsi.part"), run.err.constData());
    // The earlier file is untouched; what came is kept beside it.
    QCOMPARE(fileContents(folder.filePath("STAKE.gsi")), QByteArray("an earlier download\r\n"));
    // 38 replies allow exactly one record, so the part file holds p1 alone. The part file's name
    // is the job name, "-fix" for fixed points, the extension and ".part".
    QCOMPARE(fileContents(folder.filePath("STAKE-fix.gsi.part")), lines({p1}));
}

void TestLinkEndToEnd::cablePulledMidDownload() {
    // One reply more than the stop-after case: two records come before the hang-up, matching the
    // part file's p1 and p2.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--hangup-after", "39"});
    QTemporaryDir folder;
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("the instrument was disconnected") && run.err.contains("STAKE-fix.gsi.part"),
             run.err.constData());
    // What was received is kept; no file of the target's name appears.
    QCOMPARE(fileContents(folder.filePath("STAKE-fix.gsi.part")), lines({p1, p2}));
    QVERIFY(!QFile::exists(folder.filePath("STAKE.gsi")));
}

// A path goes to the system and fails there with exit code 1. A name of the form COMn is refused
// with exit code 2 and its own message.
void TestLinkEndToEnd::missingPort() {
    const ProgramRun path = cli({"dir", "--port", "/dev/no-such-port"});
    QCOMPARE(path.exitCode, 1);
    QVERIFY(path.err.contains("No such file"));
    const ProgramRun number = cli({"dir", "--port", "COM16"});
    QCOMPARE(number.exitCode, 2);
    QVERIFY(number.err.contains("there is no port COM16"));
}

// --announce overrides the count the directory reports for job list 5. held decides whether the
// fixed-point file is loaded at all. An empty reason means the download must succeed.
void TestLinkEndToEnd::directoryCountDiffers_data() {
    QTest::addColumn<QString>("announced");
    QTest::addColumn<bool>("held"); // the instrument holds three records, or none
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("as announced") << "3" << true << QByteArray();
    QTest::newRow("0, none held") << "0" << false << QByteArray();
    // The end-of-data reply comes before the count: the earlier file stays, the three records are kept.
    QTest::newRow("more announced") << "5" << true
                                    << QByteArray(
                                           "The directory announced 5 records; the instrument sent 3.");
    // The message prints the count with thousands separators.
    QTest::newRow("huge count") << "99999999" << true
                                << QByteArray(
                                       "The directory announced 99,999,999 records; the instrument sent 3.");
    // Records the directory did not announce: everything up to the end-of-data reply is kept.
    QTest::newRow("0, three held") << "0" << true
                                   << QByteArray("The directory announced 0 records; the instrument sent 3.");
    QTest::newRow("letters") << "abc" << true
                             << QByteArray(
                                    "The directory's count \"abc\" is not a number; the instrument sent 3 "
                                    "records.");
    // Only plain digits count as a number: the exponent and minus forms are both refused.
    QTest::newRow("exponent") << "1e3" << true
                              << QByteArray(
                                     "The directory's count \"1e3\" is not a number; the instrument sent 3 "
                                     "records.");
    QTest::newRow("negative") << "-2" << true
                              << QByteArray(
                                     "The directory's count \"-2\" is not a number; the instrument sent 3 "
                                     "records.");
}

void TestLinkEndToEnd::directoryCountDiffers() {
    QFETCH(QString, announced);
    QFETCH(bool, held);
    QFETCH(QByteArray, reason);
    Instrument instrument(
        {"--blank", "--job", held ? "5=STAKE:" + m_fix : QString("5=STAKE"), "--announce", "5=" + announced});
    QTemporaryDir folder;
    const QString target = folder.filePath("STAKE.gsi");
    const QString part = folder.filePath("STAKE-fix.gsi.part");
    // The earlier file holds p2 before p1, an order no download here produces, so any replacement
    // would show.
    const QByteArray earlier = lines({p2, p1});
    writeFile(target, earlier);
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path(), "--timeout", "2"});
    if (reason.isEmpty()) {
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.out, QString("%1\t%2\n").arg(target).arg(held ? 3 : 0).toUtf8());
        // With nothing held and 0 announced, the download succeeds and the target is replaced by
        // an empty file.
        QCOMPARE(fileContents(target), held ? lines({p1, p2, g8}) : QByteArray());
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // The message names the counts, the partial file and the earlier file, which stays byte for byte.
        QVERIFY2(run.err.contains(reason) && run.err.contains(part.toUtf8()) &&
                     run.err.contains("The earlier file " + target.toUtf8() + " was not replaced."),
                 run.err.constData());
        QCOMPARE(fileContents(target), earlier);
        QCOMPARE(fileContents(part), lines({p1, p2, g8}));
    }
    // When the instrument holds nothing, no part file may be left behind.
    QVERIFY(held || !QFile::exists(part));
    QCOMPARE(cli({"dir", "--port", instrument.device()}).exitCode, 0);
}

void TestLinkEndToEnd::interruptKeepsWhatWasReceived() {
    // Paced at 19200 bit/s, 400 records take over 20 s; Ctrl-C comes well before the end.
    Instrument instrument({"--blank", "--generate", "5=LONG:400", "--pace", "19200"});
    QTemporaryDir folder;
    QProcess process;
    // Started directly rather than through cli(), because the test must send it a signal while it
    // runs.
    process.start(QStringLiteral(VORLIX_CLI), {"download", "--port", instrument.device(), "--job", "5",
                                               "--points", "fix", "--into", folder.path()});
    QVERIFY(process.waitForStarted(5000));
    // Ctrl-C once the instrument has been asked for its seventh record: six have come.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QByteArray log = instrument.log();
            // Counting starts at the download command, so the "?" lines of the directory reading
            // are not counted. Each counted entry is an escaped CR LF followed by the log's own
            // line feed.
            const qsizetype command = log.indexOf("JOB/RCV/COORDS/5");
            return command >= 0 && log.mid(command).count("?\\r\\n\n") >= 7;
        },
        20000));
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 130 is the usual shell code for an ending by SIGINT: 128 plus signal 2.
    QCOMPARE(process.exitCode(), 130);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.contains("LONG-fix.gsi.part"), err.constData());
    QVERIFY(!QFile::exists(folder.filePath("LONG.gsi")));
    // Whole records, each ended by CR LF.
    const QByteArray kept = fileContents(folder.filePath("LONG-fix.gsi.part"));
    // At least five line ends, and a line end last, so no half record was written.
    QVERIFY2(kept.count("\r\n") >= 5 && kept.endsWith("\r\n"), kept.left(200).constData());
    for (const QByteArray& line : kept.split('\n')) {
        if (!line.isEmpty())
            QCOMPARE(line.size(), 98);
    }
}

// message is a fragment of stderr; the three separator cases share one text.
void TestLinkEndToEnd::refusedJobNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("message");
    const QByteArray separators = "cannot hold \"/\", \",\" or control characters";
    QTest::newRow("comma") << "A,B" << separators;
    QTest::newRow("tab") << "A\tB" << separators;
    QTest::newRow("slash") << "A/B" << separators;
    QTest::newRow("empty") << QString() << QByteArray("The job name is empty.");
    QTest::newRow("not in the OEM code page")
        << QString::fromUtf8("道路") << QByteArray("code page (IBM437) cannot hold");
    // 32 ASCII letters make 32 bytes, one more than the 31 allowed.
    QTest::newRow("32 bytes") << QString(32, u'N') << QByteArray("at most 31 bytes, this name needs 32");
}

void TestLinkEndToEnd::refusedJobNames() {
    QFETCH(QString, name);
    QFETCH(QByteArray, message);
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix});
    const ProgramRun run =
        cli({"upload", "--port", instrument.device(), "--job", "2", "--name", name, m_fix});
    // Exit code 2 with nothing on stdout marks a refusal of the arguments.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(instrument.log(), QByteArray()); // refused before the port was opened
}

void TestLinkEndToEnd::uploadFileCheckedBeforeConnecting_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // "-": no file; "/": a folder of that name
    QTest::addColumn<QString>("message");    // FILE stands for the file's path
    QTest::newRow("missing") << "missing.gsi" << QByteArray("-")
                             << "Please Sellect Right File! FILE does not exist.";
    QTest::newRow("folder") << "folder.gsi" << QByteArray("/")
                            << "Please Sellect Right File! FILE is a folder.";
    QTest::newRow("empty") << "empty.gsi" << QByteArray() << "Please Sellect Right File! FILE is empty.";
    // The message ends with a line feed here, so this row matches only when nothing follows the
    // phrase on that line.
    QTest::newRow("first line not a record")
        << "header.gsi" << QByteArray("HEADER\r\n") << "Please Sellect Right File!\n";
    // A valid record is not enough: the extension must be gsi.
    QTest::newRow("not a GSI file") << "points.txt" << lines({p1})
                                    << "upload: FILE: only a GSI file (extension gsi) can be uploaded.";
}

void TestLinkEndToEnd::uploadFileCheckedBeforeConnecting() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // The content column selects one of three setups: "/" makes a folder, "-" makes no file, and
    // anything else is written as the file.
    if (content == "/")
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    else if (content != "-")
        writeFile(path, content);
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix});
    const ProgramRun run = cli({"upload", "--port", instrument.device(), "--job", "5", path});
    QCOMPARE(run.exitCode, 1);
    // replace changes message in place before it is converted, swapping FILE for the real path.
    QVERIFY2(run.err.contains(message.replace("FILE", path).toUtf8()), run.err.constData());
    QCOMPARE(instrument.log(), QByteArray()); // the port was never opened
}

void TestLinkEndToEnd::partialUpload() {
    // A blank line after the third record: the rest of the file would be left behind.
    const QString file = m_files.filePath("gap.gsi");
    writeFile(file, lines({p1, p2, g8, "", p1, p2, g8, p1, p2, g8}));
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix});

    // Without --partial, the gap is refused before the port is opened: exit code 1 and an empty
    // log.
    const ProgramRun refused = cli({"upload", "--port", instrument.device(), "--job", "5", file});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("Line 4 is empty: the upload would stop there and send only the 3 records "
                                  "before it. Give --partial to send them anyway."),
             refused.err.constData());
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(instrument.log(), QByteArray());

    // With --partial, the three records before the empty line are sent. The command succeeds but
    // warns on stderr.
    const ProgramRun sent = cli({"upload", "--port", instrument.device(), "--job", "5", "--partial", file});
    QVERIFY2(sent.exitCode == 0, sent.err.constData());
    QCOMPARE(sent.out, QString("%1\t3\n").arg(file).toUtf8());
    QVERIFY2(sent.err.contains("Line 4 is empty: the upload stopped there"), sent.err.constData());
    instrument.stop();
    QCOMPARE(instrument.dump("job5-received.gsi"), lines({p1, p2, g8}));
}

void TestLinkEndToEnd::cablePulledMidUpload() {
    // Connection and directory take 33 replies; "a", "c", FORM/SET/0 and the upload command 4 more; then
    // the reply to the first record, and the cable is pulled.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--hangup-after", "38"});
    const ProgramRun run = cli({"upload", "--port", instrument.device(), "--job", "5", m_fix});
    QCOMPARE(run.exitCode, 1);
    // The message names the device whose closing ended the upload.
    QVERIFY2(run.err.contains(
                 QString("the instrument was disconnected (%1 closed)").arg(instrument.device()).toUtf8()),
             run.err.constData());
    QVERIFY(run.out.isEmpty());
    instrument.stop();
    // Only the first record reached the instrument before the hang-up.
    QCOMPARE(instrument.dump("job5-received.gsi"), lines({p1}));
}

void TestLinkEndToEnd::refusedByTheInstrument_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("message");
    // The port is appended in the test itself, once the simulator has named its device.
    QTest::newRow("upload") << QStringList{"upload", "--job", "5", m_fix}
                            << QByteArray(
                                   "Upload failed: 0 of 3 records were sent to job list 5.\nThe instrument "
                                   "refused to receive records into job list 5.");
    QTest::newRow("erase") << QStringList{"erase", "--job", "5"}
                           << QByteArray(
                                  "Erase failed: job list 5.\nThe instrument refused to erase job list 5.");
}

void TestLinkEndToEnd::refusedByTheInstrument() {
    QFETCH(QStringList, command);
    QFETCH(QByteArray, message);
    // A protected job list: the instrument answers the upload and the erase with an error.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--lock", "5"});
    const ProgramRun run = cli(command + QStringList{"--port", instrument.device()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    instrument.stop();
    // The locked list's row in the job table still shows its three fixed points.
    QVERIFY(instrument.dump("jobs.tsv").split('\n').contains("5\tSTAKE\t3\t0\t0\t0\t0"));
}

// The CLI stops after the announced two records. It keeps a complete file of those two, exits with
// 0 and warns on stderr.
void TestLinkEndToEnd::moreRecordsThanAnnounced() {
    // The directory says 2; the instrument answers the "?" after the second record with a third.
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--announce", "5=2"});
    QTemporaryDir folder;
    const ProgramRun run = cli({"download", "--port", instrument.device(), "--job", "5", "--points", "fix",
                                "--into", folder.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(fileContents(folder.filePath("STAKE.gsi")), lines({p1, p2}));
    QVERIFY2(run.err.contains("the directory announced 2 records; the instrument holds more"),
             run.err.constData());
}

void TestLinkEndToEnd::interruptEndsAnUpload() {
    // Paced at 19200 bit/s, 400 records take over 20 s; Ctrl-C comes well before the end.
    QByteArray records;
    // Builds 400 distinct records named U1 to U400, padded on the left with zeros to 16
    // characters; for example, U7 becomes 00000000000000U7.
    for (int i = 1; i <= 400; ++i)
        records += "*11....+" + ("U" + QByteArray::number(i)).rightJustified(16, '0') +
                   " 81..10+0000000001234567 82..10+0000000002345678 83..10+0000000000012345 \r\n";
    const QString file = m_files.filePath("long.gsi");
    writeFile(file, records);
    Instrument instrument({"--blank", "--job", "5=STAKE:" + m_fix, "--pace", "19200"});
    QProcess process;
    process.start(QStringLiteral(VORLIX_CLI), {"upload", "--port", instrument.device(), "--job", "5", file});
    QVERIFY(process.waitForStarted(5000));
    // Every record on the wire starts with "*11....+", so the count in the log is the number of
    // records sent so far.
    QVERIFY(QTest::qWaitFor([&] { return instrument.log().count("*11....+") >= 5; }, 20000));
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 130);
    const QByteArray err = process.readAllStandardError();
    instrument.stop();
    // The record in flight was answered, then the end of data closed the job list with what it had.
    const int sent = int(instrument.log().count("*11....+"));
    QVERIFY(sent >= 5 && sent < 400);
    QVERIFY2(err.contains(
                 QString("Upload stopped: %1 of 400 records were sent to job list 5.").arg(sent).toUtf8()),
             err.constData());
    // The end-of-data line is followed directly by the directory request, so the list was closed
    // properly.
    QVERIFY(instrument.log().contains("\\x1a\\r\\n\nJOB/CONF/LIST"));
    // The instrument kept exactly the records that went out.
    QCOMPARE(int(instrument.dump("job5-received.gsi").count("\r\n")), sent);
}

void TestLinkEndToEnd::controlBytesOfJobNamesEscaped() {
    // The job name holds a tab, an escape byte and a trailing backslash.
    Instrument instrument({"--blank", "--job", "5=A\tB\x1b[2J\\:" + m_fix});
    const ProgramRun run = cli({"dir", "--port", instrument.device()});
    QCOMPARE(run.exitCode, 0);
    // Control bytes are printed as \x with two hex digits, and a backslash is doubled. The name
    // therefore cannot break the tab-separated columns or send terminal sequences.
    QCOMPARE(run.out.split('\n')[4], QByteArray("5\tA\\x09B\\x1B[2J\\\\\t3\t0"));
}

// Creates a QCoreApplication with no GUI; QTest::qWaitFor runs its event loop while polling.
QTEST_GUILESS_MAIN(TestLinkEndToEnd)
#include "tst_link_e2e.moc"

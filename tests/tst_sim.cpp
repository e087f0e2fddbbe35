// The instrument simulator: its protocol model in-process, and kpl-sim itself over a real pseudo-terminal.

#include "DemoJobs.h"
#include "Instrument.h"
#include "WireText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

const QByteArray endOfData(1, '\x1a');

// The PC's reading of a directory entry: comma tokens with empty ones skipped; a leading comma means
// the job list has no name.
struct Entry {
    // name holds "<empty>" for a list without a name; the other two fields hold the two counts as
    // the text the line carried, so "BRIDGE,1,8,5" gives "8" and "5".
    QByteArray name, fix, meas;
};
// Dropping empty tokens shifts fields left, so where the counts sit depends on the name:
// "BRIDGE,1,8,5" gives tokens BRIDGE,1,8,5 with the counts at indexes 2 and 3, while ",1,4,0"
// gives 1,4,0 with the counts at indexes 1 and 2. The token "1" that each entry carries is skipped
// either way.
Entry parseEntry(const QByteArray& line) {
    QList<QByteArray> tokens;
    for (const QByteArray& token : line.split(','))
        if (!token.isEmpty())
            tokens.append(token);
    // Padding to four tokens keeps the indexes below valid for a short or empty line, which then
    // yields empty counts instead of reading past the list.
    while (tokens.size() < 4)
        tokens.append(QByteArray());
    if (line.startsWith(','))
        return {"<empty>", tokens[1], tokens[2]};
    return {tokens[0], tokens[2], tokens[3]};
}

// The "<missing>" marker makes an absent file differ from an empty one, so a check that a dump
// file is empty fails when the file was never written.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// kpl-sim started with some options, and the PC's end of its pseudo-terminal.
class SimProcess {
public:
    // Starts the KPL_SIM program, waits up to 5 s for it to run and to print, and takes its first
    // output line as the pseudo-terminal path to open. When either wait fails the port is never
    // opened, m_fd stays -1 and isOpen() lets the test stop at its first QVERIFY. endMark is what
    // send() appends and its last byte is what reply() frames on.
    explicit SimProcess(const QStringList& arguments, QByteArray endMark = "\r\n")
        : m_endMark(std::move(endMark)) {
        m_process.start(QStringLiteral(KPL_SIM), arguments);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return;
        // trimmed() strips the line end so the path can go to open() as it is.
        m_path = m_process.readLine().trimmed();
        reopen();
    }
    // Closes the port and opens it again, as a new connection of the PC does.
    void reopen(int pauseMs = 0) {
        // The old descriptor is closed before the pause so the simulator can notice the close;
        // qWait keeps processing events meanwhile, and with the default 0 the port is reopened at
        // once. O_NOCTTY keeps the terminal from becoming the test's controlling terminal and
        // O_NONBLOCK keeps read() from blocking, since all waiting is done with poll().
        if (m_fd >= 0)
            ::close(m_fd);
        QTest::qWait(pauseMs);
        m_fd = ::open(m_path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    // Tells whether a reply is readable within the time without consuming it, so a test can be
    // sure bytes are pending before it closes the port.
    bool replyWaiting(int milliseconds) {
        pollfd fd{m_fd, POLLIN, 0};
        return ::poll(&fd, 1, milliseconds) == 1;
    }
    // The port is closed before finish() so the simulator sees the PC side go away before its
    // standard input closes.
    ~SimProcess() {
        if (m_fd >= 0)
            ::close(m_fd);
        finish();
    }
    bool isOpen() const { return m_fd >= 0; }

    // With the default end mark, send("a") puts "a\r\n" on the wire.
    void send(const QByteArray& line) { write(line + m_endMark); }
    // The whole buffer must go out in one write(); a short or failed write fails the test, and
    // QCOMPARE then returns from write() only, so the calling test goes on to its next step.
    void write(const QByteArray& bytes) {
        QCOMPARE(::write(m_fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }
    // Reads chunks until one ends with the end mark's last byte, as the PC frames a reply.
    QByteArray reply(QList<QByteArray>* chunks = nullptr) {
        QByteArray line;
        // For "\r\n" the loop waits for '\n', for "\r" it waits for '\r'. A quiet 3 s ends it
        // early with whatever came, possibly nothing, and since only a chunk's last byte is
        // checked, bytes that follow in the same chunk come back in the same reply.
        while (!line.endsWith(m_endMark.back())) {
            const QByteArray chunk = readChunk(3000);
            if (chunk.isEmpty())
                break;
            line += chunk;
            // When given, chunks receives each piece as it was read, which lets splitReplies and
            // pacingTakesTheWireTime see how the reply was cut.
            if (chunks)
                chunks->append(chunk);
        }
        return line;
    }
    // One command and its framed reply; a reply that never comes gives an empty result, which the
    // callers' QCOMPARE then reports.
    QByteArray exchange(const QByteArray& line) {
        send(line);
        return reply();
    }
    // Whatever arrives within the time; empty when nothing does.
    QByteArray readChunk(int milliseconds) {
        pollfd fd{m_fd, POLLIN, 0};
        // A timeout and a poll error both give an empty result; so does a read() that returns 0 or
        // -1, as on a closed or vanished port, which hangupAfter expects.
        if (::poll(&fd, 1, milliseconds) <= 0)
            return {};
        // One read takes at most 1024 bytes; a longer burst arrives over several calls, which
        // reply() joins.
        char buffer[1024];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        return count > 0 ? QByteArray(buffer, count) : QByteArray();
    }
    // Closing standard input ends the simulator, which then writes its dump.
    int finish() {
        // Closing the write channel gives the simulator end of input; it gets 5 s to end by itself
        // before it is killed, then 1 s more to be reaped. A process already stopped, as after
        // hangupAfter or on the destructor's second call, is left alone and its exit code is
        // returned again.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
        return m_process.exitCode();
    }
    // Lets a test wait for an exit the simulator makes on its own, without closing its input.
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_endMark;
    QByteArray m_path;
    // -1 whenever no port is open; isOpen() and the destructor test it.
    int m_fd = -1;
};

} // namespace

// The first group drives the protocol model in-process through Instrument::answer(), with no port
// at all; the second starts kpl-sim for each test through SimProcess and speaks to it over its
// pseudo-terminal, checking replies, the wire log, the dump files and exit codes.
class TestSim : public QObject {
    Q_OBJECT
private slots:
    void directoryAsThePcReadsIt();
    void jobNumbers_data();
    void jobNumbers();
    void naming_data();
    void naming();
    void uploadEndsOnAForeignLine();
    void listCursor();
    void wireText();

    void connectionAndDirectory();
    void coordinateDownload();
    void observationDownload();
    void uploadIsLoggedAndDumped();
    void eraseShowsInDirectory();
    void carriageReturnEndMark();
    void splitReplies();
    void reconnectionStartsClean();
    void silent();
    void stopAfterIgnoresLaterCommands();
    void hangupAfter();
    void pacingTakesTheWireTime();
    void jobsFromFiles();
    void badOptions_data();
    void badOptions();
    void exitsWhenIdle();
};

// Job 3 gets four generated points but keeps no name, so its entry starts with a comma.
// JOB/CONF/LIST gives the first of the 17 entries and each "?" the next, so 16 more are read, and
// an 18th "?" must give endOfData.
void TestSim::directoryAsThePcReadsIt() {
    SimJobs jobs = simrecords::demoJobs();
    jobs[2].fixRecords = simrecords::generatedCoordinates("X", 4); // points in a list without a name
    Instrument instrument(jobs);
    QList<QByteArray> lines{instrument.answer("JOB/CONF/LIST")};
    for (int i = 0; i < 16; ++i)
        lines.append(instrument.answer("?"));
    QCOMPARE(instrument.answer("?"), endOfData);

    // Jobs not set below are unnamed and empty, which parseEntry gives as "<empty>", "0", "0";
    // index k stands for job k+1.
    QList<std::array<QByteArray, 3>> expected(17, {"<empty>", "0", "0"});
    expected[0] = {"BRIDGE", "8", "5"};
    expected[1] = {"ROAD12", "25", "0"};
    expected[2] = {"<empty>", "4", "0"};
    expected[3] = {"PARCEL7", "4", "12"};
    expected[5] = {"CONTROL", "0", "3"};
    for (int k = 0; k < 17; ++k) {
        const Entry entry = parseEntry(lines[k]);
        QCOMPARE(entry.name, expected[k][0]);
        QCOMPARE(entry.fix, expected[k][1]);
        QCOMPARE(entry.meas, expected[k][2]);
    }
    // The raw lines pin the wire form that parseEntry reduces, including the "1" it skips.
    QCOMPARE(lines[0], QByteArray("BRIDGE,1,8,5"));
    QCOMPARE(lines[16], QByteArray(",1,0,0"));
}

// Only 1 to 17 written without a leading zero or blank are taken; the rows probe each edge.
void TestSim::jobNumbers_data() {
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("10") << QByteArray("10") << true;
    QTest::newRow("17") << QByteArray("17") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("18") << QByteArray("18") << false;
    QTest::newRow("leading zero") << QByteArray("01") << false;
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("trailing blank") << QByteArray("2 ") << false;
    QTest::newRow("three digits") << QByteArray("100") << false;
}

// Every command that carries a job list number takes the PC's form only, and a refused one changes nothing.
void TestSim::jobNumbers() {
    QFETCH(QByteArray, number);
    QFETCH(bool, accepted);
    const QByteArray ok = accepted ? "OK" : "ERROR";
    Instrument instrument(simrecords::demoJobs());
    QCOMPARE(instrument.answer("JOB/RCV/COORDS/" + number), ok);
    QCOMPARE(instrument.answer("JOB/RCV/OBSERV/" + number), ok);
    QCOMPARE(instrument.answer("JOB/SET/NAME/" + number), ok);
    QCOMPARE(instrument.answer("JOB/ERASE/COORDS/" + number), ok);
    QCOMPARE(instrument.answer("JOB/SND/COORD/" + number), ok);
    // JOB/SND/COORD comes last, so an accepted number leaves the instrument receiving, while a
    // refused one must leave it idle.
    QCOMPARE(instrument.receiving(), accepted);
    // A refused number must leave each job's name and records as in a fresh demo set, so
    // JOB/SET/NAME and JOB/ERASE did nothing.
    if (!accepted) {
        const SimJobs demo = simrecords::demoJobs();
        for (int k = 0; k < simJobCount; ++k) {
            QCOMPARE(instrument.jobs()[k].name, demo[k].name);
            QCOMPARE(instrument.jobs()[k].fixRecords, demo[k].fixRecords);
        }
    }
}

// 31 bytes is the longest name taken; an empty name, a comma, which would split the directory
// entry parseEntry reads, and a control byte are refused, while a slash inside the name is kept.
void TestSim::naming_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("ROAD") << true;
    QTest::newRow("slash inside") << QByteArray("A/B") << true;
    QTest::newRow("31 bytes") << QByteArray(31, 'N') << true;
    QTest::newRow("32 bytes") << QByteArray(32, 'N') << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("comma") << QByteArray("A,B") << false;
    QTest::newRow("control byte") << QByteArray("A\x1a") << false;
}

// The name sits between "JOB/SET/" and "/12", so for "A/B" the command reads "JOB/SET/A/B/12" and
// the job number has to come from after the last slash. Job 12 (index 11) is unnamed in the demo
// set, so a refusal leaves its name empty and namings at 0.
void TestSim::naming() {
    QFETCH(QByteArray, name);
    QFETCH(bool, accepted);
    Instrument instrument(simrecords::demoJobs());
    QCOMPARE(instrument.answer("JOB/SET/" + name + "/12"), accepted ? QByteArray("OK") : QByteArray("ERROR"));
    QCOMPARE(instrument.jobs()[11].name, accepted ? name : QByteArray());
    QCOMPARE(instrument.jobs()[11].namings, accepted ? 1 : 0);
}

// A PC that starts over in the middle of an upload must not have its commands stored as records.
void TestSim::uploadEndsOnAForeignLine() {
    Instrument instrument(simrecords::demoJobs());
    const QByteArray record = simrecords::coordinateRecord("P1", 1234567, 2345678, 12345);
    QCOMPARE(instrument.answer("JOB/SND/COORD/2"), QByteArray("OK"));
    // While the upload is open a record line is stored and answered OK.
    QCOMPARE(instrument.answer(record), QByteArray("OK"));
    // "a" is not stored as a record: it gets the same reply as at connection and ends the upload.
    QCOMPARE(instrument.answer("a"), QByteArray("KPL-310"));
    QVERIFY(!instrument.receiving());
    QCOMPARE(instrument.jobs()[1].received, QList<QByteArray>{record});
    // Job 2 holds 25 demo records, so 26 means the one received record was appended and nothing
    // else.
    QCOMPARE(instrument.jobs()[1].fixRecords.size(), 26);
    // With the upload closed, a line such as "1" is no longer taken as a record and gets ERROR.
    QCOMPARE(instrument.answer("1"), QByteArray("ERROR"));
}

void TestSim::listCursor() {
    Instrument instrument(simrecords::demoJobs());
    // "?" with no list open already gives endOfData.
    QCOMPARE(instrument.answer("?"), endOfData);
    QCOMPARE(instrument.answer("FORM/CONF/LIST"), QByteArray("FORM,1"));
    QCOMPARE(instrument.answer("?"), QByteArray("FORM,2"));
    // Any other command closes the list.
    QCOMPARE(instrument.answer("c"), QByteArray("OK"));
    QCOMPARE(instrument.answer("?"), endOfData);
    // Job 6 has no coordinate records in the demo set, so its download ends at the first "?".
    QCOMPARE(instrument.answer("JOB/RCV/COORDS/6"), QByteArray("OK"));
    QCOMPARE(instrument.answer("?"), endOfData);
}

void TestSim::wireText() {
    // Backslash is doubled, CR, LF and NUL become \r, \n and \0, the bytes 0x1A and 0xFF become \x
    // escapes, and letters and the trailing blank stay; the explicit length 9 keeps the NUL in the
    // input.
    QCOMPARE(::wireText(QByteArray("A\\b\r\n\0\x1a\xff ", 9)), QByteArray("A\\\\b\\r\\n\\0\\x1a\\xff "));
}

// The whole first reading, in the order the PC sends it.
void TestSim::connectionAndDirectory() {
    SimProcess sim({});
    QVERIFY(sim.isOpen());
    // Each command of the opening with the reply the simulator must give, without its end mark,
    // which the loop adds.
    const QList<std::pair<QByteArray, QByteArray>> opening{{"a", "KPL-310"},
                                                           {"c", "OK"},
                                                           {"CONF/182", "0182/0001"},
                                                           {"CONF/136", "0136/0003"},
                                                           {"CONF/137", "0137/0000"},
                                                           {"GET//WI13", "*13....+000000000KPL-310 "},
                                                           {"CODE/CONF/LIST", "CODE,1"},
                                                           {"?", "CODE,2"},
                                                           {"JOB/CONF/LIST", "BRIDGE,1,8,5"}};
    for (const auto& [command, answer] : opening)
        QCOMPARE(sim.exchange(command), answer + "\r\n");
    // After JOB/CONF/LIST gave job 1, entries[k] is job k+2: ROAD12 is job 2, CONTROL is job 6,
    // and the 17th "?" gives the end of data. Here job 3 is unnamed and empty, as in the plain
    // demo set.
    QList<QByteArray> entries;
    for (int i = 0; i < 17; ++i)
        entries.append(sim.exchange("?"));
    QCOMPARE(entries[0], QByteArray("ROAD12,1,25,0\r\n"));
    QCOMPARE(entries[1], QByteArray(",1,0,0\r\n"));
    QCOMPARE(entries[4], QByteArray("CONTROL,1,0,3\r\n"));
    QCOMPARE(entries[15], QByteArray(",1,0,0\r\n"));
    QCOMPARE(entries[16], QByteArray("\x1a\r\n"));
    // The other lists follow; each is opened with its CONF/LIST command and walked with "?",
    // without reading to its end.
    const QList<std::pair<QByteArray, QByteArray>> closing{{"FORM/CONF/LIST", "FORM,1"},
                                                           {"?", "FORM,2"},
                                                           {"?", "FORM,3"},
                                                           {"HAL/CONF/LIST", "HAL,1"},
                                                           {"?", "HAL,2"},
                                                           {"VAL/CONF/LIST", "VAL,1"},
                                                           {"?", "VAL,2"}};
    for (const auto& [command, answer] : closing)
        QCOMPARE(sim.exchange(command), answer + "\r\n");
}

void TestSim::coordinateDownload() {
    SimProcess sim({});
    QVERIFY(sim.isOpen());
    // FORM/SET/0 comes before the download; job 1's eight records then come one per "?" in demo
    // order.
    QCOMPARE(sim.exchange("FORM/SET/0"), QByteArray("OK\r\n"));
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/1"), QByteArray("OK\r\n"));
    const SimJobs demo = simrecords::demoJobs();
    for (const QByteArray& record : demo[0].fixRecords) {
        const QByteArray line = sim.exchange("?");
        // Each reply is a 97-byte record plus the two end-mark bytes.
        QCOMPARE(line.size(), 99);
        QCOMPARE(line, record + "\r\n");
    }
    QCOMPARE(sim.exchange("?"), QByteArray("\x1a\r\n"));
    // Pins one demo record byte for byte, so a change to the demo data shows up here and not only
    // as two copies that still agree.
    QCOMPARE(demo[0].fixRecords[6],
             QByteArray("*11....+00000000000ABUT1 81..10+0000000512143210 82..10+0000004321200432 "
                        "83..10-0000000000002150 "));
}

void TestSim::observationDownload() {
    SimProcess sim({});
    QVERIFY(sim.isOpen());
    // Job 4 holds 12 measurement records in the demo set.
    QCOMPARE(sim.exchange("JOB/RCV/OBSERV/4"), QByteArray("OK\r\n"));
    int records = 0;
    for (;;) {
        const QByteArray line = sim.exchange("?");
        QVERIFY(line.endsWith("\r\n"));
        if (line.startsWith('\x1a'))
            break;
        QVERIFY(line.startsWith("*11"));
        // Counting inside the loop bounds it: a 13th record fails this QVERIFY, which returns, and
        // an empty reply after the 3 s timeout fails endsWith, so the loop cannot run on.
        QVERIFY(++records <= 12);
    }
    QCOMPARE(records, 12);
}

void TestSim::uploadIsLoggedAndDumped() {
    QTemporaryDir dir;
    const QString log = dir.filePath("wire.log");
    const QString dump = dir.filePath("dump");
    // --log names the wire log and --dump-dir the directory the simulator fills when it ends.
    SimProcess sim({"--log", log, "--dump-dir", dump});
    QVERIFY(sim.isOpen());
    const QByteArray full = simrecords::coordinateRecord("N1", 500000000, 4000000000, -1500);
    // A short GSI-16 line goes out padded with zero bytes to 97 characters.
    const QByteArray padded = full.first(80) + QByteArray(17, '\0');
    // The rename, FORM/SET/0, the upload start, both records and the endOfData byte that closes
    // the upload are each answered OK.
    for (const QByteArray& line : {QByteArray("JOB/SET/ROAD/5"), QByteArray("FORM/SET/0"),
                                   QByteArray("JOB/SND/COORD/5"), full, padded, endOfData})
        QCOMPARE(sim.exchange(line), QByteArray("OK\r\n"));
    // The first entry is job 1 and three "?" pass jobs 2 to 4, so the next one is job 5, now ROAD
    // with the two uploaded records.
    QCOMPARE(sim.exchange("JOB/CONF/LIST"), QByteArray("BRIDGE,1,8,5\r\n"));
    for (int k = 2; k < 5; ++k)
        sim.exchange("?");
    QCOMPARE(sim.exchange("?"), QByteArray("ROAD,1,2,0\r\n"));
    // finish() closes standard input; the simulator writes its dump and exits with 0.
    QCOMPARE(sim.finish(), 0);

    // The log holds one line per incoming line, escaped by wireText with its end mark, and no
    // replies; the four "?" lines are the ones sent after JOB/CONF/LIST.
    const QByteArray expectedLog = "JOB/SET/ROAD/5\\r\\n\nFORM/SET/0\\r\\n\nJOB/SND/COORD/5\\r\\n\n" +
                                   ::wireText(full + "\r\n") + '\n' + ::wireText(padded + "\r\n") +
                                   "\n\\x1a\\r\\n\nJOB/CONF/LIST\\r\\n\n" +
                                   QByteArray("?\\r\\n\n").repeated(4);
    QCOMPARE(fileBytes(log), expectedLog);
    // Both dump files hold the two uploaded lines as received, the zero padding of the short one
    // included.
    QCOMPARE(fileBytes(dump + "/job5-received.gsi"), full + "\r\n" + padded + "\r\n");
    QCOMPARE(fileBytes(dump + "/job5.gsi"), full + "\r\n" + padded + "\r\n");
    // Seventeen job rows, each ending in '\n', split into 18 parts, the last one empty. Job 5's
    // row (index 4) shows ROAD, its counts 2 and 0, then 2, 1, 0 after two received lines and one
    // renaming, while job 1 stays at 0, 0, 0.
    const QList<QByteArray> table = fileBytes(dump + "/jobs.tsv").split('\n');
    QCOMPARE(table.size(), 18);
    QCOMPARE(table[4], QByteArray("5\tROAD\t2\t0\t2\t1\t0"));
    QCOMPARE(table[0], QByteArray("1\tBRIDGE\t8\t5\t0\t0\t0"));
}

// Erasing job 2's coordinates leaves its entry at 0 and 0 and its download empty; the dump still
// writes job2.gsi, empty rather than missing, and job 2's row ends in 1.
void TestSim::eraseShowsInDirectory() {
    QTemporaryDir dir;
    SimProcess sim({"--dump-dir", dir.path()});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("a"), QByteArray("KPL-310\r\n"));
    QCOMPARE(sim.exchange("c"), QByteArray("OK\r\n"));
    QCOMPARE(sim.exchange("JOB/ERASE/COORDS/2"), QByteArray("OK\r\n"));
    QCOMPARE(sim.exchange("JOB/CONF/LIST"), QByteArray("BRIDGE,1,8,5\r\n"));
    QCOMPARE(sim.exchange("?"), QByteArray("ROAD12,1,0,0\r\n"));
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/2"), QByteArray("OK\r\n"));
    QCOMPARE(sim.exchange("?"), QByteArray("\x1a\r\n"));
    QCOMPARE(sim.finish(), 0);
    QCOMPARE(fileBytes(dir.filePath("job2.gsi")), QByteArray());
    QCOMPARE(fileBytes(dir.filePath("jobs.tsv")).split('\n')[1], QByteArray("2\tROAD12\t0\t0\t0\t0\t1"));
}

// With the end mark CR both directions use CR alone; a line ended by CR LF leaves its LF to the next one.
void TestSim::carriageReturnEndMark() {
    // The second argument makes the test side send with CR and frame replies on CR as well.
    SimProcess sim({"--endmark", "cr"}, "\r");
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("a"), QByteArray("KPL-310\r"));
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/4"), QByteArray("OK\r"));
    const QByteArray record = sim.exchange("?");
    // A 97-byte record plus a single CR.
    QCOMPARE(record.size(), 98);
    QCOMPARE(record, simrecords::demoJobs()[3].fixRecords[0] + "\r");
    // The CR ends "c", answered OK; the LF stays with the simulator and starts the next line, so
    // the following "c" arrives as LF plus "c" and is refused.
    sim.write("c\r\n");
    QCOMPARE(sim.reply(), QByteArray("OK\r"));
    QCOMPARE(sim.exchange("c"), QByteArray("ERROR\r"));
}

void TestSim::splitReplies() {
    // The reply comes in pieces with a gap between them: the first chunk is 33 bytes, a third of
    // the 99-byte record line, and reply() joins the pieces back into the whole line.
    SimProcess sim({"--split", "3", "--split-gap", "150"});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/1"), QByteArray("OK\r\n"));
    sim.send("?");
    QList<QByteArray> chunks;
    QCOMPARE(sim.reply(&chunks), simrecords::demoJobs()[0].fixRecords[0] + "\r\n");
    // Had the gaps not reached the port, the whole line would have arrived in one read.
    QVERIFY2(chunks.size() >= 2, "the reply came in one piece");
    QCOMPARE(chunks[0].size(), 33);
}

// A reply the PC left unread when it closed the port must not greet its next connection. The simulator
// learns of the close only after the fact, so the new connection comes a moment later, as a new process
// of the PC would.
void TestSim::reconnectionStartsClean() {
    SimProcess sim({});
    QVERIFY(sim.isOpen());
    sim.send("a");
    // Waiting until the reply to "a" is readable makes sure it is pending, unread, when the port
    // closes.
    QVERIFY(sim.replyWaiting(3000));
    // The 100 ms pause is the moment the comment above speaks of.
    sim.reopen(100);
    // The reply to "c" must be OK alone, with no leftover KPL-310 in front, and nothing may follow
    // it within 100 ms.
    QCOMPARE(sim.exchange("c"), QByteArray("OK\r\n"));
    QCOMPARE(sim.readChunk(100), QByteArray());
}

void TestSim::silent() {
    QTemporaryDir dir;
    // With --silent the command is still logged but never answered, so nothing arrives within 300
    // ms.
    SimProcess sim({"--silent", "--log", dir.filePath("log")});
    QVERIFY(sim.isOpen());
    sim.send("a");
    QCOMPARE(sim.readChunk(300), QByteArray());
    QCOMPARE(sim.finish(), 0);
    QCOMPARE(fileBytes(dir.filePath("log")), QByteArray("a\\r\\n\n"));
}

void TestSim::stopAfterIgnoresLaterCommands() {
    QTemporaryDir dir;
    // After two answered commands the third is logged but neither answered nor carried out: job
    // 1's row keeps its counts and a last column of 0.
    SimProcess sim({"--stop-after", "2", "--dump-dir", dir.path(), "--log", dir.filePath("log")});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("a"), QByteArray("KPL-310\r\n"));
    QCOMPARE(sim.exchange("c"), QByteArray("OK\r\n"));
    sim.send("JOB/ERASE/COORDS/1");
    QCOMPARE(sim.readChunk(300), QByteArray());
    QCOMPARE(sim.finish(), 0);
    QCOMPARE(fileBytes(dir.filePath("jobs.tsv")).split('\n')[0], QByteArray("1\tBRIDGE\t8\t5\t0\t0\t0"));
    QVERIFY(fileBytes(dir.filePath("log")).endsWith("JOB/ERASE/COORDS/1\\r\\n\n"));
}

// The device vanishes as with a pulled cable, but only after the last reply could be read.
void TestSim::hangupAfter() {
    QTemporaryDir dir;
    SimProcess sim({"--hangup-after", "2", "--dump-dir", dir.path()});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("a"), QByteArray("KPL-310\r\n"));
    QCOMPARE(sim.exchange("c"), QByteArray("OK\r\n"));
    // The simulator ends by itself after the second reply, with exit code 0, and still writes
    // jobs.tsv; the port then yields no bytes.
    QVERIFY(sim.process().waitForFinished(5000));
    QCOMPARE(sim.process().exitCode(), 0);
    QCOMPARE(sim.readChunk(1000), QByteArray());
    QVERIFY(QFile::exists(dir.filePath("jobs.tsv")));
}

// Only a lower bound: the bytes of both ways cannot have crossed a 9600 bit/s wire any faster.
void TestSim::pacingTakesTheWireTime() {
    SimProcess sim({"--pace", "9600"});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/1"), QByteArray("OK\r\n"));
    QElapsedTimer timer;
    timer.start();
    sim.send("?");
    QList<QByteArray> chunks;
    QCOMPARE(sim.reply(&chunks).size(), 99);
    // The timer starts before "?" is sent, so it covers 3 bytes out and 99 back: 102 bytes of 10
    // bits at 9600 bit/s take 1020/9600 s, which is 106,250,000 ns.
    QVERIFY(timer.nsecsElapsed() >= (3 + 99) * 10 * 1000000000LL / 9600);
    // Paced bytes trickle out, so the reply must take more than one read.
    QVERIFY(chunks.size() >= 2);
}

void TestSim::jobsFromFiles() {
    QTemporaryDir dir;
    // A GSI-8 line, without the leading '*' of the GSI-16 records.
    const QByteArray gsi8 = "110001+00000CP1 81..10+12345678 82..10-00012345 83..10+00001234 ";
    const QByteArray observation = simrecords::observationRecord(1, "S1", 0, 10000000, 12345, 1500);
    QFile fix(dir.filePath("fix.gsi"));
    QVERIFY(fix.open(QIODevice::WriteOnly));
    // The file mixes a CR LF end, an empty line and an LF end; the empty line is no record, so job
    // 3 shows 2 coordinate records.
    fix.write(gsi8 + "\r\n\r\n" + gsi8 + "\n");
    fix.close();
    QFile meas(dir.filePath("meas.gsi"));
    QVERIFY(meas.open(QIODevice::WriteOnly));
    // The measurement file has no line end at all and still gives one record.
    meas.write(observation);
    meas.close();

    // --job loads job 3 from the two files under the name SITE, --generate fills job 12 with 1000
    // points named BIG, and under --blank job 1 shows unnamed and empty.
    SimProcess sim({"--job", "3=SITE:" + fix.fileName() + ":" + meas.fileName(), "--blank", "--generate",
                    "12=BIG:1000"});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("JOB/CONF/LIST"), QByteArray(",1,0,0\r\n"));
    // Passes job 2.
    sim.exchange("?");
    QCOMPARE(sim.exchange("?"), QByteArray("SITE,1,2,1\r\n"));
    // Passes jobs 4 to 11, so the next "?" gives job 12.
    for (int k = 4; k < 12; ++k)
        sim.exchange("?");
    QCOMPARE(sim.exchange("?"), QByteArray("BIG,1,1000,0\r\n"));
    QCOMPARE(sim.exchange("JOB/RCV/COORDS/3"), QByteArray("OK\r\n"));
    // Records come back ended by the port's CR LF whatever line end the file had.
    QCOMPARE(sim.exchange("?"), gsi8 + "\r\n");
    QCOMPARE(sim.exchange("?"), gsi8 + "\r\n");
    QCOMPARE(sim.exchange("?"), QByteArray("\x1a\r\n"));
    QCOMPARE(sim.exchange("JOB/RCV/OBSERV/3"), QByteArray("OK\r\n"));
    QCOMPARE(sim.exchange("?"), observation + "\r\n");
}

// One invalid command line per row: a job number past 17, a --job value without a number, a file
// that does not exist, an end mark not accepted, a split of 0, a negative count, an option lacking
// its value, and an unknown option.
void TestSim::badOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("job 18") << QStringList{"--job", "18=X"};
    QTest::newRow("job without number") << QStringList{"--job", "X"};
    QTest::newRow("missing file") << QStringList{"--job", "2=X:/nonexistent/fix.gsi"};
    QTest::newRow("end mark lf") << QStringList{"--endmark", "lf"};
    QTest::newRow("split 0") << QStringList{"--split", "0"};
    QTest::newRow("negative count") << QStringList{"--generate", "2=X:-5"};
    QTest::newRow("value missing") << QStringList{"--pace"};
    QTest::newRow("unknown") << QStringList{"--fast"};
}

// Each refusal ends with exit code 2 without printing a port path on standard output, and the
// message on standard error starts with "kpl-sim: ".
void TestSim::badOptions() {
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(QStringLiteral(KPL_SIM), arguments);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(process.readAllStandardError().startsWith("kpl-sim: "));
}

// With --exit-after-idle 0.2 the simulator ends on its own after a quiet spell following its last
// reply, with exit code 0, within the 5 s wait.
void TestSim::exitsWhenIdle() {
    SimProcess sim({"--exit-after-idle", "0.2"});
    QVERIFY(sim.isOpen());
    QCOMPARE(sim.exchange("a"), QByteArray("KPL-310\r\n"));
    QVERIFY(sim.process().waitForFinished(5000));
    QCOMPARE(sim.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"

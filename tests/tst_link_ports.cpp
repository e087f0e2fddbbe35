// Port numbering, adapter detection, and the serial component on a real pseudo-terminal.

#include "DetectAdapterPort.h"
#include "QtSerialComponent.h"
#include "SerialPortList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Registers the entry list with Qt's meta-type system so that QTest data columns and QFETCH can
// carry a QList<SerialPortEntry>; the detection rows below depend on it.
Q_DECLARE_METATYPE(QList<SerialPortEntry>)

namespace {

// Numbers the entries from 1 in the order given and gives each the same path "/dev/x", so only the
// friendly names differ; named({"A", "B"}) yields {1, "/dev/x", "A"} and {2, "/dev/x", "B"}.
QList<SerialPortEntry> named(std::initializer_list<QString> names) {
    QList<SerialPortEntry> ports;
    int n = 1;
    for (const QString& name : names)
        ports.append({n++, QStringLiteral("/dev/x"), name});
    return ports;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name.
class TestLinkPorts : public QObject {
    Q_OBJECT
private slots:
    void numbering();
    void naturalOrder();
    void detection_data();
    void detection();
    void detectionPrintsNamesUpToTheAdapter();
    void ptyBothWays();
    void writeToAGoneDeviceFails();
    void openFailureIsDescribed();
    void secondOpeningOfADeviceIsRefused_data();
    void secondOpeningOfADeviceIsRefused();
};

// Four system devices are numbered together with the override string, whose pieces are split on
// ';' and then on '=' into number, path and name.
void TestLinkPorts::numbering() {
    const QList<SystemSerialDevice> devices{
        {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB-Serial Controller"), true, 0x067B},
        {QStringLiteral("/dev/ttyS10"), QStringLiteral("Serial"), false, 0},
        {QStringLiteral("/dev/ttyS2"), QString(), false, 0},
        {QStringLiteral("/dev/ttyACM0"), QStringLiteral("Modem"), true, 0x1234},
    };
    // The pieces "bad", "0=/x=Y" and the empty ones add no entry, since six ports come out of four
    // devices and two pieces; "Sim=2" shows that only the first two '=' split and the rest stays
    // in the name.
    const QList<SerialPortEntry> ports =
        numberSerialPorts(devices, QStringLiteral("2=/dev/pts/7=Simulator;bad;0=/x=Y;5=/dev/pts/8=Sim=2;;"));
    // Four system devices plus the two accepted pieces, pinned at numbers 2 and 5.
    QCOMPARE(ports.size(), 6);
    // The devices fill the free numbers 1, 3, 4 and 6 in natural path order (ttyACM0, ttyS2,
    // ttyS10, ttyUSB0), and every name gets " (COMn)" appended; ttyS2 has an empty description,
    // hence the double space, and the device carrying the vendor value in its fourth field is
    // renamed to the adapter's name.
    const QStringList expected{
        "1 /dev/ttyACM0 Modem (COM1)", "2 /dev/pts/7 Simulator (COM2)",
        "3 /dev/ttyS2  (COM3)",        "4 /dev/ttyS10 Serial (COM4)",
        "5 /dev/pts/8 Sim=2 (COM5)",   "6 /dev/ttyUSB0 Prolific USB-to-Serial Comm Port (COM6)",
    };
    QStringList got;
    for (const SerialPortEntry& p : ports)
        got.append(QStringLiteral("%1 %2 %3").arg(p.number).arg(p.devicePath, p.friendlyName));
    QCOMPARE(got, expected);
}

// Runs of digits compare by value, so ttyS2 comes before ttyS10, and a shorter prefix comes first.
void TestLinkPorts::naturalOrder() {
    QVERIFY(naturalLess("/dev/ttyS2", "/dev/ttyS10"));
    QVERIFY(!naturalLess("/dev/ttyS10", "/dev/ttyS2"));
    QVERIFY(naturalLess("/dev/ttyS", "/dev/ttyS0"));
    // Letters are compared before any digits are reached: 'A' is less than 'S', so ttyACM9 sorts
    // before ttyS0.
    QVERIFY(naturalLess("/dev/ttyACM9", "/dev/ttyS0"));
    // Equal values with leading zeros ("02" and "2") must not rank the zero-padded one first.
    QVERIFY(!naturalLess("/dev/ttyS02", "/dev/ttyS2"));
    // A digit run longer than any 64-bit integer must still order by value instead of wrapping
    // round.
    QVERIFY(naturalLess("/dev/ttyS2", "/dev/ttyS100000000000000000000"));
}

// The detection test starts every row from port 7 and end mark 1, so an expected 7 and 1 mean the
// settings were left alone; a found adapter puts its COM number in and sets end mark 0.
void TestLinkPorts::detection_data() {
    QTest::addColumn<QList<SerialPortEntry>>("ports");
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<int>("endMarkIndex");

    const QString prolific = QStringLiteral("Prolific USB-to-Serial Comm Port (COM%1)");
    QTest::newRow("COM5") << named({prolific.arg(5)}) << 5 << 0;
    QTest::newRow("COM12") << named({prolific.arg(12)}) << 12 << 0;
    QTest::newRow("COM23") << named({prolific.arg(23)}) << 23 << 0;
    // "(COM0)" still counts as the adapter, so the end mark changes, but port 0 is not taken and 7
    // stays.
    QTest::newRow("COM0: number kept, end mark set") << named({prolific.arg(0)}) << 7 << 0;
    QTest::newRow("chip model in the name")
        << named({QStringLiteral("Prolific PL2303GT USB Serial COM Port (COM4)")}) << 7 << 1;
    QTest::newRow("other device") << named({QStringLiteral("Communications Port (COM1)")}) << 7 << 1;
    // Keeps only the eight characters "Pro" and "USB-t" at the places they have in the adapter's
    // name, fills everything else with 'x' at the same length, and is still recognised as port 9.
    QTest::newRow("only the eight letters count")
        << named({"Pro" + QString(6, u'x') + "USB-t" + QString(23, u'x') + "9)"}) << 9 << 0;
    // The first matching entry decides: COM3 wins over COM4, and the modem before it is passed
    // over.
    QTest::newRow("first of two adapters")
        << named({QStringLiteral("Modem (COM1)"), prolific.arg(3), prolific.arg(4)}) << 3 << 0;
    // A name shorter than the compared positions is simply not a match.
    QTest::newRow("short name") << named({QStringLiteral("Pro")}) << 7 << 1;
    QTest::newRow("none") << QList<SerialPortEntry>() << 7 << 1;
}

// detectAdapterPort writes to a C stream, so a duplicate of the temporary file's descriptor is
// opened as one; fclose closes only the duplicate and leaves QTemporaryFile its own handle.
void TestLinkPorts::detection() {
    QFETCH(QList<SerialPortEntry>, ports);
    QFETCH(int, portNumber);
    QFETCH(int, endMarkIndex);

    ExchangeSettings settings;
    settings.portNumber = 7;
    settings.setEndMark(1);
    QTemporaryFile out;
    QVERIFY(out.open());
    std::FILE* f = fdopen(dup(out.handle()), "w");
    detectAdapterPort(settings, ports, f);
    std::fclose(f);
    QCOMPARE(settings.portNumber, portNumber);
    QCOMPARE(settings.endMarkIndex, endMarkIndex);
    // Each end mark index has its own character: 0 gives '\n' and 1 gives '\r'.
    QCOMPARE(settings.endMarkChar, endMarkIndex == 0 ? '\n' : '\r');
}

// Every name is printed with a three-digit index until the adapter is reached, and the search
// stops there, so the third name never appears; port 2 is read from "(COM2)".
void TestLinkPorts::detectionPrintsNamesUpToTheAdapter() {
    ExchangeSettings settings;
    QTemporaryFile out;
    QVERIFY(out.open());
    std::FILE* f = fdopen(dup(out.handle()), "w");
    detectAdapterPort(
        settings,
        named({QStringLiteral("Modem (COM1)"), QStringLiteral("Prolific USB-to-Serial Comm Port (COM2)"),
               QStringLiteral("Never printed (COM3)")}),
        f);
    std::fclose(f);
    // The duplicate descriptor shares the file offset, which the writes moved to the end; seeking
    // to 0 rewinds before reading back.
    out.seek(0);
    QCOMPARE(out.readAll(),
             QByteArray("000   :   FriendName   =   Modem (COM1)\n"
                        "001   :   FriendName   =   Prolific USB-to-Serial Comm Port (COM2)\n"));
    QCOMPARE(settings.portNumber, 2);
}

// A pseudo-terminal stands in for the instrument: the component opens the slave by its path, and
// the test talks through the master.
void TestLinkPorts::ptyBothWays() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    // Raw mode on the master side so that bytes pass unchanged.
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    // Non-blocking, so that read() in the wait loop returns at once when nothing has arrived and
    // qWaitFor keeps the event loop turning.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    QtSerialComponent port;
    port.setDevicePath(QString::fromLocal8Bit(name));
    QVERIFY(port.setSettings(QStringLiteral("19200,n,8,1")));
    QVERIFY2(port.setPortOpen(true), qPrintable(port.errorString()));
    ::close(slave); // the component holds its own descriptor
    port.setRThreshold(1);
    port.setInputLen(0);

    // Collects bytes from the master until all three have arrived or 3000 ms have passed; a read
    // with nothing waiting returns -1 and adds nothing.
    QVERIFY(port.output(QByteArray("a\r\n")));
    QByteArray fromPc;
    QVERIFY(QTest::qWaitFor(
        [&] {
            char buf[64];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                fromPc.append(buf, n);
            return fromPc.size() >= 3;
        },
        3000));
    QCOMPARE(fromPc, QByteArray("a\r\n"));

    QSignalSpy comm(&port, &SerialComponent::comm);
    // The reply carries bytes 0x1a and 0xff, which raw mode must pass through unchanged to the
    // component.
    const QByteArray reply("ALPHA,1,\x1a\xff,0\r\n");
    // The whole reply has to go out in a single write for the comparison that follows to hold.
    QCOMPARE(::write(master, reply.constData(), size_t(reply.size())), ssize_t(reply.size()));
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Input is taken only when the component reports a receive event with bytes buffered;
            // the loop goes on until every byte is in, as they may come in several pieces.
            if (port.inBufferCount() > 0 && port.commEvent() == SerialComponent::EventReceive)
                received += port.input();
            return received.size() >= reply.size();
        },
        3000));
    QCOMPARE(received, reply);
    // At least one comm signal was emitted while the bytes arrived.
    QVERIFY(!comm.isEmpty());

    // The far end goes away, as when the cable is pulled: the port says so, once, and closes rather than
    // hanging or quoting a stray system error.
    QSignalSpy failed(&port, &SerialComponent::failed);
    ::close(master);
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 3000));
    const QString disconnected =
        QStringLiteral("the instrument was disconnected (%1 closed)").arg(QString::fromLocal8Bit(name));
    // One failed signal only, even though the event loop kept running after the hang-up.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), disconnected);
    QCOMPARE(port.errorString(), disconnected);
    QVERIFY(!port.portOpen());
    // With the port closed, output() reports failure instead of writing.
    QVERIFY(!port.output(QByteArray("a\r\n")));
}

// Nothing is read back here, so the master needs no raw mode; only the write's outcome matters.
void TestLinkPorts::writeToAGoneDeviceFails() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    QtSerialComponent port;
    port.setDevicePath(QString::fromLocal8Bit(name));
    QVERIFY2(port.setPortOpen(true), qPrintable(port.errorString()));
    ::close(slave);
    QVERIFY(port.output(QByteArray("a\r\n")));

    ::close(master);
    // Straight on, with no turn of the event loop: output() itself must find that the bytes cannot go.
    QVERIFY(!port.output(QByteArray("c\r\n")));
    QCOMPARE(port.errorString(),
             QStringLiteral("the instrument was disconnected (%1 closed)").arg(QString::fromLocal8Bit(name)));
    QVERIFY(!port.portOpen());
}

// A path that does not exist fails to open, and the error text names it; output() on the unopened
// port then returns false.
void TestLinkPorts::openFailureIsDescribed() {
    QtSerialComponent port;
    port.setDevicePath(QStringLiteral("/dev/vorlix-no-such-device"));
    QVERIFY(!port.setPortOpen(true));
    QVERIFY(port.errorString().contains(u"/dev/vorlix-no-such-device"));
    QVERIFY(!port.output("a\r\n"));

    // With no device path set, the port number alone is used, and the error text gives it in the
    // "COMn" form.
    QtSerialComponent numbered;
    numbered.setCommPort(250);
    QVERIFY(!numbered.setPortOpen(true));
    QVERIFY(numbered.errorString().contains(u"COM250"));
}

// Each row opens the second component either through a symbolic link to the pty or under the pty's
// own name.
void TestLinkPorts::secondOpeningOfADeviceIsRefused_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("through a symbolic link") << true;
    QTest::newRow("under the same name") << false;
}

void TestLinkPorts::secondOpeningOfADeviceIsRefused() {
    // One device under two names (a symbolic link, as /dev/serial/by-id gives): the second opening must not
    // share the instrument's replies with the first, whatever its name, and also not as root.
    QFETCH(bool, throughLink);
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    const QString device = QString::fromLocal8Bit(name);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("by-id-adapter"));
    // The link is created inside a temporary directory and is deleted along with it.
    QVERIFY(QFile::link(device, link));

    QtSerialComponent first;
    first.setDevicePath(device);
    QVERIFY2(first.setPortOpen(true), qPrintable(first.errorString()));

    QtSerialComponent second;
    second.setDevicePath(throughLink ? link : device);
    // The refusal must say the port is in use rather than report a permission problem, and must
    // give no access hint, since the hint belongs to permission failures.
    QVERIFY(!second.setPortOpen(true));
    QVERIFY2(second.errorString().contains(u"the port is in use by another program"),
             qPrintable(second.errorString()));
    QVERIFY(!second.errorString().contains(u"Permission", Qt::CaseInsensitive));
    QVERIFY(second.accessHint().isEmpty());
    QVERIFY(!second.portOpen());
    QVERIFY(first.portOpen());

    // Once the first has let go, the device opens under either name.
    first.setPortOpen(false);
    // The test's own slave descriptor is still open at this point, so it does not count as the
    // other program that blocks an opening.
    QVERIFY2(second.setPortOpen(true), qPrintable(second.errorString()));
    second.setPortOpen(false);
    ::close(slave);
    ::close(master);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication without widgets; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLinkPorts)
#include "tst_link_ports.moc"

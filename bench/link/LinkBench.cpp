// The cost of the protocol engine on a download from kpl-sim:
//   link-bench SIM_PATH unpaced RECORDS   records per second with no line-speed limit (the engine's own cost)
//   link-bench SIM_PATH paced RECORDS BAUD measured time / wire time, where the wire time is every byte that
//                                           crosses the line, both ways, at 10 bits a byte

#include "ExchangeSettings.h"
#include "InstrumentSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Bytes on the wire of a coordinate download of n GSI-16 records with the CR LF end mark, from "a" to the
// reply of the "?" after the last record.
long long downloadWireBytes(int n, int jobNumber) {
    const long long commands = 3 /* a */ + 3 /* c */ + 12 /* FORM/SET/0 */ +
                               (QByteArray("JOB/RCV/COORDS/") + QByteArray::number(jobNumber)).size() + 2 +
                               3LL * (n + 1) /* ? */;
    const long long replies = 9 /* KPL-310 */ + 4 * 3 /* OK */ + 99LL * n + 3 /* 1A */;
    return commands + replies;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: link-bench SIM_PATH unpaced|paced RECORDS [BAUD]\n");
        return 2;
    }
    const QString sim = QString::fromLocal8Bit(argv[1]);
    const bool paced = qstrcmp(argv[2], "paced") == 0;
    const int records = QByteArray(argv[3]).toInt();
    const int baud = argc > 4 ? QByteArray(argv[4]).toInt() : baudRates[0];

    QStringList simArguments{"--blank", "--generate", QStringLiteral("5=BENCH:%1").arg(records)};
    if (paced)
        simArguments << "--pace" << QString::number(baud);
    QProcess simulator;
    simulator.start(sim, simArguments);
    if (!simulator.waitForStarted() || !simulator.waitForReadyRead(5000)) {
        std::fprintf(stderr, "kpl-sim did not start\n");
        return 1;
    }
    InstrumentSession::LinkOptions link;
    link.devicePath = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    link.baudIndex = std::max(0, baudIndexOf(QString::number(baud)));

    InstrumentSession session;
    if (!session.connect(link)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    QTemporaryDir folder;
    QElapsedTimer clock;
    clock.start();
    const bool ok = session.download(5, InstrumentSession::PointKind::Fixed, DataType::Gsi,
                                     QStringLiteral("bench"), folder.path(), {});
    const double seconds = clock.nsecsElapsed() / 1e9;
    const int received = session.lastDownload().recordsWritten;
    session.close();
    simulator.terminate();
    simulator.waitForFinished();
    if (!ok || received != records) {
        std::fprintf(stderr, "download: %s (%d records)\n", qPrintable(session.errorString()), received);
        return 1;
    }
    if (paced) {
        const double wire = downloadWireBytes(records, 5) * 10.0 / baud;
        std::printf("paced download at %d bit/s: %d records in %.3f s, wire time %.3f s, ratio %.4f\n", baud,
                    records, seconds, wire, seconds / wire);
    } else {
        std::printf("unpaced download: %d records in %.3f s, %.0f records/s\n", records, seconds,
                    records / seconds);
    }
    return 0;
}

// kpl-sim: a KPL-310 total station on a pseudo-terminal, for tests, benchmarks and trying the program
// without an instrument. See --help.

#include "JobFiles.h"
#include "PtyServer.h"
#include "SimOptions.h"

#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void printError(const QString& message) {
    std::fprintf(stderr, "kpl-sim: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    SimOptions options;
    QString error;
    switch (parseSimOptions(arguments, options, error)) {
    case SimOptionsResult::Help:
        std::fputs(simUsage, stdout);
        return 0;
    case SimOptionsResult::Error:
        printError(error);
        return 2;
    case SimOptionsResult::Run:
        break;
    }

    // The stop signals are blocked except while the server waits, so none is lost between a check of
    // the flag and the wait.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stopSignals, signal);
    }
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);

    const QString dumpDir = options.dumpDir;
    PtyServer server(std::move(options));
    error = server.open();
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    std::printf("%s\n", server.slavePath().constData());
    std::fflush(stdout);

    error = server.run(stopRequested, &waitMask);
    int status = 0;
    if (!error.isEmpty()) {
        printError(error);
        status = 1;
    }
    if (!dumpDir.isEmpty()) {
        const QString dumpError = jobfiles::writeDump(dumpDir, server.instrument().jobs());
        if (!dumpError.isEmpty()) {
            printError(dumpError);
            status = 1;
        }
    }
    return status;
}

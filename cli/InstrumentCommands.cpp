/*
 * Runs the instrument commands of the command line: it parses the options, makes every check that
 * needs no instrument, then opens one InstrumentSession and lists the directory, downloads,
 * uploads or erases on it. runInstrumentCommand builds the accepted option names for each command,
 * validates the job number and the link options, and for upload runs prepareUpload before the port
 * is opened. Results go to standard output as tab-separated lines and messages go through
 * printError. Status 2 marks a usage error, 1 a file or link failure, and an interrupted transfer
 * returns interruptExitStatus().
 */
#include "InstrumentCommands.h"

#include "CliOutput.h"
#include "DetectAdapterPort.h"
#include "ExchangeSettings.h"
#include "InstrumentSession.h"
#include "Interrupt.h"
#include "JobName.h"
#include "SerialPortList.h"
#include "UploadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

// Options as NAME -> value; a flag (an option without a value) maps to an empty value.
struct ParsedArguments {
    // Keys keep their dashes, e.g. "--job" -> "3"; a repeated option overwrites the earlier value.
    QMap<QString, QString> options;
    // Arguments not starting with "--", in order; only upload accepts one, and prepareUpload
    // checks that there is exactly one.
    QStringList positional;
    // Empty unless parsing stopped; it then names the first bad option, and the arguments after it
    // are not read.
    QString error;
};

// Accepts --NAME=VALUE and --NAME VALUE, and a bare NAME from flags. Example: ["--job", "3",
// "--baud=9600", "x"] gives options {--job: 3, --baud: 9600} and positional ["x"].
ParsedArguments parse(const QStringList& arguments, const QStringList& known, const QStringList& flags = {}) {
    ParsedArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(u"--")) {
            parsed.positional << argument;
            continue;
        }
        QString name = argument;
        QString value;
        // A bare flag is accepted before the known check, so each name passed in flags must also
        // be in known.
        if (flags.contains(argument)) {
            parsed.options[name] = value;
            continue;
        }
        // Splits at the first '=': "--name=a=b" gives the name "--name" and the value "a=b".
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
            if (flags.contains(name)) {
                parsed.error = QStringLiteral("%1 takes no value").arg(name);
                return parsed;
            }
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like: "--name --job" sets
            // --name to "--job".
            value = arguments[++i];
        } else {
            // Reported before the known check, so an unknown option given last reads as one that
            // needs a value.
            parsed.error = QStringLiteral("%1 needs a value").arg(name);
            return parsed;
        }
        if (!known.contains(name)) {
            parsed.error = QStringLiteral("unknown option %1").arg(name);
            return parsed;
        }
        parsed.options[name] = value;
    }
    return parsed;
}

// Finds the adapter the way the launcher does, without its diagnostic lines.
int detectedPort(const QList<SerialPortEntry>& ports) {
    // Detection writes its port number into this local ExchangeSettings, which is read back below;
    // linkOptions treats 0 as no adapter found.
    ExchangeSettings scratch;
    // The diagnostic lines go to /dev/null; if it cannot be opened, they go to stderr instead.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    detectAdapterPort(scratch, ports, quiet ? quiet : stderr);
    if (quiet)
        std::fclose(quiet);
    return scratch.portNumber;
}

// Fills link from --port, --baud, --endmark and --timeout. The defaults are the detected adapter,
// the first baud text, crlf and 10 s. On a bad value it sets error and returns false, and link may
// then be partly filled.
bool linkOptions(const ParsedArguments& parsed, InstrumentSession::LinkOptions& link, QString& error) {
    const QString port = parsed.options.value(QStringLiteral("--port"));
    const QList<SerialPortEntry> ports = enumerateSerialPorts();
    if (port.isEmpty()) {
        link.portNumber = detectedPort(ports);
        if (link.portNumber == 0) {
            error = QStringLiteral(
                "no USB-to-serial adapter found; name the port with --port COMn or --port PATH "
                "(see vorlix-cli ports)");
            return false;
        }
    } else if (port.startsWith(u"COM")) {
        bool ok = false;
        link.portNumber = port.mid(3).toInt(&ok);
        if (!ok || devicePathOfPort(link.portNumber).isEmpty()) {
            error = QStringLiteral("there is no port %1 (see vorlix-cli ports)").arg(port);
            return false;
        }
    } else {
        // Any other text is used as a device path unchecked; portNumber is not set on this path.
        link.devicePath = port;
    }

    const QStringList speeds = baudRateTexts();
    link.baudIndex = baudIndexOf(parsed.options.value(QStringLiteral("--baud"), speeds.first()));
    if (link.baudIndex < 0) {
        // first(size - 1) takes all texts but the last, so for the texts a, b and c the message
        // reads "--baud takes a, b or c".
        error = QStringLiteral("--baud takes %1 or %2")
                    .arg(speeds.first(speeds.size() - 1).join(u", "), speeds.last());
        return false;
    }
    const QString endMark = parsed.options.value(QStringLiteral("--endmark"), QStringLiteral("crlf"));
    if (endMark != u"crlf" && endMark != u"cr") {
        error = QStringLiteral("--endmark takes crlf or cr");
        return false;
    }
    // Index 0 is crlf and index 1 is cr.
    link.endMarkIndex = endMark == u"cr" ? 1 : 0;
    bool ok = false;
    const double seconds =
        parsed.options.value(QStringLiteral("--timeout"), QStringLiteral("10")).toDouble(&ok);
    // "nan" and "inf" parse as numbers; the wait is counted in whole milliseconds.
    if (!ok || !std::isfinite(seconds) || seconds < 0.001 || seconds > 3600) {
        error = QStringLiteral("--timeout takes a number of seconds from 0.001 to 3600");
        return false;
    }
    // E.g. 2.5 s gives 2500 ms. The smallest value allowed, 0.001, gives 1, so the wait is never
    // 0, and 3600 s gives 3600000, which fits an int.
    link.replyTimeoutMs = int(std::lround(seconds * 1000));
    return true;
}

// A missing --job reads as an empty text, which fails toInt and gets the same message.
bool jobNumber(const ParsedArguments& parsed, int& k, QString& error) {
    bool ok = false;
    k = parsed.options.value(QStringLiteral("--job")).toInt(&ok);
    if (!ok || k < 1 || k > 17) {
        error = QStringLiteral("--job takes a job list number from 1 to 17");
        return false;
    }
    return true;
}

// A text from the instrument as a terminal may show it: control characters (a tab would shift the columns,
// an escape sequence would drive the terminal) as \xHH, and the backslash doubled so that nothing is
// ambiguous.
QString escapedText(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls, DEL and the range 0x80 to 0x9F are escaped: a tab (9) becomes \x09 and ESC
        // (27) becomes \x1B.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            shown += QStringLiteral("\\x") + QString::number(int(u), 16).rightJustified(2, u'0').toUpper();
        else if (u == u'\\')
            shown += QStringLiteral("\\\\");
        else
            shown += c;
    }
    return shown;
}

// One line per job list from 1 to jobListCount, giving the number, the name, the fix point count
// and the measured point count, each escaped.
void printDirectory(const JobDirectory& directory) {
    for (int k = 1; k <= jobListCount; ++k) {
        const size_t i = size_t(k - 1);
        printOut(QStringList{QString::number(k), escapedText(directory.jobNames[i]),
                             escapedText(directory.fixPointCounts[i]),
                             escapedText(directory.measPointCounts[i])}
                     .join(u'\t'));
    }
}

bool hasNoName(const QString& jobName) {
    return jobName.isEmpty() || jobName == u"<empty>";
}

// Checks --points (required), --type (default gsi) and --into (default the current folder), takes
// the file name from --name or from the job's name in the directory, runs the transfer, then warns
// where the announced, received and written counts differ. On success it prints "PATH<TAB>records
// written".
int download(InstrumentSession& session, const ParsedArguments& parsed, int k) {
    const QString points = parsed.options.value(QStringLiteral("--points"));
    if (points != u"fix" && points != u"meas") {
        printError(QStringLiteral("download: --points takes fix or meas"));
        return 2;
    }
    const QString typeName = parsed.options.value(QStringLiteral("--type"), QStringLiteral("gsi"));
    const QStringList types{"gsi", "idex", "cass"};
    if (!types.contains(typeName)) {
        printError(QStringLiteral("download: --type takes gsi, idex or cass"));
        return 2;
    }
    const QString folder = parsed.options.value(QStringLiteral("--into"), QDir::currentPath());
    if (!QFileInfo(folder).isDir()) {
        printError(QStringLiteral("download: %1 is not a folder").arg(folder));
        return 1;
    }
    // Without --name the file takes the job list's name from the directory read at connect.
    QString name =
        parsed.options.value(QStringLiteral("--name"), session.directory().jobNames[size_t(k - 1)]);
    if (hasNoName(name)) {
        printError(
            QStringLiteral("download: job list %1 has no name; give the file a name with --name").arg(k));
        return 2;
    }
    // Progress is drawn only when stderr is a terminal, so a redirected log gets no
    // carriage-return lines.
    const bool terminal = ::isatty(STDERR_FILENO);
    const bool fixed = points == u"fix";
    // Only the fix point count serves as a total; e.g. "job list 3: 40 of 120 records", while
    // measured points show only the running count.
    const QString total = fixed ? session.directory().fixPointCounts[size_t(k - 1)] : QString();
    // Ctrl-C stops the download but keeps what came in its partial file (NAME-fix.gsi.part,
    // NAME-meas.gsi.part).
    catchInterrupts();
    session.setInterruptCheck(interruptRequested);
    const bool ok = session.download(
        k, fixed ? InstrumentSession::PointKind::Fixed : InstrumentSession::PointKind::Measurement,
        DataType(types.indexOf(typeName)), name, QDir(folder).absolutePath(), [&](int done) {
            // The leading \r returns to the start of the line, so each update overwrites the last
            // one.
            if (terminal)
                std::fprintf(stderr, "\rjob list %d: %d%s records", k, done,
                             total.isEmpty() ? "" : qPrintable(QStringLiteral(" of %1").arg(total)));
        });
    // Closes the progress line, on failure as well, so that the messages below start on their own
    // line.
    if (terminal)
        std::fputc('\n', stderr);
    const DownloadOutcome& outcome = session.lastDownload();
    if (!ok) {
        printError(session.errorString());
        return session.wasInterrupted() ? interruptExitStatus() : 1;
    }
    // announced is optional: the comparison is made only when the directory gave a count.
    if (outcome.announced && *outcome.announced != outcome.recordsReceived)
        printError(QStringLiteral("download: the directory announced %1 records; the instrument sent %2")
                       .arg(*outcome.announced)
                       .arg(outcome.recordsReceived));
    if (outcome.announced && outcome.more)
        printError(QStringLiteral("download: the directory announced %1 records; the instrument holds more, "
                                  "which were not downloaded")
                       .arg(*outcome.announced));
    // A shortfall between received and written records is reported only for the CASS type.
    if (outcome.recordsWritten != outcome.recordsReceived &&
        DataType(types.indexOf(typeName)) == DataType::Cass)
        printError(QStringLiteral(
                       "download: %1 of %2 records could not be converted to CASS lines and were left out")
                       .arg(outcome.recordsReceived - outcome.recordsWritten)
                       .arg(outcome.recordsReceived));
    printOut(QStringLiteral("%1\t%2").arg(outcome.path).arg(outcome.recordsWritten));
    return 0;
}

// An upload as checked before the port is opened.
struct UploadRequest {
    // The FILE argument as given.
    QString file;
    // The value of --name, empty when it is not given.
    QString newName;
    // Used to refuse a partial file without --partial, and for the note printed after sending.
    UploadSurvey survey;
};

// The checks of an upload that need no instrument: the arguments, the new name and the file. Nothing is
// opened or sent when one fails. Returns 0, or the exit status.
int prepareUpload(const ParsedArguments& parsed, UploadRequest& request) {
    // Exactly one FILE is required; the options were already checked by parse.
    if (parsed.positional.size() != 1) {
        printError(QStringLiteral("usage: vorlix-cli upload --job K [--name NEWNAME] [--partial] FILE"));
        return 2;
    }
    request.file = parsed.positional[0];
    request.newName = parsed.options.value(QStringLiteral("--name"));
    // An explicit --name, even an empty one, goes through checkJobName.
    if (parsed.options.contains(QStringLiteral("--name"))) {
        const JobNameCheck name = checkJobName(request.newName);
        if (name != JobNameCheck::Accepted) {
            printError(QStringLiteral("upload: --name: ") + jobNameMessage(name, request.newName));
            return 2;
        }
    }
    // Ignored means the file is not a GSI file, going by its message; Refused means it failed the
    // first-line test.
    switch (checkUploadFile(request.file, FirstLineTest::Gsi8StartsWith1)) {
    case UploadFileCheck::Ignored:
        printError(
            QStringLiteral("upload: %1: only a GSI file (extension gsi) can be uploaded.").arg(request.file));
        return 1;
    case UploadFileCheck::Refused: {
        // The window's words, and what it leaves the user to find out.
        const QString problem = uploadFileProblem(request.file);
        printError(QStringLiteral("Please Sellect Right File!") +
                   (problem.isEmpty() ? QString() : u' ' + problem));
        return 1;
    }
    case UploadFileCheck::Accepted:
        break;
    }
    request.survey = surveyUploadFile(request.file);
    // A partial file is refused unless --partial was given; with it, the same condition prints a
    // note after the upload.
    if (request.survey.partial() && !parsed.options.contains(QStringLiteral("--partial"))) {
        printError(QStringLiteral("upload: %1: %2 Give --partial to send them anyway.")
                       .arg(request.file, partialUploadMessage(request.survey)));
        return 1;
    }
    return 0;
}

// The current name and --name must differ in emptiness: an unnamed list needs --name, and a named
// list refuses it.
int upload(InstrumentSession& session, const UploadRequest& request, int k) {
    const QString current = session.directory().jobNames[size_t(k - 1)];
    if (hasNoName(current) && request.newName.isEmpty()) {
        printError(QStringLiteral("upload: job list %1 has no name; name it with --name").arg(k));
        return 2;
    }
    if (!hasNoName(current) && !request.newName.isEmpty()) {
        printError(
            QStringLiteral("upload: job list %1 is already named %2; --name is for a list without a name")
                .arg(k)
                .arg(escapedText(current)));
        return 2;
    }
    // Filled by session.upload with the number of records sent.
    int records = 0;
    // Ctrl-C ends the job list with the records sent so far; the directory is read again.
    catchInterrupts();
    session.setInterruptCheck(interruptRequested);
    if (!session.upload(k, request.file, request.newName, &records)) {
        printError(session.errorString());
        return session.wasInterrupted() ? interruptExitStatus() : 1;
    }
    if (request.survey.partial())
        printError(QStringLiteral("upload: ") + partialUploadNote(request.survey));
    printOut(QStringLiteral("%1\t%2").arg(request.file).arg(records));
    return 0;
}

} // namespace

// Prints each enumerated port as COMn, device path and friendly name, with a fourth column
// "adapter" on the detected one, then a last line that names the detected port or says none.
int runPorts(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        printError(QStringLiteral("usage: vorlix-cli ports"));
        return 2;
    }
    const QList<SerialPortEntry> ports = enumerateSerialPorts();
    const int adapter = detectedPort(ports);
    for (const SerialPortEntry& port : ports)
        printOut(QStringLiteral("COM%1\t%2\t%3%4")
                     .arg(port.number)
                     .arg(port.devicePath, port.friendlyName,
                          port.number == adapter ? QStringLiteral("\tadapter") : QString()));
    // detectedPort returns 0 when no adapter is found.
    printOut(adapter ? QStringLiteral("detected: COM%1").arg(adapter) : QStringLiteral("detected: none"));
    return 0;
}

int runInstrumentCommand(const QString& command, const QStringList& arguments) {
    // The link options shared by all commands; dir adds none of its own, so a --job given to dir
    // is an unknown option.
    QStringList known{"--port", "--baud", "--endmark", "--timeout"};
    if (command == u"download")
        known << "--job"
              << "--points"
              << "--type"
              << "--name"
              << "--into";
    else if (command == u"upload")
        known << "--job"
              << "--name"
              << "--partial";
    else if (command == u"erase")
        known << "--job";
    const ParsedArguments parsed =
        parse(arguments, known, command == u"upload" ? QStringList{"--partial"} : QStringList());
    if (!parsed.error.isEmpty()) {
        printError(command + QStringLiteral(": ") + parsed.error);
        return 2;
    }
    if (command != u"upload" && !parsed.positional.isEmpty()) {
        printError(QStringLiteral("%1: unexpected argument %2").arg(command, parsed.positional[0]));
        return 2;
    }
    QString error;
    int k = 0;
    // Every command but dir needs a --job in the range 1 to 17.
    if (command != u"dir" && !jobNumber(parsed, k, error)) {
        printError(command + QStringLiteral(": ") + error);
        return 2;
    }
    InstrumentSession::LinkOptions link;
    if (!linkOptions(parsed, link, error)) {
        printError(error);
        return 2;
    }
    // An upload that cannot succeed is refused before the port is opened.
    UploadRequest uploadRequest;
    if (command == u"upload") {
        if (const int status = prepareUpload(parsed, uploadRequest); status != 0)
            return status;
    }

    // The destructor closes the port on every return below.
    InstrumentSession session;
    if (!session.connect(link)) {
        printError(session.errorString());
        if (const QString hint = session.accessHint(); !hint.isEmpty())
            printError(hint);
        return 1;
    }
    if (command == u"dir") {
        printDirectory(session.directory());
        return 0;
    }
    if (command == u"download")
        return download(session, parsed, k);
    if (command == u"upload")
        return upload(session, uploadRequest, k);
    // Commands other than dir, download and upload reach this erase of job list k, which then
    // prints the refreshed directory.
    if (!session.erase(k)) {
        printError(session.errorString());
        return 1;
    }
    printDirectory(session.directory());
    return 0;
}

/*
 * Turns the command line into SimOptions, starting from the defaults and the demo job lists. Flags
 * without a value are handled first, and every other option takes the next argument as its value.
 * Job-list options are only collected during the loop and are applied after it in two passes. The
 * first pass lets --job and --generate replace whole lists, after --blank has cleared them. The
 * second lets --announce and --lock change the lists that result, so a later --job for the same
 * list does not undo them. Any failure stops at once with the error text set.
 */
#include "SimOptions.h"

#include "DemoJobs.h"
#include "Instrument.h"
#include "JobFiles.h"

// A raw string, so the backslash sequences in the --log paragraph print as typed and match what
// wireText writes.
const char simUsage[] = R"(usage: kpl-sim [OPTIONS]

Simulates a KPL-310 total station on a pseudo-terminal. The first line on standard
output is the device path of the terminal's slave side (for example /dev/pts/7);
open it as the serial port. Nothing else is written to standard output.

The simulator runs until SIGTERM, SIGINT or SIGHUP, until standard input is closed when it
is a pipe, or until --exit-after-idle applies. It then writes --dump-dir.

Job lists (default: the demo set 1 BRIDGE, 2 ROAD12, 4 PARCEL7, 6 CONTROL; the
other lists have no name and no points):
  --blank                  start from 17 job lists without name or points
  --job K=NAME[:FIX[:MEAS]]
                           job list K (1-17) gets NAME (may be empty), the
                           coordinate records of file FIX and the observation
                           records of file MEAS; one record per line, sent as it
                           stands (paths must not contain ':')
  --generate K=NAME:NFIX[:NMEAS]
                           job list K gets NAME and NFIX generated GSI-16
                           coordinate records (and NMEAS observation records)
  --announce K=TEXT        the directory entry of job list K gives TEXT as its
                           fixed-point count, whatever the list holds (a
                           directory that does not match the records)
  --lock K                 job list K refuses uploads and erasing: "JOB/SND/COORD/K"
                           and "JOB/ERASE/COORDS/K" are answered ERROR

Wire:
  --endmark crlf|cr        end mark of replies and of received lines (default crlf);
                           a received line ends at the end mark's last byte (LF or
                           CR), so a PC using the other end mark is not understood
  --split N                send each reply in N chunks (default 1)
  --split-gap MS           pause between chunks in milliseconds (default 5)
  --pace BAUD              take the wire time of BAUD bit/s, 10 bits a byte, for
                           every byte received and sent (default: no pacing)
  --silent                 never answer (same as --stop-after 0)
  --stop-after N           answer N lines, then neither act on nor answer any
                           further line (they are still logged)
  --hangup-after N         after N replies have been sent, close the terminal as a
                           pulled cable would, write --dump-dir and exit

Records:
  --log FILE               write every received line to FILE as it arrives (the
                           file is emptied at start), end mark included, one text
                           line each: printable ASCII as is, \\ \r \n \0 for
                           backslash, CR, LF, zero byte, \xHH for other bytes
  --dump-dir DIR           on exit write DIR/jobs.tsv, DIR/jobK.gsi (records held)
                           and DIR/jobK-received.gsi (records uploaded); see below
  --link PATH              also make PATH a symbolic link to the slave device
  --exit-after-idle SECS   exit after SECS seconds without a received byte
  --verbose                trace received lines and replies on standard error
  --help                   show this text

Replies (each followed by the end mark): "a" -> KPL-310; "c" -> OK;
"CONF/182" -> 0182/0001; "CONF/136" -> 0136/0003; "CONF/137" -> 0137/0000;
"GET//WI13" -> *13....+000000000KPL-310 ; "CODE/CONF/LIST" -> CODE,1 and "?" ->
CODE,2 (FORM: 3 entries, HAL and VAL: 2 entries alike); "JOB/CONF/LIST" -> the
entry of job list 1, "NAME,1,FIX,MEAS" (",1,0,0" without a name), and each "?"
the next list; "FORM/SET/D" -> OK; "JOB/RCV/COORDS/n" and "JOB/RCV/OBSERV/n" -> OK,
then each "?" one record; a "?" past the end of any list -> the byte 1A;
"JOB/SET/NAME/n" -> OK (ERROR for an empty name, more than 31 bytes, a comma or a
control byte); "JOB/SND/COORD/n" -> OK, then every line beginning with "*" or "1"
is added to the list's coordinates and answered OK, a line beginning with 1A ends
the upload with OK, and any other line ends it and is taken as a command;
"JOB/ERASE/COORDS/n" -> OK and the list's coordinates are gone. Job numbers are
1..17 without leading zeros; anything else is answered ERROR.

The port may be closed and opened again: what the PC left unread when it closed
the port is discarded, and lines arriving while no one has it open are acted on
but not answered.

dump-dir: jobs.tsv has 17 lines K, NAME, FIX, MEAS, RECEIVED, NAMINGS, ERASURES
separated by tabs; record files end each record with CR LF.
)";

namespace {

// QString::toLong leaves 0 and reports failure on empty, non-numeric or overflowing text. The
// value is written even when it is rejected, so for "-3" the value becomes -3 and the result is
// false.
bool parseCount(const QString& text, long& value) {
    bool ok = false;
    value = text.toLong(&ok);
    return ok && value >= 0;
}

// "K=REST" to the job list index and REST.
bool splitJobArgument(const QString& argument, int& index, QString& rest) {
    // Only the first '=' splits, so "3=A=B" gives the index from "3" and the rest "A=B".
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        return false;
    // The text before '=' is handed to jobIndexFromText; a negative index means it was refused and
    // the whole argument fails.
    index = jobIndexFromText(argument.first(equals).toLatin1());
    rest = argument.sliced(equals + 1);
    return index >= 0;
}

// A fresh SimJob replaces the whole list, so records, counters, announcedFix and locked all start
// over. An empty part skips its file: "2=X::obs.txt" loads observations only, and "5=" gives a
// list with no name and no points.
QString applyJobFiles(const QString& argument, SimJobs& jobs) {
    int index = 0;
    QString rest;
    if (!splitJobArgument(argument, index, rest))
        return QStringLiteral("--job needs K=NAME[:FIX[:MEAS]] with K from 1 to 17: %1").arg(argument);
    // Splitting on every ':' is why paths may not contain one; four or more parts are refused.
    const QStringList parts = rest.split(u':');
    if (parts.size() > 3)
        return QStringLiteral("--job has too many ':' parts: %1").arg(argument);
    SimJob job;
    job.name = parts[0].toLocal8Bit();
    if (parts.size() > 1 && !parts[1].isEmpty()) {
        if (QString error = jobfiles::loadRecords(parts[1], job.fixRecords); !error.isEmpty())
            return error;
    }
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        if (QString error = jobfiles::loadRecords(parts[2], job.measRecords); !error.isEmpty())
            return error;
    }
    // The list is assigned only after both files have loaded, so a failing load leaves it as it
    // was.
    jobs[index] = std::move(job);
    return {};
}

// NFIX is required, so "4=ROAD" has one part and is refused, while "4=ROAD:10:3" gives parts
// "ROAD", "10" and "3".
QString applyGenerated(const QString& argument, SimJobs& jobs) {
    int index = 0;
    QString rest;
    const QString usage = QStringLiteral("--generate needs K=NAME:NFIX[:NMEAS] with K from 1 to 17: %1");
    if (!splitJobArgument(argument, index, rest))
        return usage.arg(argument);
    const QStringList parts = rest.split(u':');
    long fixCount = 0;
    long measCount = 0;
    // Capping both counts at one million keeps the int casts below in range.
    if (parts.size() < 2 || parts.size() > 3 || !parseCount(parts[1], fixCount) ||
        (parts.size() == 3 && !parseCount(parts[2], measCount)) || fixCount > 1000000 || measCount > 1000000)
        return usage.arg(argument);
    SimJob job;
    job.name = parts[0].toLocal8Bit();
    job.fixRecords = simrecords::generatedCoordinates("P", int(fixCount));
    job.measRecords = simrecords::generatedObservations("M", int(measCount));
    jobs[index] = std::move(job);
    return {};
}

// Only the claimed count changes, and the records stay. A comma is refused because it would split
// the directory entry "NAME,FIX,MEAS" wrongly.
QString applyAnnounced(const QString& argument, SimJobs& jobs) {
    int index = 0;
    QString rest;
    if (!splitJobArgument(argument, index, rest) || rest.isEmpty() || rest.contains(u','))
        return QStringLiteral("--announce needs K=TEXT with K from 1 to 17 and no comma: %1").arg(argument);
    jobs[index].announcedFix = rest.toLatin1();
    return {};
}

} // namespace

SimOptionsResult parseSimOptions(const QStringList& arguments, SimOptions& options, QString& error) {
    options = SimOptions();
    // The demo lists are the starting point, and --blank or job options replace them later.
    options.jobs = simrecords::demoJobs();
    // Job lists are applied after the loop so that --blank may come anywhere.
    QList<std::pair<QString, QString>> jobArguments;
    bool blank = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        // Returns at once, so arguments after --help go unchecked. Errors before it still win.
        if (option == u"--help" || option == u"-h")
            return SimOptionsResult::Help;
        if (option == u"--blank") {
            blank = true;
            continue;
        }
        if (option == u"--silent") {
            options.stopAfter = 0;
            continue;
        }
        if (option == u"--verbose") {
            options.verbose = true;
            continue;
        }
        // Any other option needs a value. An unknown option in last place is reported here, while
        // one further on swallows the next argument and is reported below.
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("unknown option or missing value: %1").arg(option);
            return SimOptionsResult::Error;
        }
        const QString value = arguments[++i];
        long number = 0;
        bool good = true;
        if (option == u"--job" || option == u"--generate" || option == u"--announce" || option == u"--lock") {
            jobArguments.append({option, value});
        } else if (option == u"--endmark") {
            good = value == u"crlf" || value == u"cr";
            // Set even for a bad value, but the error return follows, so it is never used.
            options.endMarkCr = value == u"cr";
        } else if (option == u"--split") {
            // Chunk count from 1 to 512.
            good = parseCount(value, number) && number >= 1 && number <= 512;
            options.split = int(number);
        } else if (option == u"--split-gap") {
            // Gap from 0 to 10000 ms; 0 is allowed.
            good = parseCount(value, number) && number <= 10000;
            options.splitGapMs = int(number);
        } else if (option == u"--pace") {
            // Baud from 50 to 4000000.
            good = parseCount(value, number) && number >= 50 && number <= 4000000;
            options.paceBaud = int(number);
        } else if (option == u"--stop-after") {
            // 0 is allowed and is the same as --silent. For repeated options, the last one wins.
            good = parseCount(value, options.stopAfter);
        } else if (option == u"--hangup-after") {
            good = parseCount(value, options.hangupAfter);
        } else if (option == u"--exit-after-idle") {
            options.exitAfterIdle = value.toDouble(&good);
            // Zero, negative and unparsable values are refused.
            good = good && options.exitAfterIdle > 0;
        } else if (option == u"--log") {
            options.logPath = value;
        } else if (option == u"--dump-dir") {
            options.dumpDir = value;
        } else if (option == u"--link") {
            options.linkPath = value;
        } else {
            error = QStringLiteral("unknown option: %1").arg(option);
            return SimOptionsResult::Error;
        }
        if (!good) {
            error = QStringLiteral("bad value for %1: %2").arg(option, value);
            return SimOptionsResult::Error;
        }
    }
    // Clearing after the loop means a --blank given after --job does not wipe that job.
    if (blank)
        options.jobs = SimJobs();
    // Job lists first, then what their directory entries claim.
    for (const auto& [option, argument] : jobArguments) {
        if (option == u"--announce" || option == u"--lock")
            continue;
        error = option == u"--job" ? applyJobFiles(argument, options.jobs)
                                   : applyGenerated(argument, options.jobs);
        if (!error.isEmpty())
            return SimOptionsResult::Error;
    }
    for (const auto& [option, argument] : jobArguments) {
        // The error text is empty here, because the first pass returned on any error, so only this
        // pass can set it.
        if (option == u"--announce")
            error = applyAnnounced(argument, options.jobs);
        if (option == u"--lock") {
            // The whole argument is the job number, with no '='.
            const int index = jobIndexFromText(argument.toLatin1());
            if (index < 0)
                error = QStringLiteral("--lock needs a job list number from 1 to 17: %1").arg(argument);
            else
                options.jobs[index].locked = true;
        }
        if (!error.isEmpty())
            return SimOptionsResult::Error;
    }
    return SimOptionsResult::Run;
}

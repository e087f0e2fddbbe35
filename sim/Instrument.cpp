/*
 * Simulates the instrument's command handling: answer() takes one line and returns one reply. The
 * line goes to an upload in progress, to the open list's cursor for "?", or to command(). Calls
 * share the job lists, the open list with its cursor m_next, and m_uploadJob. Every job list
 * number passes through jobIndexFromText before m_jobs is indexed.
 */
#include "Instrument.h"

#include <utility>

namespace {

const QByteArray ok = QByteArrayLiteral("OK");
const QByteArray error = QByteArrayLiteral("ERROR");

// Builds numbered entries: ("FORM", 3) gives "FORM,1", "FORM,2" and "FORM,3".
QList<QByteArray> fixedList(const char* name, int count) {
    QList<QByteArray> entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QByteArray(name) + ',' + QByteArray::number(i));
    return entries;
}

// Job names end up in comma-separated directory lines and in the PC's file names.
bool acceptableName(QByteArrayView name) {
    if (name.isEmpty() || name.size() > Instrument::maxNameBytes)
        return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are refused, along with the comma that would split a directory
        // line into extra fields.
        if (byte < 0x20 || byte == 0x7f || c == ',')
            return false;
    }
    return true;
}

} // namespace

int jobIndexFromText(QByteArrayView text) {
    // Only one or two digits without a leading zero pass: "0", "05" and "100" all give -1.
    if (text.isEmpty() || text.size() > 2 || text[0] == '0')
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    // "1" gives index 0; values above simJobCount give -1.
    return value >= 1 && value <= simJobCount ? value - 1 : -1;
}

Instrument::Instrument(SimJobs jobs)
    : m_jobs(std::move(jobs)) {}

QByteArray Instrument::directoryLine(const SimJob& job) {
    // A non-empty announcedFix replaces the real fixed-point count in the directory line, so the
    // count shown can differ from the records held.
    const QByteArray fix =
        job.announcedFix.isEmpty() ? QByteArray::number(job.fixRecords.size()) : job.announcedFix;
    return job.name + ",1," + fix + ',' + QByteArray::number(job.measRecords.size());
}

QByteArray Instrument::answer(QByteArrayView line) {
    // While an upload is open, each line is checked for the end byte and for a record before any
    // command handling.
    if (m_uploadJob >= 0) {
        if (!line.isEmpty() && line[0] == endOfData) {
            m_uploadJob = -1;
            return ok;
        }
        if (!line.isEmpty() && (line[0] == '*' || line[0] == '1')) {
            SimJob& job = m_jobs[m_uploadJob];
            // Each uploaded record is kept twice: in the job's fixed points, which later reads
            // return, and in received, the log of this run's uploads.
            job.fixRecords.append(line.toByteArray());
            job.received.append(line.toByteArray());
            return ok;
        }
        // The PC has moved on without ending the upload (a new connection, for instance).
        m_uploadJob = -1;
    }
    if (line == "?")
        return nextEntry();
    // Any line other than "?" closes the open list, so a list read broken off by another command
    // cannot be resumed.
    m_list.clear();
    m_next = 0;
    return command(line);
}

QByteArray Instrument::command(QByteArrayView line) {
    if (line == "a")
        return QByteArrayLiteral("KPL-310");
    if (line == "c")
        return ok;
    if (line == "CONF/182")
        return QByteArrayLiteral("0182/0001");
    if (line == "CONF/136")
        return QByteArrayLiteral("0136/0003");
    if (line == "CONF/137")
        return QByteArrayLiteral("0137/0000");
    if (line == "GET//WI13")
        return QByteArrayLiteral("*13....+000000000KPL-310 ");
    if (line == "CODE/CONF/LIST")
        return openList(fixedList("CODE", 2));
    if (line == "FORM/CONF/LIST")
        return openList(fixedList("FORM", 3));
    if (line == "HAL/CONF/LIST")
        return openList(fixedList("HAL", 2));
    if (line == "VAL/CONF/LIST")
        return openList(fixedList("VAL", 2));
    if (line == "JOB/CONF/LIST") {
        QList<QByteArray> entries;
        for (const SimJob& job : m_jobs)
            entries.append(directoryLine(job));
        return openList(std::move(entries));
    }
    if (line.startsWith("FORM/SET/")) {
        // The text after "FORM/SET/" must be exactly one digit.
        const QByteArrayView digit = line.sliced(9);
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9')
            return error;
        m_recordFormat = digit[0] - '0';
        return ok;
    }
    if (line.startsWith("JOB/RCV/COORDS/") || line.startsWith("JOB/RCV/OBSERV/")) {
        const int index = jobIndexFromText(line.sliced(15));
        if (index < 0)
            return error;
        const SimJob& job = m_jobs[index];
        // These commands answer "OK" instead of the first entry; the records then come one per
        // "?".
        m_list = line.startsWith("JOB/RCV/COORDS/") ? job.fixRecords : job.measRecords;
        m_next = 0;
        return ok;
    }
    if (line.startsWith("JOB/SND/COORD/")) {
        const int index = jobIndexFromText(line.sliced(14));
        // A locked job list refuses uploads and erasure, but setName does not check the lock.
        if (index < 0 || m_jobs[index].locked)
            return error;
        m_uploadJob = index;
        return ok;
    }
    if (line.startsWith("JOB/ERASE/COORDS/")) {
        const int index = jobIndexFromText(line.sliced(17));
        if (index < 0 || m_jobs[index].locked)
            return error;
        m_jobs[index].fixRecords.clear();
        // Erasing clears only the fixed points; measurement records and received stay, and
        // erasures counts the calls.
        ++m_jobs[index].erasures;
        return ok;
    }
    if (line.startsWith("JOB/SET/"))
        return setName(line.sliced(8));
    return error;
}

// "JOB/SET/" NAME "/" n: the number follows the last slash, so a name may itself hold slashes.
QByteArray Instrument::setName(QByteArrayView argument) {
    // Example: argument "A/B/3" splits at the last slash into the name "A/B" and job list 3, which
    // is index 2.
    const qsizetype slash = argument.lastIndexOf('/');
    if (slash < 0)
        return error;
    const int index = jobIndexFromText(argument.sliced(slash + 1));
    const QByteArrayView name = argument.first(slash);
    if (index < 0 || !acceptableName(name))
        return error;
    m_jobs[index].name = name.toByteArray();
    ++m_jobs[index].namings;
    return ok;
}

QByteArray Instrument::openList(QList<QByteArray> entries) {
    m_list = std::move(entries);
    m_next = 0;
    // Opening a list returns its first entry at once; an empty list returns the end byte.
    return nextEntry();
}

QByteArray Instrument::nextEntry() {
    // Every "?" past the end returns the end byte again, since m_next stays at the list size.
    if (m_next >= m_list.size())
        return QByteArray(1, endOfData);
    return m_list[m_next++];
}

#pragma once

#include "SimJob.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The instrument's side of the request/reply protocol: one reply line for every line received.
//
// Lines are given and returned without their end mark. Lists are read with a cursor: "JOB/CONF/LIST",
// "CODE/CONF/LIST", "FORM/CONF/LIST", "HAL/CONF/LIST" and "VAL/CONF/LIST" answer with their first entry,
// "JOB/RCV/COORDS/n" and "JOB/RCV/OBSERV/n" with "OK"; each "?" then answers with the next entry. A "?"
// past the end of the list, or with no list open, answers with the end line (the single byte 1A).
// "JOB/SND/COORD/n" starts receiving records: every following line that begins with "*" or "1" is stored
// in job list n, a line beginning with 1A ends the upload, and any other line ends it too and is then
// taken as a command. Job list numbers are decimal without leading zeros, 1 to 17; anything else, an
// unknown command and a refused job name are answered with "ERROR" and change nothing.
class Instrument {
public:
    explicit Instrument(SimJobs jobs);

    QByteArray answer(QByteArrayView line);

    const SimJobs& jobs() const { return m_jobs; }
    // The directory entry of a job list: name, "1", fixed-point count, measurement-point count.
    static QByteArray directoryLine(const SimJob& job);
    // The record format last set by "FORM/SET/"; recorded only, records are sent as stored.
    int recordFormat() const { return m_recordFormat; }
    bool receiving() const { return m_uploadJob >= 0; }

    static constexpr char endOfData = '\x1a';
    static constexpr qsizetype maxNameBytes = 31;

private:
    QByteArray command(QByteArrayView line);
    QByteArray openList(QList<QByteArray> entries);
    QByteArray nextEntry();
    QByteArray setName(QByteArrayView argument);

    SimJobs m_jobs;
    QList<QByteArray> m_list; // entries of the open list
    qsizetype m_next = 0;     // index of the entry the next "?" returns
    int m_uploadJob = -1;     // index of the job list receiving records, -1 when not receiving
    int m_recordFormat = 0;
};

// Job list number in the PC's form ("1" … "17") to its index 0..16, or -1.
int jobIndexFromText(QByteArrayView text);

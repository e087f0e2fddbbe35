#pragma once

#include <QByteArray>
#include <QList>

#include <array>

// One of the instrument's 17 job lists. Records are kept without their end mark, byte for byte as they
// are sent or as they were received.
struct SimJob {
    QByteArray name;               // empty: the job list has no name (the PC shows "<empty>")
    QList<QByteArray> fixRecords;  // coordinate records, sent one per "?"
    QList<QByteArray> measRecords; // observation records, sent one per "?", then the 1A line
    QList<QByteArray> received;    // records uploaded into this job list during the run, in order
    int namings = 0;               // accepted naming commands
    int erasures = 0;              // accepted erase commands
    QByteArray announcedFix;       // fixed-point count the directory claims; empty: the true count
    bool locked = false;           // refuses uploads and erasing with "ERROR" (a protected job list)
};

inline constexpr int simJobCount = 17;
using SimJobs = std::array<SimJob, simJobCount>;

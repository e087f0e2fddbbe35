#pragma once

#include "SimJob.h"

#include <QString>
#include <QStringList>

// The command line of kpl-sim.
struct SimOptions {
    bool endMarkCr = false;   // replies end with CR alone, and received lines end at CR
    int split = 1;            // chunks per reply
    int splitGapMs = 5;       // pause between the chunks of one reply
    long stopAfter = -1;      // replies before the instrument goes quiet; -1 never
    long hangupAfter = -1;    // replies before the device vanishes; -1 never
    int paceBaud = 0;         // 0: bytes move as fast as the pseudo-terminal takes them
    double exitAfterIdle = 0; // seconds without a received byte; 0 never
    bool verbose = false;
    QString logPath;
    QString dumpDir;
    QString linkPath;
    SimJobs jobs;
};

enum class SimOptionsResult { Run, Help, Error };

SimOptionsResult parseSimOptions(const QStringList& arguments, SimOptions& options, QString& error);
extern const char simUsage[];

#pragma once

#include "SimJob.h"

#include <QString>

// Job lists from files and the state the simulator leaves behind.
//
// A record file holds one record per line; the line end (LF or CR LF) is not part of the record, empty
// lines are skipped, and every other line is sent exactly as it stands, whatever its format. A line with
// a carriage return inside is refused: it would end the reply early.
//
// The dump directory receives, on exit:
//   jobs.tsv           17 lines "K<TAB>NAME<TAB>FIX<TAB>MEAS<TAB>RECEIVED<TAB>NAMINGS<TAB>ERASURES" (LF
//   ends),
//                      NAME empty for a job list without a name, FIX and MEAS the counts the directory
//                      now shows, RECEIVED the records uploaded during the run
//   jobK.gsi           the fixed-point records job list K now holds, each followed by CR LF
//   jobK-received.gsi  the records uploaded into job list K during the run, in order, each followed by CR LF
namespace jobfiles {

// Returns an empty text on success, else what went wrong.
QString loadRecords(const QString& path, QList<QByteArray>& records);
QString writeDump(const QString& directory, const SimJobs& jobs);

} // namespace jobfiles

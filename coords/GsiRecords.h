#pragma once

#include "GsiRecord.h"
#include "IoStatus.h"
#include "PointTable.h"

#include <QByteArray>
#include <QIODevice>

// Sign character and the W data digits of one coordinate: |v| + 0.00001, whole metres zero-padded to W - 3
// digits, then three digits of thousandths, truncated. A value whose whole part does not fit in W - 3 digits
// (or is not finite) is written as +0, like the range check does, so no record ever grows past its width.
QByteArray encodeGsiValue(double value, int width);

// One record line per row, first to last, each followed by CR LF. With the range check, a GSI-16 value
// outside (-1e9, 1e9) or a GSI-8 value outside (-1e5, 1e5) is written as 0.
// The status notes the first name that holds a line break, as that record does not read back, and how many
// values the range check wrote as 0.
IoStatus writeGsiRecords(QIODevice& out, const PointTable& table, GsiKind kind, bool rangeCheck);

struct GsiReadResult {
    bool took = false; // the first line was a record and the table was replaced
    IoStatus status;   // a failed read, or notes of lines where reading ended early
};

// Reads GSI-16 or GSI-8 records, the kind decided by the first line. When the first line is no record the
// table is left as it was and nothing is taken; otherwise the table is replaced by the records read, which
// go on while each record allows another one to follow (GsiRecordReader). A failed read leaves the table as
// it was.
GsiReadResult readGsiRecords(QIODevice& in, PointTable& table);

#pragma once

#include "GsiRecord.h"
#include "IoStatus.h"
#include "LineReader.h"

#include <QIODevice>

// One record of a GSI file, its coordinates worked out.
struct GsiPoint {
    QByteArrayView line; // the record as read; valid until the next record is read
    QByteArrayView name; // the name data without its "0" padding, still in the code page
    GsiCoordinate easting;
    GsiCoordinate northing;
    GsiCoordinate elevation;
};

// Walks the records of a GSI file by the reading rules of GsiRecord.h; the editor's reader and the drawing
// both take their records from here, so they always agree. The first line decides the kind; reading ends at
// the end of the file, at the first line that is no record of that kind, or after a record that does not let
// another follow. A line with a coordinate that is not a finite number counts as no record: it would print
// as "inf" and make a broken drawing.
//
// When reading ends before the end of the file, status() notes the line and why. A blank line at the end
// loses nothing and is not noted. A failed read of the device makes status() a failure.
class GsiRecordReader {
public:
    explicit GsiRecordReader(QIODevice& in);

    // The next record; false when reading has ended.
    bool next(GsiPoint& point);

    GsiKind kind() const { return m_kind; }
    const IoStatus& status() const { return m_status; }

private:
    bool stopAt(QByteArrayView line, bool tooLong, FileNote::Kind why);
    bool onlyBlankLinesFollow();

    LineReader m_reader;
    GsiKind m_kind = GsiKind::None;
    bool m_ended = false;
    qint64 m_irregularLine = 0; // the record just taken does not let another follow
    IoStatus m_status;
};

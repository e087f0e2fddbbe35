#pragma once

#include "FieldGsiReader.h"
#include "GsiRecord.h"
#include "IoStatus.h"
#include "LineReader.h"

#include <QIODevice>

// One record of a GSI file, its coordinates worked out.
struct GsiPoint {
    QByteArrayView line; // the record as read; valid until the next record is read
    QByteArrayView name; // the name data without its "0" padding, still in the code page
    QByteArrayView code; // a field file's word 71 the same way; empty for a coordinate record
    GsiCoordinate easting;
    GsiCoordinate northing;
    GsiCoordinate elevation;
    bool hasElevation = true; // a field file may give a point without elevation: an empty cell, never 0
};

// Walks the points of a GSI file; the editor's reader and the drawing both take their points from here, so
// they always agree.
//
// A file whose first line is a coordinate record is read by the fixed positions of GsiRecord.h: the first
// line decides the kind; reading ends at the end of the file, at the first line that is no record of that
// kind, or after a record that does not let another follow. A line with a coordinate that is not a finite
// number counts as no record: it would print as "inf" and make a broken drawing. When reading ends before
// the end of the file, status() notes the line and why. A blank line at the end loses nothing and is not
// noted.
//
// Otherwise, when the first line that is not blank is made of GSI words, the file is one of a field
// instrument and is read word by word (FieldGsiReader): lines of any length up to gsi::fieldLineCap, ended by
// LF, CR LF or CR alone; status() ends with one note about the whole file, FileNote::FieldGsiRead, and notes
// the first line that was too long. Any other first line gives nothing, noted as before.
//
// A failed read of the device makes status() a failure.
class GsiRecordReader {
public:
    explicit GsiRecordReader(QIODevice& in);

    // The next record; false when reading has ended.
    bool next(GsiPoint& point);

    GsiKind kind() const { return m_kind; }
    const IoStatus& status() const { return m_status; }

    bool isFieldGsi() const { return m_field; }

private:
    // Reads the file again as field lines; false when it cannot (then the first line is judged as before).
    bool startFieldReading();
    bool nextFieldPoint(GsiPoint& point);
    // Notes why the field reader refused the line just read, if it did.
    void noteFieldFault();
    bool stopAt(QByteArrayView line, bool tooLong, FileNote::Kind why);
    bool onlyBlankLinesFollow();

    LineReader m_reader;
    GsiKind m_kind = GsiKind::None;
    bool m_ended = false;
    qint64 m_irregularLine = 0; // the record just taken does not let another follow
    bool m_field = false;
    FieldGsiReader m_fieldReader;
    GsiPoint m_firstFieldPoint; // found while telling a field file, handed out by the next call
    bool m_holdsFirstFieldPoint = false;
    IoStatus m_status;
};

#pragma once

#include "FileNote.h"
#include "GsiRecord.h"

#include <QByteArrayView>

#include <optional>

struct GsiPoint;

// The points of a GSI file written by a field instrument, line by line, words in any order (GsiWords.h):
//
//  - coordinates: a line with words 81 and 82 gives a row: 81 easting, 82 northing, 83 elevation (none when
//    absent);
//  - station set-up: 84, 85, 86 set the station's easting, northing and elevation, 88 the instrument height,
//    87 the reflector height, each from its own line on (a measurement line's 87 applies to that
//    measurement) until a later line changes it, all 0 until given. A line with 84 and 85 and no 81 gives the
//    station itself as a row;
//  - measurements: otherwise a line with 21 (horizontal angle, taken as the azimuth from north), 22 (zenith
//    angle) and 31 (slope distance) gives a row reduced from the station:
//        hd = 31 sin 22,  E = E0 + hd sin 21,  N = N0 + hd cos 21,  H = H0 + ih + 31 cos 22 - th;
//    with 21 and 32 (horizontal distance) and no 31: hd = 32, H = H0 + ih + 33 - th (33 = 0 when absent).
//    A distance of 0 (an angle-only sighting) gives no row.
//
// An angle word (21, 22) that cannot be an angle (GsiWords.h: angleFault) makes the whole line a bad line:
// it gives no row and changes no station value, and lineFault() says why, so the reader can note it.
//
// A row needs word 11, its name; word 71 on its line is the row's code (both without their "0" padding). A
// value of dashes is no value: an empty elevation, a station value left as it was, a coordinate or a
// measurement that gives no row. Any other line (code blocks, a header, text that is not GSI words) gives no
// row; nothing ends the reading.
class FieldGsiReader {
public:
    // The point of one line, if it gives one; the name and `line` point into `line`.
    bool pointOf(QByteArrayView line, GsiPoint& point);
    // A line with something on it that could not be read as GSI words at all (too long, for example).
    void countLineWithoutPoint() { ++m_counts.linesWithoutPoint; }

    const FileNote::FieldCounts& counts() const { return m_counts; }
    // Why the last line given to pointOf was refused (FieldAngleUnits, FieldAngleBeyond60), if it was.
    std::optional<FileNote::Kind> lineFault() const { return m_lineFault; }

private:
    struct Station {
        double easting = 0;
        double northing = 0;
        double elevation = 0;
        bool hasElevation = false; // given at least once, so a station row can show it
        double instrumentHeight = 0;
        double reflectorHeight = 0;
    };

    Station m_station;
    FileNote::FieldCounts m_counts;
    std::optional<FileNote::Kind> m_lineFault;
};

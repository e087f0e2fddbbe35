/*
 * Builds instrument records as fixed-width GSI-16 text and fills the demonstration job lists with
 * hand-written and generated points. Each record is a '*' followed by 24-character words laid out
 * by appendWord. coordinateRecord and observationRecord choose the word heads. The generators feed
 * them from a Scatter seeded by the count alone.
 */
#include "DemoJobs.h"

#include <algorithm>
#include <cstdlib>

namespace simrecords {

namespace {

// Each word is the 6-character head, the sign, the data left-padded with '0' to 16 characters, and
// a blank: 24 characters in all. Data "CP1" becomes "0000000000000CP1".
void appendWord(QByteArray& line, QByteArrayView head, char sign, QByteArrayView data) {
    line.append(head);
    line.append(sign);
    line.append(QByteArray(16 - data.size(), '0'));
    line.append(data);
    line.append(' ');
}

// The sign takes its own character and the magnitude is written as decimal digits, so -2150 gives
// '-' and "0000000000002150".
void appendValue(QByteArray& line, const char* head, std::int64_t value) {
    appendWord(line, head, value < 0 ? '-' : '+', QByteArray::number(qlonglong(std::llabs(value))));
}

// Names longer than 16 characters keep only their first 16, so the padding in appendWord stays
// within the word.
QByteArray nameData(QByteArrayView name) {
    return name.first(std::min<qsizetype>(name.size(), 16)).toByteArray();
}

// A small deterministic sequence, so generated points look scattered but never change between runs.
struct Scatter {
    std::uint32_t state;
    std::int64_t next(std::int64_t range) {
        // A linear congruential step; the unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped before the modulo, so the result lies in 0 to range - 1.
        return static_cast<std::int64_t>((state >> 8) % static_cast<std::uint32_t>(range));
    }
};

} // namespace

QByteArray coordinateRecord(QByteArrayView name, std::int64_t eastingMm, std::int64_t northingMm,
                            std::int64_t elevationMm) {
    QByteArray line;
    // One '*' plus four 24-character words: 1 + 4 * 24 = 97.
    line.reserve(97);
    line.append('*');
    appendWord(line, "11....", '+', nameData(name));
    appendValue(line, "81..10", eastingMm);
    appendValue(line, "82..10", northingMm);
    appendValue(line, "83..10", elevationMm);
    return line;
}

QByteArray observationRecord(int block, QByteArrayView name, std::int64_t horizontal, std::int64_t vertical,
                             std::int64_t slopeMm, std::int64_t reflectorMm) {
    QByteArray line;
    line.reserve(121);
    line.append('*');
    // The block number, kept to four digits, fills the information part of word 11: block 3 gives
    // the head "110003".
    appendWord(line, "11" + QByteArray::number(block % 10000).rightJustified(4, '0'), '+', nameData(name));
    appendValue(line, "21.324", horizontal);
    appendValue(line, "22.324", vertical);
    appendValue(line, "31..00", slopeMm);
    appendValue(line, "87..10", reflectorMm);
    return line;
}

QList<QByteArray> generatedCoordinates(QByteArrayView prefix, int count) {
    QList<QByteArray> records;
    records.reserve(count);
    // The seed comes from count alone, so the same count always repeats the same scatter, while a
    // different count changes every point.
    Scatter scatter{static_cast<std::uint32_t>(count) * 2654435761u};
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = prefix.toByteArray() + QByteArray::number(i);
        // Eastings fall in 512000000 to 512399999 mm, northings in 4321000000 to 4321399999 mm,
        // and elevations in 85000 to 114999 mm.
        records.append(coordinateRecord(name, 512000000 + scatter.next(400000),
                                        4321000000 + scatter.next(400000), 85000 + scatter.next(30000)));
    }
    return records;
}

QList<QByteArray> generatedObservations(QByteArrayView prefix, int count) {
    QList<QByteArray> records;
    records.reserve(count);
    Scatter scatter{static_cast<std::uint32_t>(count) * 40503u + 7u};
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = prefix.toByteArray() + QByteArray::number(i);
        // The point's position i serves as its block number, and the reflector height is always
        // 1500 mm.
        records.append(observationRecord(i, name, scatter.next(40000000), 9500000 + scatter.next(1000000),
                                         5000 + scatter.next(250000), 1500));
    }
    return records;
}

SimJobs demoJobs() {
    SimJobs jobs;

    // Indices are zero-based: jobs[0] is job list 1, and entries not filled here keep their SimJob
    // defaults.
    SimJob& bridge = jobs[0];
    bridge.name = "BRIDGE";
    bridge.fixRecords = {
        coordinateRecord("CP1", 512104512, 4321207345, 98215),
        coordinateRecord("CP2", 512187036, 4321260118, 97904),
        coordinateRecord("CP3", 512231779, 4321189602, 96470),
        coordinateRecord("BM7", 512150000, 4321150000, 101337),
        coordinateRecord("PIER1", 512162348, 4321221097, 94118),
        coordinateRecord("PIER2", 512175903, 4321234560, 94095),
        // Foundation level of the abutment, below the datum.
        coordinateRecord("ABUT1", 512143210, 4321200432, -2150),
        coordinateRecord("ABUT2", 512196654, 4321255810, -2134),
    };
    bridge.measRecords = {
        observationRecord(1, "CP2", 0, 10000000, 0, 1600),
        observationRecord(2, "CP3", 11245370, 9987655, 128450, 1600),
        observationRecord(3, "PIER1", 35012340, 10123400, 58713, 1500),
        observationRecord(4, "PIER2", 36548810, 10118020, 76234, 1500),
        observationRecord(5, "ABUT1", 2345670, 10421150, 39875, 1300),
    };

    SimJob& road = jobs[1];
    road.name = "ROAD12";
    road.fixRecords = generatedCoordinates("R", 25);

    // jobs[3] is job list 4, which leaves list 3 unnamed and empty.
    SimJob& parcel = jobs[3];
    parcel.name = "PARCEL7";
    parcel.fixRecords = {
        coordinateRecord("1001", 498765432, 3876543210, 412503),
        coordinateRecord("1002", 498801250, 3876560075, 412880),
        coordinateRecord("1003", 498812944, 3876521318, 413127),
        coordinateRecord("1004", 498779010, 3876505662, 412640),
    };
    parcel.measRecords = generatedObservations("B", 12);

    SimJob& control = jobs[5];
    control.name = "CONTROL";
    control.measRecords = generatedObservations("T", 3);

    return jobs;
}

} // namespace simrecords

#pragma once

#include "SimJob.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>

// Records as the instrument stores them, and the built-in demonstration job lists.
//
// GSI-16 coordinate record (97 characters): "*", then words 11 (name), 81 (easting), 82 (northing) and
// 83 (elevation), each: index (2), information "...." or "..10" (4), sign (1), 16 data characters, blank.
// Coordinates are given in millimetres. Observation records use the same word layout with the words
// 11 (block number and point name), 21 (horizontal angle), 22 (vertical angle), 31 (slope distance) and
// 87 (reflector height); angles in 1/100000 gon, distance and height in millimetres.
namespace simrecords {

QByteArray coordinateRecord(QByteArrayView name, std::int64_t eastingMm, std::int64_t northingMm,
                            std::int64_t elevationMm);
QByteArray observationRecord(int block, QByteArrayView name, std::int64_t horizontal, std::int64_t vertical,
                             std::int64_t slopeMm, std::int64_t reflectorMm);

// count coordinate records named prefix1, prefix2, … around a site origin; the same count always gives
// the same records.
QList<QByteArray> generatedCoordinates(QByteArrayView prefix, int count);
QList<QByteArray> generatedObservations(QByteArrayView prefix, int count);

// Job lists 1 "BRIDGE", 2 "ROAD12", 4 "PARCEL7", 6 "CONTROL"; the others have no name and no points.
SimJobs demoJobs();

} // namespace simrecords

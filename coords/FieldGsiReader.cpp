/*
 * Turns one line of GSI field words into a point, keeping the station values that earlier lines
 * set. pointOf sorts the line's words by index, refuses a line with a faulty angle, and updates
 * the station from any 84 to 88 words. It then takes the first kind of point the line offers:
 * given coordinates (81, 82), the station itself (84, 85), or a measurement reduced from the
 * station by angle and distance. Each line adds to exactly one count in m_counts, and m_lineFault
 * holds the angle fault of the last line, if it had one.
 */
#include "FieldGsiReader.h"

#include "GsiRecordReader.h"
#include "GsiWords.h"

#include <cmath>

namespace {

// The words of one line that matter; the last one counts when a line repeats an index.
struct LineWords {
    // Pointers into the line's GsiFieldWords, valid only while that list lives; null when the line
    // has no word of that index (11 for the name).
    const GsiFieldWord* name = nullptr;
    const GsiFieldWord* code = nullptr;               // 71
    const GsiFieldWord* horizontalAngle = nullptr;    // 21
    const GsiFieldWord* zenithAngle = nullptr;        // 22
    const GsiFieldWord* slopeDistance = nullptr;      // 31
    const GsiFieldWord* horizontalDistance = nullptr; // 32
    const GsiFieldWord* heightDifference = nullptr;   // 33
    const GsiFieldWord* coordinates[3] = {};          // 81, 82, 83
    const GsiFieldWord* station[3] = {};              // 84, 85, 86
    const GsiFieldWord* reflectorHeight = nullptr;    // 87
    const GsiFieldWord* instrumentHeight = nullptr;   // 88
};

LineWords sortWords(const GsiFieldWords& words) {
    LineWords sorted;
    // Words are taken in line order, so a later word of the same index replaces the earlier
    // pointer.
    for (const GsiFieldWord& word : words) {
        switch (word.index) {
        case 11:
            sorted.name = &word;
            break;
        case 21:
            sorted.horizontalAngle = &word;
            break;
        case 22:
            sorted.zenithAngle = &word;
            break;
        case 31:
            sorted.slopeDistance = &word;
            break;
        case 32:
            sorted.horizontalDistance = &word;
            break;
        case 33:
            sorted.heightDifference = &word;
            break;
        case 71:
            sorted.code = &word;
            break;
        case 81:
        case 82:
        case 83:
            sorted.coordinates[word.index - 81] = &word;
            break;
        case 84:
        case 85:
        case 86:
            sorted.station[word.index - 84] = &word;
            break;
        case 87:
            sorted.reflectorHeight = &word;
            break;
        case 88:
            sorted.instrumentHeight = &word;
            break;
        default:
            break;
        }
    }
    return sorted;
}

// A value worked out here has no word to read a sign from, so the sign comes from the metres.
GsiCoordinate computed(double metres) {
    GsiCoordinate c;
    c.negative = metres < 0;
    c.metres = metres;
    return c;
}

// A coordinate word read exactly as the fixed records are (thousandths stay exact).
GsiCoordinate coordinateOf(const GsiFieldWord& word, bool& feet) {
    // Units '1' and '7' set the shared feet flag; this function only ever sets it, never clears
    // it.
    if (word.units == '1' || word.units == '7')
        feet = true;
    return gsi::coordinate(GsiWord{word.units, word.negative ? '-' : '+', word.data});
}

// The data of a text word (11 the name, 71 the code) without its "0" padding.
QByteArrayView nameOf(const GsiFieldWord& word) {
    QByteArrayView data = word.data;
    // "000P12" gives "P12", and a word of zeros alone gives an empty name.
    while (!data.isEmpty() && data.front() == '0')
        data = data.sliced(1);
    return data;
}

// A missing word, or one without a value, leaves value untouched and returns false, which lets a
// station value carry over from earlier lines.
bool readLength(const GsiFieldWord* word, double& value, bool& feet) {
    if (!word)
        return false;
    const std::optional<double> given = gsi::lengthOf(*word, feet);
    if (given)
        value = *given;
    return given.has_value();
}

bool readAngle(const GsiFieldWord* word, double& value) {
    if (!word)
        return false;
    const std::optional<double> given = gsi::angleOf(*word);
    if (given)
        value = *given;
    return given.has_value();
}

// The fault of the line's angle words, if one has any.
std::optional<FileNote::Kind> angleFaultOf(const LineWords& w) {
    // The horizontal angle is checked before the zenith, and the first fault found is the one
    // reported.
    for (const GsiFieldWord* word : {w.horizontalAngle, w.zenithAngle}) {
        switch (word ? gsi::angleFault(*word) : gsi::AngleFault::None) {
        case gsi::AngleFault::None:
            break;
        case gsi::AngleFault::Units:
            return FileNote::FieldAngleUnits;
        case gsi::AngleFault::Sexagesimal:
            return FileNote::FieldAngleBeyond60;
        }
    }
    return std::nullopt;
}

} // namespace

bool FieldGsiReader::pointOf(QByteArrayView line, GsiPoint& point) {
    // Reset first, so the fault describes this line only.
    m_lineFault.reset();
    GsiFieldWords words;
    if (!gsi::splitWords(line, words)) {
        ++m_counts.linesWithoutPoint;
        return false;
    }
    const LineWords w = sortWords(words);
    // Nothing of a line with an impossible angle is taken, its station values included: the line is
    // damaged or of another kind than it looks.
    m_lineFault = angleFaultOf(w);
    if (m_lineFault) {
        ++m_counts.linesWithoutPoint;
        return false;
    }
    bool& feet = m_counts.feet;

    // Station values take effect on their own line, before its measurement is reduced.
    // A word of dashes leaves the value as it was.
    readLength(w.station[0], m_station.easting, feet);
    readLength(w.station[1], m_station.northing, feet);
    if (readLength(w.station[2], m_station.elevation, feet))
        m_station.hasElevation = true;
    readLength(w.instrumentHeight, m_station.instrumentHeight, feet);
    readLength(w.reflectorHeight, m_station.reflectorHeight, feet);

    const auto hasValue = [](const GsiFieldWord* word) { return word && !gsi::isNoValue(word->data); };
    point.line = line;
    // Measured points keep this true; coordinate and station points set it below from their own
    // words.
    point.hasElevation = true;
    point.code = w.code ? nameOf(*w.code) : QByteArrayView();

    // A coordinate line needs values for both easting and northing; a line with only one of them
    // gives no point instead of falling through to the other kinds.
    if (w.name && (w.coordinates[0] || w.coordinates[1])) {
        if (!hasValue(w.coordinates[0]) || !hasValue(w.coordinates[1])) {
            ++m_counts.linesWithoutPoint;
            return false;
        }
        point.name = nameOf(*w.name);
        point.easting = coordinateOf(*w.coordinates[0], feet);
        point.northing = coordinateOf(*w.coordinates[1], feet);
        point.hasElevation = hasValue(w.coordinates[2]);
        point.elevation = point.hasElevation ? coordinateOf(*w.coordinates[2], feet) : GsiCoordinate();
        ++m_counts.coordinateRows;
        return true;
    }

    // The point is the station itself, with elevation 0 flagged absent when no station height has
    // been read yet.
    if (w.name && hasValue(w.station[0]) && hasValue(w.station[1])) {
        point.name = nameOf(*w.name);
        point.easting = computed(m_station.easting);
        point.northing = computed(m_station.northing);
        point.hasElevation = m_station.hasElevation;
        point.elevation = computed(m_station.hasElevation ? m_station.elevation : 0.0);
        ++m_counts.stations;
        return true;
    }

    const std::optional<double> azimuth =
        w.horizontalAngle ? gsi::angleOf(*w.horizontalAngle) : std::optional<double>();
    // Angles are in radians, as std::sin takes them.
    if (w.name && azimuth) {
        // Plain values and flags: the reduction reads only what the line gave.
        double slope = 0, zenith = 0, horizontal = 0;
        const bool hasSlope = readLength(w.slopeDistance, slope, feet);
        const bool hasZenith = readAngle(w.zenithAngle, zenith);
        const bool hasHorizontal = readLength(w.horizontalDistance, horizontal, feet);
        double horizontalDistance = 0;
        double heightDifference = 0;
        bool reduced = false;
        // Slope with zenith wins; a horizontal distance is used only when no slope was given, so a
        // slope without a zenith gives no point. Example: station 100, 200, height 50, instrument
        // 1.5, reflector 1.8, slope 10, zenith pi/2 and azimuth 0 give easting 100, northing 210
        // and height 49.7.
        if (hasSlope && hasZenith) {
            horizontalDistance = slope * std::sin(zenith);
            heightDifference = slope * std::cos(zenith);
            // A zero distance would only repeat the station, so it gives no point.
            reduced = slope != 0;
        } else if (!hasSlope && hasHorizontal) {
            horizontalDistance = horizontal;
            readLength(w.heightDifference, heightDifference, feet);
            reduced = horizontal != 0;
        }
        if (reduced) {
            point.name = nameOf(*w.name);
            point.easting = computed(m_station.easting + horizontalDistance * std::sin(*azimuth));
            point.northing = computed(m_station.northing + horizontalDistance * std::cos(*azimuth));
            point.elevation = computed(m_station.elevation + m_station.instrumentHeight + heightDifference -
                                       m_station.reflectorHeight);
            ++m_counts.measuredRows;
            return true;
        }
    }
    // Every line that is none of the three kinds ends here.
    ++m_counts.linesWithoutPoint;
    return false;
}

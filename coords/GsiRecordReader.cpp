#include "GsiRecordReader.h"

#include <cmath>

namespace {

bool isBlank(QByteArrayView line) {
    for (char c : line) {
        if (c != ' ' && c != '\t' && c != '\x1a') // \x1a: the end-of-file mark of old DOS programs
            return false;
    }
    return true;
}

} // namespace

GsiRecordReader::GsiRecordReader(QIODevice& in)
    : m_reader(in) {}

bool GsiRecordReader::next(GsiPoint& point) {
    if (m_ended)
        return false;
    if (m_irregularLine > 0) {
        m_ended = true;
        if (!onlyBlankLinesFollow())
            m_status.note(m_irregularLine, FileNote::IrregularRecord);
        return false;
    }
    QByteArrayView line;
    bool tooLong = false;
    if (!m_reader.next(line, tooLong)) {
        m_ended = true;
        if (m_reader.failed())
            m_status = IoStatus::failure(m_reader.errorString());
        return false;
    }
    if (m_kind == GsiKind::None) {
        m_kind = gsi::kindOfFirstLine(line);
        if (m_kind == GsiKind::None)
            return stopAt(line, tooLong, FileNote::NotARecord);
    } else if (!gsi::lineParses(m_kind, line)) {
        return stopAt(line, tooLong, FileNote::NotARecord);
    }

    point.line = line;
    point.name = gsi::nameData(m_kind, line);
    point.easting = gsi::coordinate(gsi::word(m_kind, line, 1));
    point.northing = gsi::coordinate(gsi::word(m_kind, line, 2));
    point.elevation = gsi::coordinate(gsi::word(m_kind, line, 3));
    if (!std::isfinite(point.easting.metres) || !std::isfinite(point.northing.metres) ||
        !std::isfinite(point.elevation.metres))
        return stopAt(line, tooLong, FileNote::NotFiniteCoordinate);

    if (tooLong) {
        // Taken as cut, and nothing after it is read.
        m_ended = true;
        if (LineReader::holdsCarriageReturn(line))
            m_status.note(m_reader.lineNumber(), FileNote::LoneCarriageReturn);
        m_status.note(m_reader.lineNumber(), FileNote::LineTooLong);
    } else if (!gsi::readingGoesOn(m_kind, line)) {
        m_irregularLine = m_reader.lineNumber();
    }
    return true;
}

bool GsiRecordReader::stopAt(QByteArrayView line, bool tooLong, FileNote::Kind why) {
    m_ended = true;
    const qint64 number = m_reader.lineNumber();
    if (LineReader::holdsCarriageReturn(line))
        m_status.note(number, FileNote::LoneCarriageReturn);
    if (tooLong)
        m_status.note(number, FileNote::LineTooLong); // the likely reason a line is no record
    if ((tooLong && why != FileNote::NotARecord) || (!tooLong && (!isBlank(line) || !onlyBlankLinesFollow())))
        m_status.note(number, why);
    return false;
}

bool GsiRecordReader::onlyBlankLinesFollow() {
    QByteArrayView line;
    bool tooLong = false;
    while (m_reader.next(line, tooLong)) {
        if (tooLong || !isBlank(line))
            return false;
    }
    if (m_reader.failed()) {
        // Whether anything follows is unknown; the read error is what the user has to know.
        m_status = IoStatus::failure(m_reader.errorString());
    }
    return true;
}

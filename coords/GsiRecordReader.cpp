/*
 * Reads a GSI file in one of two ways. It reads fixed-position coordinate records, or, when the
 * first line is no record but looks like GSI words, it rereads the file as field lines through
 * FieldGsiReader. next decides the mode from the first line; after that, m_field routes every call
 * to nextFieldPoint. Each stop records its notes in m_status, and m_ended makes every later call
 * return false.
 */
#include "GsiRecordReader.h"

#include "GsiWords.h"

#include <cmath>

namespace {

bool isBlank(QByteArrayView line) {
    for (char c : line) {
        if (c != ' ' && c != '\t' && c != '\x1a') // \x1a: the end-of-file mark of old DOS programs
            return false;
    }
    return true;
}

// Whether a line may begin a field GSI file: it is blank, or it starts with a GSI word of either width.
bool mayStartFieldFile(QByteArrayView line) {
    // A line beginning with CR is let through as well, which leaves the decision to the field
    // rereading, whose lines may end with CR alone.
    if (isBlank(line) || line.startsWith('\r'))
        return true;
    // The first word alone, up to the next blank or line end; the whole line is checked once read again
    // as a field line.
    qsizetype at = line.startsWith('*') ? 1 : 0;
    qsizetype end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\r')
        ++end;
    GsiFieldWords words;
    // A field word is index, information, sign and data: 2 + 4 + 1 + 8 = 15 characters for
    // 8-character data, 23 for 16-character data. Only these two lengths pass on to splitWords.
    return (end - at == 15 || end - at == 23) && gsi::splitWords(line.sliced(at, end - at), words);
}

} // namespace

GsiRecordReader::GsiRecordReader(QIODevice& in)
    : m_reader(in) {}

bool GsiRecordReader::next(GsiPoint& point) {
    if (m_ended)
        return false;
    if (m_field)
        return nextFieldPoint(point);
    // The irregular record was already handed out by the previous call. It is noted only if
    // something other than blank lines follows, so a file that ends with it loses nothing.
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
        if (m_kind == GsiKind::None) {
            // startFieldReading reads the first field line itself, so that line's point, if any,
            // is handed out here through nextFieldPoint's held point.
            if (mayStartFieldFile(line) && startFieldReading())
                return nextFieldPoint(point);
            return stopAt(line, tooLong, FileNote::NotARecord);
        }
    } else if (!gsi::lineParses(m_kind, line)) {
        return stopAt(line, tooLong, FileNote::NotARecord);
    }

    point.line = line;
    point.hasElevation = true;
    point.name = gsi::nameData(m_kind, line);
    point.code = {}; // a coordinate record has no place for one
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
        // The record is still returned; the next call ends reading and decides whether to note it.
        m_irregularLine = m_reader.lineNumber();
    }
    return true;
}

bool GsiRecordReader::startFieldReading() {
    if (!m_reader.restartWithFieldLines(gsi::fieldLineCap))
        return false;
    // The first line that is not blank decides.
    QByteArrayView line;
    bool tooLong = false;
    while (m_reader.next(line, tooLong)) {
        // A too-long first line cannot show that the file is field GSI, so it is noted both as too
        // long and as no record.
        if (tooLong) {
            m_ended = true;
            m_status.note(m_reader.lineNumber(), FileNote::FieldLineTooLong);
            m_status.note(m_reader.lineNumber(), FileNote::NotARecord);
            return true;
        }
        if (isBlank(line))
            continue;
        GsiFieldWords words;
        if (!gsi::splitWords(line, words)) {
            m_ended = true;
            m_status.note(m_reader.lineNumber(), FileNote::NotARecord);
            return true;
        }
        m_field = true;
        // This line decided the mode, so its point is kept for the next call rather than dropped;
        // a refused line still has its fault noted.
        m_holdsFirstFieldPoint = m_fieldReader.pointOf(line, m_firstFieldPoint);
        noteFieldFault();
        return true;
    }
    m_ended = true;
    if (m_reader.failed())
        m_status = IoStatus::failure(m_reader.errorString());
    return true;
}

bool GsiRecordReader::nextFieldPoint(GsiPoint& point) {
    if (m_ended)
        return false;
    if (m_holdsFirstFieldPoint) {
        m_holdsFirstFieldPoint = false;
        point = m_firstFieldPoint;
        return true;
    }
    QByteArrayView line;
    bool tooLong = false;
    while (m_reader.next(line, tooLong)) {
        if (tooLong) {
            m_status.note(m_reader.lineNumber(), FileNote::FieldLineTooLong);
            m_fieldReader.countLineWithoutPoint();
            continue;
        }
        if (isBlank(line))
            continue;
        if (m_fieldReader.pointOf(line, point))
            return true;
        noteFieldFault();
    }
    m_ended = true;
    if (m_reader.failed()) {
        m_status = IoStatus::failure(m_reader.errorString());
        return false;
    }
    // The summary is appended only when reading ends cleanly; after a read failure the status is a
    // failure and carries no summary.
    FileNote summary;
    summary.kind = FileNote::FieldGsiRead;
    summary.field = m_fieldReader.counts();
    m_status.notes.append(summary);
    return false;
}

void GsiRecordReader::noteFieldFault() {
    if (const std::optional<FileNote::Kind> fault = m_fieldReader.lineFault())
        m_status.note(m_reader.lineNumber(), *fault);
}

bool GsiRecordReader::stopAt(QByteArrayView line, bool tooLong, FileNote::Kind why) {
    m_ended = true;
    const qint64 number = m_reader.lineNumber();
    if (LineReader::holdsCarriageReturn(line))
        m_status.note(number, FileNote::LoneCarriageReturn);
    if (tooLong)
        m_status.note(number, FileNote::LineTooLong); // the likely reason a line is no record
    // A too-long line already has LineTooLong as its reason, so NotARecord is not added for it. A
    // line that is not too long is noted unless it is blank and only blank lines follow it.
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

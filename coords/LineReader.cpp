#include "LineReader.h"

#include "DeviceError.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr qsizetype chunkSize = 256 * 1024;
}

LineReader::LineReader(QIODevice& in, qsizetype maxLength)
    : m_in(in)
    , m_maxLength(maxLength) {
    m_buffer.resize(chunkSize + maxLength + 2);
}

bool LineReader::fill() {
    // Keep the unread tail, then read behind it.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(m_end - m_pos));
        m_end -= m_pos;
        m_pos = 0;
    }
    errno = 0;
    const qint64 got = m_in.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got < 0) {
        m_failed = true;
        m_error = deviceErrorText(m_in, errno, QStringLiteral("read failed"));
    }
    if (got <= 0) {
        m_atEnd = true;
        return false;
    }
    m_end += got;
    return true;
}

bool LineReader::restartWithFieldLines(qsizetype maxLength) {
    // The first line was read from the start of the buffer, and nothing was moved since.
    if (m_lineNumber != 1 || m_failed)
        return false;
    m_pos = 0;
    m_lineNumber = 0;
    m_maxLength = maxLength;
    m_carriageReturnEndsLine = true;
    if (m_buffer.size() < chunkSize + maxLength + 2)
        m_buffer.resize(chunkSize + maxLength + 2);
    return true;
}

const char* LineReader::findLineEnd(const char* from, qsizetype length) const {
    const auto* newline = static_cast<const char*>(std::memchr(from, '\n', size_t(length)));
    if (!m_carriageReturnEndsLine)
        return newline;
    const auto* cr =
        static_cast<const char*>(std::memchr(from, '\r', size_t(newline ? newline - from : length)));
    return cr ? cr : newline;
}

void LineReader::passOverLongLine() {
    for (;;) {
        const char* from = m_buffer.constData() + m_pos;
        const char* end = findLineEnd(from, m_end - m_pos);
        if (end) {
            m_pos += (end - from) + 1;
            if (*end == '\r') {
                // CR LF is one line end, also when the LF is still to be read.
                if (m_pos == m_end && !m_atEnd)
                    fill();
                if (m_pos < m_end && m_buffer[m_pos] == '\n')
                    ++m_pos;
            }
            return;
        }
        m_pos = m_end;
        if (!fill())
            return;
    }
}

bool LineReader::next(QByteArrayView& line, bool& tooLong) {
    // A line with its CR LF spans at most maxLength + 2 bytes; we never need to look further than that.
    const qsizetype window = m_maxLength + 2;
    const char* lineEnd = nullptr;
    for (;;) {
        const qsizetype available = m_end - m_pos;
        const qsizetype look = qMin(available, window);
        lineEnd = findLineEnd(m_buffer.constData() + m_pos, look);
        // A CR as the last byte in hand may be the first half of CR LF: look at the next byte first.
        const bool crAtEdge = lineEnd && *lineEnd == '\r' && m_carriageReturnEndsLine &&
                              lineEnd + 1 == m_buffer.constData() + m_end && !m_atEnd;
        if ((lineEnd && !crAtEdge) || (!lineEnd && (available >= window || m_atEnd)))
            break;
        fill();
        if (m_failed)
            break;
    }
    if (m_failed)
        return false;

    const char* start = m_buffer.constData() + m_pos;
    qsizetype length;
    if (lineEnd) {
        length = lineEnd - start;
        m_pos += length + 1;
        if (*lineEnd == '\r') {
            if (m_pos < m_end && m_buffer[m_pos] == '\n')
                ++m_pos;
        } else if (!m_carriageReturnEndsLine && length > 0 && start[length - 1] == '\r') {
            --length;
        }
    } else if (m_end > m_pos) {
        // No line end in reach: either the last line of the file or a line that is too long anyway.
        length = qMin(m_end - m_pos, window);
        m_pos += length;
        if (m_carriageReturnEndsLine && length > m_maxLength) {
            ++m_lineNumber;
            tooLong = true;
            line = QByteArrayView();
            passOverLongLine();
            return !m_failed;
        }
    } else {
        return false;
    }

    ++m_lineNumber;
    tooLong = length > m_maxLength;
    line = QByteArrayView(start, tooLong ? m_maxLength : length);
    return true;
}

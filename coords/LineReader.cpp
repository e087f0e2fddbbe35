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

bool LineReader::next(QByteArrayView& line, bool& tooLong) {
    // A line with its CR LF spans at most maxLength + 2 bytes; we never need to look further than that.
    const qsizetype window = m_maxLength + 2;
    const char* newline = nullptr;
    for (;;) {
        const qsizetype available = m_end - m_pos;
        const qsizetype look = qMin(available, window);
        newline = static_cast<const char*>(std::memchr(m_buffer.constData() + m_pos, '\n', size_t(look)));
        if (newline || available >= window || m_atEnd)
            break;
        fill();
    }
    if (m_failed)
        return false;

    const char* start = m_buffer.constData() + m_pos;
    qsizetype length;
    if (newline) {
        length = newline - start;
        m_pos += length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length;
    } else if (m_end > m_pos) {
        // No line end in reach: either the last line of the file or a line that is too long anyway.
        length = qMin(m_end - m_pos, window);
        m_pos += length;
    } else {
        return false;
    }

    ++m_lineNumber;
    tooLong = length > m_maxLength;
    line = QByteArrayView(start, tooLong ? m_maxLength : length);
    return true;
}

/*
 * Validates UTF-8 a piece at a time, keeping between calls how many continuation bytes the current
 * character still owes and the range they must fall in, so a character split across two buffers is
 * still checked. holdsUtf8BeyondAscii feeds the device in 64 KiB blocks, stops at the first
 * invalid byte or at the end, and seeks back to where it began.
 */
#include "Utf8Detection.h"

#include <cstring>

namespace utf8detection {

void Utf8Check::add(QByteArrayView bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = at + bytes.size();
    while (at < end && m_valid) {
        const unsigned byte = *at++;
        if (m_pending > 0) {
            if (byte < m_lower || byte > m_upper) {
                m_valid = false;
                return;
            }
            --m_pending;
            // Only the first continuation after E0, ED, F0 or F4 has a narrower range, so the
            // range goes back to 80 to BF once a continuation byte is taken.
            m_lower = 0x80;
            m_upper = 0xBF;
            continue;
        }
        if (byte < 0x80) {
            // A run of ASCII, eight bytes a step: nearly all of a survey file.
            while (end - at >= 8) {
                quint64 word;
                std::memcpy(&word, at, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                at += 8;
            }
            continue;
        }
        m_beyondAscii = true;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_pending = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_pending = 2;
            if (byte == 0xE0)
                m_lower = 0xA0; // no overlong form
            else if (byte == 0xED)
                m_upper = 0x9F; // no surrogate
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_pending = 3;
            if (byte == 0xF0)
                m_lower = 0x90;
            else if (byte == 0xF4)
                m_upper = 0x8F; // nothing above U+10FFFF
        } else {
            m_valid = false;
        }
    }
}

bool holdsUtf8BeyondAscii(QIODevice& in) {
    const qint64 start = in.pos();
    Utf8Check check;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    bool readFailed = false;
    while (!check.failed()) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            readFailed = true;
        if (got <= 0)
            break;
        check.add(QByteArrayView(buffer.constData(), got));
    }
    in.seek(start);
    // A file that ends partway through a character gives false, because isUtf8BeyondAscii requires
    // that no continuation bytes are still owed.
    return !readFailed && check.isUtf8BeyondAscii();
}

} // namespace utf8detection

#pragma once

#include <QByteArrayView>
#include <QIODevice>

// Most Linux programs write UTF-8, the instrument and Windows programs an 8-bit code page. Bytes beyond
// ASCII that form valid UTF-8 throughout are, in practice, never GBK or windows-1252 text: two or three of
// their bytes would have to fall exactly into UTF-8's lead and continuation ranges, again and again.
namespace utf8detection {

// Feeds bytes piece by piece (a character may span two pieces) and tells whether all of them together are
// valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) and hold a character beyond ASCII.
class Utf8Check {
public:
    void add(QByteArrayView bytes);
    bool isUtf8BeyondAscii() const { return m_valid && m_beyondAscii && m_pending == 0; }
    bool failed() const { return !m_valid; }

private:
    bool m_valid = true;
    bool m_beyondAscii = false;
    int m_pending = 0;       // continuation bytes still owed by the character begun
    unsigned m_lower = 0x80; // the range the next continuation byte must be in (tighter after some leads)
    unsigned m_upper = 0xBF;
};

// Whether the device, from its position to its end, holds UTF-8 text beyond ASCII. The device is put back
// where it was; a read error gives false (the reader that follows reports it).
bool holdsUtf8BeyondAscii(QIODevice& in);

} // namespace utf8detection

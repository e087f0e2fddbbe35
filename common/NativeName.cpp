/*
 * Converts file-name bytes to a QString and back without loss. decodeName walks the bytes with
 * sequenceAt, decoding each valid UTF-8 sequence and turning each byte that does not start one
 * into U+DC00 plus the byte. encodeName reverses this: an unpaired unit in U+DC80..U+DCFF gives
 * back its byte, and every other unit is written as UTF-8. hasRawBytes and displayName use the
 * same isEscapeAt test, so all of them agree on which units are raw bytes.
 */
#include "NativeName.h"

namespace nativename {

namespace {

// Only bytes of 0x80 or more can fail to decode, since ASCII always succeeds, so escapes always
// fall in U+DC80..U+DCFF.
constexpr char16_t escapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, an encoded surrogate, beyond U+10FFFF, cut short).
int sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& code) {
    // The cast to unsigned makes comparisons with 0x80 and above work where char is signed.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // The length is checked before any continuation byte is read, so a cut-short sequence never
    // reads past the end.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isEscape(char16_t unit) {
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF;
}

// Whether name[i] stands for a raw byte: a low surrogate in the escape range that is not the second half of
// a pair (U+1F4D0, for one, ends in U+DCD0).
bool isEscapeAt(QStringView name, qsizetype i) {
    return isEscape(name[i].unicode()) && (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
}

} // namespace

// Each input byte yields at most one UTF-16 unit (four bytes yield a surrogate pair), so
// bytes.size() is enough room.
QString decodeName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const int length = sequenceAt(bytes, at, code);
        // Only the one bad byte is escaped and the scan resumes at the next byte. For example, E9
        // 41 gives U+DCE9 and then 'A', because 41 is not a continuation byte.
        if (length == 0) {
            name.append(QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        if (code < 0x10000) {
            name.append(QChar(char16_t(code)));
        } else {
            name.append(QChar(QChar::highSurrogate(code)));
            name.append(QChar(QChar::lowSurrogate(code)));
        }
        at += length;
    }
    return name;
}

// A unit outside a pair becomes at most 3 bytes, and a pair of 2 units becomes 4, so 3 bytes per
// unit is enough.
QByteArray encodeName(QStringView name) {
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        char32_t code = unit;
        // The escape test comes first, so U+DCE9 gives back the byte E9 rather than the UTF-8 form
        // of U+DCE9.
        if (isEscapeAt(name, i)) {
            bytes.append(char(unit - escapeBase));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(unit, name[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            code = 0xFFFD; // a lone surrogate that no decoded name holds
        }
        // Plain UTF-8 encoding by range; for example, U+00E9 becomes C3 A9.
        if (code < 0x80) {
            bytes.append(char(code));
        } else if (code < 0x800) {
            bytes.append(char(0xC0 | (code >> 6)));
            bytes.append(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.append(char(0xE0 | (code >> 12)));
            bytes.append(char(0x80 | ((code >> 6) & 0x3F)));
            bytes.append(char(0x80 | (code & 0x3F)));
        } else {
            bytes.append(char(0xF0 | (code >> 18)));
            bytes.append(char(0x80 | ((code >> 12) & 0x3F)));
            bytes.append(char(0x80 | ((code >> 6) & 0x3F)));
            bytes.append(char(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

bool hasRawBytes(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isEscapeAt(name, i))
            return true;
    }
    return false;
}

// The escaped value is always 0x80..0xFF, so it prints as two uppercase hex digits, for example
// "\xE9".
QString displayName(QStringView name) {
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isEscapeAt(name, i))
            shown += QStringLiteral("\\x") + QString::number(name[i].unicode() - escapeBase, 16).toUpper();
        else
            shown += name[i];
    }
    return shown;
}

} // namespace nativename

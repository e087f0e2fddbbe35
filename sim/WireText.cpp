/*
 * Renders wire bytes as one readable text line.
 */
#include "WireText.h"

QByteArray wireText(QByteArrayView bytes) {
    static const char hex[] = "0123456789abcdef";
    QByteArray text;
    text.reserve(bytes.size() + 8);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\0')
            text += "\\0";
        else if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            text += QByteArray("\\x") + hex[byte >> 4] + hex[byte & 15];
    }
    return text;
}

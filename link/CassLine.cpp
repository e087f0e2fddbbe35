/*
 * Turns one GSI coordinate reply into a CASS line: the layout is picked from the reply's length,
 * then the name, an empty field and the three coordinate words with three decimals are appended.
 */
#include "CassLine.h"

#include "GsiRecord.h"

QByteArray convertToCass(QByteArrayView line) {
    GsiKind kind = GsiKind::None;
    if (line.size() == 65 || line.size() == 66)
        kind = GsiKind::Gsi8;
    else if (line.size() == 98 || line.size() == 99)
        kind = GsiKind::Gsi16;
    else
        return {};

    QByteArray out;
    out.reserve(80);
    out.append(gsi::nameData(kind, line));
    out.append(",,");
    gsi::coordinate(gsi::word(kind, line, 1)).appendFixed(out, 3);
    out.append(',');
    gsi::coordinate(gsi::word(kind, line, 2)).appendFixed(out, 3);
    out.append(',');
    gsi::coordinate(gsi::word(kind, line, 3)).appendFixed(out, 3);
    out.append("\r\n");
    return out;
}

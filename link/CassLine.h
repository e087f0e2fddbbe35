#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A downloaded GSI coordinate reply as one CASS line: "name,,easting,northing,elevation" (words 2, 3, 4) and
// CR LF, the order the editor's .dat reader and writer use, so a downloaded file opens as the instrument
// holds it.
//
// The layout is chosen by the reply's length, end-mark bytes included: 65 or 66 bytes GSI-8, 98 or 99 bytes
// GSI-16 (a leading "*"). Word columns, the name's "0" padding and the units code follow the GSI record
// rules of the coordinate core. The name keeps its bytes (the reply is already in the ANSI code page);
// values are printed with three decimals.
// Any other length gives an empty array: such replies are not written.
QByteArray convertToCass(QByteArrayView line);

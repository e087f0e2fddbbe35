#pragma once

#include "IoStatus.h"
#include "LabelHeight.h"
#include "WorkProgress.h"

#include <QIODevice>
#include <QString>

// Turns the points of a GSI file (read by the same rules as the editor) into a minimal DXF drawing: a HEADER
// naming the version (AC1009) and the code page of the names ($DWGCODEPAGE "ANSI_936" for GBK, "ANSI_1252"
// when the file code page has no Windows number), one LAYER table (ATTRIBUTE 3, LINE 2, ANNOTATION 1,
// PLANFORM 4, SYMBOL 5, POINT 2), and per point a POINT on layer POINT at easting/northing/elevation plus a
// TEXT on layer ANNOTATION at the same place, labelled "<name>  <elevation>", 1 high unless the caller asks
// for another label height. A point without elevation stands at 0 and is labelled with its name alone.
// Numbers have four decimals; the name is copied as the bytes the GSI file holds. One pass, one line at a
// time: memory does not grow with the number of points. A GSI input that is empty, cannot be opened or is not
// GSI still gives a complete drawing without entities; a read error of an open input is a failure.
struct DxfConversion {
    bool ok = false;
    qint64 points = 0;
    QString error; // when !ok: why the GSI file could not be read or the drawing not written
    // Reading the GSI file: a failed read (then !ok and the drawing must not be kept) and the notes of lines
    // where reading ended early.
    IoStatus input;
    bool cancelled = false; // the user's Cancel stopped it: nothing to report

    // The converter's own report, e.g. "Writing dxf file done, 25 Point convert OK !"
    QString doneMessage() const;
};

// Where the POINT entities go: all on the layer POINT, or each on the layer of its point's code
// (layerNameForCode, LayerName.h), declared in the layer table after the fixed layers in the order their
// codes first come; a point without a code stays on POINT, and labels stay on ANNOTATION. Codes come from
// word 71 of a field GSI file; coordinate records carry none, so their drawing is the same either way. The
// layers are found by reading the GSI file once before the drawing is written, so the GSI device must be able
// to seek.
enum class PointLayers { Fixed, ByCode };

// A label height that is not a number greater than 0 is a failure; nothing is written then.
DxfConversion convertGsiToDxf(QIODevice& gsi, QIODevice& dxf, double labelHeight = defaultLabelHeight,
                              PointLayers layers = PointLayers::Fixed);
// Reads gsiPath (a missing file converts as an empty one) and replaces dxfPath only once the new drawing is
// completely written; on failure the old file stays and nothing partial is left behind. A dxfPath that is
// the GSI file itself (by any name or link) is refused with sameFileReason() and nothing is written.
// With `progress` (for a worker thread), the bytes of the GSI file read are its progress, and a cancel stops
// the reading at its next chunk and leaves dxfPath as it was (`cancelled` is set).
DxfConversion convertGsiToDxf(const QString& gsiPath, const QString& dxfPath,
                              double labelHeight = defaultLabelHeight,
                              PointLayers layers = PointLayers::Fixed, WorkProgress* progress = nullptr);
// Why a drawing is not written over its own GSI file: "it is the GSI file the drawing is made from".
QString sameFileReason();

// Whether the file at gsiPath gives at least one point: it opens, and its first line is a GSI record that
// the drawing takes. False for an empty path, a missing, unreadable or empty file, a folder, a pipe or a
// device, and a file that starts with a line of another kind. The converter window asks this before it asks
// where to save.
bool hasPointsToDraw(const QString& gsiPath);

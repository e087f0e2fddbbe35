#pragma once

#include <QStringList>

// `vorlix-cli show` and `vorlix-cli convert`: the file editor's Open, Save and Save as without a window, and
// the GSI-to-DXF conversion; `vorlix-cli export`: the points for GIS and CAD programs. Each returns the
// process exit code.
int runShow(const QStringList& arguments);
int runConvert(const QStringList& arguments);
int runExport(const QStringList& arguments);

// The help's words for the coordinate formats, made from the format table: the extensions ("gsi, orv, dat,
// pts, idx") and the lines that tell what convert writes for each extension, options included.
QString coordinateExtensionsHelp();
QString convertFormatsHelp();

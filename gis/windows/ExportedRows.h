#pragma once

#include <QtGlobal>

class PointTable;

// How many rows of a table an export takes as points (the easting and the northing cell both start with a
// finite number) and how many it leaves out, for the message after an export. Walks the table without
// copying a cell; meant for the worker thread.
struct ExportedRows {
    qint64 points = 0;
    qint64 skipped = 0;

    static ExportedRows of(const PointTable& table);
};

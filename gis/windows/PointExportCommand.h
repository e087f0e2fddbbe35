#pragma once

#include "WorkProgress.h"

#include <QString>

#include <functional>

class PointTable;
class QWidget;

// File > Export... of a window that shows a point table: the export window asks for format, coordinate
// system and file, then the points are written from a snapshot of the table (shared, not copied) by
// `runWork`, which runs the work on a worker thread with progress and Cancel (the editor's Open and Save
// go the same way). The outcome is told in a message: how many points were written and how many rows were
// left out, or why nothing was written. The table and the document are never changed.
namespace pointexportcommand {

using WorkRunner =
    std::function<void(const QString& label, WorkProgress& progress, const std::function<void()>& work)>;

// `documentPath`: the window's file (empty without one), the source of the proposed name, onto which nothing
// is exported. True when the file was written.
bool run(QWidget* window, const PointTable& table, const QString& documentPath, const WorkRunner& runWork);

} // namespace pointexportcommand

#pragma once

#include "TransferControl.h"

#include <QString>

// The name of a download's file, for the engine and for the windows that ask before replacing a file.

// File name (no folder) for a job name: separators and control characters become "_", and a name of dots
// only becomes underscores, so the name can never leave the folder it is put in.
QString safeFileName(const QString& jobName);

// ".gsi", ".idex" or ".dat" for a coordinate download's type; empty for no valid type.
QString downloadExtension(DataType type);

// The partial file that gathers a download's records beside its file: "NAME-fix.gsi.part" for fixed points,
// "NAME-meas.gsi.part" for measurements (with the download's extension), so that the two kinds of one job
// downloaded into one folder never share it.
QString partialFileName(const QString& name, PointKind kind, const QString& extension);

// The file name the download window proposes for job list `jobNumber` named `jobName`: the name made safe; a
// job list without a name ("<empty>" or blank) proposes "JobList" and its number.
QString proposedFileName(const QString& jobName, int jobNumber);

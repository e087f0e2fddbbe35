#pragma once

#include "TransferControl.h"

#include <QString>
#include <QStringList>

// How the transfer windows name a download's data type: "GSI(*.gsi)", "IDEX(*.gsi)", "CASS(*.dat)", in the
// order of DataType; the same in both languages.
QStringList dataTypeLabels();
// The label of a type; empty for no valid type.
QString dataTypeLabel(DataType type);

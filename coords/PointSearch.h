#pragma once

#include "PointTable.h"

#include <QStringView>

// Find in the editor: the next row (after `after`, going round past the last row) whose name is `name`,
// letters compared without case; when no name is that, the next whose name contains it. -1 when no row
// matches or `name` is blank.
qsizetype findPointByName(const PointTable& table, QStringView name, qsizetype after);

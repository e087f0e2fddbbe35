#pragma once

#include "GdalModuleInterface.h"

#include <QString>

// The GDAL module, opened the first time something needs it and kept until the process ends. It is looked
// for where the install puts it, beside the program's folder (../lib/vorlix for /usr/bin), and, for a program
// run from its build tree, in that build tree. Null when it is not there or cannot be opened; `why` then says
// so in the user's language.
GdalModuleInterface* gdalModule(QString* why = nullptr);

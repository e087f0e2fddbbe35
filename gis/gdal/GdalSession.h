#pragma once

#include <QString>

// GDAL's drivers are registered once per process, and its messages are taken from GDAL rather than printed
// on stderr: a GdalQuiet on the stack catches them on this thread, so a failure can be worded for the user.
void registerGdalDrivers();

class GdalQuiet {
public:
    GdalQuiet();
    ~GdalQuiet();
    GdalQuiet(const GdalQuiet&) = delete;
    GdalQuiet& operator=(const GdalQuiet&) = delete;

    // GDAL's last error message on this thread since the GdalQuiet began, empty when none.
    static QString lastMessage();
};

/*
 * Registers GDAL's drivers once per process and sends GDAL's messages to its quiet handler while a
 * GdalQuiet lives.
 */
#include "GdalSession.h"

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

void registerGdalDrivers() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

GdalQuiet::GdalQuiet() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Cleared so that lastMessage shows only errors raised since this point.
    CPLErrorReset();
}

GdalQuiet::~GdalQuiet() {
    CPLPopErrorHandler();
}

QString GdalQuiet::lastMessage() {
    return QString::fromUtf8(CPLGetLastErrorMsg());
}

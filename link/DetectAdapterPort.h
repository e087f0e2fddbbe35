#pragma once

#include "ExchangeSettings.h"
#include "SerialPortList.h"

#include <QList>

#include <cstdio>

// Finds the USB-to-serial adapter among the serial ports by the friendly name its driver gives it,
// "Prolific USB-to-Serial Comm Port (COMn)". Only single characters at fixed places are compared
// ("Pro" at 0 to 2, "USB-t" at 9 to 13), and the port number is read from positions 37 and 38, so a driver
// that words the name differently is not recognised. The first matching port wins: portNumber becomes its
// number (one or two digits) and the end mark CR LF. Each port's name is written to `out` as
// "%03d   :   FriendName   =   %s" with its position in the list, counted from 0.
void detectAdapterPort(ExchangeSettings& settings, const QList<SerialPortEntry>& ports, std::FILE* out);

// The same on the machine's present ports, writing to standard output.
void detectAdapterPort(ExchangeSettings& settings);

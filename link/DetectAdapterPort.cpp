/*
 * Prints every serial port's friendly name up to the first one that matches the adapter's pattern,
 * then takes that port's number and sets the end mark from it.
 */
#include "DetectAdapterPort.h"

namespace {

// The system hands out at most 260 bytes of UTF-16 name, the terminating zero included.
constexpr qsizetype maxNameUnits = 129;

// Positions past the end read as a zero character, so a short name fails the comparisons instead
// of reading out of range.
char16_t at(const QString& name, qsizetype i) {
    return i < name.size() ? name[i].unicode() : u'\0';
}

bool looksLikeAdapter(const QString& name) {
    return at(name, 0) == u'P' && at(name, 1) == u'r' && at(name, 2) == u'o' && at(name, 9) == u'U' &&
           at(name, 10) == u'S' && at(name, 11) == u'B' && at(name, 12) == u'-' && at(name, 13) == u't';
}

} // namespace

void detectAdapterPort(ExchangeSettings& settings, const QList<SerialPortEntry>& ports, std::FILE* out) {
    int index = 0;
    for (const SerialPortEntry& port : ports) {
        const QString name = port.friendlyName.left(maxNameUnits);
        std::fprintf(out, "%03d   :   FriendName   =   %s\n", index++, name.toUtf8().constData());
        if (!looksLikeAdapter(name))
            continue;
        // For "(COM7)" position 38 holds ")", giving 7; "(COM12)" gives 12. A tens place that is
        // not 1 to 9 leaves portNumber unchanged, but the end mark is still set.
        const char16_t tens = at(name, 37);
        const char16_t units = at(name, 38);
        if (tens >= u'1' && tens <= u'9') {
            settings.portNumber = tens - u'0';
            if (units >= u'0' && units <= u'9')
                settings.portNumber = (tens - u'0') * 10 + (units - u'0');
        }
        settings.setEndMark(0);
        break;
    }
    std::fflush(out);
}

void detectAdapterPort(ExchangeSettings& settings) {
    detectAdapterPort(settings, enumerateSerialPorts(), stdout);
}

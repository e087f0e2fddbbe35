#include "ExchangeSettings.h"

void ExchangeSettings::setEndMark(int index) {
    endMarkIndex = index;
    endMarkChar = index == 1 ? '\r' : '\n';
}

ExchangeSettings& exchangeSettings() {
    static ExchangeSettings settings;
    return settings;
}

int baudRateOf(int baudIndex) {
    switch (baudIndex) {
    case 0:
        return 19200;
    case 1:
        return 9600;
    case 2:
        return 4800;
    case 3:
        return 1200;
    default:
        return 0;
    }
}

QString lineSettingsText(int baudIndex) {
    const int rate = baudRateOf(baudIndex);
    return rate ? QString::number(rate) + QStringLiteral(",n,8,1") : QString();
}

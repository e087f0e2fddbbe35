/*
 * Keeps the end-mark pair consistent and maps baud indexes to rates and texts, all through
 * baudRates; an index outside it gives 0 or an empty text.
 */
#include "ExchangeSettings.h"

void ExchangeSettings::setEndMark(int index) {
    endMarkIndex = index;
    endMarkChar = index == 1 ? '\r' : '\n';
}

bool isBaudIndex(int baudIndex) {
    return baudIndex >= 0 && baudIndex < int(baudRates.size());
}

int baudRateOf(int baudIndex) {
    return isBaudIndex(baudIndex) ? baudRates[baudIndex] : 0;
}

int baudIndexOf(const QString& rateText) {
    // A rate that is not offered, such as "2400", gives -1.
    return int(baudRateTexts().indexOf(rateText));
}

QStringList baudRateTexts() {
    QStringList texts;
    for (int rate : baudRates)
        texts << QString::number(rate);
    return texts;
}

QString lineSettingsText(int baudIndex) {
    const int rate = baudRateOf(baudIndex);
    return rate ? QString::number(rate) + QStringLiteral(",n,8,1") : QString();
}

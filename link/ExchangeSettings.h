#pragma once

#include "UiLanguage.h"

#include <QString>

// How the program reaches the instrument. One record for the whole process, zero at start, never saved.
// endMarkChar always pairs with endMarkIndex: LF (10) for 0 = CR LF, CR (13) for 1 = CR. Use setEndMark to
// change them together; commands end by the index, replies are recognised by the character.
struct ExchangeSettings {
    int portNumber = 0;   // COM1..COM16 usable; 0 = none yet
    int baudIndex = 0;    // 0 = 19200, 1 = 9600, 2 = 4800, 3 = 1200 bit/s
    int endMarkIndex = 0; // 0 = CR LF, 1 = CR
    char endMarkChar = 0; // 10 or 13, set before any use
    UiLanguage language = UiLanguage::English;

    void setEndMark(int index);
};

// The process-wide record.
ExchangeSettings& exchangeSettings();

// "19200,n,8,1" ... "1200,n,8,1" for the indices 0 to 3; an empty text for any other index.
QString lineSettingsText(int baudIndex);
// 19200 ... 1200 for the indices 0 to 3, 0 otherwise.
int baudRateOf(int baudIndex);

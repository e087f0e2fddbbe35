#pragma once

#include <QString>
#include <QStringList>

#include <array>

// How the program reaches the instrument. One record per TransferSession, zero at start, never saved.
// endMarkChar always pairs with endMarkIndex: LF (10) for 0 = CR LF, CR (13) for 1 = CR. Use setEndMark to
// change them together; commands end by the index, replies are recognised by the character.
// The language of the windows is not a link setting: see interfaceLanguage().
struct ExchangeSettings {
    int portNumber = 0;   // COM1..COM16 usable; 0 = none yet
    int baudIndex = 0;    // a position in baudRates
    int endMarkIndex = 0; // 0 = CR LF, 1 = CR
    char endMarkChar = 0; // 10 or 13, set before any use

    void setEndMark(int index);
};

// The line speeds the instrument offers, in bit/s, in the order of baudIndex; the first is what every
// instrument starts with. The settings window, the command line and the engine all take them from here.
inline constexpr std::array<int, 4> baudRates{19200, 9600, 4800, 1200};

// Whether baudIndex names one of baudRates.
bool isBaudIndex(int baudIndex);
// The rate of a baudIndex; 0 for an index outside baudRates.
int baudRateOf(int baudIndex);
// The baudIndex of a rate written in decimal ("9600"); -1 when the instrument does not offer it.
int baudIndexOf(const QString& rateText);
// The rates as texts, in baudIndex order: the entries of the settings window's line-speed box.
QStringList baudRateTexts();
// "19200,n,8,1" ... "1200,n,8,1" for each baudIndex; an empty text for any other index.
QString lineSettingsText(int baudIndex);

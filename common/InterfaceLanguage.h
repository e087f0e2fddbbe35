#pragma once

#include "UiLanguage.h"

// The language of every window text in this run. English until the launcher sets it, once, from
// Language.txt when it opens; every window then reads it before it builds its controls
// (windowkit::useLanguage(interfaceLanguage())). It lives here, below every window library, so a window
// needs nothing of the instrument link or the coordinate files to know its language.
UiLanguage interfaceLanguage();
void setInterfaceLanguage(UiLanguage language);

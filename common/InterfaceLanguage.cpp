#include "InterfaceLanguage.h"

namespace {

// One thread: written when the launcher opens, read by every window after that.
UiLanguage currentLanguage = UiLanguage::English;

} // namespace

UiLanguage interfaceLanguage() {
    return currentLanguage;
}

void setInterfaceLanguage(UiLanguage language) {
    currentLanguage = language;
}

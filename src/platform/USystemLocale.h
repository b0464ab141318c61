// The user's number and date conventions as the operating system states them. POSIX side in
// USystemLocalePosix.cpp (nl_langinfo of the LC_NUMERIC and LC_TIME locales), Windows side in
// USystemLocaleWin.cpp (GetLocaleInfoEx of the user's locale). text/UFormatSettings turns them into settings.
#pragma once

#include "text/UFormatSettings.h"

namespace zr {

// Reads the system's conventions now; never throws (what cannot be read stays unstated).
TSystemLocale ReadSystemLocale();
// Reads the system's conventions and makes them the current and the start-up settings; C and POSIX
// locales give the German conventions.
void InitFormatSettingsFromSystem();

}  // namespace zr

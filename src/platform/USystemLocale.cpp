/*
 * Ties reading the system's conventions to installing them as the format settings.
 */
#include "USystemLocale.h"

namespace zr {

void InitFormatSettingsFromSystem() { InitFormatSettings(FormatSettingsFromSystem(ReadSystemLocale())); }

}  // namespace zr

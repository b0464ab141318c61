// The one crossing between the program's Windows-1252 texts and Qt's strings.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zr {

QString ToQString(std::string_view cp1252);
// Characters that Windows-1252 cannot hold become "?", as the host's own conversion does.
std::string FromQString(const QString& text);

}  // namespace zr

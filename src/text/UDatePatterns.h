// The operating systems' date and time patterns turned into the program's pattern letters (those of
// FormatDateTime: d m y h n s z t ampm; '/' and ':' stand for the locale's separators; literal text quoted).
// Pure text functions, so that both the POSIX and the Windows reading of the system locale are testable.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// strftime pattern (nl_langinfo D_FMT, T_FMT) -> program pattern: "%d.%m.%Y" -> "dd.mm.yyyy",
// "%I:%M:%S %p" -> "hh:nn:ss ampm". Conversions the program cannot show (time zones, week numbers) vanish.
std::string StrftimeToPattern(std::string_view format);
// Windows date or time picture (GetLocaleInfoEx) -> program pattern: "dd.MM.yyyy" -> "dd.mm.yyyy",
// "HH:mm:ss" -> "hh:nn:ss", "h:mm tt" -> "h:nn ampm", "d' de 'MMMM" -> "d\" de \"mmmm". Eras vanish.
std::string WindowsPictureToPattern(std::string_view picture);
// The separator a date pattern uses: its first character outside quotes that is neither a letter nor a
// space; `fallback` when there is none ("dddd d mmmm").
char DateSeparatorOfPattern(std::string_view pattern, char fallback);
// A time pattern without its seconds (":ss" or ":s"): the short time of a locale that states only the long.
std::string PatternWithoutSeconds(std::string_view timePattern);

}  // namespace zr

// Small text helpers shared by every module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The first n - 2 characters followed by ".." when the text is longer than n; else the text itself.
std::string ShortenText(std::string_view text, size_t n);
// Replaces every occurrence of `from`, ignoring letter case (Windows-1252 mapping), by `to`.
std::string ReplaceTextIgnoreCase(std::string_view text, std::string_view from, std::string_view to);
// Splits at every occurrence of the separator; "a,,b" gives "a", "", "b"; an empty text gives one empty piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
// A number in the local format (digits, the locale's decimal separator, a leading minus); 0 for anything else.
double ReadLocalNumber(std::string_view text);

// Lines as TStringList.SaveToFile writes them: each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// Lines as TStringList.LoadFromFile reads them: CR LF, LF and CR end a line; no empty line after a final break.
std::vector<std::string> SplitLines(std::string_view text);

// Delphi's Trim: removes characters up to and including the blank (<= 0x20) at both ends.
std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);

// `text` for HTML: & < > " and ' as entities, so that a host's text shows as it is and never becomes markup
// (a picture or a background that the document would load).
std::string HtmlEscaped(std::string_view text);
// The host's escapes for texts that travel in one line (script lists, linked-document records): "%" -> "%%",
// NUL -> "%0", CR -> "%c", LF -> "%n"; every other byte stays.
std::string EscapePercentCodes(std::string_view text);
// The reverse; a "%" before any other character, or at the end, is kept as written.
std::string UnescapePercentCodes(std::string_view text);

}  // namespace zr

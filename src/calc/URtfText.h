// Plain text of an RTF document, as a rich-text control shows it: the header texts the host stores.
#pragma once

#include <string>
#include <string_view>

namespace zr {

// True when the text starts with "{\rtf" (after leading blanks).
bool IsRtfText(std::string_view text);

// The visible text of an RTF document in Windows-1252. Groups, control words and symbols are followed;
// "\'hh" gives the byte hh, "\uN" the character N (its fallback characters, counted by "\ucN", are
// skipped); destinations that hold no visible text (font and colour tables, style sheets, "\*" groups,
// pictures, objects, document info ...) are skipped; "\par", "\line", "\row", "\page" and "\sect" give
// CR LF, "\tab" and "\cell" a TAB. Bytes of "\bin" are skipped. Never fails: unbalanced braces and cut-off
// control words end the text where they stand.
std::string RtfToPlainText(std::string_view rtf);

}  // namespace zr

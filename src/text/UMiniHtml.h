// The program's "mini-HTML": the markup of its labels, menus, tree nodes and messages ("<b>", "<br>",
// "<IND x=\"3\">", "<FONT color=\"clred\">", "<A href=\"x\">", "<IMG src=\"idx:0\">", ...), translated in one
// place into the rich text that Qt's text documents show, or into plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

struct TMiniHtmlOptions {
    bool bold = false;                  // the label's own weight (a bold label: "</b>" first = regular)
    std::string linkColor = "#0000ff";  // links are drawn in it, underlined, whatever font colour is set
};

// Any text is accepted: unbalanced and unknown tags never break the rest, a "<" that opens no tag is text.
// Windows-1252 in, UTF-8 rich text out (paragraphs and styled spans, always well formed). Only pictures of
// the form "idx:N" are kept; the view resolves them from its image list.
std::string MiniHtmlToRichText(std::string_view cp1252, const TMiniHtmlOptions& options = {});

// Windows-1252, line breaks as "\n", tags dropped, entities decoded ("&nbsp;" as a blank).
std::string MiniHtmlToPlainText(std::string_view cp1252);

// A colour as the texts name it: "#RRGGBB", a Delphi colour name ("clRed", "clInfoBk", "clBtnFace", ...) or
// a basic HTML colour name ("red"), in any letter case; 0xRRGGBB, nothing for an unknown name.
std::optional<uint32_t> MiniHtmlColor(std::string_view name);

}  // namespace zr

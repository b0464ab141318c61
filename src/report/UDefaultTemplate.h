// The built-in report template. It is written to the "Templates" folder when the user has no template of
// its own, and rewritten on every run as "defaulttemplateinstalled.pas" so that users can compare.
#pragma once

#include <string>

namespace zr {

// The template's text: Windows-1252 bytes, CR LF line ends, ending with a line break.
const std::string& DefaultTemplateText();

}  // namespace zr

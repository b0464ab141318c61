// The mini-HTML translator on any text (messages quote the host's and the user's texts): the rich text it
// writes must be well formed (only its own tags, properly nested, every "&" an entity) and the plain text
// never longer than the markup it comes from.
#include "text/UMiniHtml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view rich, size_t at) {
    std::fprintf(stderr, "%s at %zu: %.*s\n", what, at, static_cast<int>(std::min<size_t>(rich.size() - at, 200)),
                 rich.data() + at);
    std::abort();
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view known : names)
        if (name == known) return true;
    return false;
}

void CheckRichText(std::string_view rich) {
    std::vector<std::string> open;  // p, span and a must nest; the table tags are left to Qt
    size_t i = 0;
    while (i < rich.size()) {
        const char c = rich[i];
        if (c == '>') Fail("stray >", rich, i);
        if (c == '&') {
            const size_t semicolon = rich.find(';', i);
            if (semicolon == std::string_view::npos || semicolon - i > 8) Fail("bare &", rich, i);
            i = semicolon + 1;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        const size_t close = rich.find('>', i);
        if (close == std::string_view::npos) Fail("unterminated tag", rich, i);
        std::string_view tag = rich.substr(i + 1, close - i - 1);
        // Quoted values are escaped: no "<" or ">" inside a tag.
        if (tag.find('<') != std::string_view::npos) Fail("< inside a tag", rich, i);
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.remove_prefix(1);
        const std::string_view name = tag.substr(0, tag.find_first_of(" />"));
        if (!IsOneOf(name, {"p", "span", "a", "br", "img", "hr", "div", "table", "tr", "td", "th"}))
            Fail("foreign tag", rich, i);
        if (IsOneOf(name, {"p", "span", "a"})) {
            if (!closing) {
                if (name == "p" && !open.empty()) Fail("nested paragraph", rich, i);
                if (name != "p" && open.empty()) Fail("text outside a paragraph", rich, i);
                open.emplace_back(name);
            } else {
                if (open.empty() || open.back() != name) Fail("badly nested", rich, i);
                open.pop_back();
            }
        }
        i = close + 1;
    }
    if (!open.empty()) Fail("left open", rich, rich.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zr::TMiniHtmlOptions options;
    options.bold = size > 0 && (data[0] & 1);
    CheckRichText(zr::MiniHtmlToRichText(text, options));
    if (zr::MiniHtmlToPlainText(text).size() > size) std::abort();
    (void)zr::MiniHtmlColor(text);
    return 0;
}

// The script formatter on arbitrary text: a text the lexer reads keeps its tokens and formats to a fixed
// point; a text it cannot read comes back unchanged. Any breach aborts.
#include "script/UScriptError.h"
#include "script/UScriptFormatter.h"
#include "script/UScriptLexer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Tokens(const std::string& text, std::vector<std::string>& out) {
    try {
        for (const zr::TToken& t : zr::Tokenize(text, "fuzz.pas"))
            out.push_back(std::to_string(static_cast<int>(t.kind)) + '|' + t.text + '|' + std::to_string(t.intValue));
        return true;
    } catch (const zr::EScriptError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = zr::FormatScript(text);
    std::vector<std::string> before, after;
    if (!Tokens(text, before)) {
        if (once != text) std::abort();
        return 0;
    }
    if (!Tokens(once, after) || after != before) std::abort();
    if (zr::FormatScript(once) != once) std::abort();
    return 0;
}

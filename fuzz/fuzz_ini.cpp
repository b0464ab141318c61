// The settings file reader on arbitrary bytes: reading never fails, writing the file out and reading it
// again gives the same lines, and a key set in any file reads back as set while every other line stays.
#include "shell/UIniDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zr;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TIniDocument document(bytes);
    Check(TIniDocument(document.Bytes()).Lines() == document.Lines());

    // Every key the file itself names is looked up, and its value decoded.
    for (const std::string& line : document.Lines()) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        (void)document.Value("MODE", key);
        (void)DecodeIniValue(line.substr(equals + 1));
    }

    // The input's first half as a text value, the second half's first line as a key.
    const std::string_view text = bytes.substr(0, size / 2);
    std::string cleanText(text);
    std::replace(cleanText.begin(), cleanText.end(), '\r', ' ');
    std::replace(cleanText.begin(), cleanText.end(), '\n', ' ');
    Check(DecodeIniValue(QuoteIniText(text)) == cleanText);

    std::string_view keyText = bytes.substr(size / 2);
    keyText = keyText.substr(0, keyText.find_first_of("\r\n"));
    const std::string key = IsUsableIniKey(keyText) ? std::string(keyText) : std::string("Metrixs.Width");
    const std::vector<std::string> before = document.Lines();
    const std::string raw = QuoteIniText(text);
    if (!document.SetValue("MODE", key, raw)) {
        Check(!document.Writable());
        Check(document.Bytes() == bytes);
        return 0;
    }
    TIniDocument reread(document.Bytes());
    const std::optional<std::string> value = reread.Value("MODE", key);
    Check(value.has_value() && DecodeIniValue(*value) == cleanText);
    // At most the key's line and a section header differ from the lines before.
    const std::vector<std::string>& after = document.Lines();
    Check(after.size() >= before.size() && after.size() <= before.size() + 2);
    size_t changed = 0;
    for (const std::string& line : before) {
        if (std::find(after.begin(), after.end(), line) == after.end()) ++changed;
    }
    Check(changed <= 1);
    return 0;
}

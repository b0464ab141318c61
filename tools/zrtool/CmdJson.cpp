// zrtool json fmt|compact FILE: a document as the program saves it (formatted) or sends it (compact).
#include "ZrToolCommand.h"

#include "data/json/UFastJSON.h"

#include <algorithm>
#include <cstdio>

namespace zrtool {
namespace {

// Parses FILE (its bytes up to the first zero byte, as documents are loaded) with the parse error visible,
// unlike the model's own file loads, and writes the document to standard output, nothing added.
int PrintDocument(const Args& args, const char* words, bool formatted) {
    if (args.size() != 1) return UsageError(words, "FILE");
    std::string text;
    if (!ReadInputFile(args[0], text)) return kExitFailure;
    text.resize(std::min(text.size(), text.find('\0')));

    zr::TFastJSON document;
    try {
        document.Parse(text);
    } catch (const zr::EJsonError& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    const std::string out = document.ToText(formatted);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

Registrar jsonFmt({{"json", "fmt"}, "FILE", "write a JSON document formatted, exactly as the program saves it",
                   [](const Args& args) { return PrintDocument(args, "json fmt", true); }});
Registrar jsonCompact({{"json", "compact"}, "FILE", "write a JSON document compact, without any whitespace",
                       [](const Args& args) { return PrintDocument(args, "json compact", false); }});

}  // namespace
}  // namespace zrtool

// zrtool json fmt|compact FILE: a document as the program saves it (formatted) or sends it (compact).
#include "ZrToolCommand.h"

#include "data/json/UFastJSON.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zrtool {
namespace {

// Parses FILE (its bytes up to the first zero byte, as documents are loaded) with the parse error visible,
// unlike the model's own file loads, and writes the document to standard output, nothing added.
int PrintDocument(const Args& args, const char* words, bool formatted) {
    if (args.size() != 1) return UsageError(words, "FILE");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "zrtool: cannot read " << args[0] << "\n";
        return kExitFailure;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    text.resize(std::min(text.size(), text.find('\0')));

    zr::TFastJSON document;
    try {
        document.Parse(text);
    } catch (const zr::EJsonError& e) {
        // The model's message as it is (Windows-1252), like every message of the program.
        const std::string line = std::string(e.what()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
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

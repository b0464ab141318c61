// Documents come from the host and from files other processes write; the parser must take any bytes.
// Each input is also checked against the literal splitting rules (both parser paths), and a parsed
// document must write, read back and write again to the same text.
#include "../tests/data/json/JsonReferenceSplitter.h"
#include "data/json/UFastJSON.h"
#include "data/json/UJsonParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Mismatch(const char* what, const std::string& expected, const std::string& actual) {
    std::fprintf(stderr, "%s\n expected: %s\n actual:   %s\n", what, expected.substr(0, 2000).c_str(),
                 actual.substr(0, 2000).c_str());
    std::abort();
}

struct Outcome {
    std::string error;
    std::string dump;
};

Outcome ParseWith(std::string_view text, zr::TJsonParsePath path) {
    Outcome outcome;
    zr::TFastJSON document;
    try {
        zr::ParseJsonDocument(document, text, path);
    } catch (const zr::EJsonError& e) {
        outcome.error = e.what();
    }
    outcome.dump = zr::jsonref::DumpDocument(document);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Outcome fast = ParseWith(text, zr::TJsonParsePath::Auto);
    const Outcome exact = ParseWith(text, zr::TJsonParsePath::ExactOnly);
    if (fast.error != exact.error) Mismatch("error: exact vs auto", exact.error, fast.error);
    if (fast.dump != exact.dump) Mismatch("document: exact vs auto", exact.dump, fast.dump);

    // The reference rescans nested parts at every level; keep it to inputs where that stays cheap.
    if (size <= 4096) {
        const zr::jsonref::Result reference = zr::jsonref::ParseDocument(text);
        // An exception's message is a C string: it ends at the first zero byte of the text it quotes.
        const std::string expected = reference.error.substr(0, reference.error.find('\0'));
        if (expected != fast.error) Mismatch("error: reference vs parser", expected, fast.error);
        const std::string dump = zr::jsonref::DumpReference(reference);
        if (dump != fast.dump) Mismatch("document: reference vs parser", dump, fast.dump);
    }

    if (fast.error.empty()) {
        zr::TFastJSON first;
        first.Parse(text);
        const std::string compact = first.ToText(false);
        zr::TFastJSON second;
        try {
            second.Parse(compact);
        } catch (const zr::EJsonError& e) {
            // Fifteen digits round the largest doubles up past the double range; nothing else may fail.
            if (compact.find("E308") == std::string::npos) Mismatch("written text does not parse", compact, e.what());
            return 0;
        }
        const std::string again = second.ToText(false);
        if (again != compact) Mismatch("compact text changes when read back", compact, again);
        zr::TFastJSON third;
        third.Parse(first.ToText(true));
        if (third.ToText(false) != compact) Mismatch("formatted text reads back differently", compact, third.ToText(false));
    }

    // The other entry points take any text too.
    zr::TJsonValue value;
    try {
        value.Parse(text);
    } catch (const zr::EJsonError&) {
    }
    zr::TJsonPair pair;
    try {
        pair.Parse(text);
    } catch (const zr::EJsonError&) {
    }
    return 0;
}

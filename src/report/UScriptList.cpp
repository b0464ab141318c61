/*
 * Converts a print layout's script-list line to layout scripts and back. DecodeScriptList
 * unescapes the whole line, reads one record at a time with ReadRecord, takes the first field as
 * the name and unescapes the second as the code. EncodeScriptList does the reverse: it escapes the
 * code, quotes the name and the code, ends each record with a comma and CR LF, then escapes the
 * whole text once more.
 */
#include "report/UScriptList.h"

#include "text/UTextUtils.h"

namespace zr {

namespace {

// Doubles each inner quote: a"b becomes "a""b".
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Reads the fields of one record from `pos`, which is left after the record's line break.
std::vector<std::string> ReadRecord(std::string_view text, size_t& pos) {
    std::vector<std::string> fields;
    std::string field;
    // A field that ends at a comma is pushed at that comma, so "any" keeps an encoded record such
    // as "n","c", at two fields instead of adding an empty third one.
    bool any = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    // Inside quotes, two quotes in a row stand for one quote, and a single quote
                    // ends the quoted part; characters after it are still added to the same field.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += text[pos++];
            }
            any = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            any = false;
            ++pos;
        } else if (c == '\r' || c == '\n') {
            ++pos;
            // A line break outside quotes ends the record, and CR LF counts as one break.
            if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
            break;
        } else {
            field += c;
            any = true;
            ++pos;
        }
    }
    if (any) fields.push_back(std::move(field));
    return fields;
}

}  // namespace

std::vector<TLayoutScript> DecodeScriptList(std::string_view line, size_t maxScripts) {
    const std::string text = UnescapePercentCodes(line);
    std::vector<TLayoutScript> scripts;
    size_t pos = 0;
    while (pos < text.size() && scripts.size() < maxScripts) {
        std::vector<std::string> fields = ReadRecord(text, pos);
        // ReadRecord always moves pos forward, so skipping a blank or nameless record cannot loop
        // forever.
        if (fields.empty() || fields[0].empty()) continue;
        TLayoutScript script;
        script.name = std::move(fields[0]);
        if (fields.size() > 1) script.code = UnescapePercentCodes(fields[1]);
        scripts.push_back(std::move(script));
    }
    return scripts;
}

std::string EncodeScriptList(const std::vector<TLayoutScript>& scripts) {
    std::string text;
    for (const TLayoutScript& script : scripts) {
        if (script.name.empty()) continue;
        text += Quoted(script.name) + ',' + Quoted(EscapePercentCodes(script.code)) + ",\r\n";
    }
    // The code is escaped twice, once on its own and once with the whole text, which matches the
    // two unescapes in DecodeScriptList.
    return EscapePercentCodes(text);
}

}  // namespace zr

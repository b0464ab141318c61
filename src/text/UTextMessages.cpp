/*
 * Builds the German failure texts that the converters report. Each function quotes the offending
 * text in apostrophes and appends a fixed phrase, while the two encode-error constants hold whole
 * texts with no quoted part.
 */
#include "UTextMessages.h"

namespace zr {

namespace {

// Reserving two bytes beyond both parts covers the apostrophes, so the result needs one
// allocation. An empty text gives two apostrophes followed by the phrase.
std::string Quoted(std::string_view text, std::string_view rest) {
    std::string out;
    out.reserve(text.size() + rest.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    out += rest;
    return out;
}

}  // namespace

std::string InvalidIntegerMessage(std::string_view text) { return Quoted(text, " ist kein g\xFCltiger Integerwert"); }

std::string InvalidFloatMessage(std::string_view text) { return Quoted(text, " ist kein g\xFCltiger Gleitkommawert"); }

std::string InvalidDateMessage(std::string_view text) { return Quoted(text, " ist kein g\xFCltiges Datum"); }

std::string InvalidTimeMessage(std::string_view text) { return Quoted(text, " ist keine g\xFCltige Zeit"); }

std::string InvalidDateTimeMessage(std::string_view text) {
    return Quoted(text, " ist kein g\xFCltiges Datum und Zeit");
}

const char* const kDateEncodeErrorMessage = "Ung\xFCltiges Argument zum Codieren des Datums";
const char* const kTimeEncodeErrorMessage = "Ung\xFCltiges Argument zum Codieren der Uhrzeit";

}  // namespace zr

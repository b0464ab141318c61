#include "data/json/UJsonDates.h"

#include "data/json/UJsonErrors.h"
#include "text/UTextConvert.h"

#include <cstdio>

namespace zr {
namespace {

struct FieldSpan {
    size_t start;  // 0-based
    size_t length;
};
// year, month, day, hour, minute, second, milliseconds
constexpr FieldSpan kFields[7] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}, {20, 3}};

// The characters of a field; shorter or empty where the text ends early.
std::string_view Field(std::string_view text, const FieldSpan& span) {
    if (span.start >= text.size()) return {};
    return text.substr(span.start, span.length);
}

int LeadingDigits(std::string_view field) {
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Date plus time of day; before 30 December 1899 the time still counts forward from midnight.
bool TryCombine(const int (&f)[7], TDateTime& out) {
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(f[0], f[1], f[2], date) || !TryEncodeTime(f[3], f[4], f[5], f[6], time)) return false;
    out = date < 0 ? date - time : date + time;
    return true;
}

}  // namespace

std::string DateTimeToJsonText(TDateTime value) {
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day, t.hour,
                  t.minute, t.second, t.msec);
    return buffer;
}

TDateTime JsonTextToDateTime(std::string_view text) {
    int fields[7];
    for (int i = 0; i < 7; ++i) fields[i] = StrToInt(Field(text, kFields[i]));
    TDateTime result = 0;
    if (!TryCombine(fields, result)) throw EConvertError(kMsgJsonInvalidDateTime);
    return result;
}

TDateTime JsonTextToDateTimeDef(std::string_view text, TDateTime fallback) {
    if (text.empty()) return fallback;
    int fields[7];
    for (int i = 0; i < 7; ++i) fields[i] = LeadingDigits(Field(text, kFields[i]));
    TDateTime result = 0;
    return TryCombine(fields, result) ? result : fallback;
}

}  // namespace zr

/*
 * Turns a record into one tab-separated text line and back: "\N" for null, decimal integers and
 * floats, true/false for booleans, and escaped bytes for other values. FormatDumpLine reads the
 * current field values. ParseDumpLine splits a line, checks the value count, converts each value
 * by its field's kind and sets it. UnescapeDumpText undoes EscapeDumpText, so tabs and newlines
 * inside values never break the line structure.
 */
#include "data/table/UDatasetDump.h"

#include "data/table/UVirtualDataset.h"
#include "text/UCharClass.h"
#include "text/UTextUtils.h"

#include <charconv>
#include <vector>
#include <system_error>

namespace zr {
namespace {

// Escaped text never equals this marker, because EscapeDumpText doubles every backslash.
constexpr std::string_view kNullText = "\\N";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kQuotedValueLength = 200;

[[noreturn]] void Invalid(const TField& field, std::string_view text) {
    // A few hundred bytes say which value it is; a whole damaged line of megabytes would bury the message.
    throw EDatabaseError("invalid value '" + ShortenText(text, kQuotedValueLength) + "' for field '" + field.FieldName() + "'");
}

}  // namespace

std::string EscapeDumpText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // Control bytes and bytes from 0x7F up become two lowercase hex digits; for
                // example, 0xE9 gives 0xE9 >> 4 = 14 → 'e' and 0xE9 & 15 = 9 → '9', so the result
                // is "\xe9".
                if (b < 0x20 || b >= 0x7F) {
                    out += "\\x";
                    out += kHexDigits[b >> 4];
                    out += kHexDigits[b & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

bool UnescapeDumpText(std::string_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // A backslash as the last character fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': bytes += '\\'; break;
            case 't': bytes += '\t'; break;
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 'x': {
                // Both hex digits must follow; for example, in "\x4" (size 3, i = 1), i + 2 = 3 is
                // not below 3, so it fails.
                if (i + 2 >= text.size()) return false;
                const int high = HexDigitValue(text[i + 1]);
                const int low = HexDigitValue(text[i + 2]);
                if (high < 0 || low < 0) return false;
                // For example, "\xe9" gives 14 * 16 + 9 = 233.
                bytes += static_cast<char>(high * 16 + low);
                // Together with the loop's ++i, this moves past both digits.
                i += 2;
                break;
            }
            // Any other escape fails, including "\N" inside a longer value.
            default: return false;
        }
    }
    return true;
}

std::string FormatDumpLine(const TVirtualDataSet& table) {
    std::string line;
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (i > 0) line += '\t';
        const TField& field = table.Fields(i);
        if (field.IsNull()) {
            line += kNullText;
            continue;
        }
        switch (ValueKindOf(field.DataType())) {
            case TValueKind::Integer: line += std::to_string(field.AsLargeInt()); break;
            case TValueKind::Boolean: line += field.AsBoolean() ? "true" : "false"; break;
            case TValueKind::Float: {
                char digits[32];
                // Without a precision, to_chars writes the shortest text that from_chars reads
                // back to the same double; "inf" and "nan" also survive the round trip.
                const auto result = std::to_chars(digits, digits + sizeof(digits), field.AsFloat());
                line.append(digits, result.ptr);
                break;
            }
            // Text and every remaining kind go out as their escaped AsString bytes.
            default: line += EscapeDumpText(field.AsString()); break;
        }
    }
    return line;
}

void ParseDumpLine(std::string_view line, TVirtualDataSet& table) {
    // A table without fields prints its records as empty lines.
    if (table.FieldCount() == 0 && line.empty()) return;
    std::vector<std::string_view> values;
    size_t start = 0;
    // Empty values are kept: "a\t\tb" gives three values, and a trailing tab gives an empty last
    // value. An empty line gives one empty value, which is why fieldless tables return early.
    while (true) {
        const size_t tab = line.find('\t', start);
        values.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // The count is checked before any field is touched, so a bad line leaves the record as it was.
    if (static_cast<int>(values.size()) != table.FieldCount()) {
        throw EDatabaseError("the line has " + std::to_string(values.size()) + " values, the table has " +
                             std::to_string(table.FieldCount()) + " fields");
    }
    TVirtualDataSet::TLoadingScope loading(table);
    std::string bytes;
    for (int i = 0; i < table.FieldCount(); ++i) {
        TField& field = table.Fields(i);
        const std::string_view text = values[static_cast<size_t>(i)];
        // Only the exact text "\N" means null; an empty text is an empty string for text fields
        // but is rejected for numbers and booleans.
        if (text == kNullText) {
            field.Clear();
            continue;
        }
        const char* first = text.data();
        const char* last = text.data() + text.size();
        switch (ValueKindOf(field.DataType())) {
            case TValueKind::Integer: {
                int64_t value = 0;
                const auto result = std::from_chars(first, last, value);
                // The whole text must parse. from_chars takes a leading '-' but not '+' or spaces,
                // and a value that WrapToFieldWidth changes is rejected instead of being stored.
                if (result.ec != std::errc() || result.ptr != last || text.empty() ||
                    WrapToFieldWidth(field.DataType(), value) != value) {
                    Invalid(field, text);
                }
                field.SetAsLargeInt(value);
                break;
            }
            case TValueKind::Boolean:
                // Only lowercase true and false are accepted.
                if (text != "true" && text != "false") Invalid(field, text);
                field.SetAsBoolean(text == "true");
                break;
            case TValueKind::Float: {
                double value = 0;
                const auto result = std::from_chars(first, last, value);
                if (result.ec != std::errc() || result.ptr != last || text.empty()) Invalid(field, text);
                field.SetAsFloat(value);
                break;
            }
            case TValueKind::Text:
                // bytes is reused for every text field and holds the decoded value.
                if (!UnescapeDumpText(text, bytes)) Invalid(field, text);
                field.SetAsString(bytes);
                break;
            // For fields of this kind the text is ignored and the field is left as it is.
            case TValueKind::None: break;
        }
    }
}

}  // namespace zr

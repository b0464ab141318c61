/*
 * Reads and writes structure texts. ParseStructureText splits the text into lines and each line
 * into values with SplitCommaText, then takes the first three values as name, type and size,
 * leaving missing ones at their defaults. FormatStructureText writes each definition as three
 * quoted values, which the same splitting reads back.
 */
#include "data/table/UDatasetStructure.h"

#include "data/files/UFileServices.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

namespace zr {
namespace {

// A number from `low` to `high`, else 0 (the structure's rule for what is not a number).
int64_t NumberOrZero(const std::string& text, int64_t low, int64_t high) {
    int64_t value = 0;
    // Unparsable and out-of-range text both give 0, so a size of 70000 becomes 0 rather than being
    // clipped.
    if (!TryStrToInt64(text, value) || value < low || value > high) return 0;
    return value;
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> values;
    if (line.empty()) return values;
    size_t i = 0;
    while (true) {
        std::string value;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line[i++];
            }
            while (i < line.size() && line[i] != ',') ++i;
        } else {
            const size_t comma = line.find(',', i);
            const size_t end = comma == std::string_view::npos ? line.size() : comma;
            value.assign(line.substr(i, end - i));
            i = end;
        }
        values.push_back(std::move(value));
        if (i >= line.size()) break;
        ++i;  // the comma; a comma at the very end leaves one empty value behind it
        // So a,b, gives a, b and an empty third value, and a lone comma gives two empty values.
        if (i == line.size()) {
            values.emplace_back();
            break;
        }
    }
    return values;
}

std::vector<TFieldDef> ParseStructureText(std::string_view text) {
    std::vector<TFieldDef> defs;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty()) continue;
        const std::vector<std::string> columns = SplitCommaText(line);
        TFieldDef def;
        if (!columns.empty()) def.name = columns[0];
        if (columns.size() > 1) {
            // The whole int range is accepted, so any code is kept as it stands, supported or not.
            def.dataType = static_cast<TFieldType>(NumberOrZero(columns[1], INT32_MIN, INT32_MAX));
        }
        if (columns.size() > 2) def.size = static_cast<uint16_t>(NumberOrZero(columns[2], 0, 65535));
        // The host declares its key column loosely; the table always keys records by an integer "ID".
        if (def.name == "ID" && def.size == 0) def.dataType = ftInteger;
        defs.push_back(std::move(def));
    }
    return defs;
}

std::string FormatStructureText(const std::vector<TFieldDef>& defs) {
    std::string text;
    for (const TFieldDef& def : defs) {
        text += '"';
        for (char c : def.name) {
            // Doubling lets SplitCommaText turn the pair back into one quote: the name a"b is
            // written "a""b".
            if (c == '"') text += '"';
            text += c;
        }
        text += "\",\"" + std::to_string(static_cast<int>(def.dataType)) + "\",\"" + std::to_string(def.size) +
                "\"\r\n";
    }
    return text;
}

}  // namespace zr

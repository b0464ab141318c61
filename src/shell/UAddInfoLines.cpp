/*
 * Reads the order's linked-document list from either of its two stored forms into TAddInfoLines.
 * Load clears the list, picks the reader by the value's first four characters, clears again if the
 * reader throws a std::exception, and then sorts the items by ORG_ID. SplitInfoLineRecord is the
 * CSV reader's field splitter and can also be called on its own; DecodeField and IntegerOf turn
 * its raw fields into text and numbers.
 */
#include "shell/UAddInfoLines.h"

#include "calc/UComponentStream.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {
namespace {

// The field is unescaped first and trimmed afterwards, so spaces at either end of a quoted field
// are removed too.
std::string DecodeField(std::string_view field) { return std::string(Trim(UnescapePercentCodes(field))); }

// Any text that TryStrToInt refuses, including an empty field, reads as 0.
int32_t IntegerOf(std::string_view text) {
    int32_t value = 0;
    return TryStrToInt(std::string(text), value) ? value : 0;
}

// A property of the wrong value kind is skipped and the member keeps its default. Kind is never
// set from a stream, and a later duplicate property overrides an earlier one.
void LoadComponentStream(std::string_view value, TAddInfoLines& list) {
    const TStreamObject root = ReadComponentStream(value);
    if (const TStreamProperty* info1 = root.FindProperty("Info1"); info1 && info1->Value.IsText())
        list.Info1 = info1->Value.Text;
    if (const TStreamProperty* info2 = root.FindProperty("Info2"); info2 && info2->Value.IsInteger())
        list.Info2 = static_cast<int32_t>(info2->Value.Int);
    const TStreamProperty* lines = root.FindProperty("AddInfoLines");
    if (lines == nullptr) return;
    for (const TCollectionItem& item : lines->Value.Items) {
        TAddInfoLine line;
        for (const TStreamProperty& p : item.Properties) {
            if (SameText(p.Name, "ORG_ID") && p.Value.IsInteger()) line.ORG_ID = static_cast<int32_t>(p.Value.Int);
            else if (SameText(p.Name, "Forcedelete")) line.Forcedelete = p.Value.Kind == TValueType::vaTrue;
            else if (p.Name.size() == 2 && p.Name[0] == '_' && p.Name[1] >= '1' && p.Name[1] <= '8' && p.Value.IsText())
                line.Texts[static_cast<size_t>(p.Name[1] - '1')] = p.Value.Text;
        }
        list.Items.push_back(std::move(line));
    }
}

// For example, the record "K,42,a,b" gives Kind "K", ORG_ID 42, Texts[0] "a", Texts[1] "b", the
// other texts empty and Forcedelete false. Fields that are missing read as empty.
void LoadCsv(std::string_view value, TAddInfoLines& list) {
    for (const std::string& record : SplitText(value, "\r\n")) {
        if (record.empty()) continue;
        std::vector<std::string> fields = SplitInfoLineRecord(record);
        auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
        if (field(0) == "Info1") {
            list.Info1 = field(1);
        } else if (field(0) == "Info2") {
            list.Info2 = IntegerOf(field(1));
        } else {
            TAddInfoLine line;
            line.Kind = field(0);
            line.ORG_ID = IntegerOf(field(1));
            for (size_t i = 0; i < 8; ++i) line.Texts[i] = field(2 + i);
            line.Forcedelete = field(10) == "1";
            list.Items.push_back(std::move(line));
        }
    }
}

}  // namespace

std::vector<std::string> SplitInfoLineRecord(std::string_view record) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Running to i == size pushes the last field, so an empty record gives one empty field. For
    // example, a,"b,""c""" splits into a and b,"c". A quote inside an unquoted field toggles
    // quoting, so x"y"z gives xyz.
    for (size_t i = 0; i <= record.size(); ++i) {
        if (i == record.size()) {
            fields.push_back(DecodeField(field));
            break;
        }
        char c = record[i];
        if (quoted) {
            if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(DecodeField(field));
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

void TAddInfoLines::Clear() {
    Info1.clear();
    Info2 = 0;
    Items.clear();
}

void TAddInfoLines::Load(std::string_view value) {
    Clear();
    try {
        if (value.substr(0, 4) == "TPF0") LoadComponentStream(value, *this);
        else LoadCsv(value, *this);
    } catch (const std::exception&) {
        // A reader that fails part way through leaves nothing half-read.
        Clear();
    }
    // The sort is stable, so items with equal ORG_IDs keep their stored order; an item without an
    // ORG_ID sorts first as 0.
    std::stable_sort(Items.begin(), Items.end(),
                     [](const TAddInfoLine& a, const TAddInfoLine& b) { return a.ORG_ID < b.ORG_ID; });
}

std::vector<int32_t> TAddInfoLines::OrderIds() const {
    std::vector<int32_t> ids;
    for (const TAddInfoLine& line : Items) ids.push_back(line.ORG_ID);
    return ids;
}

}  // namespace zr

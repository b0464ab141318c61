/*
 * Tests records against search texts for Locate and for batch lookups. TLocateMatcher parses each
 * search text once, into every form a field type may compare against (text, upper case, number,
 * truth, date, time, date-time). After that, Matches needs only cheap comparisons per record.
 * ComparedText decides which fields compare as text: text fields, and whole numbers formatted into
 * a caller's buffer. LocateMany uses it to read such a field once into a hash map. For any other
 * type it falls back to one matcher per value.
 */
#include "data/table/UDatasetLocate.h"

#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <charconv>
#include <unordered_map>

namespace zr {
namespace {

}  // namespace

std::string ExactSearchText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR and the LF of a pair are both dropped: "a\r\nb" gives "ab". A lone CR or LF is
        // kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace {

// A search value as a truth value: empty is false, "True"/"False" in any case, or a number (not 0 is true).
std::optional<bool> ReadTruth(std::string_view text) {
    // Examples: "1" and "-3" are true, "0" is false, and "yes" gives nullopt, which matches no
    // boolean field.
    if (text.empty()) return false;
    if (SameText(text, "True")) return true;
    if (SameText(text, "False")) return false;
    int64_t number = 0;
    if (TryStrToInt64(text, number)) return number != 0;
    return std::nullopt;
}

std::optional<double> ReadDate(std::string_view text, bool (*reader)(std::string_view, TDateTime&)) {
    TDateTime value = 0;
    if (!reader(text, value)) return std::nullopt;
    return value;
}

// These plain functions have the exact signature ReadDate takes as its reader.
bool ReadDateDefault(std::string_view text, TDateTime& out) { return TryStrToDate(text, out); }
bool ReadTimeDefault(std::string_view text, TDateTime& out) { return TryStrToTime(text, out); }
bool ReadDateTimeDefault(std::string_view text, TDateTime& out) { return TryStrToDateTime(text, out); }

// Whether `text` contains `upperValue` (already upper case), ignoring case.
bool ContainsIgnoringCase(std::string_view text, std::string_view upperValue) {
    if (upperValue.size() > text.size()) return false;
    // A plain scan at every start position; each field character is upper-cased as it is compared.
    for (size_t start = 0; start + upperValue.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < upperValue.size() && UpperCaseChar(text[start + k]) == upperValue[k]) ++k;
        if (k == upperValue.size()) return true;
    }
    return false;
}

}  // namespace

TLocateMatcher::TLocateMatcher(const TRecordLayout& layout, std::vector<int> fields, std::string_view value,
                               unsigned options)
    : layout_(layout), fields_(std::move(fields)), caseInsensitive_((options & 1) != 0), partial_((options & 2) != 0) {
    std::vector<std::string> texts;
    // Only a search with no options strips CR LF pairs and skips splitting. With any option, "a,b"
    // becomes two values, and each must match some field. An empty list becomes one empty value,
    // so a matcher always has at least one.
    if (options == 0) {
        texts.push_back(ExactSearchText(value));
    } else {
        texts = SplitCommaText(value);
        if (texts.empty()) texts.emplace_back();
    }
    for (std::string& text : texts) {
        SearchValue search;
        search.upper = UpperCase(text);
        // Every form is parsed whatever the field types are, because one value may be compared
        // against several fields of different types.
        search.number = ReadLocalNumber(text);
        search.truth = ReadTruth(text);
        search.date = ReadDate(text, ReadDateDefault);
        search.time = ReadDate(text, ReadTimeDefault);
        search.dateTime = ReadDate(text, ReadDateTimeDefault);
        search.text = std::move(text);
        values_.push_back(std::move(search));
    }
}

bool TLocateMatcher::Matches(const TRecord* record) const {
    // All values must match (AND), each in at least one field (OR).
    for (const SearchValue& value : values_) {
        bool matched = false;
        for (int field : fields_) {
            if (FieldMatches(record, field, value)) {
                matched = true;
                break;
            }
        }
        if (!matched) return false;
    }
    return true;
}

bool TLocateMatcher::TextEquals(std::string_view fieldText, std::string_view value) const {
    return caseInsensitive_ ? SameText(fieldText, value) : fieldText == value;
}

std::optional<std::string_view> ComparedText(const TRecordLayout& layout, const TRecord* record, int field,
                                             char (&digits)[24]) {
    switch (layout.types[static_cast<size_t>(field)]) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftBlob:
        case ftMemo:
        case ftBytes: return RecordText(record, field);
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: {
            if (RecordIsNull(layout, record, field)) return std::string_view();
            // 24 bytes hold the longest int64 text, "-9223372036854775808" (20 characters). The
            // returned view points into the caller's buffer, so that buffer must outlive the view.
            const auto result = std::to_chars(digits, digits + sizeof(digits), RecordInteger(record, field));
            return std::string_view(digits, static_cast<size_t>(result.ptr - digits));
        }
        default: return std::nullopt;
    }
}

bool TLocateMatcher::FieldMatches(const TRecord* record, int field, const SearchValue& value) const {
    const TFieldType type = layout_.types[static_cast<size_t>(field)];
    char digits[24];
    if (const std::optional<std::string_view> compared = ComparedText(layout_, record, field, digits)) {
        std::string_view text = *compared;
        if (partial_) {
            const bool isText = type != ftBytes && !IsIntegerType(type);
            // For text fields a partial search means containment, ignoring case whatever the case
            // option says. An empty field or an empty value never matches.
            if (isText) return !text.empty() && !value.text.empty() && ContainsIgnoringCase(text, value.upper);
            // Bytes and whole numbers compare by prefix instead: 12345 cut to the length of "123"
            // is "123" and matches.
            text = text.substr(0, value.text.size());
        }
        return TextEquals(text, value.text);
    }
    const bool isNull = RecordIsNull(layout_, record, field);
    switch (type) {
        case ftBoolean:
            // A null boolean counts as false, so "", "False" or "0" match it.
            return value.truth.has_value() && *value.truth == (!isNull && RecordBoolean(record, field));
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            // Exact double equality. Unreadable search text has number 0, so it matches a stored
            // 0.
            return value.number == RecordFloat(record, field);
        case ftDate: return value.date.has_value() && *value.date == RecordFloat(record, field);
        case ftTime: return value.time.has_value() && *value.time == RecordFloat(record, field);
        case ftDateTime: return value.dateTime.has_value() && *value.dateTime == RecordFloat(record, field);
        default: return false;
    }
}

std::vector<int> LocateMany(const TVirtualDataSet& dataSet, std::string_view fieldName,
                            const std::vector<std::string>& values) {
    std::vector<int> found(values.size(), 0);
    const TRecordList& records = dataSet.Records();
    // An inactive or empty table gives all zeros.
    if (!dataSet.Active() || records.Count() == 0) return found;
    const TRecordLayout& layout = dataSet.Layout();
    const int field = dataSet.FieldByName(fieldName).Index();
    char digits[24];
    // ComparedText depends only on the field's type, so the first record decides the path for all
    // of them.
    if (!ComparedText(layout, records[0], field, digits)) {
        // Numbers, dates and truth values are compared as values read from the search text.
        for (size_t v = 0; v < values.size(); ++v) {
            // A single field and no options, as Locate(fieldName, value, 0) uses. The scan stops
            // at the first hit.
            const TLocateMatcher matcher(layout, {field}, values[v], 0);
            for (int i = 0; i < records.Count() && found[v] == 0; ++i)
                if (matcher.Matches(records[i])) found[v] = i + 1;
        }
        return found;
    }
    std::unordered_map<std::string, int> firstByText;
    firstByText.reserve(static_cast<size_t>(records.Count()));
    for (int i = 0; i < records.Count(); ++i)
        firstByText.emplace(std::string(*ComparedText(layout, records[i], field, digits)), i + 1);
    for (size_t v = 0; v < values.size(); ++v) {
        // The value is compared as a search without options compares it: exact case, without CR LF
        // pairs.
        const auto hit = firstByText.find(ExactSearchText(values[v]));
        if (hit != firstByText.end()) found[v] = hit->second;
    }
    return found;
}

}  // namespace zr

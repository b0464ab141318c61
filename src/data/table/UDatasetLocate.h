// The record test behind TVirtualDataSet::Locate: search values against the values of chosen fields.
#pragma once

#include "data/table/UDatasetRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;

// The text a search compares for a text or whole-number field (a null number reads as empty), or nullopt
// for any other type, whose values are compared as numbers, dates or truth values. `digits` holds the
// number's text.
std::optional<std::string_view> ComparedText(const TRecordLayout& layout, const TRecord* record, int field,
                                             char (&digits)[24]);

// A search value as a search without options takes it: without its CR LF pairs.
std::string ExactSearchText(std::string_view value);

class TLocateMatcher {
public:
    // `fields`: indexes of the compared fields. With no option the value, without its CR LF pairs, is
    // the one search value; with any option (bit 0 case-insensitive, bit 1 partial) it is split as a
    // comma-separated list. Numbers and dates are read in the user's locale once, here.
    TLocateMatcher(const TRecordLayout& layout, std::vector<int> fields, std::string_view value, unsigned options);

    // Whether every search value matches at least one of the compared fields.
    bool Matches(const TRecord* record) const;

private:
    struct SearchValue {
        std::string text;
        std::string upper;                  // for the partial text test
        double number = 0;                  // the text as a local number, 0 when it is none
        std::optional<bool> truth;          // empty or null: false; no readable truth: never matches
        std::optional<double> date, time, dateTime;
    };

    bool FieldMatches(const TRecord* record, int field, const SearchValue& value) const;
    bool TextEquals(std::string_view fieldText, std::string_view value) const;

    const TRecordLayout& layout_;
    std::vector<int> fields_;
    std::vector<SearchValue> values_;
    bool caseInsensitive_;
    bool partial_;
};

// For many values of one field: per value the record number (1-based) that
// dataSet.Locate(fieldName, value, 0) would move to, 0 where it finds none. A text or whole-number field
// is read once for all values, where one Locate per value reads the whole table each time. Searches the
// stored records (a pending edit is not among them); the cursor does not move.
std::vector<int> LocateMany(const TVirtualDataSet& dataSet, std::string_view fieldName,
                            const std::vector<std::string>& values);

}  // namespace zr

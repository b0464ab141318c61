#include "data/table/UNaturalOrder.h"

#include "text/UCharClass.h"
#include "text/UCodePage.h"

#include <cstdint>

namespace zr {
namespace {

// The end of the run of digits or of other characters that starts at `from`.
size_t RunEnd(std::string_view text, size_t from) {
    const bool digits = IsDigit(text[from]);
    size_t i = from + 1;
    while (i < text.size() && IsDigit(text[i]) == digits) ++i;
    return i;
}

int64_t DigitValue(std::string_view run) {
    int64_t value = 0;
    for (char c : run) value = value * 10 + (c - '0');
    return value;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int NaturalCompareText(std::string_view a, std::string_view b) {
    if (SameText(a, b)) return 0;
    // Short texts (invoice and order numbers) compare their numbers by value; their digit runs have at
    // most nine digits and always fit. In longer texts digit runs compare as text.
    const bool numeric = a.size() < 10 && b.size() < 10;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const size_t endA = RunEnd(a, i);
        const size_t endB = RunEnd(b, j);
        const std::string_view runA = a.substr(i, endA - i);
        const std::string_view runB = b.substr(j, endB - j);
        int result;
        if (numeric && IsDigit(runA[0]) && IsDigit(runB[0])) {
            const int64_t x = DigitValue(runA);
            const int64_t y = DigitValue(runB);
            result = (x > y) - (x < y);
        } else {
            result = Sign(CompareText(runA, runB));
        }
        if (result != 0) return result;
        i = endA;
        j = endB;
    }
    // Every pair was equal: a text that is a leading part of the other comes first, so that the order
    // stays consistent ("R", "R1", "R2" and never "R2", "R", "R1").
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace zr

// The natural order of texts in which table sorts put text fields: "R2" before "R10".
#pragma once

#include <string_view>

namespace zr {

// <0 when `a` comes first, 0 when they are equal, >0 otherwise.
// Texts equal when letter case is ignored are equal. Otherwise both are cut into alternating runs of
// digits and of other characters, compared pairwise from the start: two digit runs as integers when
// both texts are shorter than 10 characters, everything else as texts ignoring case; the first pair
// that differs decides. When every pair is equal, the text with fewer runs comes first.
int NaturalCompareText(std::string_view a, std::string_view b);

}  // namespace zr

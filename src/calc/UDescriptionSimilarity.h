// How alike two position descriptions are, for the contents validator: letter case, blanks, commas and
// full stops do not count, the rest is compared by edit distance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr {

// Upper case with the Windows-1252 mapping ("ä" -> "Ä"), then every blank, comma and full stop removed.
std::string NormaliseDescription(std::string_view description);

// The Levenshtein distance (unit costs for insert, delete and replace; bytes compared exactly). Computed
// bit-parallel (Myers, with Hyyrö's blocks): one 64-bit word per 64 bytes of the shorter text, so a
// description costs a few operations per byte of the longer one instead of a full matrix.
size_t LevenshteinDistance(std::string_view a, std::string_view b);

// 100 * (1 - d / L) of two normalised texts, L the longer length; 0 when either is empty.
double SimilarityOfNormalised(std::string_view a, std::string_view b);

// Whether SimilarityOfNormalised(a, b) > threshold, answered without the distance where the lengths or
// the letters alone already decide: the validator asks this for every pair it considers, and most
// candidates are either the same text or plainly different.
bool IsMoreSimilarThan(std::string_view a, std::string_view b, double threshold);

// The similarity of two descriptions in percent (0 to 100) after NormaliseDescription.
double DescriptionSimilarity(std::string_view a, std::string_view b);

}  // namespace zr

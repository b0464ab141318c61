#include "calc/UDescriptionSimilarity.h"

#include "text/UCodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zr {
namespace {

// One pattern of at most 64 bytes: the whole matrix column lives in two words.
size_t DistanceOneWord(std::string_view pattern, std::string_view text) {
    std::array<uint64_t, 256> peq{};
    for (size_t i = 0; i < pattern.size(); ++i) peq[static_cast<unsigned char>(pattern[i])] |= uint64_t{1} << i;
    const uint64_t last = uint64_t{1} << (pattern.size() - 1);
    uint64_t vp = ~uint64_t{0};
    uint64_t vn = 0;
    size_t score = pattern.size();
    for (char c : text) {
        const uint64_t eq = peq[static_cast<unsigned char>(c)];
        const uint64_t xv = eq | vn;
        const uint64_t xh = (((eq & vp) + vp) ^ vp) | eq;
        uint64_t hp = vn | ~(xh | vp);
        uint64_t hn = vp & xh;
        if (hp & last) ++score;
        if (hn & last) --score;
        // The first row of the matrix grows by one per text byte: a horizontal +1 enters at the top.
        hp = (hp << 1) | 1;
        hn = hn << 1;
        vp = hn | ~(xv | hp);
        vn = hp & xv;
    }
    return score;
}

// Longer patterns: the column is cut into 64-bit blocks, and the horizontal deltas leaving the bottom of
// one block enter the top of the next.
size_t DistanceBlocks(std::string_view pattern, std::string_view text) {
    const size_t words = (pattern.size() + 63) / 64;
    std::vector<uint64_t> peq(256 * words, 0);
    for (size_t i = 0; i < pattern.size(); ++i)
        peq[static_cast<unsigned char>(pattern[i]) * words + i / 64] |= uint64_t{1} << (i % 64);
    std::vector<uint64_t> vp(words, ~uint64_t{0});
    std::vector<uint64_t> vn(words, 0);
    const uint64_t last = uint64_t{1} << ((pattern.size() - 1) % 64);
    size_t score = pattern.size();
    for (char c : text) {
        const uint64_t* eqs = &peq[static_cast<unsigned char>(c) * words];
        uint64_t hpCarry = 1;
        uint64_t hnCarry = 0;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t eq = eqs[w];
            const uint64_t x = eq | hnCarry;
            const uint64_t d0 = (((x & vp[w]) + vp[w]) ^ vp[w]) | x | vn[w];
            uint64_t hp = vn[w] | ~(d0 | vp[w]);
            uint64_t hn = d0 & vp[w];
            const uint64_t hpIn = hpCarry;
            const uint64_t hnIn = hnCarry;
            if (w + 1 < words) {
                hpCarry = hp >> 63;
                hnCarry = hn >> 63;
            } else {
                if (hp & last) ++score;
                if (hn & last) --score;
            }
            hp = (hp << 1) | hpIn;
            hn = (hn << 1) | hnIn;
            vp[w] = hn | ~(d0 | hp);
            vn[w] = hp & d0;
        }
    }
    return score;
}

double Similarity(size_t distance, size_t longer) {
    const double value = 100.0 * (1.0 - static_cast<double>(distance) / static_cast<double>(longer));
    return value < 0 ? 0 : value;
}

}  // namespace

std::string NormaliseDescription(std::string_view description) {
    std::string text;
    text.reserve(description.size());
    for (char c : description)
        if (c != ' ' && c != ',' && c != '.') text += UpperCaseChar(c);
    return text;
}

size_t LevenshteinDistance(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return b.size();
    // A common start and end never change the distance; trimming them shortens the work.
    while (!a.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    if (a.empty()) return b.size();
    return a.size() <= 64 ? DistanceOneWord(a, b) : DistanceBlocks(a, b);
}

double SimilarityOfNormalised(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return 0;
    return Similarity(LevenshteinDistance(a, b), std::max(a.size(), b.size()));
}

bool IsMoreSimilarThan(std::string_view a, std::string_view b, double threshold) {
    if (a.empty() || b.empty()) return 0 > threshold;
    const size_t longer = std::max(a.size(), b.size());
    if (a == b) return Similarity(0, longer) > threshold;
    // The distance is at least the difference of the lengths; similarity falls as the distance grows.
    const size_t atLeast = longer - std::min(a.size(), b.size());
    if (!(Similarity(atLeast, longer) > threshold)) return false;
    return Similarity(LevenshteinDistance(a, b), longer) > threshold;
}

double DescriptionSimilarity(std::string_view a, std::string_view b) {
    return SimilarityOfNormalised(NormaliseDescription(a), NormaliseDescription(b));
}

}  // namespace zr

// The similarity of position descriptions: the normalisation, the bit-parallel distance against the
// plain matrix, and the percentage.
#include "calc/UDescriptionSimilarity.h"

#include "support/LevenshteinReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zr {
namespace {

using testing::ReferenceLevenshtein;

TEST(DescriptionSimilarityTest, NormalisationIgnoresCaseBlanksCommasAndFullStops) {
    EXPECT_EQ(NormaliseDescription("Mauerwerk, 24 cm"), "MAUERWERK24CM");
    EXPECT_EQ(NormaliseDescription("Mauerwerk 24cm"), "MAUERWERK24CM");
    EXPECT_EQ(NormaliseDescription("T\xFCr\xF6" "ffnung gr\xE4" "bt."), "T\xDCR\xD6" "FFNUNGGR\xC4" "BT");
    // Only the blank itself goes: a tab or a hyphen is part of the text.
    EXPECT_EQ(NormaliseDescription("a\tb-c"), "A\tB-C");
}

TEST(DescriptionSimilarityTest, PercentagesOfTheDefinition) {
    struct Case {
        const char* a;
        const char* b;
        double similarity;
    } cases[] = {
        {"Mauerwerk, 24 cm", "Mauerwerk 24cm", 100},
        {"Estrich", "Estrich schwimmend", 100.0 * (1 - 10.0 / 17)},
        {"estrich", "ESTRICH", 100},
        {"Fliesen. Bad", "fliesen,bad", 100},
        {"", "Estrich", 0},
        {" ,. ", " , ", 0},   // nothing left on either side
        {"abc", "xyz", 0},
        {"ab", "wxyz", 0},     // d = 4 > L: not below 0
        {"Estrich Backstube", "Estrich Backstube neu", 100.0 * (1 - 3.0 / 19)},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DescriptionSimilarity(c.a, c.b), c.similarity) << c.a << " / " << c.b;
}

TEST(DescriptionSimilarityTest, ThresholdMustBeExceeded) {
    // "ABCDEFGHIJ" against one replaced letter: d = 1, L = 10, exactly 90 %.
    EXPECT_DOUBLE_EQ(SimilarityOfNormalised("ABCDEFGHIJ", "ABCDEFGHIX"), 90);
    EXPECT_FALSE(IsMoreSimilarThan("ABCDEFGHIJ", "ABCDEFGHIX", 90));
    EXPECT_TRUE(IsMoreSimilarThan("ABCDEFGHIJ", "ABCDEFGHIX", 85));
    EXPECT_TRUE(IsMoreSimilarThan("ABC", "ABC", 90));
    EXPECT_FALSE(IsMoreSimilarThan("", "", 70));
    // Decided by the lengths alone: 10 against 20 bytes is at most 50 %.
    EXPECT_FALSE(IsMoreSimilarThan("ABCDEFGHIJ", "ABCDEFGHIJABCDEFGHIJ", 70));
}

std::string RandomText(std::mt19937& random, size_t length, int alphabet, bool high) {
    std::string text(length, ' ');
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    for (char& c : text) c = static_cast<char>((high ? 0x80 : 'A') + pick(random));
    return text;
}

// A text with a few edits of another, so that long texts share enough to exercise every block.
std::string Edited(std::mt19937& random, std::string text, int edits, int alphabet, bool high) {
    std::uniform_int_distribution<int> kind(0, 2);
    for (int e = 0; e < edits; ++e) {
        std::uniform_int_distribution<size_t> at(0, text.size());
        const size_t pos = at(random);
        const char c = RandomText(random, 1, alphabet, high)[0];
        switch (kind(random)) {
            case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(pos), c); break;
            case 1: if (pos < text.size()) text.erase(pos, 1); break;
            default: if (pos < text.size()) text[pos] = c; break;
        }
    }
    return text;
}

TEST(DescriptionSimilarityTest, BitParallelDistanceEqualsTheMatrix) {
    std::mt19937 random(20240614);
    const size_t lengths[] = {0, 1, 2, 63, 64, 65, 127, 128, 129, 200};
    int compared = 0;
    for (size_t la : lengths) {
        for (size_t lb : lengths) {
            for (int round = 0; round < 12; ++round) {
                const bool high = round % 2 == 1;  // bytes from 0x80 upwards
                const int alphabet = round % 3 == 0 ? 2 : (round % 3 == 1 ? 4 : 60);
                const std::string a = RandomText(random, la, alphabet, high);
                const std::string b = round >= 6 ? Edited(random, a, static_cast<int>(lb % 17), alphabet, high)
                                                 : RandomText(random, lb, alphabet, high);
                ASSERT_EQ(LevenshteinDistance(a, b), ReferenceLevenshtein(a, b)) << la << "/" << lb << " round " << round;
                ASSERT_EQ(LevenshteinDistance(b, a), ReferenceLevenshtein(a, b));
                ++compared;
            }
        }
    }
    // Random lengths across the whole range of descriptions, equal texts included.
    std::uniform_int_distribution<size_t> length(0, 260);
    for (int round = 0; round < 3000; ++round) {
        const bool high = round % 2 == 0;
        const int alphabet = 1 + round % 30;
        const std::string a = RandomText(random, length(random), alphabet, high);
        const std::string b = round % 5 == 0 ? a : (round % 5 == 1 ? Edited(random, a, round % 9, alphabet, high)
                                                                    : RandomText(random, length(random), alphabet, high));
        ASSERT_EQ(LevenshteinDistance(a, b), ReferenceLevenshtein(a, b)) << a.size() << "/" << b.size();
        ++compared;
    }
    EXPECT_GT(compared, 4000);
}

TEST(DescriptionSimilarityTest, ShortcutsAnswerAsTheDistanceDoes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> length(0, 90);
    for (int round = 0; round < 3000; ++round) {
        const std::string a = RandomText(random, length(random), 3, round % 2 == 0);
        const std::string b = round % 3 == 0 ? Edited(random, a, round % 6, 3, round % 2 == 0)
                                             : RandomText(random, length(random), 3, round % 2 == 0);
        for (double threshold : {70.0, 75.0, 80.0, 85.0, 90.0})
            ASSERT_EQ(IsMoreSimilarThan(a, b, threshold), SimilarityOfNormalised(a, b) > threshold)
                << a << " / " << b << " at " << threshold;
    }
}

}  // namespace
}  // namespace zr

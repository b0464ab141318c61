/*
 * Checks that NewGuidText gives 38-character braced, upper-case version-4 GUIDs, and that 10000
 * calls give no repeat.
 */
#include "platform/UGuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace zr {
namespace {

TEST(GuidTest, VersionFourInTheBracedUpperCaseForm) {
    // The version digit must be 4 and the variant digit 8, 9, A or B.
    static const std::regex kForm("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    for (int i = 0; i < 200; ++i) {
        std::string guid = NewGuidText();
        ASSERT_EQ(38u, guid.size()) << guid;
        EXPECT_TRUE(std::regex_match(guid, kForm)) << guid;
    }
}

TEST(GuidTest, NoRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) seen.insert(NewGuidText());
    EXPECT_EQ(10000u, seen.size());
}

}  // namespace
}  // namespace zr

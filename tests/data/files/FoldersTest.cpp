// Names and numbers of the folders and files, the same on every system.
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFolders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScopedEnv;
using test::ScratchFolder;
using test::WriteTestFile;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(SanitizeKeyTest, RemovesControlsBlanksAndForbiddenCharacters) {
    const TextCase cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"a b\tc:d/e", "abcde"},
        {"Rechnung 2024.1", "Rechnung2024.1"},
        {"x\x01y\x1Fz\r\n", "xyz"},
        {"\\?|><:/*\"", ""},
        {" \t: / \\ ", ""},
        {"", ""},
        {"\xE4-\xF6_\x7F", "\xE4-\xF6_\x7F"},
        {std::string("\0a\0", 3), "a"},
        // A NUL ends a name at the system call: kept, "a\0b" would name the folder "a".
        {std::string("a\0b", 3), "ab"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.expected, SanitizeKey(c.input)) << testing::PrintToString(c.input);
}

// The key is sanitized, then its trailing dots are removed, and an empty result becomes "_". So
// "..." and " . . " both end as "_", while "../x" keeps its leading dots as "..x".
TEST(FileNameKeyTest, NoKeyNamesTheFolderItselfItsParentOrAPath) {
    const TextCase cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {".", "_"},
        {"..", "_"},
        {"...", "_"},
        {" . . ", "_"},
        {"", "_"},
        {" \t/", "_"},
        {"../x", "..x"},
        {"..\\..\\x", "....x"},
        {"a.", "a"},
        {"a..", "a"},
        {".a", ".a"},
        {"{A}.", "{A}"},
        // Control characters go from every name alike: the job folder and the lock of one job agree.
        {"{A\x01" "B}", "{AB}"},
        {std::string("{A\0B}", 5), "{AB}"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.expected, FileNameKey(c.input)) << testing::PrintToString(c.input);
}

// A 300-character key is cut to at most 100 characters that begin with its first 80. It still
// differs from a key that differs only in its last character, and the same input always gives the
// same result.
TEST(FileNameKeyTest, ALongKeyIsCutToAFileNameAndStaysDistinct) {
    const std::string longA(300, 'A');
    std::string longB = longA;
    longB.back() = 'B';
    const std::string keyA = FileNameKey(longA);
    const std::string keyB = FileNameKey(longB);
    EXPECT_LE(keyA.size(), 100u);
    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(keyA, FileNameKey(longA));
    EXPECT_EQ(0u, keyA.rfind(std::string(80, 'A'), 0)) << keyA;
    // A key that fits is left as it is.
    EXPECT_EQ(std::string(100, 'A'), FileNameKey(std::string(100, 'A')));
}

// Each rejected name is one that FileNameKey would change: " a" loses its blank, "x." its dot, and
// "" becomes "_".
TEST(FileNameKeyTest, IsFileNameKeyAcceptsOnlyWhatFileNameKeyKeeps) {
    for (const char* name : {"endrechnung", "Lieferschein", "a.b", "{A-B}", "_"})
        EXPECT_TRUE(IsFileNameKey(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", " a", "a\tb", "x."})
        EXPECT_FALSE(IsFileNameKey(name)) << name;
}

// A single ASCII letter becomes a drive root with ":\\", while "C:" stays as it is. A digit or a
// byte above 0x7F is not a drive letter and gets a plain backslash. A trailing '/' does not count
// as a separator in this style.
TEST(EnsureTrailingDelimiterTest, WindowsRules) {
    const TextCase cases[] = {
        {"", ""},           {"C", "C:\\"},          {"c", "c:\\"},         {"C:", "C:"},
        {"C:\\", "C:\\"},   {"x\\y", "x\\y\\"},     {"1", "1\\"},          {"\xC4", "\xC4\\"},
        {"CD", "CD\\"},     {"C:\\data", "C:\\data\\"}, {"\\\\srv\\share", "\\\\srv\\share\\"},
        {"x/", "x/\\"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.expected, EnsureTrailingDelimiter(c.input, TPathStyle::Windows)) << c.input;
}

TEST(TempNumberTest, ElfHashOfKnownTexts) {
    EXPECT_EQ(0u, ElfHash(""));
    // For "A" the hash is 0 shifted left by 4 plus 65, and its high nibble is zero, so nothing is
    // folded back and the result is 65.
    EXPECT_EQ(65u, ElfHash("A"));
    EXPECT_EQ(226843846u, ElfHash("12345678-ABCD-4EF0-8123-456789ABCDEF"));
    EXPECT_EQ(160815784u, ElfHash("\xFF\xFE\x80" "abcdefgh"));  // bytes count unsigned
}

// Each of 50 numbers is all digits and below 2^28 = 268435456. More than 45 distinct values allows
// a few repeats.
TEST(TempNumberTest, IsADecimalBelow2To28AndVaries) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string number = NewTempNumber();
        ASSERT_FALSE(number.empty());
        EXPECT_EQ(std::string::npos, number.find_first_not_of("0123456789")) << number;
        EXPECT_LT(std::stoull(number), 1ull << 28) << number;
        seen.insert(number);
    }
    EXPECT_GT(seen.size(), 45u);
}

TEST(ProgramVersionTextTest, IsTheCompiledInVersion) {
    // ZR_VERSION_TEXT is a macro the build supplies.
    EXPECT_EQ(ZR_VERSION_TEXT, ProgramVersionText());
    EXPECT_FALSE(ProgramVersionText().empty());
}

}  // namespace
}  // namespace zr

/*
 * Tests how the template files are kept in the PartPayMents/Templates folder. ReadTemplate creates
 * the folder, writes the built-in default as both the user template and the installed copy, and
 * returns the user template's lines. A user's own template is kept, while the installed copy is
 * rewritten with the default on every call. An empty, blank or deleted user template is replaced
 * by the default. A write that keeps failing is retried with pauses before an EFileError is
 * raised, and a folder standing in a file's place fails at once.
 */
#include "ReportTestSupport.h"
#include "support/TestFiles.h"

#include "data/files/UFileErrors.h"
#include "data/files/UFileServices.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "report/UDefaultTemplate.h"
#include "report/UTemplateFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

using test::ReadTestFile;
using test::WriteTestFile;

// Paths of the two files ReadTemplate keeps, relative to the temporary folder.
class ReadTemplateTest : public test::TempFolderTest {
protected:
    std::string Templates() const { return Folder() + "PartPayMents/Templates/"; }
    std::string UserFile() const { return Templates() + "defaulttemplate.pas"; }
    std::string InstalledFile() const { return Templates() + "defaulttemplateinstalled.pas"; }
};

TEST(DefaultTemplate, BeginsWithTheCommentBlockUsersRecogniseAndIsWindows1252WithCrLf) {
    const std::string& text = DefaultTemplateText();
    EXPECT_EQ(text.rfind("// Script kaputt gemacht? Datei einfach l\xF6schen!\r\n", 0), 0u);
    const std::string head = text.substr(0, text.find("function"));
    EXPECT_NE(head.find("Ctrl+Space"), std::string::npos);
    EXPECT_NE(head.find("JHere.json"), std::string::npos);
    // No UTF-8 sequence slipped through the conversion: "ü" is one byte.
    EXPECT_EQ(text.find('\xC3'), std::string::npos);
    EXPECT_NE(text.find("Abz\xFCglich Steuern in Zahlungen"), std::string::npos);
    EXPECT_NE(text.find("Umsatzsteuerfrei nach \xA7 13 b Abs.2 Nr.4 UStG"), std::string::npos);
    // Every LF must follow a CR. The i > 0 check keeps an LF at position 0 from reading before the
    // string.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_EQ(text.substr(text.size() - 6), "end.\r\n");
}

// The returned lines match DefaultTemplateLines, the default split without its CRLFs.
TEST_F(ReadTemplateTest, FirstRunCreatesTheFolderWithTwoEqualCopiesOfTheDefault) {
    ASSERT_FALSE(std::filesystem::exists(Templates()));
    std::vector<std::string> lines;
    ReadTemplate(Folder(), &lines);
    EXPECT_EQ(lines, DefaultTemplateLines());
    EXPECT_EQ(ReadTestFile(UserFile()), DefaultTemplateText());
    EXPECT_EQ(ReadTestFile(InstalledFile()), DefaultTemplateText());
}

// The user's edit of the installed copy is lost, while the user file is returned line by line with
// its CRLFs removed.
TEST_F(ReadTemplateTest, UserTemplateIsKeptAndTheInstalledCopyRewritten) {
    ReadTemplate(Folder(), nullptr);
    WriteTestFile(UserFile(), "begin\r\n  AddResult('mine');\r\nend.\r\n");
    WriteTestFile(InstalledFile(), "changed by the user\r\n");
    std::vector<std::string> lines;
    ReadTemplate(Folder(), &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"begin", "  AddResult('mine');", "end."}));
    EXPECT_EQ(ReadTestFile(UserFile()), "begin\r\n  AddResult('mine');\r\nend.\r\n");
    EXPECT_EQ(ReadTestFile(InstalledFile()), DefaultTemplateText());
}

TEST_F(ReadTemplateTest, EmptiedTemplateComesBackAsTheDefault) {
    // A truly empty file, and what editors leave when the user deletes everything.
    for (const std::string& emptied : {std::string(), std::string("\r\n"), std::string("  \r\n\t\r\n")}) {
        ReadTemplate(Folder(), nullptr);
        WriteTestFile(UserFile(), emptied);
        // The vector starts with "stale" to show that ReadTemplate replaces its contents instead
        // of appending to them.
        std::vector<std::string> lines{"stale"};
        ReadTemplate(Folder(), &lines);
        EXPECT_EQ(lines, DefaultTemplateLines()) << "file held [" << emptied << "]";
        EXPECT_EQ(ReadTestFile(UserFile()), DefaultTemplateText());
    }
}

TEST_F(ReadTemplateTest, DeletedTemplateComesBack) {
    ReadTemplate(Folder(), nullptr);
    std::filesystem::remove(UserFile());
    std::vector<std::string> lines;
    ReadTemplate(Folder(), &lines);
    EXPECT_EQ(lines, DefaultTemplateLines());
    EXPECT_TRUE(std::filesystem::exists(UserFile()));
}

// 1000 faults outlast every attempt. 100 tries mean 99 pauses of 100 ms each, 9900 ms in all. The
// failure also ends the call before the user file is written.
TEST_F(ReadTemplateTest, AWriteThatKeepsFailingIsTriedAHundredTimesAndRaised) {
    // The installed copy stays held by another process: every write finds it busy.
    ScopedFakeSleeper sleeper;
    ScopedFileFaults busy(FileOp::Create, 1000, InstalledFile());
    EXPECT_THROW(ReadTemplate(Folder(), nullptr), EFileError);
    EXPECT_EQ(sleeper.Calls(), 99);
    EXPECT_EQ(sleeper.TotalMs(), 9900);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

// A folder at the copy's path is not a busy file: no pause is taken and the error comes at once.
TEST_F(ReadTemplateTest, AFolderInThePlaceOfTheCopyFailsAtOnce) {
    std::filesystem::create_directories(InstalledFile());
    ScopedFakeSleeper sleeper;
    EXPECT_THROW(ReadTemplate(Folder(), nullptr), EFileError);
    EXPECT_EQ(sleeper.Calls(), 0);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

}  // namespace
}  // namespace zr

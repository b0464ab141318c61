/*
 * Tests the settings store, which keeps typed settings as key=value lines under a [MODE] section
 * of UserMode.INI, either in a folder given per call or in a process-wide settings folder. Reads
 * return the default for a missing or unreadable value. Only when their write-back flag is set do
 * they also add or replace the key with that default. Writes keep every other line of the file,
 * even damaged ones, and go through creating a new file and then replacing the old one; the fault
 * tests show that a refused read, create or replace leaves the old file as it was. Changing the
 * settings folder copies the program folder's file into a new folder that has none.
 */
#include "shell/USettingsStore.h"

#include "data/files/UFolders.h"
#include "platform/UPlatformFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace zr {
namespace {

using namespace std::string_literals;
using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;
namespace fs = std::filesystem;

// Lists the names directly inside a folder, used to prove that a failed write leaves no extra file
// behind.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// The third argument asks for write back. Without it a missing key only returns the default and no
// file is made; with it the default is written, here as "1" for true.
TEST(SettingsStoreTest, FreshMachineWritesBackOnlyWhenAsked) {
    ScratchFolder scratch;
    const std::string folder = scratch / "partpayments.root/";
    EXPECT_TRUE(ReadBoolSetting("TypNameChange", true, false, folder));
    EXPECT_FALSE(fs::exists(folder + "UserMode.INI"));
    EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, true, folder));
    EXPECT_EQ("[MODE]\r\nShowAnimation=1\r\n", ReadTestFile(folder + "UserMode.INI"));
    // Now the key is there: reading it again changes nothing, and the other key still is not written.
    EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, true, folder));
    EXPECT_TRUE(ReadBoolSetting("TypNameChange", true, false, folder));
    EXPECT_EQ("[MODE]\r\nShowAnimation=1\r\n", ReadTestFile(folder + "UserMode.INI"));
}

// The int64 extremes are written as full decimal numbers and read back unchanged. A text with
// outer spaces, a semicolon or quotes is written inside quotes with each inner quote doubled, as
// the expected file below shows.
TEST(SettingsStoreTest, ValuesReadBackAsWritten) {
    ScratchFolder scratch;
    const std::string folder = scratch.Path();
    WriteBoolSetting("Flag", false, folder);
    WriteIntSetting("Small", std::numeric_limits<int64_t>::min(), folder);
    WriteIntSetting("Big", std::numeric_limits<int64_t>::max(), folder);
    WriteTextSetting("Text", " a;b \"c\" ", folder);
    EXPECT_FALSE(ReadBoolSetting("Flag", true, false, folder));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), ReadIntSetting("Small", 0, false, folder));
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), ReadIntSetting("Big", 0, false, folder));
    EXPECT_EQ(" a;b \"c\" ", ReadTextSetting("Text", "", false, folder));
    EXPECT_EQ(
        "[MODE]\r\nFlag=0\r\nSmall=-9223372036854775808\r\nBig=9223372036854775807\r\nText=\" a;b \"\"c\"\" \"\r\n",
        ReadTestFile(folder + "UserMode.INI"));
}

// Each value overwrites the one before under the same key, so a read that fell back to "default",
// or lost spaces, quotes or a trailing backslash, shows at once.
TEST(SettingsStoreTest, AwkwardTextsSurviveTheFile) {
    ScratchFolder scratch;
    const std::string values[] = {"", " ", "  both ends  ", ";", "a;b", "\"", "\"\"\"", "\"x\";y", "=",
                                  "\xFC\xE4\xF6\xDF\x80", "C:\\Daten\\"};
    for (const std::string& value : values) {
        WriteTextSetting("TSymbolDlg.ASCII.Chars", value, scratch.Path());
        EXPECT_EQ(value, ReadTextSetting("TSymbolDlg.ASCII.Chars", "default", false, scratch.Path())) << value;
    }
}

// One line of the file, with what it reads as an integer and as a bool.
struct TReadCase {
    std::string line;
    int64_t intValue;  // with default -1
    bool boolValue;    // with default true
};

// Spaces around a number and a trailing "; comment" are ignored, and a plus sign and quotes are
// allowed. A fraction, trailing letters, two signs or a number beyond int64 read the default. A
// bool is false only for 0, so with the default true both "yes" and "-3" read true.
TEST(SettingsStoreTest, ValuesAsPeopleTypeThem) {
    const TReadCase cases[] = {
        {"K=0", 0, false},
        {"K=1", 1, true},
        {"K= 25 ; cell size", 25, true},
        {"K=+7", 7, true},
        {"K=-3", -3, true},
        {"K=\"12\"", 12, true},
        {"K=", -1, true},
        {"K=yes", -1, true},
        {"K=1.5", -1, true},
        {"K=12abc", -1, true},
        {"K=+-5", -1, true},
        {"K=99999999999999999999", -1, true},
    };
    ScratchFolder scratch;
    for (const TReadCase& c : cases) {
        WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\n" + c.line + "\r\n");
        // The key is asked for as "k" while the file holds "K", so key lookup ignores letter case.
        EXPECT_EQ(c.intValue, ReadIntSetting("k", -1, false, scratch.Path())) << c.line;
        EXPECT_EQ(c.boolValue, ReadBoolSetting("K", true, false, scratch.Path())) << c.line;
    }
}

// A key present with an empty value returns "" and not the default. A value outside quotes is
// trimmed and its "; last folder" comment dropped.
TEST(SettingsStoreTest, PresentEmptyTextIsNotTheDefault) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nXCopy_InitialDir=\r\nPlain= C:\\x ; last folder\r\n");
    EXPECT_EQ("", ReadTextSetting("XCopy_InitialDir", "default", true, scratch.Path()));
    EXPECT_EQ("C:\\x", ReadTextSetting("plain", "default", true, scratch.Path()));
    EXPECT_EQ("default", ReadTextSetting("Missing", "default", false, scratch.Path()));
}

// With write back, an unreadable value counts as missing, and the whole line, comment included, is
// replaced by the default.
TEST(SettingsStoreTest, UnreadableValueIsReplacedByTheDefaultOnWriteBack) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nsa_Levenshtein.perc=abc ; broken\r\n");
    EXPECT_EQ(0, ReadIntSetting("sa_Levenshtein.perc", 0, true, scratch.Path()));
    EXPECT_EQ("[MODE]\r\nsa_Levenshtein.perc=0\r\n", ReadTestFile(scratch / "UserMode.INI"));
}

// The section header matches in any letter case and keeps its spelling. The key line takes the
// caller's spelling, and the same key in another section is left alone.
TEST(SettingsStoreTest, WritingReplacesTheKeyWhateverItsCase) {
    ScratchFolder scratch;
    WriteTestFile(scratch / "UserMode.INI", "[mode]\r\nMETRIXS.WIDTH=800\r\n[Other]\r\nMetrixs.Width=1\r\n");
    WriteIntSetting("Metrixs.Width", 1024, scratch.Path());
    EXPECT_EQ("[mode]\r\nMetrixs.Width=1024\r\n[Other]\r\nMetrixs.Width=1\r\n", ReadTestFile(scratch / "UserMode.INI"));
}

// A key that is empty, blank, holds "=" or a line break, or looks like a section header is refused
// by every call. The read returns its default even with write back, and no file appears.
TEST(SettingsStoreTest, EmptyOrBrokenKeysDoNothing) {
    ScratchFolder scratch;
    for (std::string_view key : {"", "  ", "A=B", "A\r\nB", "[MODE]"}) {
        WriteIntSetting(key, 5, scratch.Path());
        WriteTextSetting(key, "x", scratch.Path());
        EXPECT_EQ(3, ReadIntSetting(key, 3, true, scratch.Path())) << key;
    }
    EXPECT_TRUE(FolderEntries(scratch.Path()).empty());
}

TEST(SettingsStoreTest, WritingCreatesTheFolder) {
    ScratchFolder scratch;
    // Missing folders on the way to the file are made.
    WriteIntSetting("A", 1, scratch / "client/partpayments.root/");
    EXPECT_EQ("[MODE]\r\nA=1\r\n", ReadTestFile(scratch / "client/partpayments.root/UserMode.INI"));
}

TEST(SettingsStoreTest, FolderWithoutSeparatorNamesTheSameFile) {
    ScratchFolder scratch;
    // A folder given without a trailing separator gets one, so cfg and cfg/ name the same file.
    WriteIntSetting("A", 1, scratch / "cfg");
    EXPECT_EQ(1, ReadIntSetting("A", 0, false, scratch / "cfg/"));
}

// Damaged files: a read never changes them; a read with write back adds its key and keeps every line.
struct TDamagedFile {
    // Shown on failure. bytes is what the file holds; afterWriteBack is the file once
    // ShowAnimation has been written back.
    const char* name;
    std::string bytes;
    std::string afterWriteBack;
};

TEST(SettingsStoreTest, DamagedFilesAreReadAndKept) {
    // A single line of 1,048,576 bytes with no line end inside it.
    const std::string longLine(1 << 20, '\xAB');
    // A file without [MODE] gets the section added at its end, and lone CR or LF line ends come
    // back as CRLF on every line. The key goes after the last line of [MODE], before any later
    // section. A file starting with the two-byte mark gets its new lines in two-byte units, and a
    // value cut off inside quotes is replaced.
    const TDamagedFile cases[] = {
        {"NUL bytes", "[MODE]\r\nA=\0\0\r\n"s, "[MODE]\r\nA=\0\0\r\nShowAnimation=1\r\n"s},
        {"binary", "\x7F\x45LF\x02\x01\x01\r\n[MODE]\r\n\xFF\xFE\xFD\r\n", "\x7F\x45LF\x02\x01\x01\r\n[MODE]\r\n\xFF\xFE\xFD\r\nShowAnimation=1\r\n"},
        {"a line of 1 MB", "[MODE]\r\n" + longLine + "\r\n", "[MODE]\r\n" + longLine + "\r\nShowAnimation=1\r\n"},
        {"no section", "Loose=1\r\n; note\r\n", "Loose=1\r\n; note\r\n[MODE]\r\nShowAnimation=1\r\n"},
        {"CR only", "[MODE]\rA=1\r[X]\rB=2", "[MODE]\r\nA=1\r\nShowAnimation=1\r\n[X]\r\nB=2\r\n"},
        {"LF only", "[X]\nB=2\n[MODE]\nA=1\n", "[X]\r\nB=2\r\n[MODE]\r\nA=1\r\nShowAnimation=1\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF[MODE]\r\nA=1\r\n", "\xEF\xBB\xBF[MODE]\r\nA=1\r\nShowAnimation=1\r\n"},
        {"UTF-16 mark", "\xFF\xFE[\0M\0"s, "\xFF\xFE[\0M\0\r\0\n\0[\0M\0O\0D\0E\0]\0\r\0\n\0S\0h\0o\0w\0A\0n\0i\0m\0a\0t\0i\0o\0n\0=\0" "1\0\r\0\n\0"s},
        {"value cut off", "[MODE]\r\nShowAnimation=\"", "[MODE]\r\nShowAnimation=1\r\n"},
    };
    ScratchFolder scratch;
    const std::string file = scratch / "UserMode.INI";
    for (const TDamagedFile& c : cases) {
        WriteTestFile(file, c.bytes);
        // Each case first reads without write back, which must return the defaults and leave the
        // bytes untouched, and then reads again with write back.
        EXPECT_EQ(-1, ReadIntSetting("Metrixs.Width", -1, false, scratch.Path())) << c.name;
        EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, false, scratch.Path())) << c.name;
        EXPECT_EQ(c.bytes, ReadTestFile(file)) << c.name;
        EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, true, scratch.Path())) << c.name;
        EXPECT_EQ(c.afterWriteBack, ReadTestFile(file)) << c.name;
    }
}

TEST(SettingsStoreTest, AnUnreadableFileIsNeverWrittenOver) {
    ScratchFolder scratch;
    const std::string file = scratch / "UserMode.INI";
    WriteTestFile(file, "[MODE]\r\nTypNameChange=0\r\n");
    {
        // Reads of the file fail with EACCES in this scope, and Injected counts the failures.
        ScopedFileFaults faults(FileOp::Read, 1000, "UserMode.INI", EACCES);
        // The file holds TypNameChange=0, yet the read returns the default because the file cannot
        // be read. Neither the write backs nor the write below may then replace the file, since
        // that would lose its lines.
        EXPECT_TRUE(ReadBoolSetting("TypNameChange", true, true, scratch.Path()));
        EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, true, scratch.Path()));
        WriteBoolSetting("ShowAnimation", false, scratch.Path());
        EXPECT_GE(faults.Injected(), 3);
    }
    EXPECT_EQ("[MODE]\r\nTypNameChange=0\r\n", ReadTestFile(file));
}

TEST(SettingsStoreTest, ALockedFileIsLeftAloneAtOnce) {
    ScratchFolder scratch;
    const std::string file = scratch / "UserMode.INI";
    WriteTestFile(file, "[MODE]\r\nA=1\r\n");
    {
        // Busy would be retried for seconds by the file services; the store gives up at the first refusal.
        ScopedFileFaults faults(FileOp::Create, 1, "UserMode.INI", EBUSY);
        // Only one fault is armed, and Injected shows the write did not try a second time.
        WriteIntSetting("A", 2, scratch.Path());
        EXPECT_EQ(1, faults.Injected());
    }
    EXPECT_EQ("[MODE]\r\nA=1\r\n", ReadTestFile(file));
    // No new file is left in the folder after the refused create.
    EXPECT_EQ(std::vector<std::string>{"UserMode.INI"}, FolderEntries(scratch.Path()));
}

TEST(SettingsStoreTest, AFailedReplaceLeavesTheOldFileWhole) {
    ScratchFolder scratch;
    const std::string file = scratch / "UserMode.INI";
    WriteTestFile(file, "[MODE]\r\nA=1\r\n");
    {
        // The new file is written, then the replace that swaps it in fails with EIO.
        ScopedFileFaults faults(FileOp::Replace, 1, "UserMode.INI", EIO);
        WriteIntSetting("A", 2, scratch.Path());
        EXPECT_EQ(1, faults.Injected());
    }
    EXPECT_EQ("[MODE]\r\nA=1\r\n", ReadTestFile(file));
    // Nothing but the old file remains in the folder.
    EXPECT_EQ(std::vector<std::string>{"UserMode.INI"}, FolderEntries(scratch.Path()));
    // A later write succeeds, so the failure left nothing that blocks the next one.
    WriteIntSetting("A", 3, scratch.Path());
    EXPECT_EQ("[MODE]\r\nA=3\r\n", ReadTestFile(file));
}

// A folder named UserMode.INI is neither read nor replaced: reads give defaults, the write does
// nothing and no other file appears.
TEST(SettingsStoreTest, AFolderInPlaceOfTheFileReadsDefaultsAndStays) {
    ScratchFolder scratch;
    fs::create_directory(scratch / "UserMode.INI");
    EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true, true, scratch.Path()));
    WriteIntSetting("A", 1, scratch.Path());
    EXPECT_TRUE(fs::is_directory(scratch / "UserMode.INI"));
    EXPECT_EQ(std::vector<std::string>{"UserMode.INI"}, FolderEntries(scratch.Path()));
}

// The process-wide settings folder; each test puts it back to the program folder. The shipped file lies in
// a scratch folder standing in for the program folder, which other test programs share.
class SettingsFolderTest : public ::testing::Test {
protected:
    // An empty folder resets to the program folder, so one test's folder does not carry over into
    // the next.
    void TearDown() override { SetSettingsFolder(""); }
    ScratchFolder program_;
    // Built from program_, which is declared above it and so made first. With the two lines
    // swapped it would read a scratch folder not yet made.
    const std::string shipped_ = program_ / "UserMode.INI";
};

// With no folder set, the settings file is UserMode.INI directly in the program folder.
TEST_F(SettingsFolderTest, ProgramFolderUntilOneIsSet) {
    SetSettingsFolder("");
    EXPECT_EQ(ProgramFolder(), SettingsFolderInUse());
    EXPECT_EQ(ProgramFolder() + "UserMode.INI", SettingsFile());
}

TEST_F(SettingsFolderTest, ANewFolderGetsTheProgramFoldersCopy) {
    ScratchFolder scratch;
    WriteTestFile(shipped_, "[MODE]\r\nShowAnimation=0\r\n");
    // The folder is given without a trailing separator and is used with one. The shipped file is
    // copied in because the folder has no file of its own.
    SetSettingsFolder(scratch / "partpayments.root", program_.Path());
    EXPECT_EQ(scratch / "partpayments.root/", SettingsFolderInUse());
    EXPECT_FALSE(ReadBoolSetting("ShowAnimation", true));
    WriteIntSetting("Metrixs.Width", 900);
    // The write goes to the copy, after the copied line, and the shipped file stays as it was.
    EXPECT_EQ("[MODE]\r\nShowAnimation=0\r\nMetrixs.Width=900\r\n", ReadTestFile(scratch / "partpayments.root/UserMode.INI"));
    EXPECT_EQ("[MODE]\r\nShowAnimation=0\r\n", ReadTestFile(shipped_));
}

TEST_F(SettingsFolderTest, AFolderWithItsOwnFileKeepsIt) {
    ScratchFolder scratch;
    WriteTestFile(shipped_, "[MODE]\r\nShowAnimation=0\r\n");
    WriteTestFile(scratch / "UserMode.INI", "[MODE]\r\nOwn=1\r\n");
    SetSettingsFolder(scratch.Path(), program_.Path());
    // The folder's own file is kept, so ShowAnimation=0 from the shipped file is never seen and
    // the read gives the default.
    EXPECT_TRUE(ReadBoolSetting("ShowAnimation", true));
    EXPECT_EQ("[MODE]\r\nOwn=1\r\n", ReadTestFile(scratch / "UserMode.INI"));
}

TEST_F(SettingsFolderTest, NoShippedFileNoCopy) {
    ScratchFolder scratch;
    SetSettingsFolder(scratch.Path(), program_.Path());
    EXPECT_TRUE(FolderEntries(scratch.Path()).empty());
    EXPECT_EQ(5, ReadIntSetting("A", 5));
}

// Setting the same folder again does not copy, even though a shipped file now exists. Only moving
// to another folder and back makes the copy.
TEST_F(SettingsFolderTest, OnlyAChangeOfFolderCopies) {
    ScratchFolder scratch;
    SetSettingsFolder(scratch.Path(), program_.Path());
    WriteTestFile(shipped_, "[MODE]\r\nA=1\r\n");
    SetSettingsFolder(scratch.Path(), program_.Path());
    EXPECT_FALSE(fs::exists(scratch / "UserMode.INI"));
    SetSettingsFolder(scratch / "other/", program_.Path());
    SetSettingsFolder(scratch.Path(), program_.Path());
    EXPECT_EQ(1, ReadIntSetting("A", 0));
}

// A folder passed to the call overrides the settings folder for that call only.
TEST_F(SettingsFolderTest, AnExplicitFolderWinsOverTheSettingsFolder) {
    ScratchFolder scratch;
    SetSettingsFolder(scratch / "a/", program_.Path());
    WriteIntSetting("A", 1);
    WriteIntSetting("A", 2, scratch / "b/");
    EXPECT_EQ(1, ReadIntSetting("A", 0));
    EXPECT_EQ(2, ReadIntSetting("A", 0, false, scratch / "b/"));
}

}  // namespace
}  // namespace zr

// Where the folders are on POSIX: below TMPDIR and XDG_DATA_HOME, with POSIX separators, modes and owners.
#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "platform/UOSError.h"
#include "platform/UPlatformFolders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScopedEnv;
using test::ScratchFolder;
using test::WriteTestFile;

// One input text and the output a text function must give for it.
struct TextCase {
    std::string input;
    std::string expected;
};

// The POSIX style appends '/' only when the text is not empty and does not already end in '/'. "C"
// and "C:" get no drive treatment here. EnsureTrailingBackslash gives the same results as the
// POSIX style on this platform.
TEST(EnsureTrailingDelimiterTest, PosixRules) {
    const TextCase cases[] = {
        {"", ""}, {"C", "C/"}, {"C:", "C:/"}, {"/", "/"}, {"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}, {"x/y", "x/y/"},
    };
    for (const TextCase& c : cases) {
        // Streaming the input names the failing case in the test report.
        EXPECT_EQ(c.expected, EnsureTrailingDelimiter(c.input, TPathStyle::Posix)) << c.input;
        EXPECT_EQ(c.expected, EnsureTrailingBackslash(c.input)) << c.input;
    }
}

// The path part runs up to and including the last '/', and the name is what follows it. A text
// without '/' has an empty path, and a text ending in '/' has an empty name.
TEST(PathPartsTest, FolderAndName) {
    EXPECT_EQ("/a/b/", ExtractFilePath("/a/b/c.txt"));
    EXPECT_EQ("c.txt", ExtractFileName("/a/b/c.txt"));
    EXPECT_EQ("", ExtractFilePath("c.txt"));
    EXPECT_EQ("c.txt", ExtractFileName("c.txt"));
    EXPECT_EQ("/a/", ExtractFilePath("/a/"));
    EXPECT_EQ("", ExtractFileName("/a/"));
}

// --- Temporary root ---

class TempRootTest : public testing::Test {
protected:
    // Members are built in declaration order, so the scratch folder exists before TMPDIR points at
    // it. In reverse order, TMPDIR is restored before the folder goes.
    ScratchFolder scratch_;
    ScopedEnv tmpdir_{"TMPDIR", scratch_.Path()};
    // The folder TempRootFolder is expected to return, with its trailing separator.
    std::string Root() const { return scratch_ / "BLTempDir/"; }
};

TEST_F(TempRootTest, IsCreatedPrivateBelowTmpdir) {
    EXPECT_EQ(Root(), TempRootFolder());
    struct stat info {};
    ASSERT_EQ(0, stat(Root().c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so any bit beyond
    // owner access fails the check.
    EXPECT_EQ(0700u, info.st_mode & 07777);
    EXPECT_EQ(Root(), TempRootFolder());  // a second request accepts the folder it made
}

// The local ScopedEnv overrides the fixture's TMPDIR and is undone first. The returned root gains
// the separator TMPDIR lacks, and the missing parent folders are created.
TEST_F(TempRootTest, TmpdirWithoutTrailingSeparatorAndMissingTmpdir) {
    ScopedEnv tmpdir("TMPDIR", scratch_ / "not/yet");
    EXPECT_EQ(scratch_ / "not/yet/BLTempDir/", TempRootFolder());
    EXPECT_TRUE(fs::is_directory(scratch_ / "not/yet/BLTempDir"));
}

TEST_F(TempRootTest, RefusesAFolderOpenToOthers) {
    // mkdir's mode is reduced by the umask; chmod then sets exactly 0755.
    ASSERT_EQ(0, mkdir(Root().c_str(), 0700));
    ASSERT_EQ(0, chmod(Root().c_str(), 0755));
    try {
        // An existing folder open to others is refused with EOSError instead of having its mode
        // tightened. The message names the folder and its mode in octal.
        TempRootFolder();
        FAIL() << "accepted";
    } catch (const EOSError& e) {
        EXPECT_EQ("Systemfehler:\r\nDas tempor\xE4re Verzeichnis " + Root() +
                      " ist f\xFCr andere Benutzer zug\xE4nglich (Zugriffsrechte 0755).",
                  e.what());
    }
}

TEST_F(TempRootTest, RefusesAFolderOfAnotherUser) {
    // The first call creates the folder for the real user. After the user id changes to a
    // different value, the same folder must fail the owner check.
    ASSERT_EQ(Root(), TempRootFolder());
    ScopedCurrentUserId otherUser(static_cast<uint32_t>(geteuid()) + 4711);
    try {
        TempRootFolder();
        FAIL() << "accepted";
    } catch (const EOSError& e) {
        EXPECT_EQ("Systemfehler:\r\nDas tempor\xE4re Verzeichnis " + Root() +
                      " geh\xF6rt einem anderen Benutzer.",
                  e.what());
    }
}

// A link is refused even though it leads to a real directory. fs::remove then deletes the link
// itself, not its target, so a plain file can take its place.
TEST_F(TempRootTest, RefusesALinkOrFileInItsPlace) {
    fs::create_directory(scratch_ / "elsewhere");
    fs::create_directory_symlink(scratch_ / "elsewhere", scratch_ / "BLTempDir");
    EXPECT_THROW(TempRootFolder(), EOSError);
    fs::remove(scratch_ / "BLTempDir");
    WriteTestFile(scratch_ / "BLTempDir", "x");
    try {
        TempRootFolder();
        FAIL() << "accepted";
    } catch (const EOSError& e) {
        EXPECT_EQ("Systemfehler:\r\nDas tempor\xE4re Verzeichnis " + Root() + " ist kein Verzeichnis.", e.what());
    }
}

// A directory link in place of a work folder is replaced by a real folder, while the folder the
// link pointed to keeps its file.
TEST_F(TempRootTest, ALinkInPlaceOfAWorkFolderIsReplacedByARealFolder) {
    ScratchFolder elsewhere;
    WriteTestFile(elsewhere / "precious.txt", "x");
    ASSERT_EQ(Root(), TempRootFolder());
    for (const char* name : {"partpayments.report", "json.query"}) {
        fs::create_directory_symlink(elsewhere.Path(), Root() + name);
        EXPECT_EQ(Root() + name + "/", TempFolder(name));
        EXPECT_FALSE(fs::is_symlink(Root() + name)) << name;
        EXPECT_TRUE(fs::is_directory(Root() + name)) << name;
    }
    EXPECT_EQ("x", ReadTestFile(elsewhere / "precious.txt"));
}

// An empty name gives the root itself. Named folders are created on request. The exchange file
// sits directly in the root with no separator.
TEST_F(TempRootTest, NamedFoldersBelowIt) {
    EXPECT_EQ(Root(), TempFolder(""));
    EXPECT_EQ(Root() + "json.query/", TempFolder("json.query"));
    EXPECT_TRUE(fs::is_directory(Root() + "json.query"));
    EXPECT_EQ(Root() + "partpayments.report/", ReportWorkFolder());
    EXPECT_EQ(Root() + "json.query/", QueryWorkFolder());
    EXPECT_EQ(Root() + "XCURSOR/", CursorFolder());
    EXPECT_TRUE(fs::is_directory(Root() + "partpayments.report"));
    EXPECT_TRUE(fs::is_directory(Root() + "XCURSOR"));
    EXPECT_EQ(Root() + "BLX-EXCHANGELOCALSERVICE.TXT", ExchangeServiceFile());
    std::string result = NewQueryResultFile();
    EXPECT_EQ(Root(), ExtractFilePath(result));
    // npos means every character of the result file's name is a decimal digit.
    EXPECT_EQ(std::string::npos, ExtractFileName(result).find_first_not_of("0123456789"));
}

// --- Client root and settings ---

TEST(ClientRootTest, BelowXdgDataHome) {
    ScratchFolder scratch;
    ScopedEnv data("XDG_DATA_HOME", scratch / "data");
    // The root is "BL-ClientRoot/default/" below XDG_DATA_HOME, and asking for it creates it.
    std::string root = scratch / "data/BL-ClientRoot/default/";
    EXPECT_EQ(root, ClientRootFolder());
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_EQ(root + "partpayments.root/", SettingsFolder());
    EXPECT_FALSE(fs::exists(root + "partpayments.root"));  // made by the first save into it
    // All four settings files are named inside the settings folder, which is not created by
    // asking.
    EXPECT_EQ(root + "partpayments.root/v1.COL", ColumnLayoutFile());
    EXPECT_EQ(root + "partpayments.root/.v1.json", SearchHistoryFile());
    EXPECT_EQ(root + "partpayments.root/v1.t", TypeCaptionDataFile());
    EXPECT_EQ(root + "partpayments.root/v1.txt", TypeCaptionTextFile());
}

// With XDG_DATA_HOME unset, the root falls back to HOME/.local/share, the default of the XDG base
// directory rules.
TEST(ClientRootTest, BelowHomeWithoutXdgDataHome) {
    ScratchFolder scratch;
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", scratch.Path());
    EXPECT_EQ(scratch / ".local/share/BL-ClientRoot/default/", ClientRootFolder());
}

// The first request copies the shipped UserMode.INI into the settings folder. A later request
// returns the same path and keeps the user's edited copy.
TEST(ClientRootTest, UserModeIniIsCopiedFromTheProgramFolderOnFirstUse) {
    ScratchFolder scratch;
    ScopedEnv data("XDG_DATA_HOME", scratch.Path());
    std::string shipped = ProgramFolder() + "UserMode.INI";
    // Stops before anything is written if a shipped file already exists, so a real one is never
    // overwritten or deleted.
    ASSERT_FALSE(fs::exists(shipped));
    WriteTestFile(shipped, "[MODE]\r\nShipped=1\r\n");
    std::string file = UserModeIniFile();
    std::string copied = ReadTestFile(file);
    WriteTestFile(file, "[MODE]\r\nOwn=1\r\n");
    std::string second = UserModeIniFile();
    std::string kept = ReadTestFile(file);
    // The shipped file is removed before any expectation runs, since
    // WithoutShippedIniNothingIsWritten needs the program folder without it.
    fs::remove(shipped);
    EXPECT_EQ(scratch / "BL-ClientRoot/default/partpayments.root/UserMode.INI", file);
    EXPECT_EQ("[MODE]\r\nShipped=1\r\n", copied);
    EXPECT_EQ(file, second);
    EXPECT_EQ("[MODE]\r\nOwn=1\r\n", kept);
}

// Without a shipped file, UserModeIniFile still returns the path but creates no file.
TEST(ClientRootTest, WithoutShippedIniNothingIsWritten) {
    ScratchFolder scratch;
    ScopedEnv data("XDG_DATA_HOME", scratch.Path());
    std::string file = UserModeIniFile();
    EXPECT_FALSE(fs::exists(file));
}

// --- Job storage ---

TEST(StorageTest, FoldersBelowTheDatabaseFolder) {
    ScratchFolder scratch;
    std::string db = scratch / "db";  // without separator, as the host may send it
    std::string root = scratch / "db/PartPayMents/";
    // The database folder gives the same root with or without its trailing '/'.
    EXPECT_EQ(root, StorageRootFolder(db));
    EXPECT_EQ(root, StorageRootFolder(db + "/"));
    EXPECT_EQ(root + "Data/", StorageDataFolder(db));
    EXPECT_EQ(root + "Templates/", StorageTemplatesFolder(db));
    // Asking for the Data and Templates folders creates them.
    EXPECT_TRUE(fs::is_directory(root + "Data"));
    EXPECT_TRUE(fs::is_directory(root + "Templates"));
}

TEST(StorageTest, JobFolderAndItsFiles) {
    ScratchFolder scratch;
    std::string db = scratch.Path();
    std::string luid = "{0A1B2C3D-1111-2222-3333-444455556666}";
    std::string job = db + "PartPayMents/Data/" + luid + "/";
    // With false as the third argument, only the name is built. The blanks and ':' are removed
    // from " a:b ", giving "ab".
    EXPECT_EQ(scratch / "PartPayMents/Data/ab/", JobFolder(db, " a:b ", false));
    EXPECT_FALSE(fs::exists(db + "PartPayMents"));  // asking for the name creates nothing
    // Without the third argument the job folder is created, as the next check shows.
    EXPECT_EQ(job, JobFolder(db, luid));
    EXPECT_TRUE(fs::is_directory(job));
    EXPECT_EQ(job + "v1.file", JobGridFile(db, luid));
    EXPECT_EQ(job + "v1.rvf", JobReportFile(db, luid));
    EXPECT_EQ(job + "j1.json", JobResultFile(db, luid));
}

TEST(StorageTest, NoKeyNamesTheDataFolderOrItsParent) {
    ScratchFolder scratch;
    std::string data = scratch / "PartPayMents/Data/";
    // A job without a usable key keeps its files in a folder of their own, never in "Data" beside every job
    // folder nor above it.
    EXPECT_EQ(data + "_/", JobFolder(scratch.Path(), ""));
    // Blank, tab and '/' are all removed, which leaves an empty key, and an empty key becomes "_".
    EXPECT_EQ(data + "_/", JobFolder(scratch.Path(), " \t/"));
    // ".." would name the parent of Data, so it also becomes "_".
    EXPECT_EQ(data + "_/", JobFolder(scratch.Path(), ".."));
    EXPECT_TRUE(fs::is_directory(data + "_"));
    EXPECT_EQ(data + "_/v1.file", JobGridFile(scratch.Path(), ""));
    // Notes live below "Data.Linked" instead of "Data". The slashes of "/../" are removed, and the
    // ".." left over becomes "_".
    EXPECT_EQ(scratch / "PartPayMents/Data.Linked/_/note.txt", NotesFile(scratch.Path(), "/../"));
}

TEST(StorageTest, NotesFileCreatesItsFolder) {
    ScratchFolder scratch;
    // The blank is removed from "{LINK 1}". The note's folder is created, but the note file is
    // not.
    std::string file = NotesFile(scratch.Path(), "{LINK 1}");
    EXPECT_EQ(scratch / "PartPayMents/Data.Linked/{LINK1}/note.txt", file);
    EXPECT_TRUE(fs::is_directory(scratch / "PartPayMents/Data.Linked/{LINK1}"));
    EXPECT_FALSE(fs::exists(file));
}

TEST(LayoutNamesTest, ShippedFolderAndLayoutFiles) {
    std::string bin = ProgramFolder();
    // Dropping the trailing '/' makes ExtractFilePath give the program folder's parent. For
    // example, "/opt/x/bin/" gives "/opt/x/", and the shipped files are then in
    // "/opt/x/share/zr/".
    bin.pop_back();
    EXPECT_EQ(ExtractFilePath(bin) + "share/zr/", ShippedFilesFolder());
    // The layout file name is a fixed base followed by the extension given.
    EXPECT_EQ("endrechnung_automatisch_erstellt_superlayout.da1", LayoutFileName(".da1"));
    EXPECT_EQ("endrechnung_automatisch_erstellt_superlayout.da2", LayoutFileName(".da2"));
}

}  // namespace
}  // namespace zr

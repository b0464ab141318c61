/*
 * Tests the POSIX folder lookups and helpers: the temp folder from TMPDIR, the documents folder
 * from XDG_DATA_HOME, then HOME, then the password database, the executable's folder, conversion
 * between Windows-1252 and UTF-8 paths, creation of private folders with permission and owner
 * checks, and the user id and file fault overrides. ScopedEnv sets a variable for its scope, with
 * std::nullopt unsetting it. ScopedCurrentUserId replaces what CurrentUserId returns until it
 * leaves scope. EnsurePrivateFolder answers with an empty string on success and a German message
 * otherwise.
 */
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::ScratchFolder;

TEST(UserTempFolderTest, TmpdirWhenSetAndNotEmpty) {
    {
        ScopedEnv tmpdir("TMPDIR", "/some/where");
        EXPECT_EQ("/some/where", UserTempFolder());
    }
    {
        // An empty TMPDIR counts as unset and falls back to /tmp.
        ScopedEnv tmpdir("TMPDIR", "");
        EXPECT_EQ("/tmp", UserTempFolder());
    }
    ScopedEnv tmpdir("TMPDIR", std::nullopt);
    EXPECT_EQ("/tmp", UserTempFolder());
}

TEST(CommonDocumentsFolderTest, XdgDataHomeThenHome) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ("/x/data", CommonDocumentsFolder());
    }
    // An empty XDG_DATA_HOME is skipped, so the lookup goes on to HOME for the rest of the test.
    ScopedEnv data("XDG_DATA_HOME", "");
    {
        ScopedEnv home("HOME", "/home/anna");
        EXPECT_EQ("/home/anna/.local/share", CommonDocumentsFolder());
    }
    ScopedEnv home("HOME", std::nullopt);
    std::string fromPasswd = CommonDocumentsFolder();  // the password database's home, when there is one
    // A test environment may have no password entry, so only a non-empty answer is checked.
    if (!fromPasswd.empty()) {
        // 13 is the length of "/.local/share".
        EXPECT_EQ("/.local/share", fromPasswd.substr(fromPasswd.size() - 13));
    }
}

TEST(CommonDocumentsFolderTest, NonLatinPathBytesBecomeWindows1252) {
    ScopedEnv data("XDG_DATA_HOME", "/x/D\xC3\xA4ten");
    // The two UTF-8 bytes of one character come back as a single Windows-1252 byte.
    EXPECT_EQ("/x/D\xE4ten", CommonDocumentsFolder());
}

TEST(ExecutableFolderTest, HoldsThisTestProgram) {
    std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.front());
    // The folder ends in a separator, so a file name can be appended directly.
    EXPECT_EQ('/', folder.back());
    EXPECT_TRUE(fs::exists(folder + "test_platform"));
}

TEST(NativePathTest, Windows1252AndUtf8RoundTrip) {
    // A single Windows-1252 byte can grow to two or three UTF-8 bytes, and FromNativePath reverses
    // this; plain ASCII passes unchanged.
    EXPECT_EQ("/a/\xC3\xA4\xE2\x82\xAC", ToNativePath("/a/\xE4\x80"));
    EXPECT_EQ("/a/\xE4\x80", FromNativePath("/a/\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ("plain/ascii", ToNativePath("plain/ascii"));
}

TEST(EnsurePrivateFolderTest, CreatesWithMode0700AndAcceptsItAgain) {
    ScratchFolder scratch;
    std::string folder = scratch / "private/";
    EXPECT_EQ("", EnsurePrivateFolder(folder));
    struct stat info {};
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    // The 07777 mask keeps only permission bits, dropping the file-type bits of st_mode.
    EXPECT_EQ(0700u, info.st_mode & 07777);
    // A second call on the existing private folder also succeeds.
    EXPECT_EQ("", EnsurePrivateFolder(folder));
}

TEST(EnsurePrivateFolderTest, RefusesOpenFoldersAndForeignOwners) {
    ScratchFolder scratch;
    std::string folder = scratch / "shared";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    // Any read or execute bit for group or others makes the folder refused.
    for (mode_t mode : {0750, 0705, 0710, 0701}) {
        ASSERT_EQ(0, chmod(folder.c_str(), mode));
        EXPECT_NE(std::string::npos, EnsurePrivateFolder(folder).find("andere Benutzer zug\xE4nglich")) << mode;
    }
    ASSERT_EQ(0, chmod(folder.c_str(), 0700));
    // Pretending to be another user makes the folder, owned by the real user, look foreign.
    ScopedCurrentUserId other(CurrentUserId() + 1);
    EXPECT_EQ("Das tempor\xE4re Verzeichnis " + folder + " geh\xF6rt einem anderen Benutzer.",
              EnsurePrivateFolder(folder));
}

TEST(EnsurePrivateFolderTest, ReportsWhyItCannotBeCreated) {
    ScratchFolder scratch;
    test::WriteTestFile(scratch / "file", "x");
    std::string reason = EnsurePrivateFolder(scratch / "file/sub");
    // A position of 0 means the reason starts with this text; the system's error text that follows
    // is not fixed.
    EXPECT_EQ(0u, reason.find("Das tempor\xE4re Verzeichnis " + (scratch / "file/sub") +
                              " kann nicht erstellt werden: "))
        << reason;
}

TEST(CurrentUserIdTest, ReplacedOnlyWhileInScope) {
    uint32_t real = static_cast<uint32_t>(geteuid());
    EXPECT_EQ(real, CurrentUserId());
    {
        ScopedCurrentUserId other(real + 5);
        EXPECT_EQ(real + 5, CurrentUserId());
    }
    EXPECT_EQ(real, CurrentUserId());
}

TEST(ScopedFileFaultsTest, FailsTheNextMatchingOperationsOnly) {
    EXPECT_EQ(0, InjectedFileFault(FileOp::Create, "/x/a"));
    // Only Create calls whose path matches "/a" fail, with EBUSY when no errno is given; after two
    // hits the count is used up and calls pass again.
    ScopedFileFaults faults(FileOp::Create, 2, "/a");
    EXPECT_EQ(0, InjectedFileFault(FileOp::Delete, "/x/a"));
    EXPECT_EQ(0, InjectedFileFault(FileOp::Create, "/x/b"));
    EXPECT_EQ(EBUSY, InjectedFileFault(FileOp::Create, "/x/a"));
    EXPECT_EQ(EBUSY, InjectedFileFault(FileOp::Create, "/x/a"));
    EXPECT_EQ(0, InjectedFileFault(FileOp::Create, "/x/a"));
    EXPECT_EQ(2, faults.Injected());
}

TEST(ScopedFileFaultsTest, CarriesTheChosenErrorAndEndsWithItsScope) {
    {
        ScopedFileFaults faults(FileOp::Attributes, 5, "", EACCES);
        // An empty path filter matches any path.
        EXPECT_EQ(EACCES, InjectedFileFault(FileOp::Attributes, "/any"));
    }
    EXPECT_EQ(0, InjectedFileFault(FileOp::Attributes, "/any"));
}

}  // namespace
}  // namespace zr

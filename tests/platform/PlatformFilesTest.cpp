/*
 * Tests the portable file layer: path attributes, folder listing, making and removing folders and
 * files, positional reads and writes on a native file handle, same-file checks, handle moves,
 * clearing and restoring read-only, and the version string. Each test works inside its own
 * ScratchFolder, so paths never collide between tests. Tests that need symbolic links or POSIX
 * modes are compiled only off Windows. ScopedFileFaults makes the next matching attributes call
 * fail with a chosen errno, so the mapping from error to status is checked without a real failing
 * file system.
 */
#include "platform/UPlatformFiles.h"
#include "platform/UVersionInfo.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(PathAttributesTest, KindsAndFailures) {
    ScratchFolder dir;
    WriteTestFile(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    fs::create_symlink(dir / "file", dir / "file-link");

    TPathAttributes file = ReadPathAttributes(dir / "file");
    EXPECT_EQ(TAttrStatus::Read, file.status);
    EXPECT_FALSE(file.folder);
    EXPECT_FALSE(file.link);
    TPathAttributes folder = ReadPathAttributes(dir / "folder");
    EXPECT_TRUE(folder.folder);
    EXPECT_FALSE(folder.link);
    TPathAttributes folderLink = ReadPathAttributes(dir / "folder-link");
    EXPECT_TRUE(folderLink.folder);
    EXPECT_TRUE(folderLink.link);
    TPathAttributes fileLink = ReadPathAttributes(dir / "file-link");
    EXPECT_FALSE(fileLink.folder);
    EXPECT_TRUE(fileLink.link);
    EXPECT_EQ(TAttrStatus::Missing, ReadPathAttributes(dir / "missing").status);
    // A path that runs through a regular file is reported Missing, the same as an absent name, not
    // as a read failure.
    EXPECT_EQ(TAttrStatus::Missing, ReadPathAttributes(dir / "file/below").status);
    {
        // One injected EACCES on the next attributes read maps to Unreadable; the inner scope ends
        // this injection before the next one is set up.
        ScopedFileFaults faults(FileOp::Attributes, 1, "", EACCES);
        EXPECT_EQ(TAttrStatus::Unreadable, ReadPathAttributes(dir / "file").status);
    }
    // An unreachable host maps to NetworkMissing, kept apart from Unreadable.
    ScopedFileFaults faults(FileOp::Attributes, 1, "", EHOSTUNREACH);
    EXPECT_EQ(TAttrStatus::NetworkMissing, ReadPathAttributes(dir / "file").status);
}
#endif

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(ListFolderTest, NamesAndRealFoldersOnly) {
    ScratchFolder dir;
    WriteTestFile(dir / "a.txt", "x");
    fs::create_directory(dir / "sub");
    fs::create_directory_symlink(dir / "sub", dir / "link");
    WriteTestFile(dir / "D\xC3\xA4ten", "x");  // a UTF-8 name on disk comes back in Windows-1252
    std::vector<TFolderEntry> entries = ListFolder(dir.Path());
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    ASSERT_EQ(4u, entries.size());
    // Sorting is by byte value, so the converted name starting with 0x44 comes before "a.txt"
    // starting with 0x61.
    EXPECT_EQ("D\xE4ten", entries[0].name);
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ("a.txt", entries[1].name);
    EXPECT_FALSE(entries[1].folder);
    EXPECT_EQ("link", entries[2].name);
    // The link to a folder is listed but not marked as a folder, whereas ReadPathAttributes
    // reports a folder link as a folder.
    EXPECT_FALSE(entries[2].folder);
    EXPECT_EQ("sub", entries[3].name);
    EXPECT_TRUE(entries[3].folder);
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(ListFolder(dir / "missing").empty());
}
#endif

TEST(FolderCallsTest, MakeRemoveAndDelete) {
    ScratchFolder dir;
    EXPECT_TRUE(MakeFolder(dir / "new"));
    EXPECT_TRUE(MakeFolder(dir / "new"));  // present already
    WriteTestFile(dir / "file", "x");
    // A file in the way makes MakeFolder fail, and it does not create missing parents either.
    EXPECT_FALSE(MakeFolder(dir / "file"));
    EXPECT_FALSE(MakeFolder(dir / "no/parent"));
    EXPECT_TRUE(RemoveFolder(dir / "new"));
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_TRUE(RemoveFile(dir / "file"));
    EXPECT_TRUE(RemoveFile(dir / "file"));  // gone already
    fs::create_directory(dir / "kept");
    // RemoveFile refuses a folder and leaves it in place.
    EXPECT_FALSE(RemoveFile(dir / "kept"));
    EXPECT_TRUE(fs::is_directory(dir / "kept"));
}

TEST(NativeFileTest, PositionalReadAndWrite) {
    ScratchFolder dir;
    {
        TNativeFile file = TNativeFile::OpenForWriting(dir / "f", false);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(5, file.WriteAt("hello", 5, 0));
        EXPECT_EQ(3, file.WriteAt("xyz", 3, 10));  // a gap reads as zero bytes
        // The size is the end of the last write: offset 10 plus 3 bytes gives 13.
        EXPECT_EQ(13, file.Size());
        char buffer[20] = {};
        EXPECT_EQ(13, file.ReadAt(buffer, sizeof buffer, 0));
        EXPECT_EQ(std::string("hello\0\0\0\0\0xyz", 13), std::string(buffer, 13));
        // Reading at the end of the file returns 0 bytes, not an error.
        EXPECT_EQ(0, file.ReadAt(buffer, 4, 13));
        EXPECT_TRUE(file.SetSize(2));
    }
    // Leaving the scope closes the file, and the truncation to 2 bytes stays on disk.
    EXPECT_EQ("he", ReadTestFile(dir / "f"));
    TNativeFile kept = TNativeFile::OpenForWriting(dir / "f", false);
    EXPECT_EQ(2, kept.Size());
    TNativeFile emptied = TNativeFile::OpenForWriting(dir / "f", true);
    // Opening with truncation empties the file for every open handle, so the earlier handle now
    // sees size 0.
    EXPECT_EQ(0, kept.Size());
}

TEST(NativeFileTest, ReadingRefusesFoldersAndMissingFiles) {
    ScratchFolder dir;
    // Reading refuses a folder and a missing file, while opening for writing creates a missing
    // file.
    EXPECT_FALSE(TNativeFile::OpenForReading(dir.Path()).IsOpen());
    EXPECT_FALSE(TNativeFile::OpenForReading(dir / "missing").IsOpen());
    EXPECT_FALSE(TNativeFile::OpenForWriting(dir.Path(), false).IsOpen());
}

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(NativeFileTest, KnowsItselfUnderAnotherName) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "x");
    WriteTestFile(dir / "g", "x");
    fs::create_symlink(dir / "f", dir / "alias");
    TNativeFile file = TNativeFile::OpenForReading(dir / "f");
    EXPECT_TRUE(file.IsSameFileAs(dir / "f"));
    // A symbolic link resolves to the same underlying file as the opened path.
    EXPECT_TRUE(file.IsSameFileAs(dir / "alias"));
    EXPECT_FALSE(file.IsSameFileAs(dir / "g"));
    EXPECT_FALSE(file.IsSameFileAs(dir / "missing"));
}
#endif

TEST(NativeFileTest, MovesHandOverTheHandle) {
    ScratchFolder dir;
    TNativeFile first = TNativeFile::OpenForWriting(dir / "f", true);
    TNativeFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
    EXPECT_TRUE(second.IsOpen());
    // The handle keeps working through its new owner.
    EXPECT_EQ(1, second.WriteAt("x", 1, 0));
}

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(ReadOnlyTest, ClearedAndRestored) {
    ScratchFolder dir;
    WriteTestFile(dir / "ro", "x");
    WriteTestFile(dir / "rw", "x");
    fs::permissions(dir / "ro", fs::perms::owner_read);
    uint32_t saved = 0;
    // ClearReadOnly returns false when the file is already writable or does not exist.
    EXPECT_FALSE(ClearReadOnly(dir / "rw", saved));
    EXPECT_FALSE(ClearReadOnly(dir / "missing", saved));
    ASSERT_TRUE(ClearReadOnly(dir / "ro", saved));
    EXPECT_NE(fs::perms::none, fs::status(dir / "ro").permissions() & fs::perms::owner_write);
    // saved carries the mode from before clearing, so restoring gives back exactly owner_read.
    RestoreReadOnly(dir / "ro", saved);
    EXPECT_EQ(fs::perms::owner_read, fs::status(dir / "ro").permissions());
}
#endif

// The version read from the executable equals the compile-time version text.
TEST(VersionInfoTest, IsTheCompiledInVersion) { EXPECT_EQ(ZR_VERSION_TEXT, ExecutableFileVersion()); }

}  // namespace
}  // namespace zr

/*
 * Checks the file services and TBetterFileStream against real files in a ScratchFolder, one
 * behaviour per test. ScopedFileFaults makes a chosen FileOp fail a given number of times,
 * optionally with a chosen errno. Its third argument, where given, is a piece of path that the
 * tests use to aim the fault at one file or folder. ScopedFakeSleeper records the pauses that the
 * retrying functions ask for instead of waiting, so each test can check the exact counts of tries
 * and pauses and the total wait. Cases that need links, FIFOs or POSIX modes are built only off
 * Windows.
 */
#include "data/files/UBetterFileStream.h"
#include "data/files/UFileServices.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "support/TestExpect.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ReadTestFile;
using test::ScratchFolder;
using test::WriteTestFile;

// fs::is_directory follows links, so a link to a folder counts here as a folder; the link tests
// therefore check fs::is_symlink separately.
bool IsFolder(const std::string& path) { return fs::is_directory(path); }

// A payload that spans several 60 KB copy blocks and contains every byte value.
std::string BigPayload() {
    // Holds 200000 bytes, which fill three 60 KB blocks and part of a fourth.
    std::string bytes;
    // The added i / 256 shifts the pattern after every 256 bytes: i = 1 gives 7, and i = 256 gives
    // (1792 + 1) & 0xFF = 1.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// --- ForceFolders ---

TEST(ForceFoldersTest, CreatesTheTwoMissingLevelsBelowAnExistingOne) {
    // Only "a" exists, so both "b" and "c" must be made, each below the one made before it.
    ScratchFolder dir;
    ASSERT_TRUE(fs::create_directory(dir / "a"));
    EXPECT_TRUE(ForceFolders(dir / "a/b/c"));
    EXPECT_TRUE(IsFolder(dir / "a/b"));
    EXPECT_TRUE(IsFolder(dir / "a/b/c"));
}

TEST(ForceFoldersTest, AcceptsOneTrailingSeparator) {
    ScratchFolder dir;
    EXPECT_TRUE(ForceFolders(dir / "x/y/"));
    EXPECT_TRUE(IsFolder(dir / "x/y"));
}

// An empty path throws EInOutError instead of returning false, and the message text is checked
// exactly.
TEST(ForceFoldersTest, EmptyPathFailsWithInOutErrorCode3) {
    try {
        // Reaching the FAIL line means the call returned normally.
        ForceFolders("");
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(3, e.ErrorCode());
        EXPECT_STREQ("Verzeichnis kann nicht erstellt werden", e.what());
    }
}

TEST(ForceFoldersTest, RootAndExistingFoldersSucceedWithoutChange) {
    ScratchFolder dir;
    // Neither the root nor an existing folder gets created again, and both still count as success.
    EXPECT_TRUE(ForceFolders("/"));
    EXPECT_TRUE(ForceFolders(dir.Path()));
}

TEST(ForceFoldersTest, AFileInTheWayGivesFalse) {
    ScratchFolder dir;
    WriteTestFile(dir / "file", "x");
    // A plain file standing at one level gives false, and nothing is created below it.
    EXPECT_FALSE(ForceFolders(dir / "file/sub/deeper"));
    EXPECT_FALSE(fs::exists(dir / "file/sub"));
}

TEST(ForceFoldersTest, AFailedCreationGivesFalse) {
    ScratchFolder dir;
    // One MakeDir fault is aimed at the level "made", the first one that is missing. Its failure
    // ends the call with false, not an exception, and no deeper level is attempted.
    ScopedFileFaults faults(FileOp::MakeDir, 1, std::string(1, kPathDelim) + "made");
    EXPECT_FALSE(ForceFolders(dir / "made/below"));
    EXPECT_EQ(1, faults.Injected());
    EXPECT_FALSE(fs::exists(dir / "made"));
}

TEST(ForceFoldersTest, CreatesARelativeSingleName) {
    ScratchFolder dir;
    fs::path old = fs::current_path();
    // This changes the working directory for the whole process, so it is put back before the
    // checks and before the scratch folder is removed.
    fs::current_path(dir.Path());
    // Three letters: a path of fewer is taken for a root on Windows ("C:") and made nowhere.
    bool made = ForceFolders("abc");
    // The two-level relative path uses the platform separator kPathDelim.
    bool madeLonger = ForceFolders(std::string("relative") + kPathDelim + "two");
    fs::current_path(old);
    EXPECT_TRUE(made);
    EXPECT_TRUE(madeLonger);
    EXPECT_TRUE(IsFolder(dir / "abc"));
    EXPECT_TRUE(IsFolder(dir / "relative/two"));
}

// --- Existence tests ---

struct ExistenceCase {
    // Joined to the scratch folder with dir / path.
    const char* path;  // below the scratch folder
    // The result that FileExistsEx must give for this path.
    bool file;
    // The result that FolderExistsEx must give for this path.
    bool folder;
};

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(ExistenceTest, FilesFoldersAndLinks) {
    ScratchFolder dir;
    WriteTestFile(dir / "file.txt", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "file.txt", dir / "link-to-file");
    fs::create_directory_symlink(dir / "folder", dir / "link-to-folder");
    // This link points at "gone", which is never created, so the link dangles.
    fs::create_symlink(dir / "gone", dir / "dangling");
    // A named pipe with mode 0600; the table expects it to count as a file.
    ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
    // Links count as whatever they point to, and a dangling link counts as nothing. A trailing
    // separator still names a folder, and a path that runs through a file ("file.txt/below")
    // counts as neither.
    const ExistenceCase cases[] = {
        {"file.txt", true, false},       {"folder", false, true},        {"folder/", false, true},
        {"missing", false, false},       {"file.txt/below", false, false}, {"link-to-file", true, false},
        {"link-to-folder", false, true}, {"dangling", false, false},     {"fifo", true, false},
    };
    for (const ExistenceCase& c : cases) {
        EXPECT_EQ(c.file, FileExistsEx(dir / c.path)) << c.path;
        EXPECT_EQ(c.folder, FolderExistsEx(dir / c.path)) << c.path;
    }
    // The empty path is never a file.
    EXPECT_FALSE(FileExistsEx(""));
}
#endif

TEST(ExistenceTest, UnreadableAttributesFallBackToADirectorySearch) {
    ScratchFolder dir;
    WriteTestFile(dir / "file.txt", "x");
    fs::create_directory(dir / "folder");
    // A single Attributes fault with EACCES is injected for each name, and the answer must then
    // come from the directory search. Only the regular file counts as a file; the folder does not.
    for (const char* name : {"file.txt", "folder", "missing"}) {
        // The faults are scoped per loop pass, so each call meets exactly one fault.
        ScopedFileFaults faults(FileOp::Attributes, 1, "", EACCES);
        EXPECT_EQ(std::string(name) == "file.txt", FileExistsEx(dir / name)) << name;
        EXPECT_EQ(1, faults.Injected());
    }
}

TEST(ExistenceTest, FolderCountsAsPresentUnlessTheErrorSaysMissing) {
    ScratchFolder dir;
    {
        ScopedFileFaults faults(FileOp::Attributes, 1, "", EACCES);
        // With EACCES even a missing path counts as a folder, because only an error that means
        // "missing" gives false.
        EXPECT_TRUE(FolderExistsEx(dir / "missing"));
    }
    {
        ScopedFileFaults faults(FileOp::Attributes, 1, "", ENOENT);
        // ENOENT makes even the existing scratch folder read as absent.
        EXPECT_FALSE(FolderExistsEx(dir.Path()));
    }
}

// --- Reading whole files ---

TEST(ReadFileBytesTest, ReadsEveryByte) {
    ScratchFolder dir;
    std::string payload = BigPayload();
    WriteTestFile(dir / "big", payload);
    // Every byte value must come back unchanged, and an empty file gives an empty string rather
    // than an error.
    EXPECT_EQ(payload, ReadFileBytes(dir / "big"));
    WriteTestFile(dir / "empty", "");
    EXPECT_EQ("", ReadFileBytes(dir / "empty"));
}

TEST(ReadFileBytesTest, MissingFileFailsWithOpenError) {
    ScratchFolder dir;
    // The message carries the full path of the missing file.
    EXPECT_THROW_MSG(ReadFileBytes(dir / "missing"), EFOpenError,
                     "Datei " + (dir / "missing") + " kann nicht ge\xF6" "ffnet werden");
}

// A folder, a named pipe or a device is refused at once: reading a pipe would wait for a writer forever.
#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(ReadFileBytesTest, AnythingButARegularFileIsNoFile) {
    ScratchFolder dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The scratch folder itself, a FIFO and a device are each refused with the message "<path> ist
    // keine Datei".
    for (const std::string& path : {dir.Path(), dir / "pipe", std::string("/dev/zero")})
        EXPECT_THROW_MSG(ReadFileBytes(path), EFOpenError, path + " ist keine Datei");
}
#endif

// --- CopyFileRetry ---

TEST(CopyFileRetryTest, CopiesAcrossSeveralBlocksIntoANewFolder) {
    ScratchFolder dir;
    std::string payload = BigPayload();
    WriteTestFile(dir / "source", payload);
    ScopedFakeSleeper sleeper;
    // The folders "new/deeper" do not exist yet; the copy creates them. A copy that succeeds at
    // once takes no pause.
    EXPECT_TRUE(CopyFileRetry(dir / "source", dir / "new/deeper/target"));
    EXPECT_EQ(payload, ReadTestFile(dir / "new/deeper/target"));
    EXPECT_EQ(0, sleeper.Calls());
}

TEST(CopyFileRetryTest, ReplacesALongerTarget) {
    ScratchFolder dir;
    WriteTestFile(dir / "source", "short");
    // The old target is 100000 bytes long, so it must be truncated to the five new bytes and not
    // merely overwritten from the start.
    WriteTestFile(dir / "target", std::string(100000, 'x'));
    EXPECT_TRUE(CopyFileRetry(dir / "source", dir / "target"));
    EXPECT_EQ("short", ReadTestFile(dir / "target"));
}

TEST(CopyFileRetryTest, RetriesWithGrowingPauses) {
    ScratchFolder dir;
    WriteTestFile(dir / "source", "data");
    ScopedFakeSleeper sleeper;
    // Create fails three times for the target. The pauses before tries 2, 3 and 4 last 100, 200
    // and 300 ms, and the fourth try succeeds.
    ScopedFileFaults faults(FileOp::Create, 3, "target");
    EXPECT_TRUE(CopyFileRetry(dir / "source", dir / "target"));
    EXPECT_EQ(3, faults.Injected());
    EXPECT_EQ(3, sleeper.Calls());
    EXPECT_EQ(100 + 200 + 300, sleeper.TotalMs());
    EXPECT_EQ("data", ReadTestFile(dir / "target"));
}

TEST(CopyFileRetryTest, GivesUpOnABusyTargetAfterTenTriesWithoutThrowing) {
    ScratchFolder dir;
    WriteTestFile(dir / "source", "data");
    ScopedFakeSleeper sleeper;
    // With 1000 faults every try fails. The k-th pause lasts k × 100 ms, so the nine pauses add up
    // to 4500 ms, and the result is false rather than an exception.
    ScopedFileFaults faults(FileOp::Create, 1000, "target");
    EXPECT_FALSE(CopyFileRetry(dir / "source", dir / "target"));
    EXPECT_EQ(10, faults.Injected());
    EXPECT_EQ(9, sleeper.Calls());  // pauses only between the ten tries
    EXPECT_EQ(100 + 200 + 300 + 400 + 500 + 600 + 700 + 800 + 900, sleeper.TotalMs());
}

TEST(CopyFileRetryTest, AFolderInTheWayFailsAtOnce) {
    ScratchFolder dir;
    WriteTestFile(dir / "source", "data");
    // A folder at the target path cannot clear by waiting, so the copy makes no retry and leaves
    // the folder as it is.
    fs::create_directory(dir / "target");
    ScopedFakeSleeper sleeper;
    EXPECT_FALSE(CopyFileRetry(dir / "source", dir / "target"));
    EXPECT_EQ(0, sleeper.Calls());
    EXPECT_TRUE(fs::is_directory(dir / "target"));
}

TEST(CopyFileRetryTest, MissingSourceFailsAtOnce) {
    ScratchFolder dir;
    ScopedFakeSleeper sleeper;
    // A missing source gives false at once and leaves no empty target behind.
    EXPECT_FALSE(CopyFileRetry(dir / "missing", dir / "target"));
    EXPECT_FALSE(fs::exists(dir / "target"));
    EXPECT_EQ(0, sleeper.Calls());
}

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(CopyFileRetryTest, CopyOntoItselfKeepsTheContent) {
    ScratchFolder dir;
    WriteTestFile(dir / "same", "keep me");
    fs::create_symlink(dir / "same", dir / "alias");
    // A copy onto the same file, directly or through a link, must not empty the source before
    // reading it.
    EXPECT_TRUE(CopyFileRetry(dir / "same", dir / "same"));
    EXPECT_TRUE(CopyFileRetry(dir / "same", dir / "alias"));
    EXPECT_EQ("keep me", ReadTestFile(dir / "same"));
}
#endif

// --- Lines ---

TEST(SaveLinesRetryTest, WritesCrLfLinesAndCreatesTheFolder) {
    ScratchFolder dir;
    // Every line ends in CR LF, including the last one; an empty line becomes a bare CR LF; the
    // bytes go out as given. The folder "new" is created.
    SaveLinesRetry({"Zeile 1", "\xE4\xF6\xFC\x80", ""}, dir / "new/file.txt");
    EXPECT_EQ("Zeile 1\r\n\xE4\xF6\xFC\x80\r\n\r\n", ReadTestFile(dir / "new/file.txt"));
    // A second save replaces the whole earlier content.
    SaveLinesRetry({"x"}, dir / "new/file.txt");
    EXPECT_EQ("x\r\n", ReadTestFile(dir / "new/file.txt"));
}

TEST(SaveLinesRetryTest, RetriesEvery100Ms) {
    ScratchFolder dir;
    ScopedFakeSleeper sleeper;
    // Without a path piece, every Create fails until the five faults run out: five pauses of 100
    // ms, then success.
    ScopedFileFaults faults(FileOp::Create, 5);
    SaveLinesRetry({"a"}, dir / "file.txt");
    EXPECT_EQ(5, sleeper.Calls());
    EXPECT_EQ(500, sleeper.TotalMs());
    EXPECT_EQ("a\r\n", ReadTestFile(dir / "file.txt"));
}

TEST(SaveLinesRetryTest, PassesOnTheHundredthBusyFailure) {
    ScratchFolder dir;
    ScopedFakeSleeper sleeper;
    // 100 tries with 99 pauses of 100 ms (9900 ms) in between, then EFCreateError.
    ScopedFileFaults faults(FileOp::Create, 1000, "file.txt");
    EXPECT_THROW_MSG(SaveLinesRetry({"a"}, dir / "file.txt"), EFCreateError,
                     "Datei " + (dir / "file.txt") + " kann nicht erstellt werden");
    EXPECT_EQ(100, faults.Injected());
    EXPECT_EQ(99, sleeper.Calls());
    EXPECT_EQ(9900, sleeper.TotalMs());
}

// What waiting cannot mend fails at the first try: a folder in the way, a folder that cannot be made
// (a file stands where it should be), a file system that refuses writing.
TEST(SaveLinesRetryTest, LastingFailuresAreNotRetried) {
    ScratchFolder dir;
    fs::create_directory(dir / "blocked");
    WriteTestFile(dir / "plain", "x");
    struct Case {
        std::string file;
        int injectedError;
    } cases[] = {{dir / "blocked", 0}, {dir / "plain/sub/file.txt", 0}, {dir / "readonly.txt", EROFS}};
    for (const Case& c : cases) {
        ScopedFakeSleeper sleeper;
        // Only the EROFS case installs faults; the optional keeps them alive for exactly one loop
        // pass.
        std::optional<ScopedFileFaults> faults;
        if (c.injectedError != 0) faults.emplace(FileOp::Create, 1000, "readonly.txt", c.injectedError);
        EXPECT_THROW_MSG(SaveLinesRetry({"a"}, c.file), EFCreateError, "Datei " + c.file + " kann nicht erstellt werden");
        EXPECT_EQ(0, sleeper.Calls()) << c.file;
    }
}

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(SaveLinesRetryTest, AReadOnlyFileIsWrittenAndStaysReadOnly) {
    ScratchFolder dir;
    WriteTestFile(dir / "ro.txt", "old\r\n");
    // Owner and group may read and nobody may write. The save must still succeed and then restore
    // exactly these permissions.
    fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    SaveLinesRetry({"new"}, dir / "ro.txt");
    EXPECT_EQ("new\r\n", ReadTestFile(dir / "ro.txt"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read, fs::status(dir / "ro.txt").permissions());
}
#endif

TEST(LoadLinesRetryTest, ReplacesTheLines) {
    ScratchFolder dir;
    // CR LF, bare LF and a lone CR each end a line, and a final CR adds no empty line. Bytes above
    // 0x7F are kept.
    WriteTestFile(dir / "f", "eins\r\nzwei\nDr\xE9i\r");
    // The old entry must be replaced, not appended to.
    std::vector<std::string> lines = {"old"};
    LoadLinesRetry(lines, dir / "f");
    EXPECT_EQ((std::vector<std::string>{"eins", "zwei", "Dr\xE9i"}), lines);
}

TEST(LoadLinesRetryTest, MissingFileLeavesTheLines) {
    ScratchFolder dir;
    ScopedFakeSleeper sleeper;
    std::vector<std::string> lines = {"old"};
    // A missing file is neither retried nor reported: the lines keep their old content.
    LoadLinesRetry(lines, dir / "missing");
    EXPECT_EQ(std::vector<std::string>{"old"}, lines);
    EXPECT_EQ(0, sleeper.Calls());
}

TEST(LoadLinesRetryTest, DecodesByteOrderMarks) {
    ScratchFolder dir;
    WriteTestFile(dir / "utf8", "\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC\r\nb");
    // The explicit length of 8 keeps the zero bytes, which would otherwise end the literal early.
    WriteTestFile(dir / "utf16", std::string("\xFF\xFE\xE4\x00\xAC\x20\n\x00", 8));
    std::vector<std::string> lines;
    LoadLinesRetry(lines, dir / "utf8");
    // The byte order mark is dropped and the text is converted; the expected line is shorter than
    // the bytes that encode it.
    EXPECT_EQ((std::vector<std::string>{"\xE4\x80", "b"}), lines);
    LoadLinesRetry(lines, dir / "utf16");
    // The UTF-16 file yields the same line, and the lines from the earlier load are replaced.
    EXPECT_EQ((std::vector<std::string>{"\xE4\x80"}), lines);
}

TEST(LoadLinesRetryTest, RetriesAndPassesOnTheHundredthFailure) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "a\r\n");
    std::vector<std::string> lines;
    {
        ScopedFakeSleeper sleeper;
        // Two Read faults give two pauses of 100 ms before the third try reads the file.
        ScopedFileFaults faults(FileOp::Read, 2);
        LoadLinesRetry(lines, dir / "f");
        EXPECT_EQ(std::vector<std::string>{"a"}, lines);
        EXPECT_EQ(200, sleeper.TotalMs());
    }
    ScopedFakeSleeper sleeper;
    // 100 failed tries with 99 pauses, then EFOpenError.
    ScopedFileFaults faults(FileOp::Read, 1000);
    EXPECT_THROW(LoadLinesRetry(lines, dir / "f"), EFOpenError);
    EXPECT_EQ(100, faults.Injected());
    EXPECT_EQ(99, sleeper.Calls());
}

// --- Streams and resources ---

TEST(SaveStreamRetryTest, WritesTheBytesExactly) {
    ScratchFolder dir;
    std::string payload = BigPayload();
    // The folder "sub" is created, and every byte of the payload is written.
    SaveStreamRetry(payload, dir / "sub/stream.bin");
    EXPECT_EQ(payload, ReadTestFile(dir / "sub/stream.bin"));
    // A single zero byte needs the explicit length, since the bare literal would be empty. It also
    // replaces the large file whole.
    SaveStreamRetry(std::string("\0", 1), dir / "sub/stream.bin");
    EXPECT_EQ(std::string("\0", 1), ReadTestFile(dir / "sub/stream.bin"));
}

// The names in a folder, for checking that a save leaves no work files behind.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The names are sorted so the comparison does not depend on the directory's order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveStreamRetryTest, ReplacesTheFileWholeAndLeavesNoWorkFile) {
    ScratchFolder dir;
    SaveStreamRetry("old", dir / "target.txt");
    SaveStreamRetry("new content", dir / "target.txt");
    EXPECT_EQ("new content", ReadTestFile(dir / "target.txt"));
    // After replacing the file, only the target is left; no work file remains.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"target.txt"});
}

// A save that fails at any step, however often it is tried, leaves the previous file as it was.
TEST(SaveStreamRetryTest, AFailedSaveKeepsTheOldFile) {
    // Each step of the save is made to fail in turn, each time in a fresh folder.
    for (FileOp op : {FileOp::Create, FileOp::Flush, FileOp::Replace}) {
        ScratchFolder dir;
        SaveStreamRetry("old", dir / "target.txt");
        {
            ScopedFakeSleeper sleeper;
            // 1000 faults outlast every retry. The faults and the sleeper end with this block,
            // before the checks read the folder.
            ScopedFileFaults faults(op, 1000);
            // Any std::exception is accepted, since the failing step decides the error type.
            EXPECT_THROW(SaveStreamRetry("new", dir / "target.txt"), std::exception) << static_cast<int>(op);
        }
        EXPECT_EQ("old", ReadTestFile(dir / "target.txt")) << static_cast<int>(op);
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"target.txt"}) << static_cast<int>(op);
    }
}

TEST(SaveResourceToFileTest, UnblockedTargetKeepsItsName) {
    ScratchFolder dir;
    // The return value is the path that was actually written.
    EXPECT_EQ(dir / "cursor.ani", SaveResourceToFile("RIFF", dir / "cursor.ani"));
    EXPECT_EQ("RIFF", ReadTestFile(dir / "cursor.ani"));
}

TEST(SaveResourceToFileTest, BlockedTargetMovesToBracketedNames) {
    ScratchFolder dir;
    // A folder of the same name blocks the target. After one pause of 100 ms the data goes to
    // "[1]cursor.ani".
    fs::create_directory(dir / "cursor.ani");
    ScopedFakeSleeper sleeper;
    EXPECT_EQ(dir / "[1]cursor.ani", SaveResourceToFile("RIFF", dir / "cursor.ani"));
    EXPECT_EQ("RIFF", ReadTestFile(dir / "[1]cursor.ani"));
    EXPECT_EQ(100, sleeper.TotalMs());

    fs::create_directory(dir / "other.ani");
    fs::create_directory(dir / "[1]other.ani");
    // "other.ani" and "[1]other.ani" are both blocked, so the number rises to 2. The total wait
    // grows from 100 to 300 ms, which means two more pauses.
    EXPECT_EQ(dir / "[2]other.ani", SaveResourceToFile("RIFF", dir / "other.ani"));
    EXPECT_EQ(300, sleeper.TotalMs());
}

// --- Deleting ---

TEST(DeleteFileRetryTest, DeletesAndReportsGone) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "x");
    ScopedFakeSleeper sleeper;
    EXPECT_TRUE(DeleteFileRetry(dir / "f"));
    EXPECT_FALSE(fs::exists(dir / "f"));
    // A file that is already gone counts as deleted: true, and no pause.
    EXPECT_TRUE(DeleteFileRetry(dir / "f"));
    EXPECT_EQ(0, sleeper.Calls());
}

TEST(DeleteFileRetryTest, RetriesEvery100MsAndGivesUpAfter100Tries) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "x");
    {
        ScopedFakeSleeper sleeper;
        // 100 tries and 99 pauses of 100 ms, then false; the file is still there for the next
        // block.
        ScopedFileFaults faults(FileOp::Delete, 1000);
        EXPECT_FALSE(DeleteFileRetry(dir / "f"));
        EXPECT_EQ(100, faults.Injected());
        EXPECT_EQ(9900, sleeper.TotalMs());
    }
    ScopedFakeSleeper sleeper;
    // Three faults mean three pauses of 100 ms, then the fourth try deletes the file.
    ScopedFileFaults faults(FileOp::Delete, 3);
    EXPECT_TRUE(DeleteFileRetry(dir / "f"));
    EXPECT_EQ(300, sleeper.TotalMs());
}

TEST(DeleteFileIfExistsTest, DeletesOnlyPresentFiles) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "x");
    fs::create_directory(dir / "folder");
    // True only when a file was present and deleted. A missing file or a folder gives false, and
    // the folder is not touched.
    EXPECT_TRUE(DeleteFileIfExists(dir / "f"));
    EXPECT_FALSE(fs::exists(dir / "f"));
    EXPECT_FALSE(DeleteFileIfExists(dir / "f"));
    EXPECT_FALSE(DeleteFileIfExists(dir / "folder"));
    EXPECT_TRUE(IsFolder(dir / "folder"));
}

TEST(DeleteFolderTreeTest, EmptiesOrRemovesTheTree) {
    ScratchFolder dir;
    fs::create_directories(dir / "tree/a/b");
    fs::create_directories(dir / "tree/c");
    WriteTestFile(dir / "tree/top.txt", "x");
    WriteTestFile(dir / "tree/a/mid.txt", "x");
    WriteTestFile(dir / "tree/a/b/deep.txt", "x");
    // With false, the contents at every depth are removed and the folder itself stays.
    DeleteFolderTree(dir / "tree", false);
    EXPECT_TRUE(IsFolder(dir / "tree"));
    EXPECT_TRUE(fs::is_empty(dir / "tree"));
    fs::create_directories(dir / "tree/x");
    // With true, the folder itself is removed as well, and a trailing separator is accepted.
    DeleteFolderTree(dir / "tree/", true);
    EXPECT_FALSE(fs::exists(dir / "tree"));
}

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(DeleteFolderTreeTest, LinksAreRemovedNotFollowed) {
    ScratchFolder dir;
    fs::create_directories(dir / "outside");
    WriteTestFile(dir / "outside/precious.txt", "x");
    fs::create_directories(dir / "tree");
    // The link inside the tree points outside it; removing the tree must remove only the link.
    fs::create_directory_symlink(dir / "outside", dir / "tree/link");
    DeleteFolderTree(dir / "tree", true);
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ("x", ReadTestFile(dir / "outside/precious.txt"));
}
#endif

#ifndef _WIN32
// Symbolic links, FIFOs and POSIX modes: POSIX only (Windows links need a privilege, and Wine makes none).
TEST(DeleteFolderTreeTest, ALinkAtTheTopIsNeverFollowed) {
    for (bool removeFolder : {false, true}) {
        // On POSIX, "work/" with a trailing separator resolves through the link to its target, so
        // both spellings are tried.
        for (const char* name : {"work", "work/"}) {
            ScratchFolder dir;
            fs::create_directories(dir / "outside/sub");
            WriteTestFile(dir / "outside/precious.txt", "x");
            WriteTestFile(dir / "outside/sub/deep.txt", "y");
            fs::create_directory_symlink(dir / "outside", dir / "work");
            DeleteFolderTree(dir / name, removeFolder);
            EXPECT_EQ("x", ReadTestFile(dir / "outside/precious.txt")) << name << removeFolder;
            EXPECT_EQ("y", ReadTestFile(dir / "outside/sub/deep.txt")) << name << removeFolder;
            // fs::is_symlink looks at the link itself, while IsFolder follows it.
            EXPECT_FALSE(fs::is_symlink(dir / "work")) << name << removeFolder;
            // Emptied, the link gives way to a real empty folder; removed, it is gone.
            EXPECT_EQ(!removeFolder, IsFolder(dir / "work")) << name << removeFolder;
        }
    }
}
#endif

// --- TBetterFileStream ---

std::string ReadUpTo(TStream& stream, size_t count) {
    std::string bytes(count, '\0');
    // Read returns how many bytes it read, so a read that ends at the end of the file shortens the
    // string to those bytes.
    bytes.resize(stream.Read(bytes.data(), count));
    return bytes;
}

TEST(BetterFileStreamTest, OpenOrCreateKeepsAndCreateNewEmpties) {
    ScratchFolder dir;
    WriteTestFile(dir / "f", "hello");
    {
        // OpenOrCreate keeps the five bytes of "hello".
        TBetterFileStream stream(dir / "f", TFileOpenMode::OpenOrCreate);
        EXPECT_EQ(5, stream.Size());
        EXPECT_EQ("hel", ReadUpTo(stream, 3));
        EXPECT_EQ(3, stream.Position());
        stream.Seek(0, TSeekOrigin::End);
        stream.WriteBuffer(" world");
        // Seeking to the end and writing appends: 5 + 6 = 11.
        EXPECT_EQ(11, stream.Position());
        // Moving back 5 from 11 lands on 6; asking for 100 bytes returns the 5 bytes of "world".
        stream.Seek(-5, TSeekOrigin::Current);
        EXPECT_EQ("world", ReadUpTo(stream, 100));
        stream.SetPosition(0);
        EXPECT_EQ("hello world", ReadUpTo(stream, 100));
        // Truncating to 4 also pulls the position back from 11 to the new end.
        stream.SetSize(4);
        EXPECT_EQ(4, stream.Position());
    }
    // Closing the stream at the end of the block has left the file at "hell".
    EXPECT_EQ("hell", ReadTestFile(dir / "f"));
    {
        // CreateNew empties a file that already exists.
        TBetterFileStream stream(dir / "f", TFileOpenMode::CreateNew);
        EXPECT_EQ(0, stream.Size());
    }
    // OpenOrCreate creates a file that is missing.
    TBetterFileStream fresh(dir / "fresh", TFileOpenMode::OpenOrCreate);
    EXPECT_TRUE(fs::exists(dir / "fresh"));
}

TEST(BetterFileStreamTest, FailureNamesTheFile) {
    ScratchFolder dir;
    // A folder path and a path below a missing folder both throw EFCreateError with the path in
    // the message.
    for (const std::string& path : {dir.Path(), dir / "missing/f"}) {
        try {
            TBetterFileStream stream(path, TFileOpenMode::OpenOrCreate);
            FAIL() << path;
        } catch (const EFCreateError& e) {
            EXPECT_EQ("Datei " + path + " kann nicht erstellt werden", e.what());
        }
    }
}

TEST(BetterFileStreamTest, ClearsReadOnlyWhileOpenAndRestoresIt) {
    ScratchFolder dir;
    WriteTestFile(dir / "ro", "x");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::group_read);
    {
        // The third argument lets the stream open a read-only file; while it is open, the owner
        // may write.
        TBetterFileStream stream(dir / "ro", TFileOpenMode::CreateNew, true);
        EXPECT_TRUE((fs::status(dir / "ro").permissions() & fs::perms::owner_write) != fs::perms::none);
        stream.WriteBuffer("y");
    }
#ifdef _WIN32
    // Windows knows one read-only attribute for everyone, no modes per owner and group.
    EXPECT_EQ(fs::perms::none, fs::status(dir / "ro").permissions() & fs::perms::owner_write);
#else
    // After closing, exactly the earlier mode 0440 is back.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read, fs::status(dir / "ro").permissions());
#endif
    EXPECT_EQ("y", ReadTestFile(dir / "ro"));
}

}  // namespace
}  // namespace zr

namespace zr {
namespace {

// Sets a file's modification time `seconds` into the past.
void AgeFile(const std::string& path, int seconds) {
    // The time is taken from the file clock's own now(), so it can be passed straight to
    // last_write_time.
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, then);
}

TEST(StaleWorkFilesTest, AReplacementRemovesOnlyItsOwnWorkFilesLeftLongAgoByKilledWriters) {
    ScratchFolder dir;
    const std::string target = dir / "UserMode.INI";
    struct Leftover {
        const char* name;
        int age;
        bool removed;
    };
    // Only a leftover whose name is the target's name, then ".~" and digits, and which is older
    // than the limit, is removed. The cases put that limit somewhere between one minute and two
    // hours.
    const Leftover leftovers[] = {
        {"UserMode.INI.~75968961", 7200, true},   // its own, hours old: a killed writer's
        {"UserMode.INI.~12281349", 60, false},    // its own, a minute old: another writer may be at work
        {"UserMode.INI.~alt", 7200, false},       // not a work file's name
        {"v1.COL.~5550001", 7200, false},         // another file's
    };
    for (const Leftover& leftover : leftovers) {
        WriteTestFile(dir / leftover.name, "[MODE");
        AgeFile(dir / leftover.name, leftover.age);
    }
    // Replacing the target is what clears its old work files.
    SaveStreamRetry("[MODE]\r\n", target);
    EXPECT_EQ("[MODE]\r\n", ReadTestFile(target));
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(!leftover.removed, std::filesystem::exists(dir / leftover.name)) << leftover.name;
}

// Work files (thousands of layout diagnostics in a folder emptied before every use) wait neither for the
// disk nor for a rename, and leave the folder's other files alone; a kept file waits for the disk.
TEST(SaveWorkFileRetryTest, WritesInPlaceWithoutFlushOrRename) {
    ScratchFolder dir;
    WriteTestFile(dir / "a.pas.~75968961", "left by a killed writer");
    AgeFile(dir / "a.pas.~75968961", 7200);
    WriteTestFile(dir / "b.pas", "an older and longer content");
    {
        // Replace faults would make any rename fail; zero injected shows that these saves never
        // rename.
        ScopedFileFaults renames(FileOp::Replace, 1000);
        SaveWorkFileRetry("one", dir / "a.pas");
        // The old and longer content of b.pas is cut to "two", so the write truncates the file.
        SaveWorkFileRetry("two", dir / "b.pas");
        EXPECT_EQ(0, renames.Injected());
    }
    {
        ScopedFileFaults flushes(FileOp::Flush, 1000);
        // The folder "sub" is created, and no Flush is attempted.
        SaveWorkFileRetry("three", dir / "sub/c.pas");
        EXPECT_EQ(0, flushes.Injected());
        // A kept file does flush. One injected fault is enough to end the save with EStreamError,
        // without a second try.
        EXPECT_THROW(SaveStreamRetry("kept", dir / "kept.txt"), EStreamError);
        EXPECT_EQ(1, flushes.Injected());
    }
    EXPECT_EQ("one", ReadTestFile(dir / "a.pas"));
    EXPECT_EQ("two", ReadTestFile(dir / "b.pas"));
    EXPECT_EQ("three", ReadTestFile(dir / "sub/c.pas"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        names.insert(entry.path().lexically_relative(dir.Path()).generic_string());
    // The aged work file of a.pas survives, unlike with SaveStreamRetry.
    EXPECT_EQ(names, (std::set<std::string>{"a.pas", "a.pas.~75968961", "b.pas", "sub", "sub/c.pas"}));
}

}  // namespace
}  // namespace zr

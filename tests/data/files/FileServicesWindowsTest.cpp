// The file services on Windows itself: the atomic replacement (MoveFileEx) against a file that another
// process holds open, read-only targets, folders in the way, long paths and names beyond ASCII through the
// wide-character API. The holding process is zrwinpeer.
#include "data/files/UFileErrors.h"
#include "data/files/UFileServices.h"
#include "platform/UClock.h"
#include "platform/UPlatformFiles.h"
#include "support/PeerProcess.h"
#include "support/TestExpect.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace zr {
namespace {

using test::PeerProgram;
using test::ReadTestFile;
using test::ScratchFolder;
using test::TPeerProcess;
using test::WaitForFileText;

// Uses the same FileErrorMessage text as the code under test, so the expected message matches
// exactly.
std::string CannotCreate(const std::string& file) { return FileErrorMessage(kMsgCannotCreateFile, file); }

// The names in a folder as the wide-character API sees them.
std::vector<std::wstring> WideNames(const std::string& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    // "*" is appended as is, so the folder text must end with a separator for the pattern to list
    // its contents.
    HANDLE search = FindFirstFileW(Cp1252ToWide(folder + "*").c_str(), &data);
    // A failed search, such as for a missing folder, gives an empty list.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) names.push_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

TEST(FileServicesWindowsTest, ATargetHeldOpenByAnotherProcessIsRetriedUntilItIsLetGo) {
    ScratchFolder dir;
    const std::string target = dir / "held.txt";
    SaveStreamRetry("old", target);
    // The peer writes "held" to the ready file once it holds the target, and it lets go when the
    // until file appears.
    TPeerProcess holder(PeerProgram(), {"hold", target, dir / "ready", dir / "until"});
    ASSERT_EQ("held", WaitForFileText(dir / "ready"));
    // The third pause lets the holder go; the next try replaces the file.
    int pauses = 0;
    // Replaces the real pauses with a counter. The third pause releases the holder and waits up to
    // 20000 ms for it to exit, so the next try can replace the file.
    Sleeper previous = SetSleeper([&](int) {
        if (++pauses == 3) {
            test::WriteTestFile(dir / "until", "x");
            holder.Wait(20000);
        }
    });
    SaveStreamRetry("new", target);
    // Puts the previous sleeper back.
    SetSleeper(previous);
    EXPECT_EQ(3, pauses);
    EXPECT_EQ("new", ReadTestFile(target));
    EXPECT_EQ(3u, WideNames(dir.Path()).size()) << "held.txt, ready, until and no work file";
}

TEST(FileServicesWindowsTest, ATargetHeldThroughoutFailsAfterTheHundredthTryWithTheLinuxText) {
    ScratchFolder dir;
    const std::string target = dir / "held.txt";
    SaveStreamRetry("old", target);
    TPeerProcess holder(PeerProgram(), {"hold", target, dir / "ready", dir / "until"});
    ASSERT_EQ("held", WaitForFileText(dir / "ready"));
    ScopedFakeSleeper sleeper;
    EXPECT_THROW_MSG(SaveStreamRetry("new", target), EFCreateError, CannotCreate(target));
    // 100 tries with 99 pauses of 100 ms in between, then EFCreateError.
    EXPECT_EQ(99, sleeper.Calls());
    EXPECT_EQ(9900, sleeper.TotalMs());
    test::WriteTestFile(dir / "until", "x");
    // The holder exits with 0 once released, and the target still holds its old content.
    EXPECT_EQ(0, holder.Wait(20000));
    EXPECT_EQ("old", ReadTestFile(target));
    EXPECT_EQ(3u, WideNames(dir.Path()).size()) << "held.txt, ready, until and no work file";
}

TEST(FileServicesWindowsTest, AReadOnlyTargetIsReplacedAndStaysReadOnly) {
    ScratchFolder dir;
    const std::string target = dir / "ro.txt";
    SaveStreamRetry("old", target);
    // The read-only attribute must neither block the save nor cause a pause, and it stays set
    // afterwards.
    ASSERT_TRUE(SetFileAttributesW(Cp1252ToWide(target).c_str(), FILE_ATTRIBUTE_READONLY));
    ScopedFakeSleeper sleeper;
    SaveStreamRetry("new", target);
    EXPECT_EQ(0, sleeper.Calls());
    EXPECT_EQ("new", ReadTestFile(target));
    EXPECT_NE(0u, GetFileAttributesW(Cp1252ToWide(target).c_str()) & FILE_ATTRIBUTE_READONLY);
    // Clears the attribute again before the scratch folder is removed.
    SetFileAttributesW(Cp1252ToWide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileServicesWindowsTest, AFolderInTheWayFailsAtOnceWithTheLinuxText) {
    ScratchFolder dir;
    const std::string target = dir / "folder";
    ASSERT_TRUE(CreateDirectoryW(Cp1252ToWide(target).c_str(), nullptr));
    ScopedFakeSleeper sleeper;
    EXPECT_THROW_MSG(SaveStreamRetry("new", target), EFCreateError, CannotCreate(target));
    EXPECT_EQ(0, sleeper.Calls()) << "waiting cannot move a folder";
    EXPECT_EQ(1u, WideNames(dir.Path()).size()) << "no work file is left";
}

TEST(FileServicesWindowsTest, PathsBeyondMaxPathAreWrittenReadAndDeleted) {
    ScratchFolder dir;
    std::string folder = dir.Path();
    while (folder.size() < 300) folder += std::string(40, 'x') + "\\";
    const std::string file = folder + "long.txt";
    ASSERT_GT(file.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(ForceFolders(folder));
    EXPECT_TRUE(FolderExistsEx(folder));
    SaveStreamRetry("far away", file);
    EXPECT_TRUE(FileExistsEx(file));
    EXPECT_EQ("far away", ReadFileBytes(file));
    EXPECT_TRUE(CopyFileRetry(file, folder + "copy.txt"));
    EXPECT_TRUE(DeleteFileRetry(file));
    EXPECT_FALSE(FileExistsEx(file));
    // Emptying the scratch folder must reach through the long path as well.
    DeleteFolderTree(dir.Path(), false);
    EXPECT_FALSE(FolderExistsEx(folder));
}

TEST(FileServicesWindowsTest, NamesWithUmlautsAreTheSameCharactersForTheSystem) {
    ScratchFolder dir;
    // "Grüße ÄÖÜ ß €.txt" in Windows-1252, as every text of the program.
    const std::string name = "Gr\xFC\xDF" "e \xC4\xD6\xDC \xDF \x80.txt";
    SaveStreamRetry("inhalt", dir / name);
    EXPECT_TRUE(FileExistsEx(dir / name));
    EXPECT_EQ("inhalt", ReadFileBytes(dir / name));
    // The wide-character API sees the name as the intended characters.
    EXPECT_EQ(std::vector<std::wstring>{L"Gr\u00FC\u00DFe \u00C4\u00D6\u00DC \u00DF \u20AC.txt"}, WideNames(dir.Path()));
    const std::vector<TFolderEntry> entries = ListFolder(dir.Path());
    ASSERT_EQ(1u, entries.size());
    // ListFolder gives back the same bytes that the name was saved with.
    EXPECT_EQ(name, entries[0].name);
    EXPECT_TRUE(DeleteFileRetry(dir / name));
}

}  // namespace
}  // namespace zr

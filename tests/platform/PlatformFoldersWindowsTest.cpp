// The operating system's folders and facts as Windows gives them: the shared documents folder, the user's
// temp folder, the program's own folder, the parent process (a process snapshot) and the remote session.
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "platform/UProcessInfo.h"
#include "platform/URemoteSession.h"
#include "support/PeerProcess.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

namespace zr {
namespace {

using test::ScratchFolder;

TEST(PlatformFoldersWindowsTest, CommonDocumentsIsTheShellsFolderForAllUsers) {
    wchar_t expected[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, expected));
    const std::string folder = CommonDocumentsFolder();
    EXPECT_EQ(WideToCp1252(expected), folder);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Cp1252ToWide(folder).c_str()));
}

TEST(PlatformFoldersWindowsTest, TheTempFolderFollowsTmp) {
    ScratchFolder scratch;
    const std::string mine = scratch / "mein Temp \xE4";
    CreateDirectoryW(Cp1252ToWide(mine).c_str(), nullptr);
    test::ScopedEnv tmp("TMP", mine);
    // GetTempPath adds the backslash.
    EXPECT_EQ(mine + "\\", UserTempFolder());
}

TEST(PlatformFoldersWindowsTest, TheProgramsFolderAndItsShippedFilesFolder) {
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::string path = WideToCp1252(self);
    const std::string folder = path.substr(0, path.rfind('\\') + 1);
    EXPECT_EQ(folder, ExecutableFolder());
    EXPECT_EQ(folder + "zr\\", ShippedFolder());
}

TEST(PlatformFoldersWindowsTest, AStartedProcessFindsUsAsItsParentInTheProcessSnapshot) {
    ScratchFolder scratch;
    test::TPeerProcess child(test::PeerProgram(), {"parent", scratch / "parent.txt"});
    ASSERT_EQ(0, child.Wait(20000));
    EXPECT_EQ(std::to_string(CurrentProcessId()), test::ReadTestFile(scratch / "parent.txt"));
    EXPECT_EQ(GetCurrentProcessId(), CurrentProcessId());
}

// A session at the machine itself; Wine has no remote desktop, so the remote answer cannot be shown here.
TEST(PlatformFoldersWindowsTest, TheSessionAtTheMachineIsNotRemote) { EXPECT_FALSE(IsRemoteSession()); }

}  // namespace
}  // namespace zr

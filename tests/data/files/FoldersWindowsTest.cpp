// Where zr keeps its files on Windows: the temporary root in the user's temp folder, the client root in the
// shared documents folder, the program's "zr\" folder, the job folders below the database folder, all with
// backslashes.
#include "data/files/UFileServices.h"
#include "data/files/UFolders.h"
#include "platform/UPlatformFiles.h"
#include "platform/UPlatformFolders.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace zr {
namespace {

using test::ScratchFolder;

TEST(FoldersWindowsTest, TheTemporaryRootAndItsFoldersAreMadeInTheUsersTempFolder) {
    test::ScopedTempRoot temp;
    const std::string root = temp.Path() + "\\BLTempDir\\";
    EXPECT_EQ(root, TempRootFolder());
    EXPECT_TRUE(FolderExistsEx(root));
    EXPECT_EQ(root + "partpayments.report\\", ReportWorkFolder());
    EXPECT_TRUE(FolderExistsEx(root + "partpayments.report\\"));
    EXPECT_EQ(root + "BLX-EXCHANGELOCALSERVICE.TXT", ExchangeServiceFile());
}

TEST(FoldersWindowsTest, TheClientRootIsInTheSharedDocumentsFolder) {
    const std::string root = CommonDocumentsFolder() + "\\BL-ClientRoot\\default\\";
    EXPECT_EQ(root, ClientRootFolder());
    EXPECT_TRUE(FolderExistsEx(root));
    EXPECT_EQ(root + "partpayments.root\\UserMode.INI", UserModeIniFile());
}

TEST(FoldersWindowsTest, TheShippedFilesAreInZrBesideTheProgram) {
    EXPECT_EQ(ExecutableFolder(), ProgramFolder());
    EXPECT_EQ(ProgramFolder() + "zr\\", ShippedFilesFolder());
}

TEST(FoldersWindowsTest, JobFoldersBelowTheDatabaseFolderWithBackslashes) {
    ScratchFolder scratch;
    const std::string db = scratch / "Datenbank \xC4";  // as the host may send it: no trailing backslash
    const std::string luid = "{0A1B2C3D-1111-2222-3333-444455556666}";
    const std::string job = db + "\\PartPayMents\\Data\\" + luid + "\\";
    EXPECT_EQ(job, JobFolder(db, luid));
    EXPECT_TRUE(FolderExistsEx(job));
    EXPECT_EQ(job + "v1.file", JobGridFile(db, luid));
    EXPECT_EQ(db + "\\PartPayMents\\Templates\\", StorageTemplatesFolder(db));
    EXPECT_EQ(db + "\\PartPayMents\\Data.Linked\\{LINK1}\\note.txt", NotesFile(db, "{LINK 1}"));
}

}  // namespace
}  // namespace zr

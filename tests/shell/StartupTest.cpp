// The start-up's own decisions that need no host: which job file may be deleted, the name of the job's
// lock, and what a lock that cannot be made tells the user.
#include "data/files/UFolders.h"
#include "data/json/UBLJSONObject.h"
#include "platform/UInstanceLink.h"
#include "platform/UOSError.h"
#include "shell/UStartup.h"
#include "support/TestExpect.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::ScratchFolder;

// The smallest job text the tests need to load as valid, with the identity {JOB}.
constexpr const char* kJobText = R"({"Order":[{"LUID":"{JOB}","Adress":[{}],"Parts":[]}]})";

class StartupTest : public testing::Test {
protected:
    ScratchFolder scratch_;
    // Declared after scratch_, so TMPDIR points into the scratch folder and TempRootFolder lies
    // inside it for each test.
    ScopedEnv tmpdir_{"TMPDIR", scratch_.Path()};
    // Asked afresh on each call, so it follows TMPDIR as set at that moment.
    std::string Root() { return TempRootFolder(); }
};

// With either flag the job loads from every file, but only a file named directly in the temporary
// root is deleted. "sub/../job3.json" names a file in the root, yet as written it passes through a
// subfolder and is kept.
TEST_F(StartupTest, OnlyAJobFileInTheTemporaryRootIsDeleted) {
    ScratchFolder elsewhere;
    fs::create_directories(Root() + "sub");
    struct Case {
        std::string file;
        bool deleted;
    } cases[] = {
        {Root() + "job1.json", true},
        // Named by a wrong or hostile answer: read, and left where it is.
        {elsewhere / "notes.json", false},
        {Root() + "sub/job2.json", false},
        {Root() + "sub/../job3.json", false},
    };
    for (bool alwaysDelete : {false, true}) {
        for (const Case& c : cases) {
            test::WriteTestFile(c.file, kJobText);
            TBLJSONObject job;
            LoadJobFile(job, c.file, alwaysDelete);
            EXPECT_TRUE(job.IsValid()) << c.file;
            EXPECT_EQ(!c.deleted, fs::exists(c.file)) << c.file << " " << alwaysDelete;
        }
    }
}

// A file that does not load is kept unless the caller asks for deletion always.
TEST_F(StartupTest, AJobFileThatDidNotLoadIsDeletedOnlyWhenTheCallerAsksAndItIsOurs) {
    const std::string broken = Root() + "job.json";
    test::WriteTestFile(broken, "{");
    TBLJSONObject job;
    LoadJobFile(job, broken, false);
    EXPECT_FALSE(job.IsValid());
    EXPECT_TRUE(fs::exists(broken));
    LoadJobFile(job, broken, true);
    EXPECT_FALSE(fs::exists(broken));
}

// The link lies in the temporary root, yet the file it points to outside that root must survive.
TEST_F(StartupTest, ALinkInTheTemporaryRootIsNeitherFollowedToDeletionNorRemovesItsTarget) {
    ScratchFolder elsewhere;
    const std::string target = elsewhere / "notes.json";
    test::WriteTestFile(target, kJobText);
    fs::create_symlink(target, Root() + "job.json");
    TBLJSONObject job;
    LoadJobFile(job, Root() + "job.json", true);
    EXPECT_TRUE(fs::exists(target));
}

// The lock file's name must equal the name of the job's folder from JobFolder, so both follow one
// rule: control characters and NUL are dropped, slashes removed and a bare ".." becomes "_".
TEST_F(StartupTest, TheJobLockIsNamedAsTheJobFolderIs) {
    struct Case {
        std::string identity;
        std::string lock;
    } cases[] = {
        {"{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}", "{4FDE91A9-FBF0-45B5-8BE1-849EA19A3A87}"},
        // Control characters leave the lock's name as they leave the folder's: one folder, one lock.
        {"{A\x01" "B}", "{AB}"},
        {std::string("{A\0B}", 5), "{AB}"},
        {"..", "_"},
        {"a/../b", "a..b"},
    };
    for (const Case& c : cases) {
        auto mutex = NewJobMutex(c.identity);
        EXPECT_EQ(JobMutexFolder() + c.lock, mutex->LockFile()) << testing::PrintToString(c.identity);
        EXPECT_EQ(fs::path(JobFolder(scratch_.Path(), c.identity, false)).parent_path().filename().string(), c.lock);
    }
    // A LUID of 300 characters still gets its lock.
    EXPECT_EQ(TMutexClaim::Owned, NewJobMutex(std::string(300, 'L'))->Claim());
}

// When the lock cannot be made, ClaimJobOrActivate throws EOSError with a message naming the lock
// file, instead of treating the job as already running.
TEST_F(StartupTest, ALockThatCannotBeMadeIsReportedNotTakenForASecondStart) {
    const std::string folder = JobMutexFolder();
    // The lock file is a folder, a link, or the lock folder is a file.
    fs::create_directory(folder + "{DIR}");
    fs::create_symlink(scratch_ / "nowhere", folder + "{LINK}");
    for (const char* identity : {"{DIR}", "{LINK}"}) {
        auto mutex = NewJobMutex(identity);
        try {
            ClaimJobOrActivate(*mutex);
            ADD_FAILURE() << "no exception for " << identity;
        } catch (const EOSError& e) {
            const std::string text = e.what();
            // rfind with a start of 0 tests that the message begins with this text, since the
            // reason after the colon varies.
            EXPECT_EQ(0u, text.rfind("Systemfehler:\r\nDie Sperre des Auftrags " + mutex->LockFile() +
                                         " kann nicht angelegt werden: ", 0))
                << text;
        }
    }
    fs::remove_all(folder);
    // After the lock folder is removed, a file at BLTempDir/mutex in the scratch folder must also
    // make the claim fail.
    test::WriteTestFile(scratch_ / "BLTempDir/mutex", "x");
    auto blocked = NewJobMutex("{JOB}");
    EXPECT_THROW(ClaimJobOrActivate(*blocked), EOSError);
}

TEST_F(StartupTest, AWindowSocketThatCannotBeMadeIsASystemError) {
    // A file named windows in the temporary root stands where the socket folder has to be made.
    test::WriteTestFile(Root() + "windows", "x");
    EXPECT_THROW_MSG(OpenWindowChannel(), EOSError,
                     "Systemfehler:\r\nDer Ordner " + Root() + "windows/ kann nicht angelegt werden.");
}

TEST_F(StartupTest, ADeepTemporaryFolderStillGetsItsWindowSocket) {
    // TMPDIR gets 111 more characters below the scratch folder, and the socket must still be made
    // under the root's windows folder.
    ScopedEnv deep("TMPDIR", scratch_ / (std::string(70, 'd') + "/" + std::string(40, 'e')));
    auto channel = OpenWindowChannel();
    EXPECT_EQ(0u, channel->SocketPath().rfind(TempRootFolder() + "windows/", 0)) << channel->SocketPath();
    EXPECT_TRUE(fs::exists(channel->SocketPath()));
}

}  // namespace
}  // namespace zr

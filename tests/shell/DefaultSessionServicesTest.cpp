// The services the program lends the session by default, against a real host: the special print layout of
// job loading tells what it created, that it was there before, or why it could not be made.
#include "data/files/UFileServices.h"
#include "report/UReportMessages.h"
#include "shell/UDefaultSessionServices.h"
#include "support/HostsimDemo.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Each test gets a demo host that is set up before the test and torn down after it. Start is
// called inside each test, so a test can change the database file first.
class DefaultSessionServicesTest : public ::testing::Test {
protected:
    void SetUp() override { host_.SetUp(); }
    void TearDown() override { host_.TearDown(); }
    // Builds the path of one half of the layout pair in the database folder: the created name plus
    // "_superlayout" and the given extension.
    std::string Target(const char* extension) const {
        return host_.DbFolder() + "endrechnung_automatisch_erstellt_superlayout" + extension;
    }

    test::THostsimDemo host_;
};

TEST_F(DefaultSessionServicesTest, MainSpecialLayoutIsMadeOnceAndThenFoundInstalled) {
    host_.Start();
    const TLayoutInstallResult first = InstallMainSpecialLayout(host_.DbFolder());
    EXPECT_EQ(first.errorText, "");
    EXPECT_EQ(first.createdName, "endrechnung_automatisch_erstellt");
    EXPECT_TRUE(FileExistsEx(Target(".da1")));
    EXPECT_TRUE(FileExistsEx(Target(".da2")));
    // The second call finds the pair already there, so it reports neither a created name nor an
    // error.
    const TLayoutInstallResult again = InstallMainSpecialLayout(host_.DbFolder());
    EXPECT_EQ(again.createdName, "");
    EXPECT_EQ(again.errorText, "");
}

TEST_F(DefaultSessionServicesTest, MainSpecialLayoutThatCannotBeMadeTellsWhyAndLeavesNoPair) {
    // Removing Setup rows 31 and 32 before Start leaves the main layout impossible to make.
    ASSERT_EQ(test::ExecuteSql(host_.DbFile(), "DELETE FROM Setup WHERE Ident IN (31, 32)"), "");
    host_.Start();
    const TLayoutInstallResult result = InstallMainSpecialLayout(host_.DbFolder());
    EXPECT_EQ(result.createdName, "");
    // The error is the fixed message followed by both missing identifiers, "31 und 32".
    EXPECT_EQ(result.errorText, std::string(reportmsg::kMainLayoutMissing) + "31 und 32");
    // Neither file of the pair is left behind after the failure.
    EXPECT_FALSE(FileExistsEx(Target(".da1")));
    EXPECT_FALSE(FileExistsEx(Target(".da2")));
}

TEST_F(DefaultSessionServicesTest, TheSessionGetsTheLayoutAndTheCleanUpButNoTemplateHost) {
    host_.Start();
    const TSessionServices services = DefaultSessionServices();
    // The defaults give no template host but do give the data folder clean-up and the layout
    // installer. Calling that installer makes the same layout as a direct call.
    EXPECT_EQ(services.templateHost, nullptr);
    EXPECT_TRUE(services.startDataFolderCleanUp);
    ASSERT_TRUE(services.installSpecialLayout);
    EXPECT_EQ(services.installSpecialLayout(host_.DbFolder()).createdName, "endrechnung_automatisch_erstellt");
}

}  // namespace
}  // namespace zr

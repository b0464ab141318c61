// zrtool find end to end: hostsim serves the demo database, whose final invoice 210 is linked to the
// cumulative series 201 to 203 of the same address; 204 and 205 belong to another address, 206 is
// cancelled.
#include "data/json/UFastJSON.h"
#include "support/TestFiles.h"
#include "text/UTextUtils.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace zr {
namespace {

using test::kHostsim;
using test::TToolRun;

class ZrtoolFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(test::RunTool({kHostsim, "init", "--db", db_, "--demo"}, dir_, dir_).exitCode, 0);
        TToolRun job = Zrtool({"ipc", "GETJSON"});
        ASSERT_EQ(job.exitCode, 0) << job.err;
        jobFile_ = job.out.substr(0, job.out.find('\n'));
    }

    TToolRun Zrtool(const std::vector<std::string>& args) { return test::RunServedZrtool(db_, args, dir_, dir_); }

    // The job with other linked documents.
    std::string JobLinkedTo(const std::string& infoLines) {
        TFastJSON job;
        job.LoadFromFile(jobFile_, false, true);
        job.Values("Order").AsArray().Elements(0).AsObject().Values("InfoLines").SetAsString(infoLines);
        const std::string file = dir_ + "job-linked.json";
        EXPECT_TRUE(job.SaveToFile(file, false));
        return file;
    }

    // ID -> group of the printed rows; the dump's last three fields are "Group", "Image" and "ShortNumber".
    static std::map<std::string, std::string> Groups(const std::string& out) {
        std::map<std::string, std::string> groups;
        const size_t rows = out.find("--\n");
        if (rows == std::string::npos) return groups;
        for (const std::string& line : SplitLines(out.substr(rows + 3))) {
            const std::vector<std::string> fields = SplitText(line, "\t");
            groups[fields.front()] = fields[fields.size() - 3];
        }
        return groups;
    }

    // Below /tmp/: the folder holds the host's socket.
    test::ScratchFolder scratch_{"/tmp/"};
    const std::string dir_ = scratch_.Path();
    const std::string db_ = dir_ + "host.db";
    std::string jobFile_;
};

TEST_F(ZrtoolFindTest, FindsTheLinkedSeriesAndNothingOfOtherAddresses) {
    TToolRun run = Zrtool({"find", "--job", jobFile_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Groups(run.out), (std::map<std::string, std::string>{{"201", "1"}, {"202", "1"}, {"203", "1"}}));
    EXPECT_EQ(run.out.rfind("\"ID\",\"3\",\"0\"\r\n\"WW_BRUTTO\"", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"Group\",\"1\",\"50\"\r\n\"Image\",\"3\",\"0\"\r\n\"ShortNumber\",\"1\",\"30\"\r\n--\n"),
              std::string::npos);
    // The demo's prefix setting cuts "RE-" from the numbers the finder shows; the number stays whole.
    EXPECT_NE(run.out.find("\tRE-2024-0101\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\t2024-0101\n"), std::string::npos) << run.out;
}

TEST_F(ZrtoolFindTest, AnUnlinkedInvoiceOfTheAddressIsGroupTwo) {
    TToolRun run = Zrtool({"find", "--job", JobLinkedTo("X,201,,,,,,,,,0\r\nX,202,,,,,,,,,0\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Groups(run.out), (std::map<std::string, std::string>{{"201", "1"}, {"202", "1"}, {"203", "2"}}));
}

TEST_F(ZrtoolFindTest, ALinkedInvoiceOfAnotherAddressIsFound) {
    // 204 belongs to another customer; linked to the job it is found, 205 of that customer is not.
    TToolRun run = Zrtool({"find", "--job", JobLinkedTo("X,204,,,,,,,,,0\r\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Groups(run.out),
              (std::map<std::string, std::string>{{"201", "2"}, {"202", "2"}, {"203", "2"}, {"204", "1"}}));
}

TEST_F(ZrtoolFindTest, SearchWordsNarrowTheResult) {
    TToolRun run = Zrtool({"find", "--job", jobFile_, "--search", "  re-2024-0102  "});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Groups(run.out), (std::map<std::string, std::string>{{"202", "1"}}));
    run = Zrtool({"find", "--job", jobFile_, "--search", "b\xC3\xA4" "ckerei 3.abschlag"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Groups(run.out), (std::map<std::string, std::string>{{"203", "1"}}));
}

TEST_F(ZrtoolFindTest, NothingFoundPrintsNothingAndExitsThree) {
    TToolRun run = Zrtool({"find", "--job", jobFile_, "--search", "Nordring"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(ZrtoolFindTest, AHostErrorPrintsItsTextAndExitsOne) {
    ASSERT_EQ(test::ExecuteSql(db_, "ALTER TABLE Auftraege DROP COLUMN INFO10"), "");
    TToolRun run = Zrtool({"find", "--job", jobFile_});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("INFO10"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zr

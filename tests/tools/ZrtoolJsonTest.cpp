// zrtool json fmt/compact: exactly the bytes the model saves or writes compact, and the model's message
// for a document that does not parse.
#include "data/UFastJSON.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zr {
namespace {

const std::string kZrtoolBinary = std::string(ZR_BINARY_DIR) + "/tools/zrtool/zrtool";

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ZrtoolJson : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr-json-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern + "/";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    ToolRun Zrtool(const std::vector<std::string>& words) {
        std::vector<std::string> argv{kZrtoolBinary};
        argv.insert(argv.end(), words.begin(), words.end());
        const std::string outFile = folder_ + "stdout";
        const std::string errFile = folder_ + "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        ToolRun run;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadAll(outFile);
        run.err = ReadAll(errFile);
        return run;
    }

    std::string folder_;
};

const char* const kDocument =
    "{ \"Order\" : [ { \"PrintName\":\"Schlussrechnung\", \"Adress\":[{\"adresssmart\":\"M\\u00fcller\"}],"
    "\"Parts\":[ {\"Total\":119.5,\"TaxRate\":19}, {\"Total\":7,\"TaxRate\":7} ], \"e\":{}, \"a\":[] } ],"
    "\"Setup.TaxL\":7, \"x\":null, \"t\":TRUE, }";

TEST_F(ZrtoolJson, FmtWritesExactlyTheSavedFile) {
    WriteAll(folder_ + "in.json", kDocument);
    TFastJSON document;
    document.Parse(kDocument);
    ASSERT_TRUE(document.SaveToFile(folder_ + "saved.json", false));
    const ToolRun run = Zrtool({"json", "fmt", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadAll(folder_ + "saved.json"));
}

TEST_F(ZrtoolJson, CompactWritesTheCompactText) {
    WriteAll(folder_ + "in.json", kDocument);
    TFastJSON document;
    document.Parse(kDocument);
    const ToolRun run = Zrtool({"json", "compact", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, document.ToText(false));
    EXPECT_EQ(run.out.find_first_of(" \r\n"), std::string::npos);
}

TEST_F(ZrtoolJson, TextEndsAtTheFirstZeroByte) {
    WriteAll(folder_ + "in.json", std::string("[1,2]\0junk", 10));
    EXPECT_EQ(Zrtool({"json", "compact", folder_ + "in.json"}).out, "[1,2]");
}

TEST_F(ZrtoolJson, DocumentThatDoesNotParseShowsTheMessage) {
    WriteAll(folder_ + "in.json", "{\"Order\":[{\"a\":1},{\"b\":oops}]}");
    const ToolRun run = Zrtool({"json", "fmt", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "<TJsonValue>\"b\" parse error: oops ..\n");
    WriteAll(folder_ + "empty.json", "");
    const ToolRun empty = Zrtool({"json", "compact", folder_ + "empty.json"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "<TFastJSON>\"\" parse error:  ..\n");
}

TEST_F(ZrtoolJson, MissingFileAndWrongArguments) {
    const ToolRun missing = Zrtool({"json", "fmt", folder_ + "missing.json"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(Zrtool({"json", "fmt"}).exitCode, 2);
    EXPECT_EQ(Zrtool({"json", "compact", "a", "b"}).exitCode, 2);
}

TEST_F(ZrtoolJson, DemoJobFormatsAndReadsBack) {
    const std::string demo = std::string(ZR_TEST_DATA_DIR) + "/../../demo/job.json";
    const ToolRun run = Zrtool({"json", "fmt", demo});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TFastJSON original;
    original.LoadFromFile(demo);
    TFastJSON formatted;
    formatted.Parse(run.out);
    EXPECT_EQ(formatted.ToText(false), original.ToText(false));
    EXPECT_EQ(run.out.substr(0, 4), "  {\r");
}

}  // namespace
}  // namespace zr

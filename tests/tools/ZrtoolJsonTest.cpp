// zrtool json fmt/compact: exactly the bytes the model saves or writes compact, and the model's message
// for a document that does not parse.
#include "data/json/UFastJSON.h"
#include "support/TestFiles.h"

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zr {
namespace {

using test::ReadTestFile;
using test::TToolRun;
using test::WriteTestFile;

class ZrtoolJson : public ::testing::Test {
protected:
    TToolRun Zrtool(const std::vector<std::string>& words) { return test::RunZrtool(words, folder_); }

    test::ScratchFolder scratch_;
    const std::string folder_ = scratch_.Path();
};

const char* const kDocument =
    "{ \"Order\" : [ { \"PrintName\":\"Schlussrechnung\", \"Adress\":[{\"adresssmart\":\"M\\u00fcller\"}],"
    "\"Parts\":[ {\"Total\":119.5,\"TaxRate\":19}, {\"Total\":7,\"TaxRate\":7} ], \"e\":{}, \"a\":[] } ],"
    "\"Setup.TaxL\":7, \"x\":null, \"t\":TRUE, }";

TEST_F(ZrtoolJson, FmtWritesExactlyTheSavedFile) {
    WriteTestFile(folder_ + "in.json", kDocument);
    // The expected bytes come from TFastJSON in this process, so the tool must match the library's
    // own saving, not a fixed text.
    TFastJSON document;
    document.Parse(kDocument);
    ASSERT_TRUE(document.SaveToFile(folder_ + "saved.json", false));
    const TToolRun run = Zrtool({"json", "fmt", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadTestFile(folder_ + "saved.json"));
}

TEST_F(ZrtoolJson, CompactWritesTheCompactText) {
    WriteTestFile(folder_ + "in.json", kDocument);
    TFastJSON document;
    document.Parse(kDocument);
    const TToolRun run = Zrtool({"json", "compact", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, document.ToText(false));
    // No value in kDocument holds a space, so the compact text may hold no space, CR or LF at all.
    EXPECT_EQ(run.out.find_first_of(" \r\n"), std::string::npos);
}

TEST_F(ZrtoolJson, TextEndsAtTheFirstZeroByte) {
    // The explicit length keeps the zero byte and the junk after it in the file.
    WriteTestFile(folder_ + "in.json", std::string("[1,2]\0junk", 10));
    EXPECT_EQ(Zrtool({"json", "compact", folder_ + "in.json"}).out, "[1,2]");
}

TEST_F(ZrtoolJson, DocumentThatDoesNotParseShowsTheMessage) {
    WriteTestFile(folder_ + "in.json", "{\"Order\":[{\"a\":1},{\"b\":oops}]}");
    const TToolRun run = Zrtool({"json", "fmt", folder_ + "in.json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "<TJsonValue>\"b\" parse error: oops ..\n");
    WriteTestFile(folder_ + "empty.json", "");
    const TToolRun empty = Zrtool({"json", "compact", folder_ + "empty.json"});
    EXPECT_EQ(empty.exitCode, 1);
    // An empty file fails too, with the message tagged by the document rather than by a value.
    EXPECT_EQ(empty.err, "<TFastJSON>\"\" parse error:  ..\n");
}

TEST_F(ZrtoolJson, MissingFileAndWrongArguments) {
    const TToolRun missing = Zrtool({"json", "fmt", folder_ + "missing.json"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    // Argument mistakes exit 2, unlike the file and parse failures, which exit 1.
    EXPECT_EQ(Zrtool({"json", "fmt"}).exitCode, 2);
    EXPECT_EQ(Zrtool({"json", "compact", "a", "b"}).exitCode, 2);
}

TEST_F(ZrtoolJson, DemoJobFormatsAndReadsBack) {
    const std::string demo = std::string(ZR_TEST_DATA_DIR) + "/../../demo/job.json";
    const TToolRun run = Zrtool({"json", "fmt", demo});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TFastJSON original;
    original.LoadFromFile(demo);
    TFastJSON formatted;
    formatted.Parse(run.out);
    // Compared as compact text, so only the content has to survive the round trip, not the layout.
    EXPECT_EQ(formatted.ToText(false), original.ToText(false));
    // The formatted text starts with two spaces, the brace and CR.
    EXPECT_EQ(run.out.substr(0, 4), "  {\r");
}

}  // namespace
}  // namespace zr

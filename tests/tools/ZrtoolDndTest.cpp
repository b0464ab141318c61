// zrtool dnd record and dnd read: the record a drag of a finder row produces and the text a drop gives.
#include "data/files/UFileServices.h"
#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"
#include "support/TestFiles.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::TToolRun;

// Each test gets a two-row table (ids 201 and 202, Paid never set), saved as a structure file and
// a content stream in its own scratch folder. These are the two inputs that dnd record reads.
class ZrtoolDndTest : public ::testing::Test {
protected:
    void SetUp() override {
        structure_ = (folder_.Path() + "rows.struct");
        stream_ = (folder_.Path() + "rows.stream");
        auto table = TVirtualDataSet::CreateFromStructure(
            FormatStructureText({{"ID", ftInteger, 0}, {"ID_ORDER", ftString, 30}, {"Paid", ftBoolean, 0}}));
        for (int id : {201, 202}) {
            table->Append();
            table->FieldByName("ID").SetAsInteger(id);
            // For example, id 202 gives 2024-0202.
            table->FieldByName("ID_ORDER").SetAsString("2024-0" + std::to_string(id));
            table->Post();
        }
        test::WriteTestFile(structure_, table->StructureText());
        table->SaveContentToFile(stream_);
    }
    TToolRun Zrtool(const std::vector<std::string>& args) { return test::RunZrtool(args, folder_.Path()); }

    test::ScratchFolder folder_;
    std::string structure_, stream_;
};

TEST_F(ZrtoolDndTest, ARecordOfARowReadsBackAsItsJson) {
    const std::string record = (folder_.Path() + "202.rec");
    TToolRun run = Zrtool({"dnd", "record", structure_, stream_, "202", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = test::ReadTestFile(record);
    // The record has a fixed length of 64177 bytes. It starts with the tag TFindBox and a zero
    // byte.
    ASSERT_EQ(bytes.size(), 64177u);
    EXPECT_EQ(bytes.substr(0, 9), std::string("TFindBox\0", 9));
    run = Zrtool({"dnd", "read", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The JSON model's formatted writer, byte for byte.
    EXPECT_EQ(run.out,
              "  {\r\n  \"Info\":\"\\\"ID\\\",\\\"3\\\",\\\"0\\\"\\r\\n\\\"ID_ORDER\\\",\\\"1\\\",\\\"30\\\"\\r\\n"
              "\\\"Paid\\\",\\\"5\\\",\\\"0\\\"\\r\\n\",\r\n  \"RecordCount\":1,\r\n  \"Items\":[\r\n   {\r\n"
              "   \"id\":202,\r\n   \"id_order\":\"2024-0202\",\r\n   \"paid\":false\r\n   }\r\n   ]\r\n\r\n  }\r\n");
}

TEST_F(ZrtoolDndTest, AnIdWithoutRowGivesTheTagAlone) {
    const std::string record = (folder_.Path() + "none.rec");
    TToolRun run = Zrtool({"dnd", "record", structure_, stream_, "999", record});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // An id with no row still writes a full-length record, with the tag and zeros after it.
    // Reading that record back exits 0 and prints nothing.
    EXPECT_EQ(test::ReadTestFile(record), std::string("TFindBox") + std::string(64177 - 8, '\0'));
    run = Zrtool({"dnd", "read", record});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

TEST_F(ZrtoolDndTest, ForeignRecordsReadAsNothing) {
    const std::string other = (folder_.Path() + "other.rec");
    // A record with another tag is not an error: read exits 0 with empty output.
    test::WriteTestFile(other, std::string("TOther") + std::string(30, '\0') + "{}");
    TToolRun run = Zrtool({"dnd", "read", other});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

TEST_F(ZrtoolDndTest, UnreadableInputsFail) {
    // A missing structure, stream or record file exits 1. A missing argument exits 2.
    EXPECT_EQ(Zrtool({"dnd", "record", (folder_.Path() + "missing"), stream_, "201", (folder_.Path() + "x")}).exitCode, 1);
    EXPECT_EQ(Zrtool({"dnd", "record", structure_, (folder_.Path() + "missing"), "201", (folder_.Path() + "x")}).exitCode, 1);
    EXPECT_EQ(Zrtool({"dnd", "read", (folder_.Path() + "missing")}).exitCode, 1);
    EXPECT_EQ(Zrtool({"dnd", "read"}).exitCode, 2);
}

}  // namespace
}  // namespace zr

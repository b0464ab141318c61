// zrtool stream dump/encode: the dump format scripts rely on, the bytes encode writes, and the reader's
// message on a damaged stream.
#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "support/TestFiles.h"

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zr {
namespace {

using test::ReadTestFile;
using test::TToolRun;
using test::WriteTestFile;

// Six fields, one per CRLF-ended line, each a quoted name followed by two quoted numbers. The
// first number selects the field's type; an unknown one fails, as a later test shows.
const std::string kStructure =
    "\"ID\",\"3\",\"0\"\r\n\"ID_ORDER\",\"1\",\"20\"\r\n\"DATE\",\"9\",\"0\"\r\n\"WW_BRUTTO\",\"7\",\"0\"\r\n"
    "\"PAID\",\"5\",\"0\"\r\n\"INFO\",\"16\",\"0\"\r\n";

// SetUp writes the structure file into the scratch folder before each test, so every zrtool call
// can name it.
class ZrtoolStream : public ::testing::Test {
protected:
    void SetUp() override { WriteTestFile(Path("struct"), kStructure); }
    std::string Path(const std::string& name) const { return folder_ + name; }

    TToolRun Zrtool(const std::vector<std::string>& words) { return test::RunZrtool(words, folder_); }

    // A content stream of two records, written by the table itself.
    std::string TwoRecords() {
        // The expected content comes from the library's own table rather than bytes kept in the
        // test, so what encode writes can be compared against what SaveContent writes.
        auto table = TVirtualDataSet::CreateFromStructure(kStructure);
        table->Append();
        table->FieldByName("ID").SetAsInteger(4711);
        // The value holds a byte above 0x7F, which the dump writes as a lowercase \x escape.
        table->FieldByName("ID_ORDER").SetAsString("AB-2024-\xE4");
        table->FieldByName("DATE").SetAsDateTime(45322);
        table->FieldByName("WW_BRUTTO").SetAsFloat(1190.5);
        table->FieldByName("PAID").SetAsBoolean(true);
        // CR, LF, tab and backslash are escaped in the dump as \r, \n, \t and \\, so each record
        // stays on a single tab-separated line.
        table->FieldByName("INFO").SetAsString("line 1\r\nline\t2 \\ end");
        table->Post();
        table->Append();
        // DATE, PAID and INFO are never set in this record, so the dump writes them as \N. The
        // empty ID_ORDER stays an empty column, which keeps null and empty apart.
        table->FieldByName("ID").SetAsInteger(-1);
        table->FieldByName("ID_ORDER").SetAsString("");
        // The dump must print this value as 0.1, not as a long binary expansion.
        table->FieldByName("WW_BRUTTO").SetAsFloat(0.1);
        table->Post();
        TMemoryStream stream;
        table->SaveContent(stream);
        return stream.Bytes();
    }

    test::ScratchFolder scratch_;
    const std::string folder_ = scratch_.Path();
};

// One LF-ended line per record, with the fields in structure order and separated by tabs.
const std::string kTwoRecordsDump =
    "4711\tAB-2024-\\xe4\t45322\t1190.5\ttrue\tline 1\\r\\nline\\t2 \\\\ end\n"
    "-1\t\t\\N\t0.1\t\\N\t\\N\n";

TEST_F(ZrtoolStream, DumpPrintsOneLinePerRecord) {
    WriteTestFile(Path("content"), TwoRecords());
    const TToolRun run = Zrtool({"stream", "dump", Path("struct"), Path("content")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kTwoRecordsDump);
    EXPECT_EQ(run.err, "");
}

TEST_F(ZrtoolStream, EncodeWritesTheBytesTheTableWrites) {
    WriteTestFile(Path("dump"), kTwoRecordsDump);
    const TToolRun run = Zrtool({"stream", "encode", Path("struct"), Path("dump"), Path("out")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Encoding the dump must give exactly the bytes SaveContent wrote, so encode and dump are each
    // other's inverse.
    EXPECT_TRUE(ReadTestFile(Path("out")) == TwoRecords()) << "encode is the inverse of dump";
    // A CRLF line end is accepted. Dumping the result prints a plain LF, so the CR does not end up
    // inside the last field.
    WriteTestFile(Path("crlf"), "4711\tx\t\\N\t1\tfalse\t\\N\r\n");
    EXPECT_EQ(Zrtool({"stream", "encode", Path("struct"), Path("crlf"), Path("out2")}).exitCode, 0);
    EXPECT_EQ(Zrtool({"stream", "dump", Path("struct"), Path("out2")}).out, "4711\tx\t\\N\t1\tfalse\t\\N\n");
}

TEST_F(ZrtoolStream, AnEmptyDumpGivesAStreamWithoutRecords) {
    WriteTestFile(Path("dump"), "");
    EXPECT_EQ(Zrtool({"stream", "encode", Path("struct"), Path("dump"), Path("out")}).exitCode, 0);
    // A dump with no lines still gives this six-byte stream, and dumping that stream prints
    // nothing, with exit 0.
    EXPECT_EQ(ReadTestFile(Path("out")), std::string("TPF0\x01\x00", 6));
    const TToolRun run = Zrtool({"stream", "dump", Path("struct"), Path("out")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

TEST_F(ZrtoolStream, ADamagedStreamPrintsTheReadersMessage) {
    std::string bytes = TwoRecords();
    // Cutting three bytes off the end makes the reader fail. The tool passes the reader's message
    // on, exits 1 and prints nothing on standard output.
    bytes.resize(bytes.size() - 3);
    WriteTestFile(Path("cut"), bytes);
    TToolRun run = Zrtool({"stream", "dump", Path("struct"), Path("cut")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "SReadError\n");

    // The header is kept but a value is invalid. The message must carry the reader's own text,
    // including the stream size of 13 and the offset.
    WriteTestFile(Path("wrong"), std::string("TPF0\x01\x01\x02\x00\x08\x06\x01x", 13));
    run = Zrtool({"stream", "dump", Path("struct"), Path("wrong")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "TXReader.EReadError: SInvalidPropertyValue: TXReader.ReadInteger ReadValue invalid Stream.Size=13 At 10\n");
}

TEST_F(ZrtoolStream, BadInputFailsWithAMessage) {
    TToolRun run = Zrtool({"stream", "dump", Path("struct"), Path("missing")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;

    WriteTestFile(Path("dump"), "1\tx\t\\N\t1\tfalse\t\\N\nnot a number\tx\t\\N\t1\tfalse\t\\N\n");
    run = Zrtool({"stream", "encode", Path("struct"), Path("dump"), Path("out")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Path("dump") + ":2: invalid value 'not a number' for field 'ID'\n");

    // The structure file uses a type number the table does not know, so the table's message is
    // printed and the tool exits 1.
    WriteTestFile(Path("badstruct"), "\"X\",\"22\",\"0\"\r\n");
    run = Zrtool({"stream", "dump", Path("badstruct"), Path("dump")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Feld 'X' ist von einem unbekannten Typ\n");

    // Leaving out a file argument to either command is a usage error, exit 2.
    EXPECT_EQ(Zrtool({"stream", "dump", Path("struct")}).exitCode, 2);
    EXPECT_EQ(Zrtool({"stream", "encode", Path("struct"), Path("dump")}).exitCode, 2);
}

}  // namespace
}  // namespace zr

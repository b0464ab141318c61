/*
 * Tests the fixed-size drag-and-drop record and the JSON that carries finder rows through it.
 * WriteDragDropRecord lays a tag and a payload into a zero-filled buffer, and ReadDragDropRecord
 * splits them again. ReadFinderDropText accepts only the finder's tag and returns the payload with
 * CRLF line ends. DataSetToJson and JsonToDataSet move table rows to and from a JSON document.
 * FinderDragRecord and DroppedRows combine all of these: a finder row, named by its ID, becomes a
 * record, and the record's text becomes a one-row table again.
 */
#include "finder/UDragDropRecord.h"

#include "FinderFixtures.h"
#include "data/json/UFastJSON.h"
#include "data/json/UJsonDates.h"
#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UDataSetJson.h"
#include "platform/UStream.h"
#include "text/UDateTime.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::FinderRow;
using testing::MakeFinderTable;

// Also true for an empty view, because find_first_not_of then returns npos.
bool AllZero(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// Layout traced from the checks: 8 tag bytes at offset 0, then 13 zeros up to offset 21, then the
// 7 payload bytes, then zeros up to the fixed size of 64177 bytes.
TEST(DragDropRecordTest, LaysOutTagAndPayloadInZeros) {
    const std::string record = WriteDragDropRecord("TFindBox", "{\"a\":1}");
    ASSERT_EQ(record.size(), 64177u);
    EXPECT_EQ(record.substr(0, 8), "TFindBox");
    EXPECT_TRUE(AllZero(record.substr(8, 13)));
    EXPECT_EQ(record.substr(21, 7), "{\"a\":1}");
    EXPECT_TRUE(AllZero(record.substr(28)));
}

// 64001 bytes is the largest payload that fits, as the next test shows. 21 + 64001 = 64022, and
// the remaining 155 bytes stay zero.
TEST(DragDropRecordTest, APayloadFillingTheAreaIsReadWhole) {
    std::string payload(64001, 'x');
    payload[0] = '{';
    const std::string record = WriteDragDropRecord("TFindBox", payload);
    ASSERT_EQ(record.size(), 64177u);
    EXPECT_EQ(record.substr(21, 64001), payload);
    EXPECT_TRUE(AllZero(record.substr(64022)));
    EXPECT_EQ(ReadDragDropRecord(record).Payload, payload);
    EXPECT_EQ(ReadFinderDropText(record), payload + "\r\n");
}

// One byte too many: the payload is dropped whole rather than truncated. The tag is still written,
// so the reader finds the tag but returns an empty text.
TEST(DragDropRecordTest, ALongerPayloadLeavesTheTagAlone) {
    const std::string record = WriteDragDropRecord("TFindBox", std::string(64002, 'x'));
    ASSERT_EQ(record.size(), 64177u);
    EXPECT_EQ(ReadDragDropRecord(record).Tag, "TFindBox");
    EXPECT_TRUE(AllZero(record.substr(8)));
    EXPECT_EQ(ReadFinderDropText(record), "");
}

// Blanks, tabs and zeros around the tag are trimmed, and what is left must equal TFindBox exactly,
// case included.
TEST(DragDropRecordTest, ReaderTrimsTheTagAndKeepsOnlyTheFinders) {
    const struct {
        std::string tag;
        bool accepted;
    } cases[] = {
        {"TFindBox", true},
        {"TFindBox             ", true},       // blanks instead of zeros, all 21 bytes
        {std::string("\0\0 TFindBox\t", 12), true},
        {"TFindBoxX", false},
        {"tfindbox", false},
        {"TOther", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::string record = WriteDragDropRecord(c.tag, "{}");
        EXPECT_EQ(ReadFinderDropText(record), c.accepted ? "{}\r\n" : "") << c.tag;
    }
}

// LF, CR and CRLF each count as one line end, and a CRLF also follows the last line.
TEST(DragDropRecordTest, ReaderJoinsLinesWithCrLf) {
    EXPECT_EQ(ReadFinderDropText(WriteDragDropRecord("TFindBox", "a\nb\rc\r\nd")), "a\r\nb\r\nc\r\nd\r\n");
    // The payload ends at its first zero byte.
    EXPECT_EQ(ReadFinderDropText(WriteDragDropRecord("TFindBox", std::string("a\0b", 3))), "a\r\n");
}

// Input without the tag, including empty input, gives an empty text rather than an error.
TEST(DragDropRecordTest, ForeignAndShortDataReadAsNothing) {
    EXPECT_EQ(ReadFinderDropText(""), "");
    EXPECT_EQ(ReadFinderDropText("Rechnung RE-2024-17 vom 31.01.2024"), "");
    // A short record with the tag: what is missing reads as zero.
    EXPECT_EQ(ReadFinderDropText(std::string("TFindBox", 8) + std::string(13, '\0') + "{}"), "{}\r\n");
}

// DataSetToJson writes three things: Info holding the structure text, RecordCount, and one object
// per row under the given name. Keys are the field names in lower case, and texts are
// JSON-escaped. The null date fields Day and Empty are left out, while the other null fields
// appear with defaults: 0, empty, false and 0. Raw appears in neither row.
TEST(DataSetJsonTest, WritesEachKindAsThePartSays) {
    auto table = TVirtualDataSet::CreateFromStructure(FormatStructureText({{"ID", ftInteger, 0},
                                                                           {"Name", ftString, 20},
                                                                           {"Paid", ftBoolean, 0},
                                                                           {"Amount", ftCurrency, 0},
                                                                           {"Day", ftDateTime, 0},
                                                                           {"Empty", ftDate, 0},
                                                                           {"Raw", ftBytes, 4}}));
    table->Append();
    table->FieldByName("ID").SetAsInteger(17);
    table->FieldByName("Name").SetAsString("M\xFCller \"Bau\"");
    table->FieldByName("Paid").SetAsBoolean(true);
    table->FieldByName("Amount").SetAsFloat(1190.5);
    table->FieldByName("Day").SetAsDateTime(EncodeDate(2024, 1, 31) + EncodeTime(14, 5, 9, 7));
    table->Post();
    table->Append();  // all null
    table->Post();
    table->First();
    TFastJSON document;
    DataSetToJson(*table, document, table->StructureText(), "Items");
    // After writing, the cursor is on the first row, where it was before the call.
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(document.ToText(),
              "{\"Info\":\"" + std::string("\\\"ID\\\",\\\"3\\\",\\\"0\\\"\\r\\n\\\"Name\\\",\\\"1\\\",\\\"20\\\"\\r\\n"
                                           "\\\"Paid\\\",\\\"5\\\",\\\"0\\\"\\r\\n\\\"Amount\\\",\\\"7\\\",\\\"0\\\"\\r\\n"
                                           "\\\"Day\\\",\\\"11\\\",\\\"0\\\"\\r\\n\\\"Empty\\\",\\\"9\\\",\\\"0\\\"\\r\\n"
                                           "\\\"Raw\\\",\\\"12\\\",\\\"4\\\"\\r\\n") +
                  "\",\"RecordCount\":2,\"Items\":["
                  "{\"id\":17,\"name\":\"M\\u00fcller \\\"Bau\\\"\",\"paid\":true,\"amount\":1190.5,"
                  "\"day\":\"2024-01-31T14:05:09.007Z\"},"
                  "{\"id\":0,\"name\":\"\",\"paid\":false,\"amount\":0}]}");
}

// JsonToDataSet appends one row per item after the existing rows and puts the cursor back on the
// row that was current. A missing key leaves its field at its default.
TEST(DataSetJsonTest, ReadsRowsBackIntoTheirFields) {
    auto table = TVirtualDataSet::CreateFromStructure(FormatStructureText(
        {{"ID", ftInteger, 0}, {"Flag", ftBoolean, 0}, {"Other", ftBoolean, 0}, {"Day", ftDate, 0}, {"Text", ftMemo, 0}}));
    table->Append();
    table->Post();  // the row current before the read
    TMemoryStream stream(
        "{\"Info\":\"\",\"Items\":[{\"id\":4,\"flag\":true,\"day\":\"2024-01-31T00:00:00.000Z\",\"text\":\"a\\r\\nb\"},"
        "{\"ID\":5,\"other\":true,\"day\":\"\"},{\"id\":\"x\"}]}");
    JsonToDataSet(*table, stream, "Items");
    EXPECT_EQ(table->RecNo(), 1);
    // One row from before the read plus three items.
    ASSERT_EQ(table->RecordCount(), 4);
    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 4);
    EXPECT_TRUE(table->FieldByName("Flag").AsBoolean());
    EXPECT_FALSE(table->FieldByName("Other").AsBoolean());
    EXPECT_EQ(table->FieldByName("Day").AsDateTime(), EncodeDate(2024, 1, 31));
    EXPECT_EQ(table->FieldByName("Text").AsString(), "a\r\nb");
    table->SetRecNo(3);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 5);  // names are compared ignoring case
    EXPECT_FALSE(table->FieldByName("Flag").AsBoolean());
    EXPECT_TRUE(table->FieldByName("Other").AsBoolean());
    // An empty date text reads as 0.
    EXPECT_EQ(table->FieldByName("Day").AsDateTime(), 0);
    table->SetRecNo(4);
    // A text that is no number reads as 0 in an integer field.
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 0);
}

// Only the full text with milliseconds and Z is tested to parse. Empty, truncated and non-date
// texts give 0.
TEST(DataSetJsonTest, DateTextsBothWays) {
    EXPECT_EQ(DateTimeToJsonText(EncodeDate(2024, 1, 31) + EncodeTime(14, 5, 9, 7)), "2024-01-31T14:05:09.007Z");
    EXPECT_EQ(JsonTextToDateTimeDef("2024-01-31T14:05:09.007Z"), EncodeDate(2024, 1, 31) + EncodeTime(14, 5, 9, 7));
    EXPECT_EQ(JsonTextToDateTimeDef(""), 0);
    EXPECT_EQ(JsonTextToDateTimeDef("2024"), 0);
    EXPECT_EQ(JsonTextToDateTimeDef("kein Datum"), 0);
}

// Row 201 keeps all defaults, 202 gets two info texts and another gross, and 203 has no date. The
// cursor is put on row 3 so the tests can see that dragging another row leaves it there.
class FinderDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<FinderRow> rows(3);
        rows[0].id = 201;
        rows[1].id = 202;
        rows[1].info = {"Baustelle Nord", "Halle 2"};
        rows[1].gross = 916.25;
        rows[2].id = 203;
        rows[2].date = 0;
        table_ = MakeFinderTable(rows);
        table_->SetRecNo(3);
    }
    std::unique_ptr<TVirtualDataSet> table_;
};

// The row is found by its ID text, written as JSON into a record and read back. The dropped table
// has the same structure as the source, and each of its fields equals row 2's.
TEST_F(FinderDragTest, ADraggedRowArrivesWhole) {
    const std::string record = FinderDragRecord(*table_, "202");
    EXPECT_EQ(table_->RecNo(), 3);
    ASSERT_EQ(record.size(), kDragDropRecordSize);
    const std::string text = ReadFinderDropText(record);
    ASSERT_NE(text, "");
    // The text is JSON indented with CRLF line ends, and RecordCount is 1 because only the named
    // row is written.
    EXPECT_NE(text.find("\r\n  \"RecordCount\":1,\r\n"), std::string::npos) << text;
    auto rows = DroppedRows(text);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->StructureText(), table_->StructureText());
    ASSERT_EQ(rows->RecordCount(), 1);
    table_->SetRecNo(2);
    for (int i = 0; i < rows->FieldCount(); ++i)
        EXPECT_EQ(rows->Fields(i).AsString(), table_->Fields(i).AsString()) << rows->Fields(i).FieldName();
}

// A null DATE is left out of the JSON, and the row read back without the pair gets 0.
TEST_F(FinderDragTest, ARowWithoutDateHasNoDatePair) {
    const std::string text = ReadFinderDropText(FinderDragRecord(*table_, "203"));
    EXPECT_EQ(text.find("\"date\""), std::string::npos);
    auto rows = DroppedRows(text);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FieldByName("DATE").AsDateTime(), 0);
    EXPECT_EQ(rows->FieldByName("ID").AsString(), "203");
}

// An ID matching no row gives the same tag-only record as a group key. DroppedRows returns null
// for that text, for plain text, for a JSON array, for an object without Items and for an empty
// Items list.
TEST_F(FinderDragTest, WhatAddsNothing) {
    // A group node names no row: the record carries the tag only.
    const std::string group = FinderDragRecord(*table_, "DayUID-123");
    EXPECT_EQ(ReadDragDropRecord(group).Tag, "TFindBox");
    EXPECT_TRUE(AllZero(std::string_view(group).substr(8)));
    EXPECT_EQ(FinderDragRecord(*table_, "999"), group);
    for (const std::string& text : {ReadFinderDropText(group), std::string("Rechnung RE-2024-17"), std::string("[1,2]"),
                                    std::string("{\"Info\":\"\"}"), std::string("{\"Items\":[]}"), std::string()})
        EXPECT_EQ(DroppedRows(text), nullptr) << text;
}

}  // namespace
}  // namespace zr

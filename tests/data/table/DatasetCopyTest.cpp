// Copies between tables (AppendCopy, AssignMatchingFields, MakeSingleRecordCopy, TakeStructure,
// CopyStructure, EmptyTable) and the blob streams over blob and memo fields.
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::Line;

// Four fields built with the helper Line(name, type, size): NAME has size 10 and the others 0.
// DATA is the field the blob tests open streams over.
const std::string kStructure = Line("ID", 3, 0) + Line("NAME", 1, 10) + Line("AMOUNT", 7, 0) + Line("DATA", 15, 0);

// Builds a kStructure table with count records and leaves the cursor on the first. Record i holds
// ID i, NAME "name<i>", AMOUNT i + 0.25, and DATA as the bytes 0x00 0xFF followed by the digits of
// i. For example, record 3 is 3, "name3", 3.25 and "\x00\xFF" "3".
std::unique_ptr<TVirtualDataSet> Source(int count) {
    auto table = test::MakeTable(kStructure);
    for (int i = 1; i <= count; ++i) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(i);
        table->FieldByName("NAME").SetAsString("name" + std::to_string(i));
        table->FieldByName("AMOUNT").SetAsFloat(i + 0.25);
        table->FieldByName("DATA").SetAsString(std::string("\x00\xFF", 2) + std::to_string(i));
        table->Post();
    }
    table->First();
    return table;
}

TEST(DatasetCopy, MakeSingleRecordCopyTakesStructureAndTheCurrentRecord) {
    auto source = Source(5);
    source->SetRecNo(3);
    TVirtualDataSet copy;
    copy.SetStructureText(Line("OTHER", 5, 0));
    // The copy drops its own OTHER structure for the source's, keeps only the source's current
    // record 3, and marks that record as added.
    copy.MakeSingleRecordCopy(*source);
    EXPECT_EQ(copy.StructureText(), kStructure);
    ASSERT_EQ(copy.RecordCount(), 1);
    EXPECT_EQ(copy.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(copy.FieldByName("NAME").AsString(), "name3");
    EXPECT_EQ(copy.FieldByName("AMOUNT").AsFloat(), 3.25);
    EXPECT_EQ(copy.FieldByName("DATA").AsString(), std::string("\x00\xFF" "3", 3));
    EXPECT_EQ(copy.RecordStatus(), kRecordAdded);
    EXPECT_EQ(copy.State(), TDataSetState::Browse);
}

TEST(DatasetCopy, MakeSingleRecordCopyOfItself) {
    auto table = Source(3);
    table->SetRecNo(2);
    // Copying from itself must capture the current record before the table is cleared; only record
    // 2 survives.
    table->MakeSingleRecordCopy(*table);
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 2);
}

TEST(DatasetCopy, AppendCopyCopiesByPositionAcrossTypes) {
    // German settings make the float 2.25 turn into the text "2,25" in field C.
    ScopedFormatSettings german(GermanFormatSettings());
    auto source = Source(2);
    source->Last();
    auto target = test::MakeTable(Line("A", 1, 3) + Line("B", 1, 20) + Line("C", 1, 20));
    target->FieldByName("A").SetReadOnly(true);
    // Fields are matched by position, not by name: ID goes to A, NAME to B and AMOUNT to C, each
    // converted to the target's text type. The source's fourth field has no counterpart and is not
    // copied.
    target->AppendCopy(*source);
    EXPECT_EQ(target->RecordCount(), 1);
    EXPECT_EQ(target->FieldByName("A").AsString(), "2") << "read-only fields are written while copying";
    EXPECT_EQ(target->FieldByName("B").AsString(), "name2");
    EXPECT_EQ(target->FieldByName("C").AsString(), "2,25");
    EXPECT_EQ(target->RecordStatus(), kRecordAdded);

    auto narrow = test::MakeTable(Line("N", 1, 2));
    auto wide = test::MakeTable(Line("W", 1, 40));
    wide->Append();
    wide->FieldByName("W").SetAsString("a text longer than two");
    wide->Post();
    // The target field's size 2 does not trim the 22-character text.
    narrow->AppendCopy(*wide);
    EXPECT_EQ(narrow->FieldByName("N").AsString(), "a text longer than two") << "copies keep texts whole";
}

TEST(DatasetCopy, AppendCopyOfAValueThatDoesNotFitLeavesNothingPending) {
    auto source = Source(1);
    auto target = test::MakeTable(Line("X", 3, 0) + Line("Y", 3, 0));
    // NAME sits at position 2 of the source and lands on the integer field Y, where conversion
    // fails. The failed append must be cancelled rather than left pending in Insert state.
    EXPECT_THROW(target->AppendCopy(*source), EConvertError);  // "name1" is no integer
    EXPECT_EQ(target->State(), TDataSetState::Browse);
    EXPECT_EQ(target->RecordCount(), 0);
}

TEST(DatasetCopy, AppendCopyFromItselfDuplicatesTheCurrentRecord) {
    auto table = Source(2);
    table->First();
    // The current record 1 is appended as a new last record and the cursor moves to it: RecNo 3,
    // NAME "name1".
    table->AppendCopy(*table);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "name1");
    EXPECT_EQ(table->RecNo(), 3);
}

TEST(DatasetCopy, AssignMatchingFieldsCopiesByNameWithoutPosting) {
    auto source = Source(2);
    source->Last();
    // Names match regardless of letter case: "amount" takes AMOUNT and "id" takes ID. OTHER has no
    // partner and keeps what it held.
    auto target = test::MakeTable(Line("amount", 6, 0) + Line("OTHER", 1, 5) + Line("id", 3, 0));
    // Without a pending Append or Edit there is no record to fill, so the call throws.
    EXPECT_THROW_MSG(target->AssignMatchingFields(*source), EDatabaseError,
                     "Datenmenge weder im Editier- noch im Einf\xFCgemodus");
    target->Append();
    target->FieldByName("OTHER").SetAsString("keep");
    target->FieldByName("id").SetReadOnly(true);
    target->AssignMatchingFields(*source);
    EXPECT_EQ(target->State(), TDataSetState::Insert) << "nothing is posted";
    EXPECT_EQ(target->FieldByName("amount").AsFloat(), 2.25);
    EXPECT_EQ(target->FieldByName("id").AsInteger(), 2);
    EXPECT_EQ(target->FieldByName("OTHER").AsString(), "keep");
    target->Post();
    EXPECT_EQ(target->RecordCount(), 1);
}

TEST(DatasetCopy, TakeStructureEmptiesAndReopens) {
    auto source = Source(1);
    auto target = test::MakeTable(Line("X", 3, 0));
    target->Append();
    target->Post();
    // The target's one record is discarded and the source's structure taken over. The table ends
    // open and empty.
    target->TakeStructure(*source);
    EXPECT_TRUE(target->Active());
    EXPECT_EQ(target->RecordCount(), 0);
    EXPECT_EQ(target->StructureText(), kStructure);
}

TEST(DatasetCopy, CopyStructureNeedsAClosedTable) {
    auto source = Source(1);
    auto open = test::MakeTable(Line("X", 3, 0));
    // On an open table CopyStructure refuses to run.
    EXPECT_THROW_MSG(open->CopyStructure(*source), EDatabaseError,
                     "Operation bei ge\xF6" "ffneter Datenmenge nicht m\xF6glich");
    TVirtualDataSet closed;
    closed.CopyStructure(*source);
    EXPECT_FALSE(closed.Active());
    // Only the field definitions come over; the four fields appear once Open builds them from
    // those definitions.
    EXPECT_EQ(closed.FieldDefs(), source->FieldDefs());
    closed.Open();
    EXPECT_EQ(closed.FieldCount(), 4);
}

TEST(DatasetCopy, EmptyTableKeepsTheTableOpen) {
    auto table = Source(3);
    table->Edit();
    // The pending edit is ended and all records removed without closing the table, so new records
    // can follow at once.
    table->EmptyTable();
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    EXPECT_TRUE(table->IsEmpty());
    table->Append();
    table->Post();
    EXPECT_EQ(table->RecordCount(), 1);
}

// Reads a stream from its start up to its reported size. The resize trims the result to the count
// Read actually returned.
std::string ReadAll(TStream& stream) {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

TEST(DatasetBlob, ReadModeGivesTheStoredBytes) {
    auto table = Source(2);
    table->Last();
    auto stream = table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmRead);
    EXPECT_EQ(ReadAll(*stream), std::string("\x00\xFF" "2", 3));
    // A read-mode stream refuses writes.
    EXPECT_THROW_MSG(stream->Write("x", 1), EDatabaseError, "Blob-Stream ist nur zum Lesen ge\xF6" "ffnet");
}

TEST(DatasetBlob, WriteModeStartsEmptyAndStoresOnClose) {
    auto table = Source(1);
    table->Edit();
    {
        auto stream = table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmWrite);
        EXPECT_EQ(stream->Size(), 0);
        stream->Write("new", 3);
        // Written bytes stay in the stream until it is destroyed; until then the field still shows
        // its old value.
        EXPECT_EQ(table->FieldByName("DATA").AsString(), std::string("\x00\xFF" "1", 3)) << "not before closing";
    }
    EXPECT_EQ(table->FieldByName("DATA").AsString(), "new");
    EXPECT_TRUE(table->Modified());
    table->Post();
    EXPECT_EQ(table->FieldByName("DATA").AsString(), "new");

    table->Edit();
    // Opening a write-mode stream and closing it at once stores an empty value.
    table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmWrite).reset();
    EXPECT_EQ(table->FieldByName("DATA").AsString(), "") << "opening for writing empties the value";
}

TEST(DatasetBlob, ReadWriteModeExtendsTheBytes) {
    auto table = Source(1);
    table->Edit();
    {
        auto stream = table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmReadWrite);
        // Read-write mode starts from the stored bytes "\x00\xFF" "1". "+tail" is appended at the
        // end, then "AB" overwrites the first two bytes, which gives "AB1+tail".
        stream->Seek(0, TSeekOrigin::End);
        stream->Write("+tail", 5);
        stream->SetPosition(0);
        stream->Write("AB", 2);
    }
    EXPECT_EQ(table->FieldByName("DATA").AsString(), "AB1+tail");
}

TEST(DatasetBlob, WriteModesNeedEditingAWritableBlobField) {
    auto table = Source(1);
    // Write modes need the table in Edit or Insert state. A read-only blob field is refused even
    // while editing, and a non-blob field is refused even for reading.
    EXPECT_THROW_MSG(table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmWrite), EDatabaseError,
                     "Datenmenge weder im Editier- noch im Einf\xFCgemodus");
    table->Edit();
    table->FieldByName("DATA").SetReadOnly(true);
    EXPECT_THROW_MSG(table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmReadWrite),
                     EDatabaseError, "Feld 'DATA' kann nicht ver\xE4ndert werden");
    EXPECT_THROW_MSG(table->CreateBlobStream(table->FieldByName("NAME"), TBlobStreamMode::bmRead), EDatabaseError,
                     "Feld 'NAME' ist kein Blob-Feld");
}

TEST(DatasetBlob, ClosingTellsTheViewsAndIgnoresAFinishedEdit) {
    struct Counter : TDataSetObserver {
        int changes = 0;
        void DataSetChanged(TVirtualDataSet&, TDataEvent event, int field) override {
            // Counts only record changes reported for field index 3, which is DATA in kStructure.
            if (event == TDataEvent::RecordChanged && field == 3) ++changes;
        }
    } view;
    auto table = Source(1);
    table->AttachObserver(&view);
    table->Edit();
    auto stream = table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmReadWrite);
    stream->Write("z", 1);
    // Closing a stream that wrote during an edit tells each attached view once.
    stream.reset();
    EXPECT_EQ(view.changes, 1);
    table->Post();
    table->Edit();
    stream = table->CreateBlobStream(table->FieldByName("DATA"), TBlobStreamMode::bmReadWrite);
    stream->Write("late", 4);
    table->Cancel();
    stream.reset();  // the edit is over: the bytes go nowhere
    // The first stream overwrote only the first byte with "z". The second stream is closed after
    // Cancel, so "late" is never stored.
    EXPECT_EQ(table->FieldByName("DATA").AsString(), std::string("z\xFF" "1", 3));
    table->DetachObserver(&view);
}

}  // namespace
}  // namespace zr

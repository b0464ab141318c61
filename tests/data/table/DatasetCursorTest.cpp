// The cursor and the three states: navigation flags, Append/Insert/Edit/Post/Cancel/Delete, RecNo,
// record keys and status, bookmarks, notifications to views and the record list's capacity.
#include "data/table/UVirtualDataset.h"
#include "DatasetTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace zr {
namespace {

using test::Line;

// Builds a table with fields ID and NAME holding count records, where record i has ID i and NAME
// "n<i>". The cursor is left on the first record.
std::unique_ptr<TVirtualDataSet> Numbers(int count) {
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("NAME", 1, 20));
    for (int i = 1; i <= count; ++i) {
        table->Append();
        table->FieldByName("ID").SetAsInteger(i);
        table->FieldByName("NAME").SetAsString("n" + std::to_string(i));
        table->Post();
    }
    table->First();
    return table;
}

int Id(const TVirtualDataSet& table) { return table.FieldByName("ID").AsInteger(); }

TEST(DatasetCursor, NewTableIsClosedAndEmpty) {
    TVirtualDataSet table;
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.State(), TDataSetState::Inactive);
    EXPECT_EQ(table.RecordCount(), 0);
    // A closed table refuses both editing and navigation with the same message.
    EXPECT_THROW_MSG(table.Append(), EDatabaseError, "Operation bei geschlossener Datenmenge nicht m\xF6glich");
    EXPECT_THROW_MSG(table.First(), EDatabaseError, "Operation bei geschlossener Datenmenge nicht m\xF6glich");
}

TEST(DatasetCursor, NavigationSetsBeginAndEndFlags) {
    auto table = Numbers(3);
    EXPECT_TRUE(table->Bof());
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(Id(*table), 1);
    table->Next();
    EXPECT_FALSE(table->Bof());
    EXPECT_EQ(Id(*table), 2);
    table->Next();
    table->Next();
    // From record 1, the third Next finds no further record: it sets Eof but stays on ID 3.
    EXPECT_TRUE(table->Eof()) << "Next on the last record sets the end flag";
    EXPECT_EQ(Id(*table), 3);
    table->Prior();
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(Id(*table), 2);
    table->Last();
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->RecNo(), 3);
    table->First();
    // Prior on the first record sets Bof and leaves the cursor at RecNo 1.
    table->Prior();
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->RecNo(), 1);
}

TEST(DatasetCursor, EmptyTableHasBothFlagsAndNoCurrentRecord) {
    auto table = Numbers(0);
    EXPECT_TRUE(table->Bof());
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->RecNo(), 0);
    EXPECT_TRUE(table->FieldByName("ID").IsNull());
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "");
    // On an empty table, Last and Next raise nothing and Eof stays set.
    table->Last();
    table->Next();
    EXPECT_TRUE(table->Eof());
}

TEST(DatasetCursor, RecNoMovesOnlyWithinTheRecords) {
    auto table = Numbers(3);
    table->SetRecNo(2);
    EXPECT_EQ(Id(*table), 2);
    // 0, 4 and -1 lie outside 1..3, so SetRecNo ignores each of them and the cursor stays at 2.
    for (int outside : {0, 4, -1}) {
        table->SetRecNo(outside);
        EXPECT_EQ(table->RecNo(), 2) << outside;
    }
    table->SetRecNo(3);
    EXPECT_EQ(Id(*table), 3);
}

TEST(DatasetCursor, AppendAddsAtTheEndWithStatusTwo) {
    auto table = Numbers(2);
    table->Append();
    EXPECT_EQ(table->State(), TDataSetState::Insert);
    EXPECT_TRUE(table->FieldByName("ID").IsNull()) << "the new record starts empty";
    // The pending record lives outside the stored records until Post.
    EXPECT_EQ(table->RecordCount(), 2) << "nothing is stored before Post";
    table->FieldByName("ID").SetAsInteger(7);
    table->Post();
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(Id(*table), 7);
    // kRecordAdded is the status the test name calls two.
    EXPECT_EQ(table->RecordStatus(), kRecordAdded);
}

TEST(DatasetCursor, InsertGoesToTheCurrentPosition) {
    auto table = Numbers(3);
    table->SetRecNo(2);
    // The new record takes position 2, and the former second record moves to 3.
    table->Insert();
    table->FieldByName("ID").SetAsInteger(20);
    table->Post();
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Id(*table), 20);
    table->Next();
    EXPECT_EQ(Id(*table), 2) << "the former record moved down";

    auto empty = Numbers(0);
    empty->Insert();
    empty->FieldByName("ID").SetAsInteger(1);
    empty->Post();
    // After Post the cursor is on the only record, so this Insert lands before it and First finds
    // ID 0.
    empty->Insert();  // before the first record: position 0
    empty->FieldByName("ID").SetAsInteger(0);
    empty->Post();
    empty->First();
    EXPECT_EQ(Id(*empty), 0);
    EXPECT_EQ(empty->RecordStatus(), kRecordAdded);
}

TEST(DatasetCursor, EditPostsStatusOneAndKeepsTheKey) {
    auto table = Numbers(3);
    table->SetRecNo(2);
    // The key is captured before the edit, to show that Post keeps it.
    const uint32_t key = table->RecordKey();
    table->Edit();
    EXPECT_EQ(table->State(), TDataSetState::Edit);
    EXPECT_EQ(Id(*table), 2) << "editing starts from the stored values";
    table->FieldByName("NAME").SetAsString("changed");
    EXPECT_TRUE(table->Modified());
    table->Post();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "changed");
    EXPECT_EQ(table->RecordStatus(), kRecordEdited);
    EXPECT_EQ(table->RecordKey(), key);
    EXPECT_EQ(table->RecNo(), 2);
}

TEST(DatasetCursor, CancelDiscardsChanges) {
    auto table = Numbers(3);
    table->SetRecNo(3);
    table->Edit();
    table->FieldByName("NAME").SetAsString("lost");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "n3");
    table->SetRecNo(2);
    table->Append();
    table->FieldByName("ID").SetAsInteger(99);
    // Cancelling an Append returns to record 2, which was current before, and leaves the count at
    // 3.
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->RecNo(), 2) << "back to the record current before";
}

TEST(DatasetCursor, EditOnAnEmptyTableInserts) {
    auto table = Numbers(0);
    // On an empty table there is nothing to edit, so Edit starts an insert instead.
    table->Edit();
    EXPECT_EQ(table->State(), TDataSetState::Insert);
    table->FieldByName("ID").SetAsInteger(5);
    table->Post();
    EXPECT_EQ(table->RecordCount(), 1);
}

TEST(DatasetCursor, MovingPostsAChangedRecordAndCancelsAnUnchangedOne) {
    auto table = Numbers(2);
    table->Edit();
    table->FieldByName("NAME").SetAsString("kept");
    // Moving away posts the changed record. Later, Last discards the untouched Append, so the
    // count stays at 2.
    table->Next();
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    table->First();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "kept");
    table->Append();
    table->Last();
    EXPECT_EQ(table->RecordCount(), 2) << "an untouched new record is dropped";
}

TEST(DatasetCursor, DeleteKeepsTheIndexOrMovesToTheNewLast) {
    auto table = Numbers(4);
    table->SetRecNo(2);
    // Deleting record 2 of IDs 1..4 keeps index 2, now holding ID 3. Deleting the last of IDs 1,
    // 3, 4 moves to the new last record, index 2, which holds ID 3.
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Id(*table), 3);
    table->Last();
    table->Delete();
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Id(*table), 3) << "the new last record";
    table->Delete();
    table->Delete();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(table->Bof());
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->RecNo(), 0);
    // Delete on an empty table does nothing and raises nothing.
    table->Delete();  // nothing to delete
    EXPECT_TRUE(table->IsEmpty());
}

TEST(DatasetCursor, DeleteWhileInsertingCancelsTheInsert) {
    auto table = Numbers(2);
    table->Append();
    // Delete during an Append drops the pending record instead of deleting a stored one.
    table->Delete();
    EXPECT_EQ(table->State(), TDataSetState::Browse);
    EXPECT_EQ(table->RecordCount(), 2);
}

TEST(DatasetCursor, RecordKeysAreFixed28BitNumbers) {
    auto table = Numbers(500);
    std::set<uint32_t> keys;
    for (table->First(); !table->Eof(); table->Next()) {
        // Every key must lie below 2^28 = 268435456. Keys are not required to be unique: over 490
        // distinct keys among 500 records is enough.
        EXPECT_LT(table->RecordKey(), 1u << 28);
        keys.insert(table->RecordKey());
    }
    EXPECT_GT(keys.size(), 490u) << "keys are practically unique";
}

TEST(DatasetCursor, BookmarksArePositions) {
    auto table = Numbers(3);
    table->SetRecNo(3);
    // A bookmark holds an assigned flag, the zero-based index (2 for RecNo 3) and the record key.
    const TBookmark third = table->GetBookmark();
    EXPECT_TRUE(third.assigned);
    EXPECT_EQ(third.index, 2);
    EXPECT_EQ(third.key, table->RecordKey());
    table->First();
    table->GotoBookmark(third);
    EXPECT_EQ(Id(*table), 3);
    table->First();
    table->Delete();
    // After deleting the first record only indices 0 and 1 remain, so index 2 is out of range.
    EXPECT_FALSE(table->BookmarkValid(third)) << "index 2 is past the end now";
    EXPECT_THROW_MSG(table->GotoBookmark(third), EDatabaseError, "Bookmark out of List");
    table->SetRecNo(2);
    const TBookmark second = table->GetBookmark();
    EXPECT_TRUE(table->BookmarkValid(second));
    table->First();
    table->Insert();
    table->FieldByName("ID").SetAsInteger(0);
    table->Post();
    table->GotoBookmark(second);
    // The bookmark was taken at index 1, on ID 3. The insertion at the front shifts the records,
    // and GotoBookmark goes by index alone, landing on ID 2.
    EXPECT_EQ(Id(*table), 2) << "after an insertion the position names another record";
    table->GotoBookmark(TBookmark{});
    EXPECT_EQ(table->RecNo(), 2) << "a missing bookmark goes nowhere";
    table->Close();
    // Closing the table invalidates bookmarks taken while it was open.
    EXPECT_FALSE(table->BookmarkValid(second));
}

TEST(DatasetCursor, BookmarksCompareByIndexAndMissingOnesComeFirst) {
    const TBookmark none;
    // Comparison looks only at the index: keys 77 and 5 at index 0 compare equal. An unassigned
    // bookmark sorts before any assigned one.
    const TBookmark first{true, 77, 0};
    const TBookmark second{true, 11, 1};
    EXPECT_LT(CompareBookmarks(first, second), 0);
    EXPECT_GT(CompareBookmarks(second, first), 0);
    EXPECT_EQ(CompareBookmarks(first, TBookmark{true, 5, 0}), 0);
    EXPECT_LT(CompareBookmarks(none, first), 0);
    EXPECT_GT(CompareBookmarks(first, none), 0);
    EXPECT_EQ(CompareBookmarks(none, none), 0);
    // An empty table yields an unassigned bookmark.
    EXPECT_FALSE(Numbers(0)->GetBookmark().assigned);
}

// Logs every event in arrival order, ignoring the data set and the field index.
struct Recorder : TDataSetObserver {
    std::vector<TDataEvent> events;
    void DataSetChanged(TVirtualDataSet&, TDataEvent event, int) override { events.push_back(event); }
};

TEST(DatasetCursor, ViewsAreToldUnlessSuspended) {
    auto table = Numbers(2);
    Recorder view;
    table->AttachObserver(&view);
    table->Next();
    EXPECT_EQ(view.events, (std::vector<TDataEvent>{TDataEvent::Scrolled}));
    view.events.clear();
    // Two DisableControls calls need two EnableControls calls. Changes made in between are not
    // replayed one by one: once the last suspension ends, a single DataSetChanged is sent. A
    // suspension with no changes sends nothing.
    table->DisableControls();
    table->DisableControls();
    table->First();
    table->Edit();
    table->FieldByName("NAME").SetAsString("x");
    table->Post();
    EXPECT_TRUE(view.events.empty());
    table->EnableControls();
    EXPECT_TRUE(view.events.empty()) << "still suspended once";
    table->EnableControls();
    EXPECT_EQ(view.events, (std::vector<TDataEvent>{TDataEvent::DataSetChanged}));
    view.events.clear();
    table->DisableControls();
    table->EnableControls();
    EXPECT_TRUE(view.events.empty()) << "nothing changed, nothing to tell";
    table->DetachObserver(&view);
    // A detached observer receives nothing more.
    table->Last();
    EXPECT_TRUE(view.events.empty());
}

TEST(DatasetCursor, RecordListGrowsByTheHostListRules) {
    auto table = Numbers(0);
    std::vector<int> capacities;
    for (int i = 0; i < 120; ++i) {
        table->Append();
        table->Post();
        if (capacities.empty() || capacities.back() != table->Capacity()) capacities.push_back(table->Capacity());
    }
    // The capacity grows in steps of 4 up to 12, then in steps of 16 up to 76, then by a quarter
    // of itself: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

TEST(DatasetCursor, RecordListLimitsHaveTheirMessages) {
    auto table = Numbers(3);
    // A capacity of 134217728 = 2^27 is rejected, and so is a capacity of 2, which is below the
    // three stored records. The message carries the requested value.
    EXPECT_THROW_MSG(table->SetCapacity(134217728), EDatabaseError,
                     "Die Kapazit\xE4t der Liste ist ersch\xF6pft (134217728)");
    EXPECT_THROW_MSG(table->SetCapacity(2), EDatabaseError, "Die Kapazit\xE4t der Liste ist ersch\xF6pft (2)");
    TRecordList list;
    EXPECT_THROW_MSG(list.SetCount(-1), EDatabaseError, "Zu viele Eintr\xE4ge in der Liste (-1)");
    EXPECT_THROW_MSG(list.SetCount(134217728), EDatabaseError, "Zu viele Eintr\xE4ge in der Liste (134217728)");
    // SetCount raises the capacity to exactly the new count.
    list.SetCount(3);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_THROW_MSG(list.Get(3), EDatabaseError, "Der Index der Liste \xFC" "berschreitet das Maximum (3)");
    EXPECT_THROW_MSG(list.Get(-1), EDatabaseError, "Der Index der Liste \xFC" "berschreitet das Maximum (-1)");
    // Get and Delete accept indices 0..Count-1, while Insert also accepts Count itself, which
    // appends; so 5 fails here and 3 succeeds.
    EXPECT_THROW_MSG(list.Insert(5, nullptr), EDatabaseError, "Der Index der Liste \xFC" "berschreitet das Maximum (5)");
    EXPECT_THROW_MSG(list.Delete(3), EDatabaseError, "Der Index der Liste \xFC" "berschreitet das Maximum (3)");
    list.Insert(3, nullptr);
    EXPECT_EQ(list.Count(), 4);
    // Fields of a two-field table rejects index 2 with the list-index message.
    EXPECT_THROW_MSG(table->Fields(2), EDatabaseError, "Der Index der Liste \xFC" "berschreitet das Maximum (2)");
}

TEST(DatasetCursor, ManyEditsAndLargeRecordsKeepEveryValue) {
    // Edits leave the old blocks behind until the store compacts; large records get blocks of their own.
    auto table = test::MakeTable(Line("ID", 3, 0) + Line("TEXT", 16, 0));
    for (int i = 0; i < 100; ++i) {
        table->Append();
        table->Fields(0).SetAsInteger(i);
        table->Fields(1).SetAsString(std::string(1000, static_cast<char>('a' + i % 26)));
        table->Post();
    }
    // Round r edits record 1 + r % 100, so records 1..20 are edited twice and their last text is
    // 1100 + i characters of 'A' + (100 + i) % 26. Each seventh round overwrites the last record
    // with over a megabyte; the final such round is 119.
    for (int round = 0; round < 120; ++round) {
        table->SetRecNo(1 + round % 100);
        table->Edit();
        table->Fields(1).SetAsString(std::string(1000 + round, static_cast<char>('A' + round % 26)));
        table->Post();
        if (round % 7 == 0) {
            table->Last();
            table->Edit();
            table->Fields(1).SetAsString(std::string((1 << 20) + round, 'z'));  // one megabyte and more
            table->Post();
        }
    }
    // Forty passes each add 1 to every ID, so record i ends with ID i + 40.
    for (int pass = 0; pass < 40; ++pass) {
        for (table->First(); !table->Eof(); table->Next()) {
            table->Edit();
            table->Fields(0).SetAsInteger(table->Fields(0).AsInteger() + 1);
            table->Post();
        }
    }
    table->First();
    for (int i = 0; i < 100; ++i, table->Next()) {
        EXPECT_EQ(table->Fields(0).AsInteger(), i + 40);
        const std::string text = table->Fields(1).AsString();
        // Record 100 was last written in round 119, giving 2^20 + 119 'z'.
        if (i == 99) {
            EXPECT_EQ(text, std::string((1 << 20) + 119, 'z'));
        } else if (i < 20) {
            EXPECT_EQ(text, std::string(static_cast<size_t>(1100 + i), static_cast<char>('A' + (100 + i) % 26))) << i;
        } else {
            EXPECT_EQ(text, std::string(static_cast<size_t>(1000 + i), static_cast<char>('A' + i % 26))) << i;
        }
    }
}

TEST(DatasetCursor, CloseRemovesRecordsAndFields) {
    auto table = Numbers(3);
    // Close discards both the records and the fields.
    table->Close();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->FieldCount(), 0);
    // Open rebuilds the two fields from the definitions but brings back no records.
    table->Open();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->FieldCount(), 2);
}

}  // namespace
}  // namespace zr

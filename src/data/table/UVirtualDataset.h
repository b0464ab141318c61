// TVirtualDataSet: the in-memory table behind every set of rows zr works with (query results, the
// finder's candidates, a row dragged between windows). Typed nullable fields defined by a structure text,
// an ordered list of records, a cursor with navigation and editing, search, sort, and loading and saving
// of the records as a content stream. A table belongs to the thread that created it.
#pragma once

#include "data/table/UDatasetErrors.h"
#include "data/table/UDatasetField.h"
#include "data/table/UDatasetRecord.h"
#include "data/table/UDatasetStructure.h"
#include "data/table/UFieldTypes.h"
#include "platform/UStream.h"
#include "text/UDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;

enum class TDataSetState { Inactive, Browse, Edit, Insert };

enum TSortDirection { sd_none = 0, sd_asc = 1, sd_desc = 2 };

// Locate options: a set of these bits.
using TLocateOptions = unsigned;
constexpr TLocateOptions loCaseInsensitive = 1;
constexpr TLocateOptions loPartialKey = 2;

enum class TBlobStreamMode { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };

// A position in a table: the key and index of the record that was current.
struct TBookmark {
    bool assigned = false;
    uint32_t key = 0;
    int index = -1;
};
// Bookmarks compare by index; a missing one sorts before any other. <0, 0, >0.
int CompareBookmarks(const TBookmark& a, const TBookmark& b);

// What changed, for views attached to a table.
enum class TDataEvent {
    DataSetChanged,  // records added, removed or reordered, table opened or closed
    RecordChanged,   // a value of the current record changed (the field index is given)
    Scrolled,        // another record became current
    StateChanged,    // browsing, editing or inserting began
};

// A view of a table (the grid binding, the finder's tree). Told of changes unless they are suspended.
class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    virtual void DataSetChanged(TVirtualDataSet& dataSet, TDataEvent event, int fieldIndex) = 0;
};

class TVirtualDataSet {
public:
    TVirtualDataSet();
    ~TVirtualDataSet();
    TVirtualDataSet(const TVirtualDataSet&) = delete;
    TVirtualDataSet& operator=(const TVirtualDataSet&) = delete;

    // A new open table with the structure of `structureText`; throws when a field type is unsupported.
    static std::unique_ptr<TVirtualDataSet> CreateFromStructure(std::string_view structureText);

    // --- Structure
    // Closes the table, replaces the definitions by those of the text and opens it when asked; the table
    // is empty afterwards. Opening fails for an unsupported field type (the table stays closed).
    void SetStructureText(std::string_view text, bool open = true);
    std::string StructureText() const;
    const std::vector<TFieldDef>& FieldDefs() const { return defs_; }
    // Adds a definition; the table must be closed.
    void AddFieldDef(const std::string& name, TFieldType type, uint16_t size = 0);
    // The table must be closed: takes the source's definitions (name, type, size).
    void CopyStructure(const TVirtualDataSet& source);
    // Empties and closes the table, takes the source's definitions and opens it.
    void TakeStructure(const TVirtualDataSet& source);
    // A table with the source's structure and one record holding the values of the source's current
    // record (copied by position), posted.
    void MakeSingleRecordCopy(const TVirtualDataSet& source);
    // Removes all records; the table stays open.
    void EmptyTable();

    // Builds the fields from the definitions (throws "Feld '%s' ist von einem unbekannten Typ" for an
    // unsupported type) and rebuilds the field lookup. Closing removes all records and the fields.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::Inactive; }
    TDataSetState State() const { return state_; }

    // --- Fields
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const;
    // Matched without regard to letter case; throws "Das Feld '%s' wurde nicht gefunden".
    TField& FieldByName(std::string_view name) const;
    // As FieldByName, nullptr instead of failing.
    TField* FindField(std::string_view name) const;

    // --- Records and cursor. Navigation, search, sort, loading and saving first post a changed pending
    // record or cancel an unchanged one, as browsing requires; so do Append and Insert before they begin.
    void Append();
    // A new record at the current position (at 0 when the cursor is before the first record).
    void Insert();
    // Edits the current record; on an empty table it inserts instead.
    void Edit();
    // Stores the pending record: status 1 after an edit, 2 after an insert or append.
    void Post();
    void Cancel();
    // Removes the current record; the cursor keeps its index or moves to the new last record. While
    // inserting it cancels. Nothing happens on an empty table.
    void Delete();
    bool Modified() const { return modified_; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based position of the current record; 0 when there is none.
    int RecNo() const;
    // Moves to that record when it lies between 1 and RecordCount; otherwise nothing happens.
    void SetRecNo(int recNo);
    // Key and status of the current record (0 when there is none).
    uint32_t RecordKey() const;
    uint8_t RecordStatus() const;

    // --- Bookmarks: a bookmark is a position; after a sort, deletion or insertion it names another record.
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Throws "Bookmark out of List" when the index lies outside the records; an unassigned bookmark is
    // ignored.
    void GotoBookmark(const TBookmark& bookmark);

    // --- Views
    void AttachObserver(TDataSetObserver* observer);
    void DetachObserver(TDataSetObserver* observer);
    // Suspends notifications (counted); resuming the last suspension tells the views that everything
    // may have changed, when anything did.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- Search and order
    // `fieldNames`: "*" for all fields or names separated by ";". With no option the value, without its
    // CR LF pairs, is one search value; with an option it is a comma-separated list of search values,
    // each of which must match one of the fields. True when found (the record becomes current).
    bool Locate(std::string_view fieldNames, std::string_view value, TLocateOptions options);
    // Moves to the first record whose "ID" reads as `id`; when none does, ends on the last record with the
    // end flag set. Throws when there is no "ID" field.
    bool LocateId(int64_t id);
    // Stable sort by one field; the cursor keeps its index, or with `keepPosition` follows the record's
    // "ID". sd_none does nothing; an unknown field only stores the direction.
    void Sort(std::string_view fieldName, TSortDirection direction, bool keepPosition = false);
    const std::string& SortFieldName() const { return sortFieldName_; }
    TSortDirection SortDirection() const { return sortDirection_; }

    // --- Copying between tables (values by position, or by name for AssignMatchingFields)
    // Appends and posts a record holding the values of the source's current record.
    void AppendCopy(const TVirtualDataSet& source);
    // Copies into the pending record every value of the source's current record whose field name this
    // table has as well; nothing is posted. Needs the edit or insert state.
    void AssignMatchingFields(const TVirtualDataSet& source);

    // --- Blobs
    // A stream over the bytes of a blob or memo field of the current record. Read mode gives the stored
    // bytes. The write modes need the edit or insert state and a writable field; write mode starts empty;
    // the bytes go back into the field when the stream is destroyed after a change. The stream must not
    // outlive the pending record.
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);

    // --- Content stream (TBinaryStreamFormat)
    // Appends the records of a content stream; returns how many were read; ends on the first record.
    // Throws EReadError for a damaged stream (the records read before stay).
    int LoadContent(TStream& source);
    // As LoadContent through a read-only mapping of the file; a missing or unreadable file adds nothing.
    int LoadContentFile(const std::string& fileName);
    // Replaces the target's bytes by the content stream of all records. Needs an open table.
    void SaveContent(TMemoryStream& target);
    // Writes the content stream into a file created anew, through the retrying file services and in
    // blocks, so that it never lies in memory as a whole.
    void SaveContentToFile(const std::string& fileName);

    // --- Record list capacity
    int Capacity() const { return records_.Capacity(); }
    // Throws "Die Kapazität der Liste ist erschöpft (%d)" below RecordCount or above 134217727.
    void SetCapacity(int capacity);

    // While one exists, read-only fields may be written and texts are kept whole (loading and copying).
    class TLoadingScope {
    public:
        explicit TLoadingScope(TVirtualDataSet& dataSet);
        ~TLoadingScope();
        TLoadingScope(const TLoadingScope&) = delete;
        TLoadingScope& operator=(const TLoadingScope&) = delete;

    private:
        TVirtualDataSet& dataSet_;
    };
    bool Loading() const { return loading_ > 0; }

    // The records in table order and their layout, for the content format and for benchmarks.
    const TRecordList& Records() const { return records_; }
    const TRecordLayout& Layout() const { return layout_; }

private:
    friend class TField;
    friend class TBinaryStreamFormat;
    friend class TBlobStream;

    void CheckActive() const;
    void CheckBrowseMode();
    void ClearRecords();
    void SetState(TDataSetState state);
    void Notify(TDataEvent event, int fieldIndex = -1);
    void MoveTo(int index);
    // The stored record that is current (nullptr when there is none).
    const TRecord* CurrentRecord() const;
    // Values of the current record: the pending one while editing or inserting, else the stored one; no
    // record reads as null.
    bool ValueIsNull(int field) const;
    int64_t ValueInteger(int field) const;
    double ValueFloat(int field) const;
    bool ValueBoolean(int field) const;
    std::string_view ValueText(int field) const;
    bool Editing() const { return state_ == TDataSetState::Edit || state_ == TDataSetState::Insert; }
    void CheckFieldWritable(const TField& field) const;
    void FieldWritten(const TField& field);
    void AppendLoadedRecord();
    std::vector<TFieldValue> CurrentValues() const;
    void BlobStreamClosed(int field, const std::string& bytes, uint64_t pendingRecord);
    void MaybeCompact();
    int IdFieldIndexOrMinusOne() const;

    std::vector<TFieldDef> defs_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::map<std::string, int, std::less<>> fieldLookup_;  // lower-case name -> field index
    TRecordLayout layout_;
    TRecordStore store_;
    TRecordList records_;
    TRecordBuffer buffer_;  // the pending record while editing or inserting
    TDataSetState state_ = TDataSetState::Inactive;
    int current_ = -1;
    int insertAt_ = -1;     // where a pending insert goes
    int beforeInsert_ = -1; // the record current before the insert, for Cancel
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    uint64_t pendingRecord_ = 0;  // counts the records taken into editing or inserting
    int loading_ = 0;
    std::string sortFieldName_;
    TSortDirection sortDirection_ = sd_none;
    std::vector<TDataSetObserver*> observers_;
    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
};

// The current record's value of the field `name` (letter case ignored) as text; empty when the table has
// no such field.
std::string FieldText(const TVirtualDataSet& table, std::string_view name);

}  // namespace zr

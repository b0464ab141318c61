/*
 * Implements an in-memory table whose records are held as a list of record pointers built and
 * released by a record store, laid out by a record layout derived from the field definitions. Open
 * turns the definitions into fields, a lower-case name lookup and the layout. Editing goes through
 * one pending buffer: Append, Insert or Edit fill it, and Post turns it into a new stored record,
 * while Cancel drops it. The cursor is the index `current_` with separate begin and end flags.
 * Every state, cursor or record change is passed to the attached observers unless notifications
 * are suspended.
 */
#include "data/table/UVirtualDataset.h"

#include "data/files/UFileServices.h"
#include "data/table/UContentStream.h"
#include "data/table/UDatasetBlob.h"
#include "data/table/UDatasetLocate.h"
#include "data/table/UDatasetSort.h"
#include "platform/UMappedFile.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <algorithm>

namespace zr {

int CompareBookmarks(const TBookmark& a, const TBookmark& b) {
    // An unassigned bookmark gives 0 - 1 = -1 against an assigned one, 1 the other way round, and
    // 0 when both are unassigned.
    if (!a.assigned || !b.assigned) return static_cast<int>(a.assigned) - static_cast<int>(b.assigned);
    // Subtracting the two comparisons cannot overflow, unlike subtracting the indexes: indexes 3
    // and 7 give 0 - 1 = -1.
    return (a.index > b.index) - (a.index < b.index);
}

TVirtualDataSet::TVirtualDataSet() = default;

TVirtualDataSet::~TVirtualDataSet() = default;

std::unique_ptr<TVirtualDataSet> TVirtualDataSet::CreateFromStructure(std::string_view structureText) {
    auto table = std::make_unique<TVirtualDataSet>();
    // Open throws for an unsupported field type; the unique_ptr then frees the half-made table.
    table->SetStructureText(structureText, true);
    return table;
}

// ---------------------------------------------------------------- structure

void TVirtualDataSet::SetStructureText(std::string_view text, bool open) {
    // Closing first drops the records and fields built for the old definitions.
    Close();
    defs_ = ParseStructureText(text);
    if (open) Open();
}

std::string TVirtualDataSet::StructureText() const { return FormatStructureText(defs_); }

void TVirtualDataSet::AddFieldDef(const std::string& name, TFieldType type, uint16_t size) {
    if (Active()) throw EDatabaseError(kMsgDataSetOpen);
    defs_.push_back(TFieldDef{name, type, size});
}

void TVirtualDataSet::CopyStructure(const TVirtualDataSet& source) {
    if (Active()) throw EDatabaseError(kMsgDataSetOpen);
    defs_ = source.defs_;
}

void TVirtualDataSet::TakeStructure(const TVirtualDataSet& source) {
    std::vector<TFieldDef> defs = source.defs_;
    Close();
    defs_ = std::move(defs);
    Open();
}

void TVirtualDataSet::MakeSingleRecordCopy(const TVirtualDataSet& source) {
    std::vector<TFieldDef> defs = source.defs_;
    // The values are read before Close, because Close removes the records and fields; when
    // `source` is this table they would otherwise be gone.
    const std::vector<TFieldValue> values = source.CurrentValues();
    Close();
    defs_ = std::move(defs);
    Open();
    Append();
    {
        // The loading scope lets read-only fields take their values and ends before Post. Values
        // are copied by position, up to the shorter of the two field lists.
        TLoadingScope loading(*this);
        for (size_t i = 0; i < values.size() && i < fields_.size(); ++i) fields_[i]->SetValue(values[i]);
    }
    Post();
}

void TVirtualDataSet::EmptyTable() {
    CheckActive();
    // The pending record is dropped without posting; ClearRecords resets the cursor anyway.
    if (Editing()) SetState(TDataSetState::Browse);
    ClearRecords();
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::Open() {
    if (Active()) return;
    // Every type is checked before any field is built, so a throw leaves the table closed with no
    // fields.
    for (const TFieldDef& def : defs_) {
        if (!IsSupportedFieldType(def.dataType)) throw EDatabaseError(FormatDatasetMessage(kMsgUnknownFieldType, def.name));
    }
    std::vector<TFieldType> types;
    fields_.clear();
    fieldLookup_.clear();
    for (size_t i = 0; i < defs_.size(); ++i) {
        types.push_back(defs_[i].dataType);
        fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(i), defs_[i]));
        // The first of two fields with the same name is the one found by name.
        fieldLookup_.emplace(LowerCase(defs_[i].name), static_cast<int>(i));
    }
    // The layout follows the definition order, and the pending buffer is resized to it.
    layout_.Build(types);
    buffer_.Reset(layout_);
    ClearRecords();
    // The state is set directly rather than through SetState, so opening sends only DataSetChanged
    // and no StateChanged.
    state_ = TDataSetState::Browse;
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::Close() {
    if (!Active()) return;
    ClearRecords();
    fields_.clear();
    fieldLookup_.clear();
    state_ = TDataSetState::Inactive;
    modified_ = false;
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::ClearRecords() {
    // An empty table has current -1 with both the begin and end flags set.
    records_.Clear();
    store_.Clear();
    current_ = -1;
    bof_ = true;
    eof_ = true;
}

// ---------------------------------------------------------------- fields

TField& TVirtualDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) throw EDatabaseError(FormatDatasetMessage(kMsgListIndexError, index));
    return *fields_[static_cast<size_t>(index)];
}

TField& TVirtualDataSet::FieldByName(std::string_view name) const {
    TField* field = FindField(name);
    if (field == nullptr) throw EDatabaseError(FormatDatasetMessage(kMsgFieldNotFound, name));
    return *field;
}

TField* TVirtualDataSet::FindField(std::string_view name) const {
    // The keys are stored in lower case, so "id" and "ID" find the same field.
    const auto found = fieldLookup_.find(LowerCase(name));
    if (found == fieldLookup_.end()) return nullptr;
    return fields_[static_cast<size_t>(found->second)].get();
}

const TRecord* TVirtualDataSet::CurrentRecord() const {
    // Covers an empty table (-1) and a cursor past the list.
    if (current_ < 0 || current_ >= records_.Count()) return nullptr;
    return records_[current_];
}

bool TVirtualDataSet::ValueIsNull(int field) const {
    // While editing or inserting, values come from the pending buffer. Otherwise they come from
    // the stored record, and a missing record reads as null, 0, false or empty.
    if (Editing()) return buffer_.IsNull(field);
    const TRecord* record = CurrentRecord();
    return record == nullptr || RecordIsNull(layout_, record, field);
}

int64_t TVirtualDataSet::ValueInteger(int field) const {
    if (Editing()) return buffer_.Integer(field);
    const TRecord* record = CurrentRecord();
    return record == nullptr ? 0 : RecordInteger(record, field);
}

double TVirtualDataSet::ValueFloat(int field) const {
    if (Editing()) return buffer_.Float(field);
    const TRecord* record = CurrentRecord();
    return record == nullptr ? 0 : RecordFloat(record, field);
}

bool TVirtualDataSet::ValueBoolean(int field) const {
    if (Editing()) return buffer_.Boolean(field);
    const TRecord* record = CurrentRecord();
    return record != nullptr && RecordBoolean(record, field);
}

std::string_view TVirtualDataSet::ValueText(int field) const {
    if (Editing()) return buffer_.Text(field);
    const TRecord* record = CurrentRecord();
    return record == nullptr ? std::string_view() : RecordText(record, field);
}

void TVirtualDataSet::CheckFieldWritable(const TField& field) const {
    if (!Editing()) throw EDatabaseError(kMsgNotEditing);
    // Loading and copying code may write read-only fields.
    if (field.ReadOnly() && !Loading()) throw EDatabaseError(FormatDatasetMessage(kMsgFieldReadOnly, field.FieldName()));
}

void TVirtualDataSet::FieldWritten(const TField& field) {
    // The modified flag makes CheckBrowseMode post the pending record instead of cancelling it.
    modified_ = true;
    Notify(TDataEvent::RecordChanged, field.Index());
}

std::vector<TFieldValue> TVirtualDataSet::CurrentValues() const {
    std::vector<TFieldValue> values;
    for (const auto& field : fields_) values.push_back(field->Value());
    return values;
}

// ---------------------------------------------------------------- states and records

void TVirtualDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(kMsgDataSetClosed);
}

void TVirtualDataSet::CheckBrowseMode() {
    CheckActive();
    if (!Editing()) return;
    // A changed pending record is posted and an unchanged one is cancelled, so navigation never
    // loses edits.
    if (modified_) {
        Post();
    } else {
        Cancel();
    }
}

void TVirtualDataSet::SetState(TDataSetState state) {
    // No StateChanged event is sent when the state stays the same.
    if (state_ == state) return;
    state_ = state;
    Notify(TDataEvent::StateChanged);
}

void TVirtualDataSet::Append() {
    CheckBrowseMode();
    buffer_.Reset(layout_);
    // An append goes after the last record: with 5 records insertAt_ is 5 and RecNo reports 6.
    insertAt_ = records_.Count();
    // Remembered so that Cancel can put the cursor back.
    beforeInsert_ = current_;
    modified_ = false;
    // A new pending-record number makes blob streams opened for an earlier pending record be
    // ignored when they close.
    ++pendingRecord_;
    SetState(TDataSetState::Insert);
}

void TVirtualDataSet::Insert() {
    CheckBrowseMode();
    buffer_.Reset(layout_);
    // With the cursor at 3 the new record takes index 3 and the old one moves to 4; on an empty
    // table (-1) it goes to 0.
    insertAt_ = std::max(current_, 0);
    beforeInsert_ = current_;
    modified_ = false;
    ++pendingRecord_;
    SetState(TDataSetState::Insert);
}

void TVirtualDataSet::Edit() {
    CheckActive();
    if (Editing()) return;
    // An empty table has nothing to edit, so a new record is begun instead.
    if (records_.Count() == 0) {
        Insert();
        return;
    }
    // Records exist but none is current: the first becomes current, which also notifies Scrolled.
    if (current_ < 0) MoveTo(0);
    buffer_.LoadFrom(layout_, records_[current_]);
    modified_ = false;
    ++pendingRecord_;
    SetState(TDataSetState::Edit);
}

void TVirtualDataSet::Post() {
    CheckActive();
    if (state_ == TDataSetState::Edit) {
        // A new stored record with the old key and the edited status replaces the old one in the
        // list, and only then is the old one released.
        TRecord* old = records_[current_];
        records_.Put(current_, store_.Build(layout_, buffer_, old->key, kRecordEdited));
        store_.Release(old);
    } else if (state_ == TDataSetState::Insert) {
        // An inserted record gets a new key and becomes current at its insert position.
        TRecord* record = store_.Build(layout_, buffer_, NewRecordKey(), kRecordAdded);
        records_.Insert(insertAt_, record);
        current_ = insertAt_;
        bof_ = false;
        eof_ = false;
    } else {
        // Nothing is pending in browse state; an inactive table has already thrown in CheckActive.
        return;
    }
    modified_ = false;
    SetState(TDataSetState::Browse);
    // Compaction is checked after each store change, here and in Delete.
    MaybeCompact();
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::Cancel() {
    CheckActive();
    if (!Editing()) return;
    // Only an insert moved the cursor's meaning; after an edit the stored record is unchanged and
    // stays current.
    if (state_ == TDataSetState::Insert) current_ = beforeInsert_;
    modified_ = false;
    SetState(TDataSetState::Browse);
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (records_.Count() == 0) return;
    // The pending changes of an edit are discarded before the stored record is removed.
    if (state_ == TDataSetState::Edit) {
        modified_ = false;
        SetState(TDataSetState::Browse);
    }
    TRecord* old = records_[current_];
    records_.Delete(current_);
    store_.Release(old);
    const int count = records_.Count();
    // The cursor keeps its index, which now names the following record. For example, deleting
    // index 2 of 3 records leaves 2 records and the cursor moves to 1; deleting the only record
    // gives -1.
    if (current_ >= count) current_ = count - 1;
    bof_ = eof_ = count == 0;
    MaybeCompact();
    Notify(TDataEvent::DataSetChanged);
}

void TVirtualDataSet::MaybeCompact() {
    // The store decides for itself whether to compact, and it gets the list's record array and
    // count.
    if (store_.ShouldCompact()) store_.Compact(records_.Data(), static_cast<size_t>(records_.Count()));
}

void TVirtualDataSet::AppendLoadedRecord() {
    // Used while loading content: the record is built from the buffer and added at the end, with
    // no cursor move and no notification.
    records_.Add(store_.Build(layout_, buffer_, NewRecordKey(), kRecordAdded));
}

// ---------------------------------------------------------------- cursor

void TVirtualDataSet::MoveTo(int index) {
    // No range check is done here; the callers check.
    current_ = index;
    bof_ = false;
    eof_ = false;
    Notify(TDataEvent::Scrolled);
}

void TVirtualDataSet::First() {
    CheckBrowseMode();
    const int count = records_.Count();
    current_ = count > 0 ? 0 : -1;
    bof_ = true;
    eof_ = count == 0;
    Notify(TDataEvent::Scrolled);
}

void TVirtualDataSet::Last() {
    CheckBrowseMode();
    const int count = records_.Count();
    // On an empty table this gives -1 with both flags set.
    current_ = count - 1;
    eof_ = true;
    bof_ = count == 0;
    Notify(TDataEvent::Scrolled);
}

void TVirtualDataSet::Next() {
    CheckBrowseMode();
    // At the last record the cursor stays where it is; only the end flag is set, and no Scrolled
    // event is sent.
    if (current_ + 1 < records_.Count()) {
        MoveTo(current_ + 1);
    } else {
        eof_ = true;
    }
}

void TVirtualDataSet::Prior() {
    CheckBrowseMode();
    if (current_ > 0) {
        MoveTo(current_ - 1);
    } else {
        bof_ = true;
    }
}

int TVirtualDataSet::RecordCount() const { return Active() ? records_.Count() : 0; }

int TVirtualDataSet::RecNo() const {
    // While inserting, the position reported is that of the pending record. In browse state with
    // no record, -1 + 1 gives 0.
    if (state_ == TDataSetState::Insert) return insertAt_ + 1;
    return current_ + 1;
}

void TVirtualDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    if (recNo >= 1 && recNo <= records_.Count()) MoveTo(recNo - 1);
}

uint32_t TVirtualDataSet::RecordKey() const {
    const TRecord* record = CurrentRecord();
    return record == nullptr ? 0 : record->key;
}

uint8_t TVirtualDataSet::RecordStatus() const {
    const TRecord* record = CurrentRecord();
    // With no current record the status reads as kRecordCreated.
    return record == nullptr ? kRecordCreated : record->status;
}

void TVirtualDataSet::SetCapacity(int capacity) { records_.SetCapacity(capacity); }

// ---------------------------------------------------------------- bookmarks

TBookmark TVirtualDataSet::GetBookmark() const {
    const TRecord* record = CurrentRecord();
    if (!Active() || record == nullptr) return {};
    // The key is stored, but BookmarkValid and GotoBookmark use only the index.
    return TBookmark{true, record->key, current_};
}

bool TVirtualDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && bookmark.assigned && bookmark.index >= 0 && bookmark.index < records_.Count();
}

void TVirtualDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    if (!bookmark.assigned) return;
    if (bookmark.index < 0 || bookmark.index >= records_.Count()) throw EDatabaseError(kMsgBookmarkOutOfList);
    MoveTo(bookmark.index);
}

// ---------------------------------------------------------------- views

void TVirtualDataSet::AttachObserver(TDataSetObserver* observer) {
    // A null observer or one already attached is ignored.
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void TVirtualDataSet::DetachObserver(TDataSetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TVirtualDataSet::DisableControls() { ++disableCount_; }

void TVirtualDataSet::EnableControls() {
    // An EnableControls call with no matching DisableControls is ignored.
    if (disableCount_ == 0) return;
    // Only the outermost resume sends anything, and then one DataSetChanged stands for all the
    // events suppressed, of any kind.
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        Notify(TDataEvent::DataSetChanged);
    }
}

void TVirtualDataSet::Notify(TDataEvent event, int fieldIndex) {
    if (disableCount_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    // A view may detach itself while it is told.
    const std::vector<TDataSetObserver*> observers = observers_;
    for (TDataSetObserver* observer : observers) {
        // Checking the live list skips an observer that was detached by an earlier one during this
        // round.
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) {
            observer->DataSetChanged(*this, event, fieldIndex);
        }
    }
}

// ---------------------------------------------------------------- search and order

bool TVirtualDataSet::Locate(std::string_view fieldNames, std::string_view value, TLocateOptions options) {
    CheckBrowseMode();
    // On an empty table the field names are not parsed, so unknown names do not throw.
    if (records_.Count() == 0) return false;
    std::vector<int> fields;
    if (fieldNames == "*") {
        for (int i = 0; i < FieldCount(); ++i) fields.push_back(i);
    } else {
        // Each name is trimmed; FieldByName throws for an unknown one.
        for (const std::string& name : SplitText(fieldNames, ";")) fields.push_back(FieldByName(Trim(name)).Index());
    }
    const TLocateMatcher matcher(layout_, std::move(fields), value, options);
    // Records are scanned from the first, and the first match wins.
    for (int i = 0; i < records_.Count(); ++i) {
        if (matcher.Matches(records_[i])) {
            MoveTo(i);
            return true;
        }
    }
    return false;
}

bool TVirtualDataSet::LocateId(int64_t id) {
    CheckBrowseMode();
    TField& field = FieldByName("ID");
    // An integer "ID" is read straight from the stored record; any other type goes through the
    // field's AsLargeInt conversion.
    const bool direct = IsIntegerType(field.DataType());
    // The scan uses First and Next so that the cursor follows it. When there is no match, Next at
    // the end sets the end flag on the last record.
    First();
    while (!eof_) {
        const int64_t value = direct ? RecordInteger(records_[current_], field.Index()) : field.AsLargeInt();
        if (value == id) return true;
        Next();
    }
    return false;
}

int TVirtualDataSet::IdFieldIndexOrMinusOne() const {
    const TField* field = FindField("ID");
    return field != nullptr && IsIntegerType(field->DataType()) ? field->Index() : -1;
}

void TVirtualDataSet::Sort(std::string_view fieldName, TSortDirection direction, bool keepPosition) {
    if (direction == sd_none) return;
    sortDirection_ = direction;
    int field = -1;
    // The field is looked up in the definitions, ignoring letter case, so a closed table can still
    // store the sort settings.
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (SameText(defs_[i].name, fieldName)) {
            field = static_cast<int>(i);
            break;
        }
    }
    if (field < 0) return;
    // The name is kept as passed, not as spelled in the definition.
    sortFieldName_ = std::string(fieldName);
    if (!Active()) return;
    CheckBrowseMode();
    const int idField = IdFieldIndexOrMinusOne();
    const TRecord* current = CurrentRecord();
    // The "ID" is read before sorting; -1 means there is none to follow, so an ID below 0 is not
    // followed either.
    const int64_t id = idField >= 0 && current != nullptr ? RecordInteger(current, idField) : -1;
    const TBookmark bookmark = GetBookmark();
    // Only the pointers are reordered; a descending sort is requested by the comparer's flag.
    MergeSortRecords(records_.Data(), static_cast<size_t>(records_.Count()),
                     TRecordComparer(layout_, field, direction == sd_desc));
    Notify(TDataEvent::DataSetChanged);
    // The bookmark holds an index, so the cursor returns to the same position, which may now hold
    // another record.
    if (bookmark.assigned) GotoBookmark(bookmark);
    if (keepPosition && id >= 0) LocateId(id);
}

// ---------------------------------------------------------------- copies

void TVirtualDataSet::AppendCopy(const TVirtualDataSet& source) {
    // The values are read before Append, which may post or cancel this table's pending record when
    // `source` is this table.
    const std::vector<TFieldValue> values = source.CurrentValues();
    Append();
    try {
        TLoadingScope loading(*this);
        for (size_t i = 0; i < values.size() && i < fields_.size(); ++i) fields_[i]->SetValue(values[i]);
    } catch (...) {
        Cancel();
        throw;
    }
    Post();
}

void TVirtualDataSet::AssignMatchingFields(const TVirtualDataSet& source) {
    if (!Editing()) throw EDatabaseError(kMsgNotEditing);
    TLoadingScope loading(*this);
    for (const auto& field : fields_) {
        // Names are matched through the source's case-insensitive lookup.
        const TField* from = source.FindField(field->FieldName());
        if (from != nullptr) field->SetValue(from->Value());
    }
}

// ---------------------------------------------------------------- blobs

std::unique_ptr<TStream> TVirtualDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    CheckActive();
    if (!IsBlobType(field.DataType())) throw EDatabaseError(FormatDatasetMessage(kMsgNotBlobField, field.FieldName()));
    const bool writable = mode != TBlobStreamMode::bmRead;
    if (writable) CheckFieldWritable(field);
    std::string bytes;
    // Read and read-write modes start from the current bytes, which are the pending ones while
    // editing.
    if (mode != TBlobStreamMode::bmWrite) bytes.assign(ValueText(field.Index()));
    // The stream remembers the pending record it was opened for; BlobStreamClosed compares that
    // number.
    auto stream = std::make_unique<TBlobStream>(*this, field.Index(), std::move(bytes), writable, pendingRecord_);
    // Write mode empties the value even when nothing is written afterwards.
    if (mode == TBlobStreamMode::bmWrite) stream->SetSize(0);
    return stream;
}

void TVirtualDataSet::BlobStreamClosed(int field, const std::string& bytes, uint64_t pendingRecord) {
    // A stream closing after its pending record was posted, cancelled or replaced changes nothing.
    if (!Editing() || pendingRecord != pendingRecord_) return;
    buffer_.SetText(field, bytes);
    // Marks the record modified and notifies RecordChanged for the field.
    FieldWritten(*fields_[static_cast<size_t>(field)]);
}

// ---------------------------------------------------------------- content

int TVirtualDataSet::LoadContent(TStream& source) { return TBinaryStreamFormat().LoadContent(*this, source); }

int TVirtualDataSet::LoadContentFile(const std::string& fileName) {
    TMappedFileStream stream(fileName);
    return LoadContent(stream);
}

void TVirtualDataSet::SaveContent(TMemoryStream& target) {
    CheckActive();
    target.Clear();
    // Reserving the estimated size first avoids regrowing the buffer during writing.
    target.Reserve(EstimatedContentBytes(*this));
    TBinaryStreamFormat().SaveContent(*this, target);
}

void TVirtualDataSet::SaveContentToFile(const std::string& fileName) {
    // The retrying file services call this writer with the target stream, which buffers
    // kContentFileBufferSize bytes at a time.
    SaveWriterRetry([this](TStream& target) { TBinaryStreamFormat(kContentFileBufferSize).SaveContent(*this, target); },
                    fileName);
}

// The scope is counted, so nested scopes keep loading on until the last one ends.
TVirtualDataSet::TLoadingScope::TLoadingScope(TVirtualDataSet& dataSet) : dataSet_(dataSet) { ++dataSet_.loading_; }

TVirtualDataSet::TLoadingScope::~TLoadingScope() { --dataSet_.loading_; }

std::string FieldText(const TVirtualDataSet& table, std::string_view name) {
    const TField* field = table.FindField(name);
    // A missing field gives an empty text, not an error.
    return field ? field->AsString() : std::string();
}

}  // namespace zr

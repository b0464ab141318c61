#include "report/UScriptDataSet.h"

#include "report/UReportMessages.h"
#include "script/UScriptError.h"
#include "script/UScriptMessages.h"
#include "text/UCodePage.h"
#include "text/UTextUtils.h"

#include <limits>

namespace zr {
namespace {

// A text field defined without a size holds this many characters (the table cuts longer texts to the size).
constexpr int kDefaultTextSize = 255;

// Whether the current record's `field` holds `key`: texts as texts (ignoring case, or as a prefix, when
// asked), numbers, dates and booleans by value; Null matches an empty field only.
bool FieldMatches(const TField& field, const TScriptValue& key, bool ignoreCase, bool partial) {
    if (key.IsNull() || key.IsEmpty()) return field.IsNull();
    switch (ValueKindOf(field.DataType())) {
        case TValueKind::Integer:
        case TValueKind::Float: return !field.IsNull() && field.AsFloat() == key.ToReal();
        case TValueKind::Boolean: return !field.IsNull() && field.AsBoolean() == key.ToBool();
        default: break;
    }
    const std::string text = field.AsString();
    const std::string wanted = key.ToStr();
    if (partial) {
        if (text.size() < wanted.size()) return false;
        const std::string_view head(text.data(), wanted.size());
        return ignoreCase ? SameText(head, wanted) : head == wanted;
    }
    return ignoreCase ? SameText(text, wanted) : text == wanted;
}

}  // namespace

TScriptDataSet::~TScriptDataSet() { Release(); }

void TScriptDataSet::AddFieldDef(const std::string& name, int64_t type, int64_t size) {
    if (Trim(name).empty()) throw EDatabaseError(reportmsg::kFieldNameMissing);
    for (const TFieldDef& def : defs_)
        if (SameText(def.name, name)) throw EDatabaseError(FormatDatasetMessage(reportmsg::kFieldNameDuplicate, name));
    if (type < 0 || type > std::numeric_limits<int>::max() || !IsSupportedFieldType(static_cast<TFieldType>(type)))
        throw EDatabaseError(FormatDatasetMessage(kMsgUnknownFieldType, name));
    const auto fieldType = static_cast<TFieldType>(type);
    if (size == 0 && IsSizedTextType(fieldType)) size = kDefaultTextSize;
    if (size < 0 || size > std::numeric_limits<uint16_t>::max())
        throw EDatabaseError(FormatDatasetMessage(reportmsg::kFieldSizeInvalid, name));
    defs_.push_back({name, fieldType, static_cast<uint16_t>(size)});
}

void TScriptDataSet::CreateDataSet() {
    Release();
    auto created = std::make_unique<TVirtualDataSet>();
    for (const TFieldDef& def : defs_) created->AddFieldDef(def.name, def.dataType, def.size);
    created->Open();
    table_ = std::move(created);
}

void TScriptDataSet::Close() { Release(); }

TVirtualDataSet& TScriptDataSet::Table() {
    if (!Active()) throw EDatabaseError(kMsgDataSetClosed);
    return *table_;
}

TVirtualDataSet& TScriptDataSet::Ordered() {
    Settle();
    if (indexDirty_) {
        indexDirty_ = false;
        ApplyIndex();
    }
    return Table();
}

// Done here rather than by the table itself, so that the records' memory is counted and the order kept.
void TScriptDataSet::Settle() {
    TVirtualDataSet& t = Table();
    if (t.State() != TDataSetState::Edit && t.State() != TDataSetState::Insert) return;
    if (t.Modified()) Post();
    else t.Cancel();
}

void TScriptDataSet::Post() {
    TVirtualDataSet& t = Table();
    if (t.State() == TDataSetState::Browse) throw EDatabaseError(kMsgNotEditing);
    const TRecord* old = t.State() == TDataSetState::Edit ? t.Records()[t.RecNo() - 1] : nullptr;
    const int64_t oldBytes = old ? old->bytes : 0;
    t.Post();
    Count(static_cast<int64_t>(t.Records()[t.RecNo() - 1]->bytes) - oldBytes);
    // Sorted when the order is next looked at: appending many records sorts once, not once per record.
    indexDirty_ = !indexFields_.empty();
}

void TScriptDataSet::Delete() {
    TVirtualDataSet& t = Ordered();
    if (t.RecordCount() == 0 || t.RecNo() < 1) return;
    const int64_t bytes = t.Records()[t.RecNo() - 1]->bytes;
    t.Delete();
    Count(-bytes);
}

void TScriptDataSet::EmptyDataSet() {
    Table().EmptyTable();
    Count(-counted_);
}

void TScriptDataSet::SetIndexFieldNames(const std::string& names) {
    std::vector<std::string> fields;
    for (const std::string& part : SplitText(names, ";")) {
        std::string name(Trim(part));
        if (!name.empty()) fields.push_back(std::move(name));
    }
    if (Active())
        for (const std::string& name : fields) table_->FieldByName(name);  // an unknown name fails now
    indexFields_ = std::move(fields);
    indexFieldNames_ = names;
    if (Active()) {
        Settle();
        indexDirty_ = false;
        ApplyIndex();
    }
}

void TScriptDataSet::ApplyIndex() {
    if (indexFields_.empty() || !Active() || table_->RecordCount() < 2) return;
    TVirtualDataSet& t = *table_;
    const uint32_t key = t.RecordKey();
    // Stable sorts from the last field to the first order by all of them.
    for (auto it = indexFields_.rbegin(); it != indexFields_.rend(); ++it) t.Sort(*it, sd_asc);
    if (key == 0) return;
    const TRecordList& records = t.Records();
    for (int i = 0; i < records.Count(); ++i) {
        if (records[i]->key == key) {
            t.SetRecNo(i + 1);
            return;
        }
    }
}

bool TScriptDataSet::Locate(const std::string& keyFields, const TScriptValue& keyValues, int64_t options) {
    TVirtualDataSet& t = Ordered();
    std::vector<TField*> fields;
    for (const std::string& part : SplitText(keyFields, ";")) fields.push_back(&t.FieldByName(Trim(part)));
    std::vector<TScriptValue> keys;
    if (keyValues.IsArr()) keys = keyValues.Items();
    else keys.push_back(keyValues);
    if (keys.size() != fields.size()) ThrowRuntime("EVariantError", msg::kInvalidVariantOp);
    const bool ignoreCase = (options & kLoCaseInsensitive) != 0, partial = (options & kLoPartialKey) != 0;
    const int start = t.RecNo();
    for (int recNo = 1; recNo <= t.RecordCount(); ++recNo) {
        t.SetRecNo(recNo);
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i) all = FieldMatches(*fields[i], keys[i], ignoreCase, partial);
        if (all) return true;
    }
    if (start >= 1) t.SetRecNo(start);
    return false;
}

void TScriptDataSet::OnFree() {
    Release();
    defs_.clear();
}

// What the records hold counts against the run's memory, as every value of a script does.
void TScriptDataSet::Count(int64_t bytes) {
    if (bytes > 0) ScriptMemoryGrow(bytes);
    else ScriptMemoryShrink(-bytes);
    counted_ += bytes;
}

void TScriptDataSet::Release() {
    table_.reset();
    indexDirty_ = false;
    ScriptMemoryShrink(counted_);
    counted_ = 0;
}

}  // namespace zr

#include "report/UScriptDBClasses.h"

#include "data/table/UVirtualDataset.h"
#include "report/UReportMessages.h"
#include "script/UScriptEngine.h"
#include "script/UScriptError.h"
#include "script/UScriptMessages.h"
#include "text/UCodePage.h"
#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zr {
namespace {

using V = TScriptValue;

// The table's own failures as the script sees them: EDatabaseError with the table's message (a conversion
// stays an EConvertError), positioned at the statement that failed by the engine.
template <class F>
V Guarded(F&& body) {
    try {
        return body();
    } catch (const EDatabaseError& e) {
        ThrowRuntime("EDatabaseError", e.what());
    } catch (const EConvertError& e) {
        ThrowRuntime("EConvertError", e.what());
    }
}

[[noreturn]] void DatabaseError(const std::string& message) { ThrowRuntime("EDatabaseError", message); }

template <class T>
T& Self(TScriptObject& o) {
    auto* p = dynamic_cast<T*>(&o);
    if (!p) ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
    if (p->IsFreed()) ThrowRuntime("EAccessViolation", msg::kFreedObject);
    return *p;
}

// A dataset of a template: its field definitions until CreateDataSet, then an open in-memory table.
class TDataSetObject : public TScriptObject {
public:
    std::vector<TFieldDef> defs;
    std::unique_ptr<TVirtualDataSet> table;
    std::vector<std::string> indexFields;  // IndexFieldNames, split at ';'
    std::string indexFieldNames;

    ~TDataSetObject() override { Release(); }

    TVirtualDataSet& Table() {
        if (!table || !table->Active()) throw EDatabaseError(kMsgDataSetClosed);
        return *table;
    }

    void CreateDataSet() {
        Release();
        auto created = std::make_unique<TVirtualDataSet>();
        for (const TFieldDef& def : defs) created->AddFieldDef(def.name, def.dataType, def.size);
        created->Open();
        table = std::move(created);
        ApplyIndex();
    }

    void Close() { Release(); }

    // Posts a changed pending record or drops an unchanged one, as every move of the cursor does first;
    // done here so that the records' memory is counted and the index order kept.
    void Settle() {
        TVirtualDataSet& t = Table();
        if (t.State() != TDataSetState::Edit && t.State() != TDataSetState::Insert) return;
        if (t.Modified()) Post();
        else t.Cancel();
    }

    void Post() {
        TVirtualDataSet& t = Table();
        if (t.State() == TDataSetState::Browse) throw EDatabaseError(kMsgNotEditing);
        const TRecord* old = t.State() == TDataSetState::Edit ? t.Records()[t.RecNo() - 1] : nullptr;
        const int64_t oldBytes = old ? old->bytes : 0;
        t.Post();
        const int64_t newBytes = t.Records()[t.RecNo() - 1]->bytes;
        Count(newBytes - oldBytes);
        ApplyIndex();
    }

    void Delete() {
        Settle();
        TVirtualDataSet& t = Table();
        if (t.RecordCount() == 0 || t.RecNo() < 1) return;
        const int64_t bytes = t.Records()[t.RecNo() - 1]->bytes;
        t.Delete();
        Count(-bytes);
    }

    void EmptyDataSet() {
        Table().EmptyTable();
        Count(-counted_);
    }

    void SetIndexFieldNames(const std::string& names) {
        std::vector<std::string> fields;
        for (const std::string& part : SplitText(names, ";")) {
            std::string name(Trim(part));
            if (!name.empty()) fields.push_back(std::move(name));
        }
        if (table && table->Active())
            for (const std::string& name : fields) table->FieldByName(name);  // an unknown name fails now
        indexFields = std::move(fields);
        indexFieldNames = names;
        if (table && table->Active()) {
            Settle();
            ApplyIndex();
        }
    }

    // Keeps the records in the order of the index fields, the current record staying current.
    void ApplyIndex() {
        if (indexFields.empty() || !table || !table->Active() || table->RecordCount() < 2) return;
        TVirtualDataSet& t = *table;
        const uint32_t key = t.RecordKey();
        // Stable sorts from the last field to the first order by all of them.
        for (auto it = indexFields.rbegin(); it != indexFields.rend(); ++it) t.Sort(*it, sd_asc);
        if (key == 0) return;
        const TRecordList& records = t.Records();
        for (int i = 0; i < records.Count(); ++i) {
            if (records[i]->key == key) {
                t.SetRecNo(i + 1);
                return;
            }
        }
    }

protected:
    void OnFree() override {
        Release();
        defs.clear();
    }

private:
    // What the records hold counts against the run's memory, as every value of a script does.
    void Count(int64_t bytes) {
        if (bytes > 0) ScriptMemoryGrow(bytes);
        else ScriptMemoryShrink(-bytes);
        counted_ += bytes;
    }
    void Release() {
        table.reset();
        ScriptMemoryShrink(counted_);
        counted_ = 0;
    }

    int64_t counted_ = 0;
};
using TDataSetPtr = TScriptPtr<TDataSetObject>;

// A field of a dataset by name; it reads and writes the dataset's current record.
class TFieldObject : public TScriptObject {
public:
    TFieldObject(TDataSetPtr owner, std::string fieldName) : dataSet(std::move(owner)), name(std::move(fieldName)) {}
    TField& Field() {
        if (dataSet->IsFreed()) ThrowRuntime("EAccessViolation", msg::kFreedObject);
        return dataSet->Table().FieldByName(name);
    }
    TDataSetPtr dataSet;
    std::string name;
};

// The list of a dataset's fields (TDataSet.Fields) and of its field definitions (TDataSet.FieldDefs).
class TFieldsObject : public TScriptObject {
public:
    explicit TFieldsObject(TDataSetPtr owner) : dataSet(std::move(owner)) {}
    TDataSetPtr dataSet;
};
class TFieldDefsObject : public TScriptObject {
public:
    explicit TFieldDefsObject(TDataSetPtr owner) : dataSet(std::move(owner)) {}
    TDataSetPtr dataSet;
};

class TDataSourceObject : public TScriptObject {
public:
    TScriptObjectPtr dataSet;
    bool enabled = true;

protected:
    void OnFree() override { dataSet = TScriptObjectPtr(); }
};

TDataSetObject& DataSetOf(TScriptObject& o) { return Self<TDataSetObject>(o); }

V FieldValue(TScriptClass* fieldClass, TDataSetObject& ds, const std::string& name) {
    TField& field = ds.Table().FieldByName(name);
    TScriptObjectPtr object(new TFieldObject(TDataSetPtr(&ds), field.FieldName()));
    object->SetScriptClass(fieldClass);
    return V::Object(object.Get());
}

V ValueOf(const TField& field) {
    const TFieldValue value = field.Value();
    switch (value.index()) {
        case 1: return V::Bool(std::get<bool>(value));
        case 2: return V::Int(std::get<int64_t>(value));
        case 3: return V::Real(std::get<double>(value));
        case 4: return V::Str(std::get<std::string>(value));
        default: return V::Null();
    }
}

void SetValueOf(TField& field, const V& value) {
    switch (value.Kind()) {
        case TScriptValueKind::Empty:
        case TScriptValueKind::Null: field.Clear(); break;
        case TScriptValueKind::Int: field.SetAsLargeInt(value.AsIntRaw()); break;
        case TScriptValueKind::Real: field.SetAsFloat(value.AsRealRaw()); break;
        case TScriptValueKind::Bool: field.SetAsBoolean(value.AsBoolRaw()); break;
        default: field.SetAsString(value.ToStr()); break;
    }
}

// Whether the current record's `field` holds `key` (Locate): texts as texts (ignoring case, or as a
// prefix, when asked), numbers, dates and booleans by value; Null matches an empty field only.
bool FieldMatches(const TField& field, const V& key, bool ignoreCase, bool partial) {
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

constexpr int64_t kLoCaseInsensitive = 1;
constexpr int64_t kLoPartialKey = 2;

// The options of Locate: a number of the lo... bits or a set literal of them ([loCaseInsensitive]).
int64_t LocateOptions(const V& options) {
    if (options.IsArr()) {
        int64_t bits = 0;
        for (const V& item : options.Items()) bits |= item.ToInt();
        return bits;
    }
    if (options.IsEmpty() || options.IsNull()) return 0;
    return options.ToInt();
}

bool Locate(TDataSetObject& ds, const std::string& keyFields, const V& keyValues, int64_t options) {
    ds.Settle();
    TVirtualDataSet& t = ds.Table();
    std::vector<TField*> fields;
    for (const std::string& part : SplitText(keyFields, ";")) fields.push_back(&t.FieldByName(Trim(part)));
    std::vector<V> keys;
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
    // Not found: the cursor stays where it was.
    if (start >= 1) t.SetRecNo(start);
    return false;
}

struct TFieldTypeName {
    const char* name;
    TFieldType type;
};
constexpr TFieldTypeName kFieldTypes[] = {
    {"ftUnknown", ftUnknown},   {"ftString", ftString},       {"ftSmallint", ftSmallint},
    {"ftInteger", ftInteger},   {"ftWord", ftWord},           {"ftBoolean", ftBoolean},
    {"ftFloat", ftFloat},       {"ftCurrency", ftCurrency},   {"ftBCD", ftBCD},
    {"ftDate", ftDate},         {"ftTime", ftTime},           {"ftDateTime", ftDateTime},
    {"ftAutoInc", ftAutoInc},   {"ftBlob", ftBlob},           {"ftMemo", ftMemo},
    {"ftFixedChar", ftFixedChar}, {"ftWideString", ftWideString}, {"ftLargeint", ftLargeint},
};

// A text field defined without a size holds this many characters (the table cuts longer texts to the size).
constexpr int kDefaultTextSize = 255;

void AddFieldDef(TDataSetObject& ds, const std::string& name, int64_t type, int64_t size) {
    if (Trim(name).empty()) DatabaseError(reportmsg::kFieldNameMissing);
    for (const TFieldDef& def : ds.defs)
        if (SameText(def.name, name)) DatabaseError(FormatDatasetMessage(reportmsg::kFieldNameDuplicate, name));
    if (type < 0 || type > std::numeric_limits<int>::max() || !IsSupportedFieldType(static_cast<TFieldType>(type)))
        DatabaseError(FormatDatasetMessage(kMsgUnknownFieldType, name));
    const auto fieldType = static_cast<TFieldType>(type);
    if (size == 0 && IsSizedTextType(fieldType)) size = kDefaultTextSize;
    if (size < 0 || size > std::numeric_limits<uint16_t>::max())
        DatabaseError(FormatDatasetMessage(reportmsg::kFieldSizeInvalid, name));
    ds.defs.push_back({name, fieldType, static_cast<uint16_t>(size)});
}

void RegisterDataSet(TScriptClass& dataSet, TScriptClass* fieldClass, TScriptClass* fieldsClass,
                     TScriptClass* fieldDefsClass) {
    dataSet.SetConstructor("constructor Create(AOwner: TObject = nil)",
                           [](TScriptArgs&) { return TScriptObjectPtr(new TDataSetObject); });
    const auto proc = [&dataSet](const char* declaration, void (*action)(TDataSetObject&)) {
        dataSet.AddMethod(declaration, [action](TScriptObject& o, TScriptArgs&) {
            return Guarded([&] {
                action(DataSetOf(o));
                return V();
            });
        });
    };
    proc("procedure CreateDataSet", [](TDataSetObject& ds) { ds.CreateDataSet(); });
    proc("procedure Open", [](TDataSetObject& ds) {
        if (!ds.table || !ds.table->Active()) ds.CreateDataSet();
    });
    proc("procedure Close", [](TDataSetObject& ds) { ds.Close(); });
    proc("procedure EmptyDataSet", [](TDataSetObject& ds) { ds.EmptyDataSet(); });
    proc("procedure Append", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().Append();
    });
    proc("procedure Insert", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().Insert();
    });
    proc("procedure Edit", [](TDataSetObject& ds) { ds.Table().Edit(); });
    proc("procedure Post", [](TDataSetObject& ds) { ds.Post(); });
    proc("procedure Cancel", [](TDataSetObject& ds) { ds.Table().Cancel(); });
    proc("procedure Delete", [](TDataSetObject& ds) { ds.Delete(); });
    proc("procedure First", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().First();
    });
    proc("procedure Last", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().Last();
    });
    proc("procedure Next", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().Next();
    });
    proc("procedure Prior", [](TDataSetObject& ds) {
        ds.Settle();
        ds.Table().Prior();
    });
    dataSet.AddMethod("function IsEmpty: Boolean", [](TScriptObject& o, TScriptArgs&) {
        return Guarded([&] { return V::Bool(DataSetOf(o).Table().IsEmpty()); });
    });
    dataSet.AddMethod("function FieldByName(const FieldName: string): TField", [fieldClass](TScriptObject& o, TScriptArgs& a) {
        return Guarded([&] { return FieldValue(fieldClass, DataSetOf(o), a[0].ToStr()); });
    });
    dataSet.AddMethod("function FindField(const FieldName: string): TField", [fieldClass](TScriptObject& o, TScriptArgs& a) {
        return Guarded([&] {
            TDataSetObject& ds = DataSetOf(o);
            if (!ds.Table().FindField(a[0].ToStr())) return V::Object(nullptr);
            return FieldValue(fieldClass, ds, a[0].ToStr());
        });
    });
    dataSet.AddMethod("function Locate(const KeyFields: string; const KeyValues: Variant; Options: Variant = 0): Boolean",
                      [](TScriptObject& o, TScriptArgs& a) {
                          return Guarded([&] {
                              return V::Bool(Locate(DataSetOf(o), a[0].ToStr(), a[1], LocateOptions(a[2])));
                          });
                      });
    dataSet.AddProperty("Active", "Boolean",
                        [](TScriptObject& o) {
                            TDataSetObject& ds = DataSetOf(o);
                            return V::Bool(ds.table && ds.table->Active());
                        },
                        [](TScriptObject& o, const V& v) {
                            Guarded([&] {
                                TDataSetObject& ds = DataSetOf(o);
                                if (!v.ToBool()) ds.Close();
                                else if (!ds.table || !ds.table->Active()) ds.CreateDataSet();
                                return V();
                            });
                        });
    const auto flag = [&dataSet](const char* name, bool (*read)(TVirtualDataSet&)) {
        dataSet.AddProperty(name, "Boolean", [read](TScriptObject& o) {
            return Guarded([&] { return V::Bool(read(DataSetOf(o).Table())); });
        });
    };
    flag("Eof", [](TVirtualDataSet& t) { return t.Eof(); });
    flag("Bof", [](TVirtualDataSet& t) { return t.Bof(); });
    flag("Modified", [](TVirtualDataSet& t) { return t.Modified(); });
    dataSet.AddProperty("RecordCount", "Integer", [](TScriptObject& o) {
        return Guarded([&] { return V::Int(DataSetOf(o).Table().RecordCount()); });
    });
    dataSet.AddProperty("FieldCount", "Integer", [](TScriptObject& o) {
        TDataSetObject& ds = DataSetOf(o);
        return V::Int(ds.table && ds.table->Active() ? ds.table->FieldCount() : 0);
    });
    dataSet.AddProperty(
        "RecNo", "Integer", [](TScriptObject& o) { return Guarded([&] { return V::Int(DataSetOf(o).Table().RecNo()); }); },
        [](TScriptObject& o, const V& v) {
            Guarded([&] {
                TDataSetObject& ds = DataSetOf(o);
                ds.Settle();
                const int64_t recNo = v.ToInt();
                if (recNo >= 1 && recNo <= ds.Table().RecordCount()) ds.Table().SetRecNo(static_cast<int>(recNo));
                return V();
            });
        });
    dataSet.AddProperty(
        "IndexFieldNames", "string", [](TScriptObject& o) { return V::Str(DataSetOf(o).indexFieldNames); },
        [](TScriptObject& o, const V& v) {
            Guarded([&] {
                DataSetOf(o).SetIndexFieldNames(v.ToStr());
                return V();
            });
        });
    dataSet.AddProperty("Fields", "TFields", [fieldsClass](TScriptObject& o) {
        TScriptObjectPtr fields(new TFieldsObject(TDataSetPtr(&DataSetOf(o))));
        fields->SetScriptClass(fieldsClass);
        return V::Object(fields.Get());
    });
    dataSet.AddProperty("FieldDefs", "TFieldDefs", [fieldDefsClass](TScriptObject& o) {
        TScriptObjectPtr defs(new TFieldDefsObject(TDataSetPtr(&DataSetOf(o))));
        defs->SetScriptClass(fieldDefsClass);
        return V::Object(defs.Get());
    });
    dataSet.AddIndexedProperty(
        "FieldValues", "string", "Variant",
        [](TScriptObject& o, const TScriptArgs& i) {
            return Guarded([&] { return ValueOf(DataSetOf(o).Table().FieldByName(i[0].ToStr())); });
        },
        [](TScriptObject& o, const TScriptArgs& i, const V& v) {
            Guarded([&] {
                SetValueOf(DataSetOf(o).Table().FieldByName(i[0].ToStr()), v);
                return V();
            });
        },
        true);
}

void RegisterField(TScriptClass& field) {
    using F = TFieldObject;
    const auto property = [&field](const char* name, const char* type, V (*read)(TField&), void (*write)(TField&, const V&)) {
        TScriptSetter setter;
        if (write) {
            setter = [write](TScriptObject& o, const V& v) {
                Guarded([&] {
                    write(Self<F>(o).Field(), v);
                    return V();
                });
            };
        }
        field.AddProperty(name, type, [read](TScriptObject& o) { return Guarded([&] { return read(Self<F>(o).Field()); }); },
                          setter);
    };
    property("FieldName", "string", [](TField& f) { return V::Str(f.FieldName()); }, nullptr);
    property("DataType", "Integer", [](TField& f) { return V::Int(f.DataType()); }, nullptr);
    property("Size", "Integer", [](TField& f) { return V::Int(f.Size()); }, nullptr);
    property("Index", "Integer", [](TField& f) { return V::Int(f.Index()); }, nullptr);
    property("IsNull", "Boolean", [](TField& f) { return V::Bool(f.IsNull()); }, nullptr);
    property("AsString", "string", [](TField& f) { return V::Str(f.AsString()); },
             [](TField& f, const V& v) { f.SetAsString(v.ToStr()); });
    property("AsInteger", "Integer", [](TField& f) { return V::Int(f.AsInteger()); },
             [](TField& f, const V& v) { f.SetAsLargeInt(v.ToInt()); });
    property("AsFloat", "Double", [](TField& f) { return V::Real(f.AsFloat()); },
             [](TField& f, const V& v) { f.SetAsFloat(v.ToReal()); });
    property("AsCurrency", "Currency", [](TField& f) { return V::Real(f.AsCurrency()); },
             [](TField& f, const V& v) { f.SetAsCurrency(v.ToReal()); });
    property("AsDateTime", "TDateTime", [](TField& f) { return V::Real(f.AsDateTime()); },
             [](TField& f, const V& v) { f.SetAsDateTime(v.ToReal()); });
    property("AsBoolean", "Boolean", [](TField& f) { return V::Bool(f.AsBoolean()); },
             [](TField& f, const V& v) { f.SetAsBoolean(v.ToBool()); });
    property("Value", "Variant", [](TField& f) { return ValueOf(f); }, [](TField& f, const V& v) { SetValueOf(f, v); });
    field.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        return Guarded([&] {
            Self<F>(o).Field().Clear();
            return V();
        });
    });
    field.AddProperty("DataSet", "TDataSet", [](TScriptObject& o) { return V::Object(Self<F>(o).dataSet.Get()); });
}

void RegisterFields(TScriptClass& fields, TScriptClass* fieldClass) {
    using L = TFieldsObject;
    fields.AddProperty("Count", "Integer", [](TScriptObject& o) {
        TDataSetObject& ds = *Self<L>(o).dataSet;
        return V::Int(ds.table && ds.table->Active() ? ds.table->FieldCount() : 0);
    });
    fields.AddIndexedProperty(
        "Fields", "Integer", "TField",
        [fieldClass](TScriptObject& o, const TScriptArgs& i) {
            return Guarded([&] {
                TDataSetObject& ds = *Self<L>(o).dataSet;
                TVirtualDataSet& t = ds.Table();
                const int64_t index = i[0].ToInt();
                if (index < 0 || index >= t.FieldCount()) ThrowRuntime("EListError", msg::ListIndex(index));
                return FieldValue(fieldClass, ds, t.Fields(static_cast<int>(index)).FieldName());
            });
        },
        nullptr, true);
    fields.AddMethod("function FieldByName(const FieldName: string): TField", [fieldClass](TScriptObject& o, TScriptArgs& a) {
        return Guarded([&] { return FieldValue(fieldClass, *Self<L>(o).dataSet, a[0].ToStr()); });
    });
}

void RegisterFieldDefs(TScriptClass& defs) {
    using D = TFieldDefsObject;
    defs.AddMethod("procedure Add(const Name: string; DataType: Integer; Size: Integer = 0; Required: Boolean = False)",
                   [](TScriptObject& o, TScriptArgs& a) {
                       AddFieldDef(*Self<D>(o).dataSet, a[0].ToStr(), a[1].ToInt(), a[2].ToInt());
                       return V();
                   });
    defs.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        Self<D>(o).dataSet->defs.clear();
        return V();
    });
    defs.AddProperty("Count", "Integer",
                     [](TScriptObject& o) { return V::Int(static_cast<int64_t>(Self<D>(o).dataSet->defs.size())); });
}

void RegisterDataSource(TScriptClass& source) {
    using S = TDataSourceObject;
    source.SetConstructor("constructor Create(AOwner: TObject = nil)", [](TScriptArgs&) { return TScriptObjectPtr(new S); });
    source.AddProperty(
        "DataSet", "TDataSet", [](TScriptObject& o) { return V::Object(Self<S>(o).dataSet.Get()); },
        [](TScriptObject& o, const V& v) {
            TScriptObject* object = v.ToObj();
            if (object && !dynamic_cast<TDataSetObject*>(object)) ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
            Self<S>(o).dataSet = TScriptObjectPtr(object);
        });
    source.AddProperty(
        "Enabled", "Boolean", [](TScriptObject& o) { return V::Bool(Self<S>(o).enabled); },
        [](TScriptObject& o, const V& v) { Self<S>(o).enabled = v.ToBool(); });
}

}  // namespace

void RegisterDBClasses(TScriptEngine& engine) {
    for (const TFieldTypeName& t : kFieldTypes) engine.RegisterConstant(t.name, V::Int(t.type));
    engine.RegisterConstant("loCaseInsensitive", V::Int(kLoCaseInsensitive));
    engine.RegisterConstant("loPartialKey", V::Int(kLoPartialKey));
    // Every class first: members name each other's types.
    TScriptClass& dataSet = engine.RegisterClass("TDataSet", "TPersistent");
    // The dataset a template creates; TDataSet itself creates one as well.
    engine.RegisterClass("TMemDataSet", "TDataSet");
    TScriptClass& field = engine.RegisterClass("TField", "TPersistent");
    TScriptClass& fields = engine.RegisterClass("TFields", "TPersistent");
    TScriptClass& fieldDefs = engine.RegisterClass("TFieldDefs", "TPersistent");
    TScriptClass& dataSource = engine.RegisterClass("TDataSource", "TPersistent");
    RegisterDataSet(dataSet, &field, &fields, &fieldDefs);
    RegisterField(field);
    RegisterFields(fields, &field);
    RegisterFieldDefs(fieldDefs);
    RegisterDataSource(dataSource);
}

}  // namespace zr

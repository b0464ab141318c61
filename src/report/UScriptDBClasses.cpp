/*
 * Makes the in-memory table wrapper TScriptDataSet available to templates as the classes TDataSet,
 * TMemDataSet, TField, TFields, TFieldDefs and TDataSource, together with the field-type and
 * Locate-option constants. Field, field-list and field-definition objects are thin views. They
 * hold their dataset and resolve the real TField by name on every access, so they follow the
 * current record and fail once the dataset is freed or closed. Guarded turns table exceptions into
 * script errors, and Self rejects wrong or freed receivers. Navigation, Insert, Delete and RecNo
 * go through Ordered(), which settles a pending edit and applies a pending sort first.
 */
#include "report/UScriptDBClasses.h"

#include "data/table/UVirtualDataset.h"
#include "report/UScriptDataSet.h"
#include "script/UScriptEngine.h"
#include "script/UScriptError.h"
#include "script/UScriptMessages.h"
#include "text/UTextConvert.h"

#include <string>

namespace zr {
namespace {

using V = TScriptValue;

// The table's own failures as the script sees them: EDatabaseError with the table's message (a conversion
// stays an EConvertError), positioned at the statement that failed by the engine.
template <class F>
V Guarded(F&& body) {
    // EDatabaseError and EConvertError reach the script with their class name and message; any
    // other exception passes through untouched.
    try {
        return body();
    } catch (const EDatabaseError& e) {
        ThrowRuntime("EDatabaseError", e.what());
    } catch (const EConvertError& e) {
        ThrowRuntime("EConvertError", e.what());
    }
}

template <class T>
T& Self(TScriptObject& o) {
    // A receiver of another class fails as EInvalidCast, and one whose Free already ran fails as
    // EAccessViolation, so a stale reference is stopped before any member runs.
    auto* p = dynamic_cast<T*>(&o);
    if (!p) ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
    if (p->IsFreed()) ThrowRuntime("EAccessViolation", msg::kFreedObject);
    return *p;
}

using TDataSetPtr = TScriptPtr<TScriptDataSet>;

// A field of a dataset by name; it reads and writes the dataset's current record.
class TFieldObject : public TScriptObject {
public:
    TFieldObject(TDataSetPtr owner, std::string fieldName) : dataSet(std::move(owner)), name(std::move(fieldName)) {}
    // Resolving by name on each call keeps the object usable after CreateDataSet has replaced the
    // table. On a closed dataset, Table() fails with EDatabaseError.
    TField& Field() {
        if (dataSet->IsFreed()) ThrowRuntime("EAccessViolation", msg::kFreedObject);
        return dataSet->Table().FieldByName(name);
    }
    // Keeps the dataset reachable from the field; the DataSet property returns it.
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
    // Freeing the source drops its reference, so DataSet reads nil afterwards.
    void OnFree() override { dataSet = TScriptObjectPtr(); }
};

TScriptDataSet& DataSetOf(TScriptObject& o) { return Self<TScriptDataSet>(o); }

// FieldByName runs first, so an unknown name fails with the table's EDatabaseError before any
// object is made. The object stores the name as the table reports it.
V FieldValue(TScriptClass* fieldClass, TScriptDataSet& ds, const std::string& name) {
    TField& field = ds.Table().FieldByName(name);
    TScriptObjectPtr object(new TFieldObject(TDataSetPtr(&ds), field.FieldName()));
    // The script class is what lets the script call TField members on the returned object.
    object->SetScriptClass(fieldClass);
    return V::Object(object.Get());
}

V ValueOf(const TField& field) {
    // The alternatives are read by position: 1 is bool, 2 integer, 3 float and 4 text. Position 0
    // and any other position map to Null.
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
    // Empty and Null clear the field, and Int, Real and Bool use their typed setters. Any other
    // kind is written as its string form.
    switch (value.Kind()) {
        case TScriptValueKind::Empty:
        case TScriptValueKind::Null: field.Clear(); break;
        case TScriptValueKind::Int: field.SetAsLargeInt(value.AsIntRaw()); break;
        case TScriptValueKind::Real: field.SetAsFloat(value.AsRealRaw()); break;
        case TScriptValueKind::Bool: field.SetAsBoolean(value.AsBoolRaw()); break;
        default: field.SetAsString(value.ToStr()); break;
    }
}

// The options of Locate: a number of the lo... bits or a set literal of them ([loCaseInsensitive]).
int64_t LocateOptions(const V& options) {
    // A set literal arrives as an array: [loCaseInsensitive, loPartialKey] ORs both bits together.
    // A missing or Null argument means no options.
    if (options.IsArr()) {
        int64_t bits = 0;
        for (const V& item : options.Items()) bits |= item.ToInt();
        return bits;
    }
    if (options.IsEmpty() || options.IsNull()) return 0;
    return options.ToInt();
}

struct TFieldTypeName {
    const char* name;
    TFieldType type;
};
// Each name becomes a script constant holding its enum value, so FieldDefs.Add('Tax', ftFloat)
// passes the number that AddFieldDef checks.
constexpr TFieldTypeName kFieldTypes[] = {
    {"ftUnknown", ftUnknown},   {"ftString", ftString},       {"ftSmallint", ftSmallint},
    {"ftInteger", ftInteger},   {"ftWord", ftWord},           {"ftBoolean", ftBoolean},
    {"ftFloat", ftFloat},       {"ftCurrency", ftCurrency},   {"ftBCD", ftBCD},
    {"ftDate", ftDate},         {"ftTime", ftTime},           {"ftDateTime", ftDateTime},
    {"ftAutoInc", ftAutoInc},   {"ftBlob", ftBlob},           {"ftMemo", ftMemo},
    {"ftFixedChar", ftFixedChar}, {"ftWideString", ftWideString}, {"ftLargeint", ftLargeint},
};

void RegisterDataSet(TScriptClass& dataSet, TScriptClass* fieldClass, TScriptClass* fieldsClass,
                     TScriptClass* fieldDefsClass) {
    dataSet.SetConstructor("constructor Create(AOwner: TObject = nil)",
                           [](TScriptArgs&) { return TScriptObjectPtr(new TScriptDataSet); });
    // Wraps a plain action as a method without a result, with table failures translated by
    // Guarded.
    const auto proc = [&dataSet](const char* declaration, void (*action)(TScriptDataSet&)) {
        dataSet.AddMethod(declaration, [action](TScriptObject& o, TScriptArgs&) {
            return Guarded([&] {
                action(DataSetOf(o));
                return V();
            });
        });
    };
    proc("procedure CreateDataSet", [](TScriptDataSet& ds) { ds.CreateDataSet(); });
    // CreateDataSet releases the table and builds an empty one from the definitions. Open skips
    // that when a table is already active, so its records stay.
    proc("procedure Open", [](TScriptDataSet& ds) {
        if (!ds.Active()) ds.CreateDataSet();
    });
    proc("procedure Close", [](TScriptDataSet& ds) { ds.Close(); });
    proc("procedure EmptyDataSet", [](TScriptDataSet& ds) { ds.EmptyDataSet(); });
    proc("procedure Append", [](TScriptDataSet& ds) {
        // Settles first: a modified pending record is posted, which counts its memory and marks
        // the sort, and an unmodified one is cancelled. Table() rather than Ordered() is used, so
        // a pending sort waits until the order is next read.
        ds.Settle();
        ds.Table().Append();
    });
    // Ordered() applies a pending sort first, so the insert happens at the current record of the
    // sorted order.
    proc("procedure Insert", [](TScriptDataSet& ds) { ds.Ordered().Insert(); });
    // Edit and Cancel go straight to the table. Post and Delete go through TScriptDataSet, which
    // keeps the memory count and the sort flag up to date.
    proc("procedure Edit", [](TScriptDataSet& ds) { ds.Table().Edit(); });
    proc("procedure Post", [](TScriptDataSet& ds) { ds.Post(); });
    proc("procedure Cancel", [](TScriptDataSet& ds) { ds.Table().Cancel(); });
    proc("procedure Delete", [](TScriptDataSet& ds) { ds.Delete(); });
    // Navigation goes through Ordered(), which applies the sort that Post only marked, so First
    // after many Appends sorts once.
    proc("procedure First", [](TScriptDataSet& ds) { ds.Ordered().First(); });
    proc("procedure Last", [](TScriptDataSet& ds) { ds.Ordered().Last(); });
    proc("procedure Next", [](TScriptDataSet& ds) { ds.Ordered().Next(); });
    proc("procedure Prior", [](TScriptDataSet& ds) { ds.Ordered().Prior(); });
    dataSet.AddMethod("function IsEmpty: Boolean", [](TScriptObject& o, TScriptArgs&) {
        return Guarded([&] { return V::Bool(DataSetOf(o).Table().IsEmpty()); });
    });
    dataSet.AddMethod("function FieldByName(const FieldName: string): TField", [fieldClass](TScriptObject& o, TScriptArgs& a) {
        return Guarded([&] { return FieldValue(fieldClass, DataSetOf(o), a[0].ToStr()); });
    });
    dataSet.AddMethod("function FindField(const FieldName: string): TField", [fieldClass](TScriptObject& o, TScriptArgs& a) {
        return Guarded([&] {
            TScriptDataSet& ds = DataSetOf(o);
            // An unknown name gives nil instead of the EDatabaseError that FieldByName raises.
            if (!ds.Table().FindField(a[0].ToStr())) return V::Object(nullptr);
            return FieldValue(fieldClass, ds, a[0].ToStr());
        });
    });
    // Options defaults to 0. A key count that differs from the field count fails as EVariantError,
    // and a miss returns to the record that was current.
    dataSet.AddMethod("function Locate(const KeyFields: string; const KeyValues: Variant; Options: Variant = 0): Boolean",
                      [](TScriptObject& o, TScriptArgs& a) {
                          return Guarded([&] {
                              return V::Bool(DataSetOf(o).Locate(a[0].ToStr(), a[1], LocateOptions(a[2])));
                          });
                      });
    dataSet.AddProperty("Active", "Boolean",
                        [](TScriptObject& o) {
                            TScriptDataSet& ds = DataSetOf(o);
                            return V::Bool(ds.Active());
                        },
                        [](TScriptObject& o, const V& v) {
                            Guarded([&] {
                                TScriptDataSet& ds = DataSetOf(o);
                                // False closes the dataset and releases its records. True builds a
                                // table only when none is open, so setting True twice keeps the
                                // rows.
                                if (!v.ToBool()) ds.Close();
                                else if (!ds.Active()) ds.CreateDataSet();
                                return V();
                            });
                        });
    // Defines read-only Boolean properties over the open table; on a closed dataset, Table() fails
    // with EDatabaseError.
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
        TScriptDataSet& ds = DataSetOf(o);
        // Unlike RecordCount, a closed dataset answers 0 here instead of failing.
        return V::Int(ds.Active() ? ds.Table().FieldCount() : 0);
    });
    dataSet.AddProperty(
        "RecNo", "Integer", [](TScriptObject& o) { return Guarded([&] { return V::Int(DataSetOf(o).Ordered().RecNo()); }); },
        [](TScriptObject& o, const V& v) {
            Guarded([&] {
                TVirtualDataSet& t = DataSetOf(o).Ordered();
                const int64_t recNo = v.ToInt();
                // Out-of-range values are ignored: with 5 records, RecNo := 0 or 6 leaves the
                // position as it was. The bound also keeps the int cast in range.
                if (recNo >= 1 && recNo <= t.RecordCount()) t.SetRecNo(static_cast<int>(recNo));
                return V();
            });
        });
    dataSet.AddProperty(
        "IndexFieldNames", "string", [](TScriptObject& o) { return V::Str(DataSetOf(o).IndexFieldNames()); },
        [](TScriptObject& o, const V& v) {
            Guarded([&] {
                // On an open dataset, the ';'-separated names are checked at once and the records
                // sorted now. The getter returns the text exactly as it was set.
                DataSetOf(o).SetIndexFieldNames(v.ToStr());
                return V();
            });
        });
    dataSet.AddProperty("Fields", "TFields", [fieldsClass](TScriptObject& o) {
        // Each read builds a new view object that holds the dataset, not a copy of its fields.
        TScriptObjectPtr fields(new TFieldsObject(TDataSetPtr(&DataSetOf(o))));
        fields->SetScriptClass(fieldsClass);
        return V::Object(fields.Get());
    });
    dataSet.AddProperty("FieldDefs", "TFieldDefs", [fieldDefsClass](TScriptObject& o) {
        TScriptObjectPtr defs(new TFieldDefsObject(TDataSetPtr(&DataSetOf(o))));
        defs->SetScriptClass(fieldDefsClass);
        return V::Object(defs.Get());
    });
    // Reads and writes the current record by field name, with the same Variant mapping as
    // TField.Value.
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
        // Without a write function the setter stays empty, which makes the property read-only.
        TScriptSetter setter;
        if (write) {
            setter = [write](TScriptObject& o, const V& v) {
                Guarded([&] {
                    write(Self<F>(o).Field(), v);
                    return V();
                });
            };
        }
        // Each access resolves the field anew through Field(), so it follows the current record
        // and fails if the dataset is freed or closed.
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
    // The setter takes the full 64-bit value through SetAsLargeInt.
    property("AsInteger", "Integer", [](TField& f) { return V::Int(f.AsInteger()); },
             [](TField& f, const V& v) { f.SetAsLargeInt(v.ToInt()); });
    property("AsFloat", "Double", [](TField& f) { return V::Real(f.AsFloat()); },
             [](TField& f, const V& v) { f.SetAsFloat(v.ToReal()); });
    property("AsCurrency", "Currency", [](TField& f) { return V::Real(f.AsCurrency()); },
             [](TField& f, const V& v) { f.SetAsCurrency(v.ToReal()); });
    // TDateTime travels as a Real, as the table's AsDateTime gives it.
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
        // Answers 0 on a closed dataset rather than failing.
        TScriptDataSet& ds = *Self<L>(o).dataSet;
        return V::Int(ds.Active() ? ds.Table().FieldCount() : 0);
    });
    fields.AddIndexedProperty(
        "Fields", "Integer", "TField",
        [fieldClass](TScriptObject& o, const TScriptArgs& i) {
            return Guarded([&] {
                TScriptDataSet& ds = *Self<L>(o).dataSet;
                TVirtualDataSet& t = ds.Table();
                const int64_t index = i[0].ToInt();
                // Indexes run from 0 to FieldCount-1, so with three fields, Fields[3] raises
                // EListError.
                if (index < 0 || index >= t.FieldCount()) ThrowRuntime("EListError", msg::ListIndex(index));
                // The field object is made by name, so it behaves exactly like one from
                // FieldByName.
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
                       return Guarded([&] {
                           // Name, type and size go to AddFieldDef. It rejects an empty or
                           // duplicate name (case ignored), an unsupported type and a size outside
                           // 0 to 65535, and gives a sized text field 255 when the size is 0. The
                           // definitions are copied into the table by the next CreateDataSet, or
                           // by Open on a closed dataset.
                           Self<D>(o).dataSet->AddFieldDef(a[0].ToStr(), a[1].ToInt(), a[2].ToInt());
                           return V();
                       });
                   });
    defs.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        Self<D>(o).dataSet->ClearFieldDefs();
        return V();
    });
    defs.AddProperty("Count", "Integer",
                     [](TScriptObject& o) { return V::Int(static_cast<int64_t>(Self<D>(o).dataSet->FieldDefCount())); });
}

void RegisterDataSource(TScriptClass& source) {
    using S = TDataSourceObject;
    source.SetConstructor("constructor Create(AOwner: TObject = nil)", [](TScriptArgs&) { return TScriptObjectPtr(new S); });
    source.AddProperty(
        "DataSet", "TDataSet", [](TScriptObject& o) { return V::Object(Self<S>(o).dataSet.Get()); },
        [](TScriptObject& o, const V& v) {
            // nil is accepted and clears the link; any object other than a dataset fails as
            // EInvalidCast.
            TScriptObject* object = v.ToObj();
            if (object && !dynamic_cast<TScriptDataSet*>(object)) ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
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
    // The field classes are passed in so that the objects TDataSet members create carry the right
    // script class.
    RegisterDataSet(dataSet, &field, &fields, &fieldDefs);
    RegisterField(field);
    RegisterFields(fields, &field);
    RegisterFieldDefs(fieldDefs);
    RegisterDataSource(dataSource);
}

}  // namespace zr

// TScriptDataSet: a template's dataset, over the program's in-memory table. It holds the field definitions
// until CreateDataSet opens the table, keeps the records in the order of its index fields, posts a pending
// record before the cursor moves (as datasets do), and counts what the records hold against the run's
// memory budget. Failures are the table's own (EDatabaseError, EConvertError).
#pragma once

#include "data/table/UVirtualDataset.h"
#include "script/UScriptObject.h"
#include "script/UScriptValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr {

// Options of Locate, as bits.
constexpr int64_t kLoCaseInsensitive = 1;
constexpr int64_t kLoPartialKey = 2;

class TScriptDataSet : public TScriptObject {
public:
    ~TScriptDataSet() override;

    // Adds a field definition: a name not yet defined, a supported type; a text type without a size holds
    // 255 characters. Fails with "Feldname fehlt", "Doppelter Feldname", "Feld ... ist von einem unbekannten
    // Typ" or an invalid size.
    void AddFieldDef(const std::string& name, int64_t type, int64_t size);
    void ClearFieldDefs() { defs_.clear(); }
    size_t FieldDefCount() const { return defs_.size(); }

    // A new open table with the definitions (the records of an earlier one are gone).
    void CreateDataSet();
    void Close();
    bool Active() const { return table_ && table_->Active(); }
    // The open table; "Operation bei geschlossener Datenmenge nicht möglich" when there is none.
    TVirtualDataSet& Table();
    // The open table after Settle and with the records in index order: for everything that moves the
    // cursor or reads where it stands.
    TVirtualDataSet& Ordered();

    // Posts a changed pending record or drops an unchanged one.
    void Settle();
    // Stores the pending record; "Datenmenge weder im Editier- noch im Einfügemodus" without one.
    void Post();
    void Delete();
    void EmptyDataSet();

    // "Tax;Name": the records are kept ordered by these fields, ascending; an unknown name fails.
    void SetIndexFieldNames(const std::string& names);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }

    // Moves to the first record whose `keyFields` ("A;B") hold `keyValues` (one value, or an array of one
    // per field) and gives true; else the cursor stays and it gives false.
    bool Locate(const std::string& keyFields, const TScriptValue& keyValues, int64_t options);

protected:
    void OnFree() override;

private:
    void ApplyIndex();
    void Count(int64_t bytes);
    void Release();

    std::vector<TFieldDef> defs_;
    std::unique_ptr<TVirtualDataSet> table_;
    std::vector<std::string> indexFields_;
    std::string indexFieldNames_;
    int64_t counted_ = 0;      // bytes of the records given to the run's memory budget
    bool indexDirty_ = false;  // records were posted since the records were last put in index order
};

}  // namespace zr

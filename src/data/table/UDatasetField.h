// TField: one field of an open in-memory table, reading and writing the value of its current record with
// the conversions of the user's locale.
#pragma once

#include "data/table/UDatasetStructure.h"
#include "data/table/UFieldTypes.h"
#include "text/UDateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zr {

class TVirtualDataSet;

// An untyped field value: null, boolean, integer, number (floats, amounts, dates) or text.
using TFieldValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// One field of an open table, reading and writing the value of the current record. Fields exist while
// the table is open; closing it or giving it a new structure destroys them.
class TField {
public:
    TField(TVirtualDataSet& dataSet, int index, const TFieldDef& def);

    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    TVirtualDataSet& DataSet() const { return *dataSet_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // Reading: a null value reads as the empty text, 0, false or the zero date-time. Texts convert to
    // numbers and dates in the user's locale and throw EConvertError when they are none.
    bool IsNull() const;
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    TFieldValue Value() const;

    // Writing needs the edit or insert state ("Datenmenge weder im Editier- noch im Einfügemodus") and a
    // writable field ("Feld '%s' kann nicht verändert werden"; loading and copying may write read-only
    // fields). An empty text makes a number, boolean or date field null; other texts are read in the
    // user's locale (EConvertError when they are not numbers or dates). Texts longer than the size of
    // an ftString, ftFixedChar or ftWideString field are cut to it, except while loading or copying.
    // Amounts are rounded to four decimals.
    void Clear();
    void SetAsString(std::string_view value);
    void SetAsInteger(int32_t value);
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    void SetValue(const TFieldValue& value);

private:
    double RoundCurrencyIf(double value) const;

    TVirtualDataSet* dataSet_;
    int index_;
    std::string name_;
    TFieldType type_;
    int size_;
    TValueKind kind_;
    bool readOnly_ = false;
};

}  // namespace zr

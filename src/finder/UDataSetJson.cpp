/*
 * Converts the rows of a TVirtualDataSet to a TFastJSON document and back. FormOf sorts each field
 * type into one JSON form, and both directions switch on that form, so a type mapped to None is
 * skipped both ways. A TRowKeeper guards each walk over the rows. It remembers the current row and
 * disables controls, and when it goes out of scope, also by an exception, it restores both. The
 * stream overload reads the whole stream and hands the parsed document to the document overload.
 */
#include "finder/UDataSetJson.h"

#include "data/json/UFastJSON.h"
#include "data/json/UJsonDates.h"
#include "data/table/UVirtualDataset.h"
#include "platform/UStream.h"
#include "text/UCodePage.h"
#include "text/UDateTime.h"
#include "text/UTextConvert.h"

#include <cstdint>
#include <cstdio>

namespace zr {

namespace {

enum class TJsonForm { Text, Integer, Boolean, Number, Date, None };

// Memo, blob and graphic fields are also carried as text through AsString and SetAsString. Any
// type not listed maps to None.
TJsonForm FormOf(TFieldType type) {
    switch (type) {
        case ftString:
        case ftMemo:
        case ftFmtMemo:
        case ftFixedChar:
        case ftWideString:
        case ftBlob:
        case ftGraphic: return TJsonForm::Text;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: return TJsonForm::Integer;
        case ftBoolean: return TJsonForm::Boolean;
        case ftFloat:
        case ftCurrency: return TJsonForm::Number;
        case ftDate:
        case ftTime:
        case ftDateTime: return TJsonForm::Date;
        default: return TJsonForm::None;
    }
}

// Restores the table's current row and its views when the work is done, also on failure.
class TRowKeeper {
public:
    explicit TRowKeeper(TVirtualDataSet& dataSet) : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()) {
        dataSet_.DisableControls();
    }
    ~TRowKeeper() {
        // Cancelling comes first, so a row left in insert or edit by an exception is dropped
        // before the cursor moves back.
        if (dataSet_.State() == TDataSetState::Insert || dataSet_.State() == TDataSetState::Edit) dataSet_.Cancel();
        // The row is restored only if its bookmark is still valid.
        if (dataSet_.BookmarkValid(bookmark_)) dataSet_.GotoBookmark(bookmark_);
        dataSet_.EnableControls();
    }
    TRowKeeper(const TRowKeeper&) = delete;
    TRowKeeper& operator=(const TRowKeeper&) = delete;

private:
    TVirtualDataSet& dataSet_;
    TBookmark bookmark_;
};

// A JSON number as an integer field takes it: truncated, NaN as 0, the ends of the range for numbers beyond.
int64_t IntegerOf(const TJsonValue* value) {
    const double number = value ? value->AsNumber() : 0;
    // This comparison is false only for NaN.
    if (!(number == number)) return 0;
    // 9.2e18 lies just below INT64_MAX (about 9.223e18), so the cast below always gets a value in
    // range. 1e19 gives INT64_MAX, and -3.7 gives -3.
    if (number >= 9.2e18) return INT64_MAX;
    if (number <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(number);
}


}  // namespace

void DataSetToJson(TVirtualDataSet& dataSet, TFastJSON& document, const std::string& structureText,
                   std::string_view arrayKey) {
    TRowKeeper keeper(dataSet);
    document.Values("Info").SetAsString(structureText);
    // RecordCount is written before the rows. It is the table's count, not the number of objects
    // appended below.
    document.Values("RecordCount").SetAsInteger(dataSet.RecordCount());
    TJsonArray& items = document.Values(arrayKey).AsArray();
    // The walk starts at First and moves the cursor, which is why the keeper above is needed.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TJsonObject& row = items.AddValue().AsObject();
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField& field = dataSet.Fields(i);
            const std::string name = LowerCase(field.FieldName());
            switch (FormOf(field.DataType())) {
                case TJsonForm::Text: row.AddMember(name, std::string_view(field.AsString())); break;
                case TJsonForm::Integer: row.AddMember(name, static_cast<double>(field.AsLargeInt())); break;
                case TJsonForm::Boolean: row.AddMember(name, field.AsBoolean()); break;
                case TJsonForm::Number: row.AddMember(name, field.AsFloat()); break;
                case TJsonForm::Date:
                    // A date of 0 writes no pair at all, and JsonToDataSet reads a missing pair
                    // back as 0.
                    if (const double value = field.AsDateTime(); value != 0) row.AddMember(name, DateTimeToJsonText(value));
                    break;
                case TJsonForm::None: break;
            }
        }
    }
}

void JsonToDataSet(TVirtualDataSet& dataSet, TStream& stream, std::string_view arrayKey) {
    std::string text(static_cast<size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    // The string is cut to the number of bytes actually read, so a short read leaves no trailing
    // zero bytes.
    text.resize(stream.Read(text.data(), text.size()));
    TFastJSON document;
    document.Parse(text);
    JsonToDataSet(dataSet, document, arrayKey);
}

void JsonToDataSet(TVirtualDataSet& dataSet, TFastJSON& document, std::string_view arrayKey) {
    // A document that is not an object, or one with no array under arrayKey, returns before the
    // keeper is made, so the table is left untouched.
    if (document.StructType() != jsObject) return;
    const TJsonObject& root = document.RootObject();
    const TJsonValue* list = root.Find(arrayKey);
    const TJsonArray* items = list ? list->ArrayOrNull() : nullptr;
    if (items == nullptr) return;
    TRowKeeper keeper(dataSet);
    TVirtualDataSet::TLoadingScope loading(dataSet);
    for (int r = 0; r < items->Count(); ++r) {
        // An element that is not an object still appends a row, with every field set to the empty
        // value of its kind.
        const TJsonObject* row = items->Elements(r).ObjectOrNull();
        dataSet.Append();
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            TField& field = dataSet.Fields(i);
            // Members are looked up by the lower-case field name, the same key DataSetToJson
            // writes.
            const TJsonValue* value = row ? row->Find(LowerCase(field.FieldName())) : nullptr;
            switch (FormOf(field.DataType())) {
                case TJsonForm::Text: field.SetAsString(value ? value->AsString() : std::string()); break;
                case TJsonForm::Integer: field.SetAsLargeInt(IntegerOf(value)); break;
                // A missing value sets false.
                case TJsonForm::Boolean: field.SetAsBoolean(value && value->AsBoolean()); break;
                case TJsonForm::Number: field.SetAsFloat(value ? value->AsNumber() : 0); break;
                // A missing value sets 0.
                case TJsonForm::Date: field.SetAsDateTime(value ? JsonTextToDateTimeDef(value->AsString()) : 0); break;
                case TJsonForm::None: break;
            }
        }
        // Each row is posted before the next Append.
        dataSet.Post();
    }
}

}  // namespace zr

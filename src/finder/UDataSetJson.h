// Rows of an in-memory table as a JSON document and back: the form in which a dragged invoice travels
// from the finder to the final-invoice window.
#pragma once

#include <string>
#include <string_view>

namespace zr {

class TFastJSON;
class TStream;
class TVirtualDataSet;

// Sets "Info" to `structureText`, "RecordCount" to the table's row count and appends under `arrayKey` one
// object per row, from the first: one pair per field named after it in lower case, texts as strings,
// integers and numbers as numbers, booleans as true or false, dates as "yyyy-mm-ddThh:nn:ss.zzzZ" (the
// table's local time; a date of 0 writes no pair); other field types write nothing. A null value writes
// the empty value of its kind. The current row is kept.
void DataSetToJson(TVirtualDataSet& dataSet, TFastJSON& document, const std::string& structureText,
                   std::string_view arrayKey);

// Appends and posts one row per element of the array under `arrayKey` in the JSON text of `stream` (read
// from its start). A field whose lower-case name the element lacks gets the empty value of its kind. The
// row current before stays current. Throws EJsonError for text that is no JSON object.
void JsonToDataSet(TVirtualDataSet& dataSet, TStream& stream, std::string_view arrayKey);
// The same from a document parsed already; a document that is no object adds nothing.
void JsonToDataSet(TVirtualDataSet& dataSet, TFastJSON& document, std::string_view arrayKey);

}  // namespace zr

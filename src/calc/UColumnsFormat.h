// The column layout that the host stores with a document ("ColumnsFormat"): a component stream whose
// wrapper object holds the position grid's "Columns" collection. The host keeps the document's Akonto
// entry in the pick list of the "SummeBetrag" column.
#pragma once

#include "calc/UComponentStream.h"

#include <string>
#include <string_view>
#include <vector>

namespace zr {

struct TColumnItem {
    std::string FieldName;
    std::vector<std::string> PickList;  // item texts in order; non-text items read as empty texts
};

// The items of every collection in the stream (the wrapper's "Columns", wherever it sits), in stream order.
// The field name is the item's text property "FieldName"; the pick list the list property
// "PickList.Strings" or "PickList". Throws EComponentStreamError for a stream it cannot read.
std::vector<TColumnItem> ReadColumnItems(std::string_view stream);

// The first column whose field name equals the given one ignoring case, or nullptr.
const TColumnItem* FindColumnItem(const std::vector<TColumnItem>& columns, std::string_view fieldName);

// Writes a wrapper object with a "Columns" collection in the host's way: per item "FieldName" and, when
// the pick list is not empty, "PickList.Strings", together with the ordinary properties the host's grid
// writes for a column (so readers meet the usual neighbours).
std::string WriteColumnsFormat(const std::vector<TColumnItem>& columns);

}  // namespace zr

// Inside access to the JSON nodes for the parser, the writer and the copier (not for other modules).
// Every walk over a subtree here uses an explicit work list, so documents of any depth are safe.
#pragma once

#include "data/json/UFastJSON.h"

#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TJsonTree {
public:
    static TJsonValueList& Elements(TJsonArray& array) { return array.elements_; }
    static TJsonPairList& Members(TJsonObject& object) { return object.members_; }
    static TJsonBase* Container(const TJsonValue& value) { return value.kind_ >= jvObject ? value.container_ : nullptr; }

    // Sets the kind of a value whose content was just discarded (new values, Reset) and its content.
    static void SetNull(TJsonValue& value) { value.kind_ = jvNull; }
    static void SetBoolean(TJsonValue& value, bool b) { value.kind_ = jvBoolean; value.boolean_ = b; }
    static void SetNumber(TJsonValue& value, double n) { value.kind_ = jvNumber; value.number_ = n; }
    // For a value that was just created (jvNone, nothing owned): makes it a string, object or array.
    static void FreshString(TJsonValue& value, std::string_view text) {
        value.StoreText(text);
        value.kind_ = jvString;
    }
    static TJsonObject& FreshObject(TJsonValue& value) {
        auto* object = new TJsonObject(&value);
        value.container_ = object;
        value.kind_ = jvObject;
        return *object;
    }
    static TJsonArray& FreshArray(TJsonValue& value) {
        auto* array = new TJsonArray(&value);
        value.container_ = array;
        value.kind_ = jvArray;
        return *array;
    }
    // Makes the value a string of `text` (copied before the old content goes).
    static void MakeString(TJsonValue& value, std::string_view text) { value.SetAsString(text); }
    static std::string_view Text(const TJsonValue& value) { return value.Text(); }
    static TJsonArray& MakeArray(TJsonValue& value);
    static TJsonObject& MakeObject(TJsonValue& value);
    // Replaces the root of a document by an empty array or object.
    static TJsonArray& MakeRootArray(TFastJSON& document);
    static TJsonObject& MakeRootObject(TFastJSON& document);
    static std::string& NameOf(TJsonPair& pair) { return pair.name_; }

    // Destroys a free node with its subtree.
    static void Delete(TJsonBase* node);
    // Destroys the children of `node` (its container, elements, members or root) and leaves it empty.
    static void DestroyChildren(TJsonBase& node);
    // Deep copy of `source` into the empty `target` of the same node type.
    static void CopyInto(const TJsonBase& source, TJsonBase& target);
    // Moves the content of `from` into `to` (same node type; `to` must be empty), re-owning the children.
    static void MoveContent(TJsonBase& from, TJsonBase& to);

    // Writes `node` (compact without a formatter).
    static void Write(const TJsonBase& node, TJsonWriter& out, TJSONFormatter* formatter);

    // Name of the nearest member at or above `node` (nullptr gives "").
    static std::string_view NearestMemberName(const TJsonBase* node);
    // Throws EJsonError "<Class>"name" parse error: <first 100 characters> ..".
    [[noreturn]] static void RaiseParseError(const TJsonBase& node, std::string_view memberName,
                                             std::string_view text);
};

}  // namespace zr

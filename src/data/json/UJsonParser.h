// The grammar of JSON texts, as the documents of the host are read: a container text is split at every
// comma that is not nested in a string, array or object, each trimmed piece is one element (or member,
// split again at colons into a quoted name and a value), and the kind of each value text is decided by
// its first and last characters. The node classes' Parse methods call these.
//
// Two paths give the same result. The fast path reads a text in one pass like an ordinary JSON reader
// and accepts it only when every piece is cleanly delimited (a nested part ends right before a separator
// or its container's end). Anything else is read by the exact path: it follows the splitting rules
// literally, with the end of every nested part and the next separator of every position computed
// beforehand in two linear passes, so no part of the text is scanned once per nesting level.
#pragma once

#include <string_view>

namespace zr {

class TFastJSON;
class TJsonValue;
class TJsonArray;
class TJsonObject;
class TJsonPair;

enum class TJsonParsePath {
    Auto,       // fast path, exact path when the fast path cannot decide
    ExactOnly,  // the exact path alone (tests compare both)
};

void ParseJsonDocument(TFastJSON& document, std::string_view text, TJsonParsePath path = TJsonParsePath::Auto);
void ParseJsonValue(TJsonValue& value, std::string_view text, TJsonParsePath path = TJsonParsePath::Auto);
void ParseJsonArray(TJsonArray& array, std::string_view text, TJsonParsePath path = TJsonParsePath::Auto);
void ParseJsonObject(TJsonObject& object, std::string_view text, TJsonParsePath path = TJsonParsePath::Auto);
void ParseJsonMember(TJsonPair& pair, std::string_view text);

}  // namespace zr

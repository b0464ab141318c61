// The GUI framework's binary component stream ("TPF0"), in which the host stores column layouts and
// other objects: a tree of objects, each with typed properties and child objects.
#pragma once

#include "calc/UCalcError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// A stream that is not a component stream, is cut off, or nests deeper than we follow.
class EComponentStreamError : public ECalcError {
public:
    using ECalcError::ECalcError;
};

// The value tags of the format.
enum class TValueType : uint8_t {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
    vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
    vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20, vaDouble = 21
};

struct TStreamProperty;

struct TCollectionItem {
    bool HasIndex = false;  // an item may be preceded by an integer (its order)
    int64_t Index = 0;
    std::vector<TStreamProperty> Properties;
};

struct TStreamValue {
    TValueType Kind = TValueType::vaNull;
    int64_t Int = 0;       // vaInt8 .. vaInt32, vaInt64; vaCurrency as its scaled 64-bit integer
    double Number = 0;     // vaExtended, vaSingle, vaDouble, vaDate; vaCurrency as the amount
    std::string Text;      // text kinds (Windows-1252; wide and UTF-8 texts converted), vaIdent, vaBinary bytes
    std::vector<std::string> SetNames;      // vaSet
    std::vector<TStreamValue> List;         // vaList
    std::vector<TCollectionItem> Items;     // vaCollection

    bool IsText() const;     // vaString, vaLString, vaWString, vaUTF8String
    bool IsInteger() const;  // vaInt8, vaInt16, vaInt32, vaInt64

    static TStreamValue MakeString(std::string text);  // written as vaString, vaLString or vaUTF8String by length
    static TStreamValue MakeInteger(int64_t value);    // written in the shortest integer tag
    static TStreamValue MakeStringList(const std::vector<std::string>& texts);
};

struct TStreamProperty {
    std::string Name;  // "FieldName", "PickList.Strings", "Title.Font.Style" ...
    TStreamValue Value;
};

struct TStreamObject {
    uint8_t Flags = 0;  // the prefix byte's flags: 1 inherited, 2 child position, 4 inline
    int64_t Position = 0;  // with flag 2
    std::string ClassName;
    std::string Name;
    std::vector<TStreamProperty> Properties;
    std::vector<TStreamObject> Children;

    // First property of that name (case-insensitive), or nullptr.
    const TStreamProperty* FindProperty(std::string_view name) const;
};

// How deep lists, collections and child objects may nest before a stream is refused.
constexpr int kMaxComponentStreamDepth = 64;

// Reads a whole stream: the signature "TPF0" and one object with its properties and children.
// Never reads outside the bytes; throws EComponentStreamError ("Ungültiges Stream-Format",
// "Stream-Lesefehler", ...) for anything it cannot follow.
TStreamObject ReadComponentStream(std::string_view bytes);

// Writes the signature and the object. Each value is written with its Kind's tag; MakeString and
// MakeInteger pick the tag by content.
std::string WriteComponentStream(const TStreamObject& root);

}  // namespace zr

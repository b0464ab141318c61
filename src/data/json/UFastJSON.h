// The JSON document model: a tree of nodes that own their children, a lenient parser that follows the
// piece-splitting rules of the documents the host writes (UJsonParser.h), typed accessors that convert
// between kinds, and file loading and saving with a ".~json" backup twin. Writing, compact or formatted,
// lives in UJsonWriter.h.
// Member names are compared ignoring the case of A-Z only; dotted names ("Setup.TaxL") are single names.
// All texts are Windows-1252 bytes. Failures throw EJsonError (UJsonErrors.h) or EListError.
#pragma once

#include "data/json/UJsonBlocks.h"
#include "data/json/UJsonErrors.h"
#include "platform/UListError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TStream;
class TJsonWriter;
class TJSONFormatter;
class TJsonValue;
class TJsonPair;
class TJsonObject;
class TJsonArray;

// The allocator of the child lists of arrays and objects.
template <typename T>
struct TJsonListAllocator {
    using value_type = T;
    TJsonListAllocator() = default;
    template <typename U>
    TJsonListAllocator(const TJsonListAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(JsonAllocateNodeBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { JsonFreeBlock(block, count * sizeof(T)); }
    bool operator==(const TJsonListAllocator&) const { return true; }
};
using TJsonValueList = std::vector<TJsonValue*, TJsonListAllocator<TJsonValue*>>;
using TJsonPairList = std::vector<TJsonPair*, TJsonListAllocator<TJsonPair*>>;

// The kind of a value; the names appear in type-error messages.
enum TJsonValueKind : uint8_t { jvNone = 0, jvNull = 1, jvString = 2, jvNumber = 3, jvBoolean = 4, jvObject = 5, jvArray = 6 };
// "jvNone" ... "jvArray".
const char* JsonKindName(TJsonValueKind kind);

// What the root of a document is.
enum TJsonStructType : uint8_t { jsNone, jsArray, jsObject };

// Base of every node. A node belongs to its owner (none for a root or a free-standing node) and owns its
// children; destroying a node destroys its subtree (without recursion, so depth is unlimited).
// The node type is a tag rather than a v-table: a document holds millions of nodes, and a pointer in each
// would be a third of a value's size. Calls through a TJsonBase dispatch on the tag, and deleting through
// a TJsonBase pointer destroys the node as what it is.
class TJsonBase {
public:
    enum class NodeType : uint8_t { Value, Array, Pair, Object, Document };

    TJsonBase(const TJsonBase&) = delete;
    // Nodes are laid out in the order they are made (UJsonBlocks.h).
    static void* operator new(size_t size) { return JsonAllocateNodeBlock(size); }
    static void operator delete(TJsonBase* node, std::destroying_delete_t);
    // Gives the memory back when a constructor fails.
    static void operator delete(void* block, size_t size) noexcept { JsonFreeBlock(block, size); }
    TJsonBase& operator=(const TJsonBase&) = delete;

    TJsonBase* Owner() const { return owner_; }
    NodeType Type() const { return type_; }
    // "TJsonValue", "TJsonArray", "TJsonPair", "TJsonObject", "TFastJSON".
    const char* ClassName() const;
    // Replaces the content by the parsed `text`; throws EJsonError "<Class>"name" parse error: ...". A parse
    // that fails half-way keeps the elements and members before the failing one.
    void Parse(std::string_view text);
    // Writes the node as JSON: compact without a formatter, else formatted (UJsonWriter.h).
    void WriteTo(TJsonWriter& out, TJSONFormatter* formatter) const;
    // Deep copy of `source` (see each class for what it accepts); throws "assign error: <src> to <target>".
    void Assign(const TJsonBase* source);
    void Assign(const TJsonBase& source) { Assign(&source); }
    // The node as JSON text: compact, or formatted as saved files are.
    std::string ToText(bool formatted = false) const;
    // Name of the nearest member at or above this node; "" when there is none.
    std::string_view MemberName() const;

protected:
    TJsonBase(NodeType type, TJsonBase* owner) : owner_(owner), type_(type) {}
    ~TJsonBase() = default;
    [[noreturn]] void RaiseAssignError(const TJsonBase* source) const;

private:
    friend class TJsonTree;
    TJsonBase* owner_;
    NodeType type_;
};

// Ordered list of owned values.
class TJsonArray final : public TJsonBase {
public:
    explicit TJsonArray(TJsonBase* owner = nullptr) : TJsonBase(NodeType::Array, owner) {}
    ~TJsonArray();

    int Count() const { return static_cast<int>(elements_.size()); }
    // Element at 0..Count-1; any other index throws EListError.
    TJsonValue& Elements(int index);
    const TJsonValue& Elements(int index) const;
    // Appends a new jvNone element and returns it.
    TJsonValue& AddValue();
    // Appends a deep copy of `source` and returns the new element.
    TJsonValue& AddCopy(const TJsonValue& source);
    void Clear();
    // In-place, unstable sort by a three-way comparison (< 0, 0, > 0); safe with inconsistent comparisons.
    void Sort(const std::function<int(const TJsonValue&, const TJsonValue&)>& compare);

    // Text must be "[" ... "]" after trimming.
    void Parse(std::string_view text);
    // Accepts an array.
    void Assign(const TJsonBase* source);
    using TJsonBase::Assign;

private:
    friend class TJsonTree;
    TJsonValueList elements_;
};

// Ordered list of owned members in insertion order; names need not be unique.
class TJsonObject final : public TJsonBase {
public:
    explicit TJsonObject(TJsonBase* owner = nullptr) : TJsonBase(NodeType::Object, owner) {}
    ~TJsonObject();

    int Count() const { return static_cast<int>(members_.size()); }
    // Member at 0..Count-1; any other index throws EListError.
    TJsonPair& Members(int index);
    const TJsonPair& Members(int index) const;
    // Position of the first member whose name equals `name` ignoring the case of A-Z, or -1.
    int IndexOfName(std::string_view name) const;
    // Value of the first member named `name`; a missing member is appended with a jvNone value.
    TJsonValue& Values(std::string_view name);
    // The value of the first member named `name`, or nullptr; never adds a member.
    const TJsonValue* Find(std::string_view name) const;
    // Appends a member (even when the name exists) with a jvNone value or the given value; returns it.
    TJsonPair& AddMember(std::string_view name);
    TJsonPair& AddMember(std::string_view name, std::string_view text);
    TJsonPair& AddMember(std::string_view name, const char* text) { return AddMember(name, std::string_view(text)); }
    TJsonPair& AddMember(std::string_view name, double number);
    TJsonPair& AddMember(std::string_view name, int32_t number);
    TJsonPair& AddMember(std::string_view name, bool value);
    void Clear();

    // Text must be "{" ... "}" after trimming.
    void Parse(std::string_view text);
    // Accepts an object.
    void Assign(const TJsonBase* source);
    using TJsonBase::Assign;

private:
    friend class TJsonTree;
    TJsonPairList members_;
};

// A value of one kind; only the content of the current kind is in use.
class TJsonValue final : public TJsonBase {
public:
    explicit TJsonValue(TJsonBase* owner = nullptr) : TJsonBase(NodeType::Value, owner) {}
    ~TJsonValue();

    TJsonValueKind Kind() const { return kind_; }

    // jvNone/jvNull "", jvString its text, jvNumber the JSON number text, jvBoolean "false"/"true";
    // objects and arrays throw a type error.
    std::string AsString() const;
    // jvNone/jvNull 0, jvString its text read with "." (0 when unreadable), jvBoolean 0/1.
    double AsNumber() const;
    // jvString: decimal or "$"/"0x" hexadecimal with leading blanks, else 0; jvNumber truncated toward
    // zero (saturated to the 32-bit range); jvBoolean 0/1; jvNone/jvNull 0.
    int32_t AsInteger() const;
    // jvString: equals "true" ignoring case; jvNumber: not 0; jvNone/jvNull false.
    bool AsBoolean() const;
    // jvNone becomes an empty object (array); an object (array) is returned; any other kind throws.
    TJsonObject& AsObject();
    TJsonArray& AsArray();
    // The object or array when the value is one, else nullptr; never changes the value.
    const TJsonObject* ObjectOrNull() const;
    const TJsonArray* ArrayOrNull() const;

    // A text of 4 GiB or more throws std::length_error: its length is kept in 32 bits.
    void SetAsString(std::string_view text);
    void SetAsNumber(double number);
    void SetAsInteger(int32_t number);  // stored as a number
    void SetAsBoolean(bool value);
    // Stores a deep copy.
    void SetAsArray(const TJsonArray& source);
    void SetAsObject(const TJsonObject& source);

    bool IsEmpty() const { return kind_ == jvNone; }
    // true makes the kind jvNone, false jvNull.
    void SetIsEmpty(bool empty);
    bool IsNull() const { return kind_ == jvNull; }
    // true makes the kind jvNull, false jvNone.
    void SetIsNull(bool null);
    // Back to jvNone.
    void Clear();

    // A value text: object, array, string, null, true, false (any case) or number.
    void Parse(std::string_view text);
    // Accepts a value (its kind and content), an object or an array.
    void Assign(const TJsonBase* source);
    using TJsonBase::Assign;

private:
    friend class TJsonTree;
    // Discards the content and sets the kind (an object or array kind gets an empty container).
    void Reset(TJsonValueKind kind);
    [[noreturn]] void RaiseTypeError(TJsonValueKind requested) const;
    // The text of a jvString.
    std::string_view Text() const { return {textSize_ <= kLocalText ? local_ : heap_, textSize_}; }
    // Gives back the text's memory; the kind stays.
    void FreeText() noexcept;
    // For a value holding no text: stores a copy of `text` (the kind is the caller's to set).
    void StoreText(std::string_view text);

    // Texts up to this length live in the value itself.
    static constexpr size_t kLocalText = 8;
    // The content lives in the padding after the base and in one 8-byte slot that the kind decides on:
    // a value is 24 bytes.
    TJsonValueKind kind_ = jvNone;
    uint32_t textSize_ = 0;  // of a jvString
    union {
        double number_ = 0;
        bool boolean_;
        TJsonBase* container_;  // the owned TJsonObject or TJsonArray
        char* heap_;            // a text longer than kLocalText, in a block of textSize_ bytes
        char local_[kLocalText];
    };
};

// A member: a name and an owned value.
class TJsonPair final : public TJsonBase {
public:
    explicit TJsonPair(TJsonBase* owner = nullptr, std::string_view name = {})
        : TJsonBase(NodeType::Pair, owner), name_(name), value_(this) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    TJsonValue& Value() { return value_; }
    const TJsonValue& Value() const { return value_; }

    // A member text: a quoted name, a colon and a value.
    void Parse(std::string_view text);
    // Accepts a member (name and value).
    void Assign(const TJsonBase* source);
    using TJsonBase::Assign;

private:
    friend class TJsonTree;
    std::string name_;
    TJsonValue value_;
};

// A document: nothing, a root array or a root object.
class TFastJSON final : public TJsonBase {
public:
    TFastJSON() : TJsonBase(NodeType::Document, nullptr) {}
    ~TFastJSON();

    void Clear();
    TJsonStructType StructType() const { return structType_; }
    // The root object, made when the document is empty; throws "json struct type is not jsObject" when
    // the root is an array.
    TJsonObject& RootObject();
    // The root array, or nullptr when the root is no array.
    TJsonArray* RootArray();
    const TJsonArray* RootArray() const;
    // RootObject().Values(name): reading a missing member adds it.
    TJsonValue& Values(std::string_view name);
    // Whether the root is an object with a member of that name; never adds a member.
    bool HasKey(std::string_view name) const;
    // Appends a member with a jvNone value to the root object and returns that value.
    TJsonValue& AddEmptyMember(std::string_view name);

    // When set, a text that is not in brackets or braces leaves the document empty instead of failing.
    bool Lenient() const { return lenient_; }
    void SetLenient(bool lenient) { lenient_ = lenient; }

    // Clears and loads the file (its bytes up to the first zero byte); a missing file leaves the document
    // empty. When reading or parsing fails and `useBackup` is set, the ".~json" twin is loaded once
    // instead (its own failure ignored); the first failure is rethrown only with `reRaise`.
    void LoadFromFile(const std::string& fileName, bool useBackup = true, bool reRaise = false);
    // Writes the formatted document (creating missing folders), then copies it to the ".~json" twin when
    // `makeBackup`. Returns false on any failure; never throws.
    bool SaveToFile(const std::string& fileName, bool makeBackup = true) const;
    // Writes the formatted document at the stream's position.
    void SaveToStream(TStream& stream) const;

    // A text in brackets makes an array root, in braces an object root; anything else fails (or, when
    // Lenient, leaves the document empty).
    void Parse(std::string_view text);
    // Accepts a document, an array, an object, or a value holding an array or object.
    void Assign(const TJsonBase* source);
    using TJsonBase::Assign;

private:
    friend class TJsonTree;
    TJsonStructType structType_ = jsNone;
    bool lenient_ = false;
    TJsonBase* root_ = nullptr;  // the owned TJsonArray or TJsonObject
};

// The backup twin of a JSON file: the extension replaced by ".~json" (".v1.json" -> ".v1.~json").
std::string JsonBackupFileName(const std::string& fileName);

}  // namespace zr

/*
 * Implements a JSON tree of documents, objects, member pairs, arrays and values. All node kinds
 * share one base and are told apart by a type tag instead of virtual calls. A value keeps short
 * text inline and longer text in a node block, numbers and booleans in one slot, and objects or
 * arrays through a container it owns, while every node points to its owner. TJsonTree does the
 * structural work of making roots, copying, moving content and freeing subtrees, using explicit
 * stacks so that nesting depth never grows the call stack. Assign and the Set methods copy first
 * and only then drop the old content; documents load from a file with a backup twin and save
 * through the file services.
 */
#include "data/json/UFastJSON.h"

#include "data/files/UFileNames.h"
#include "data/files/UFileServices.h"
#include "data/json/UJsonFiles.h"
#include "data/json/UJsonParser.h"
#include "data/json/UJsonText.h"
#include "data/json/UJsonTree.h"
#include "data/json/UJsonWriter.h"
#include "platform/UStream.h"
#include "text/UCodePage.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zr {
namespace {

// AsNumber reads texts with a decimal point whatever the locale.
const TFormatSettings& PointSettings() {
    // Built once on first use, from the English settings with the separators pinned, so that a
    // local decimal comma never changes how JSON text is read.
    static const TFormatSettings settings = [] {
        TFormatSettings s = EnglishFormatSettings();
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        return s;
    }();
    return settings;
}

}  // namespace

const char* JsonKindName(TJsonValueKind kind) {
    static const char* const kNames[] = {"jvNone",   "jvNull",   "jvString", "jvNumber",
                                         "jvBoolean", "jvObject", "jvArray"};
    // Indexes the table by the enum's value; any kind past jvArray is named "jvNone".
    return kind <= jvArray ? kNames[kind] : "jvNone";
}

// Every node is as small as its content allows; these sizes hold on the 64-bit platforms we build for.
static_assert(sizeof(void*) != 8 || sizeof(TJsonValue) == 24);
// The pair is the largest node, since it holds the member name alongside a whole value.
static_assert(sizeof(void*) != 8 || sizeof(TJsonPair) == 72);
static_assert(sizeof(void*) != 8 || sizeof(TJsonArray) == 40);

// ---- TJsonBase ----

void TJsonBase::operator delete(TJsonBase* node, std::destroying_delete_t) {
    // A destroying delete does not run the destructor itself, so each case runs the destructor of
    // the real node kind and hands the block back with that kind's exact size.
    switch (node->type_) {
        case NodeType::Value: {
            auto* value = static_cast<TJsonValue*>(node);
            value->~TJsonValue();
            JsonFreeBlock(value, sizeof(TJsonValue));
            return;
        }
        case NodeType::Array: {
            auto* array = static_cast<TJsonArray*>(node);
            array->~TJsonArray();
            JsonFreeBlock(array, sizeof(TJsonArray));
            return;
        }
        case NodeType::Pair: {
            auto* pair = static_cast<TJsonPair*>(node);
            pair->~TJsonPair();
            JsonFreeBlock(pair, sizeof(TJsonPair));
            return;
        }
        case NodeType::Object: {
            auto* object = static_cast<TJsonObject*>(node);
            object->~TJsonObject();
            JsonFreeBlock(object, sizeof(TJsonObject));
            return;
        }
        case NodeType::Document: {
            auto* document = static_cast<TFastJSON*>(node);
            document->~TFastJSON();
            JsonFreeBlock(document, sizeof(TFastJSON));
            return;
        }
    }
}

void TJsonBase::Parse(std::string_view text) {
    // Dispatches on the type tag, because the base declares no virtual functions.
    switch (type_) {
        case NodeType::Value: static_cast<TJsonValue*>(this)->Parse(text); return;
        case NodeType::Array: static_cast<TJsonArray*>(this)->Parse(text); return;
        case NodeType::Pair: static_cast<TJsonPair*>(this)->Parse(text); return;
        case NodeType::Object: static_cast<TJsonObject*>(this)->Parse(text); return;
        case NodeType::Document: static_cast<TFastJSON*>(this)->Parse(text); return;
    }
}

void TJsonBase::Assign(const TJsonBase* source) {
    switch (type_) {
        case NodeType::Value: static_cast<TJsonValue*>(this)->Assign(source); return;
        case NodeType::Array: static_cast<TJsonArray*>(this)->Assign(source); return;
        case NodeType::Pair: static_cast<TJsonPair*>(this)->Assign(source); return;
        case NodeType::Object: static_cast<TJsonObject*>(this)->Assign(source); return;
        case NodeType::Document: static_cast<TFastJSON*>(this)->Assign(source); return;
    }
}

const char* TJsonBase::ClassName() const {
    switch (type_) {
        case NodeType::Value: return "TJsonValue";
        case NodeType::Array: return "TJsonArray";
        case NodeType::Pair: return "TJsonPair";
        case NodeType::Object: return "TJsonObject";
        case NodeType::Document: return "TFastJSON";
    }
    // Reached only if type_ holds a value outside the enumerators.
    return "TJsonBase";
}

std::string_view TJsonBase::MemberName() const { return TJsonTree::NearestMemberName(this); }

void TJsonBase::RaiseAssignError(const TJsonBase* source) const {
    // The message names the node's own class and the source's, with "nil" for a null source.
    throw EJsonError(JsonMessage(ClassName(), kMsgJsonAssignError, {source ? source->ClassName() : "nil", ClassName()}));
}

// ---- TJsonArray ----

TJsonArray::~TJsonArray() {
    // An empty array skips the walk; otherwise its elements are freed iteratively, so that deep
    // nesting is not freed by recursive destructors.
    if (!elements_.empty()) TJsonTree::DestroyChildren(*this);
}

TJsonValue& TJsonArray::Elements(int index) {
    // Negative indexes and indexes at or past Count throw EListError instead of reading outside
    // the list.
    if (index < 0 || index >= Count()) throw EListError(ListIndexErrorMessage(index));
    return *elements_[static_cast<size_t>(index)];
}

const TJsonValue& TJsonArray::Elements(int index) const {
    if (index < 0 || index >= Count()) throw EListError(ListIndexErrorMessage(index));
    return *elements_[static_cast<size_t>(index)];
}

TJsonValue& TJsonArray::AddValue() {
    // The unique_ptr frees the new value if push_back throws; only after the push does release
    // hand ownership to the array.
    auto value = std::make_unique<TJsonValue>(this);
    elements_.push_back(value.get());
    return *value.release();
}

TJsonValue& TJsonArray::AddCopy(const TJsonValue& source) {
    // The copy is complete before it joins the array, so copying an ancestor of this array is safe.
    auto value = std::make_unique<TJsonValue>(this);
    // CopyInto works on the detached value, so the source's element list does not grow while it is
    // being walked.
    TJsonTree::CopyInto(source, *value);
    elements_.push_back(value.get());
    return *value.release();
}

// Frees every element but keeps the array itself, since DestroyChildren does not delete the node
// it starts from.
void TJsonArray::Clear() { TJsonTree::DestroyChildren(*this); }

void TJsonArray::Sort(const std::function<int(const TJsonValue&, const TJsonValue&)>& compare) {
    // Heap sort: its indexes stay inside the list whatever a caller's comparison answers.
    TJsonValueList& e = elements_;
    // Positions are compared through the caller's function: a negative answer means the first
    // value sorts before the second.
    auto less = [&](size_t a, size_t b) { return compare(*e[a], *e[b]) < 0; };
    auto siftDown = [&](size_t i, size_t n) {
        for (;;) {
            size_t child = 2 * i + 1;
            if (child >= n) return;
            // Picks the larger child; with n = 5 and i = 1 the children are 3 and 4.
            if (child + 1 < n && less(child, child + 1)) ++child;
            if (!less(i, child)) return;
            std::swap(e[i], e[child]);
            i = child;
        }
    };
    const size_t n = e.size();
    // Builds the max-heap from the last parent down, e.g. for n = 5 it sifts positions 2, 1 and 0.
    for (size_t start = n / 2; start-- > 0;) siftDown(start, n);
    for (size_t end = n; end-- > 1;) {
        // Moves the current largest to the end of the shrinking range, so the list ends in
        // ascending order of compare.
        std::swap(e[0], e[end]);
        siftDown(0, end);
    }
}

void TJsonArray::Parse(std::string_view text) { ParseJsonArray(*this, text); }

void TJsonArray::Assign(const TJsonBase* source) {
    // Only another array can be assigned; a null source or any other node kind throws before
    // anything is changed.
    if (source == nullptr || source->Type() != NodeType::Array) RaiseAssignError(source);
    if (source == this) return;
    // The copy is made first, so a failing copy leaves this array as it was, and an array that
    // holds its own source stays readable while it is copied.
    TJsonArray copy;
    TJsonTree::CopyInto(*source, copy);
    Clear();
    TJsonTree::MoveContent(copy, *this);
}

// ---- TJsonObject ----

TJsonObject::~TJsonObject() {
    // As in the array's destructor, members are freed without recursion.
    if (!members_.empty()) TJsonTree::DestroyChildren(*this);
}

TJsonPair& TJsonObject::Members(int index) {
    if (index < 0 || index >= Count()) throw EListError(ListIndexErrorMessage(index));
    return *members_[static_cast<size_t>(index)];
}

const TJsonPair& TJsonObject::Members(int index) const {
    if (index < 0 || index >= Count()) throw EListError(ListIndexErrorMessage(index));
    return *members_[static_cast<size_t>(index)];
}

int TJsonObject::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < members_.size(); ++i) {
        const std::string& candidate = members_[i]->Name();
        // The cheap length test comes before the ASCII case-insensitive comparison; with duplicate
        // names the first one wins.
        if (candidate.size() == name.size() && SameTextAscii(candidate, name)) return static_cast<int>(i);
    }
    return -1;
}

TJsonValue& TJsonObject::Values(std::string_view name) {
    const int index = IndexOfName(name);
    // Unlike Find, a missing name is added as a new member holding an empty value, so a lookup can
    // change the object.
    if (index >= 0) return members_[static_cast<size_t>(index)]->Value();
    return AddMember(name).Value();
}

const TJsonValue* TJsonObject::Find(std::string_view name) const {
    const int index = IndexOfName(name);
    return index >= 0 ? &members_[static_cast<size_t>(index)]->Value() : nullptr;
}

TJsonPair& TJsonObject::AddMember(std::string_view name) {
    // The pair is created with this object as owner; names are not checked, so adding an existing
    // name gives a second member.
    auto pair = std::make_unique<TJsonPair>(this, name);
    members_.push_back(pair.get());
    return *pair.release();
}

TJsonPair& TJsonObject::AddMember(std::string_view name, std::string_view text) {
    TJsonPair& pair = AddMember(name);
    // Each typed overload first adds an empty member and then sets its value, so a failing set
    // still leaves the member in place, holding an empty value.
    pair.Value().SetAsString(text);
    return pair;
}

TJsonPair& TJsonObject::AddMember(std::string_view name, double number) {
    TJsonPair& pair = AddMember(name);
    pair.Value().SetAsNumber(number);
    return pair;
}

TJsonPair& TJsonObject::AddMember(std::string_view name, int32_t number) {
    TJsonPair& pair = AddMember(name);
    pair.Value().SetAsInteger(number);
    return pair;
}

TJsonPair& TJsonObject::AddMember(std::string_view name, bool value) {
    TJsonPair& pair = AddMember(name);
    pair.Value().SetAsBoolean(value);
    return pair;
}

void TJsonObject::Clear() { TJsonTree::DestroyChildren(*this); }

void TJsonObject::Parse(std::string_view text) { ParseJsonObject(*this, text); }

void TJsonObject::Assign(const TJsonBase* source) {
    if (source == nullptr || source->Type() != NodeType::Object) RaiseAssignError(source);
    if (source == this) return;
    // Same copy-then-swap as the array: a failed copy keeps the old members.
    TJsonObject copy;
    TJsonTree::CopyInto(*source, copy);
    Clear();
    TJsonTree::MoveContent(copy, *this);
}

// ---- TJsonValue ----

TJsonValue::~TJsonValue() {
    if (kind_ == jvString) {
        FreeText();
    } else if (kind_ >= jvObject) {
        TJsonTree::DestroyChildren(*this);
    }
}

void TJsonValue::FreeText() noexcept {
    // Only texts longer than kLocalText were given a block; shorter ones live inline. Zeroing the
    // size makes a second call a no-op.
    if (textSize_ > kLocalText) JsonFreeBlock(heap_, textSize_);
    textSize_ = 0;
}

void TJsonValue::StoreText(std::string_view text) {
    // The size is stored in 32 bits, so longer texts are refused before anything is allocated.
    if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("JSON text too long");
    if (text.size() > kLocalText) {
        // A text exactly kLocalText long still fits inline; one more character moves it to the
        // heap.
        heap_ = static_cast<char*>(JsonAllocateNodeBlock(text.size()));
        std::memcpy(heap_, text.data(), text.size());
    } else if (!text.empty()) {
        std::memcpy(local_, text.data(), text.size());
    }
    // The size also decides where the text lives, so FreeText and Text depend on it matching the
    // branch taken above.
    textSize_ = static_cast<uint32_t>(text.size());
}

void TJsonValue::Reset(TJsonValueKind kind) {
    if (kind_ == jvString) {
        FreeText();
    } else if (kind_ >= jvObject) {
        TJsonTree::DestroyChildren(*this);
    }
    // Empty first: when making the container fails, the value is left jvNone.
    kind_ = jvNone;
    // Clears the shared slot, so the new kind starts at 0, false or without a container.
    number_ = 0;
    if (kind == jvObject) {
        // If new throws here, kind_ is still jvNone and the value is left empty but consistent.
        container_ = new TJsonObject(this);
    } else if (kind == jvArray) {
        container_ = new TJsonArray(this);
    }
    kind_ = kind;
}

void TJsonValue::RaiseTypeError(TJsonValueKind requested) const {
    // The message names the nearest member, the kind held and the kind asked for.
    throw EJsonError(JsonMessage("TJsonValue", kMsgJsonTypeError,
                                 {MemberName(), JsonKindName(kind_), JsonKindName(requested)}));
}

std::string TJsonValue::AsString() const {
    switch (kind_) {
        case jvNone:
        case jvNull: return {};
        case jvString: return std::string(Text());
        // Numbers come back as text, e.g. 2.5 as JsonNumberText gives it; objects and arrays throw
        // a type error.
        case jvNumber: return JsonNumberText(number_);
        case jvBoolean: return boolean_ ? "true" : "false";
        default: RaiseTypeError(jvString);
    }
}

double TJsonValue::AsNumber() const {
    switch (kind_) {
        case jvNone:
        case jvNull: return 0;
        case jvString: {
            double value = 0;
            // Text that is not a number reads as 0, e.g. "abc" gives 0 and "1.5" gives 1.5.
            return TryStrToFloat(Text(), value, PointSettings()) ? value : 0;
        }
        case jvNumber: return number_;
        case jvBoolean: return boolean_ ? 1 : 0;
        default: RaiseTypeError(jvNumber);
    }
}

int32_t TJsonValue::AsInteger() const {
    switch (kind_) {
        case jvNone:
        case jvNull: return 0;
        case jvString: {
            int32_t value = 0;
            // Text that is not an integer reads as 0.
            return TryStrToInt(Text(), value) ? value : 0;
        }
        case jvNumber: {
            // Truncation toward zero; beyond the 32-bit range the nearest end of it, NaN as 0.
            if (std::isnan(number_)) return 0;
            // For example 3.9 gives 3, -3.9 gives -3 and 3e10 gives 2147483647.
            const double t = std::trunc(number_);
            if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
            if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(t);
        }
        case jvBoolean: return boolean_ ? 1 : 0;
        default: RaiseTypeError(jvNumber);
    }
}

bool TJsonValue::AsBoolean() const {
    switch (kind_) {
        case jvNone:
        case jvNull: return false;
        // Only "true" in any letter case is true, so "1" or "yes" read as false.
        case jvString: return SameTextAscii(Text(), "true");
        case jvNumber: return number_ != 0;
        case jvBoolean: return boolean_;
        default: RaiseTypeError(jvBoolean);
    }
}

TJsonObject& TJsonValue::AsObject() {
    // An empty value becomes an object on first access; a value of any other kind throws.
    if (kind_ == jvNone) Reset(jvObject);
    if (kind_ != jvObject) RaiseTypeError(jvObject);
    return *static_cast<TJsonObject*>(container_);
}

TJsonArray& TJsonValue::AsArray() {
    // The same holds for arrays, which is how an absent member read with Values(...).AsArray()
    // becomes an empty array.
    if (kind_ == jvNone) Reset(jvArray);
    if (kind_ != jvArray) RaiseTypeError(jvArray);
    return *static_cast<TJsonArray*>(container_);
}

const TJsonObject* TJsonValue::ObjectOrNull() const {
    // Unlike AsObject, this never changes the value; any other kind gives nullptr.
    return kind_ == jvObject ? static_cast<const TJsonObject*>(container_) : nullptr;
}

const TJsonArray* TJsonValue::ArrayOrNull() const {
    return kind_ == jvArray ? static_cast<const TJsonArray*>(container_) : nullptr;
}

void TJsonValue::SetAsString(std::string_view text) {
    // The new text is copied before the old one is given back: `text` may be a view of it.
    TJsonValue copy;
    copy.StoreText(text);
    copy.kind_ = jvString;
    Reset(jvNone);
    TJsonTree::MoveContent(copy, *this);
}

void TJsonValue::SetAsNumber(double number) {
    Reset(jvNumber);
    number_ = number;
}

// The integer is stored as a double, so AsInteger returns it unchanged.
void TJsonValue::SetAsInteger(int32_t number) { SetAsNumber(number); }

void TJsonValue::SetAsBoolean(bool value) {
    Reset(jvBoolean);
    boolean_ = value;
}

void TJsonValue::SetAsArray(const TJsonArray& source) {
    // Copied before Reset, because Reset would destroy the source if it lies inside this value.
    TJsonArray copy;
    TJsonTree::CopyInto(source, copy);
    Reset(jvArray);
    // The array-to-array move swaps the element lists and points each element at the new
    // container.
    TJsonTree::MoveContent(copy, *container_);
}

void TJsonValue::SetAsObject(const TJsonObject& source) {
    TJsonObject copy;
    TJsonTree::CopyInto(source, copy);
    Reset(jvObject);
    TJsonTree::MoveContent(copy, *container_);
}

// SetIsEmpty(false) makes the value null, and SetIsNull(false) makes it empty.
void TJsonValue::SetIsEmpty(bool empty) { Reset(empty ? jvNone : jvNull); }

void TJsonValue::SetIsNull(bool null) { Reset(null ? jvNull : jvNone); }

void TJsonValue::Clear() { Reset(jvNone); }

void TJsonValue::Parse(std::string_view text) { ParseJsonValue(*this, text); }

void TJsonValue::Assign(const TJsonBase* source) {
    // Self-assignment returns before the null check and changes nothing.
    if (source == this) return;
    if (source == nullptr) RaiseAssignError(source);
    switch (source->Type()) {
        case NodeType::Value: {
            TJsonValue copy;
            TJsonTree::CopyInto(*source, copy);
            Reset(jvNone);
            TJsonTree::MoveContent(copy, *this);
            return;
        }
        // An object or array source becomes a copy held in this value; a pair or document source
        // throws.
        case NodeType::Object: SetAsObject(*static_cast<const TJsonObject*>(source)); return;
        case NodeType::Array: SetAsArray(*static_cast<const TJsonArray*>(source)); return;
        default: RaiseAssignError(source);
    }
}

// ---- TJsonPair ----

void TJsonPair::Parse(std::string_view text) { ParseJsonMember(*this, text); }

void TJsonPair::Assign(const TJsonBase* source) {
    if (source == nullptr || source->Type() != NodeType::Pair) RaiseAssignError(source);
    if (source == this) return;
    TJsonPair copy;
    TJsonTree::CopyInto(*source, copy);
    // The value is emptied first, because moving content into a value assumes it holds nothing of
    // its own.
    value_.Clear();
    TJsonTree::MoveContent(copy, *this);
}

// ---- TFastJSON ----

TFastJSON::~TFastJSON() {
    // A document without a root has nothing to free.
    if (root_ != nullptr) TJsonTree::DestroyChildren(*this);
}

void TFastJSON::Clear() { TJsonTree::DestroyChildren(*this); }

TJsonObject& TFastJSON::RootObject() {
    // A document with no structure gets an empty root object on first use. A document whose root
    // is an array throws instead, so Values and AddEmptyMember never work on an array document.
    if (structType_ == jsNone) return TJsonTree::MakeRootObject(*this);
    if (structType_ != jsObject) throw EJsonError(JsonMessage(ClassName(), kMsgJsonNotObject, {}));
    return *static_cast<TJsonObject*>(root_);
}

TJsonArray* TFastJSON::RootArray() { return structType_ == jsArray ? static_cast<TJsonArray*>(root_) : nullptr; }

const TJsonArray* TFastJSON::RootArray() const {
    return structType_ == jsArray ? static_cast<const TJsonArray*>(root_) : nullptr;
}

TJsonValue& TFastJSON::Values(std::string_view name) { return RootObject().Values(name); }

bool TFastJSON::HasKey(std::string_view name) const {
    // A read-only check that never creates a root, unlike Values.
    return structType_ == jsObject && static_cast<const TJsonObject*>(root_)->IndexOfName(name) >= 0;
}

TJsonValue& TFastJSON::AddEmptyMember(std::string_view name) { return RootObject().AddMember(name).Value(); }

void TFastJSON::Parse(std::string_view text) { ParseJsonDocument(*this, text); }

void TFastJSON::Assign(const TJsonBase* source) {
    if (source == this) return;
    const TJsonBase* root = nullptr;
    if (source != nullptr) {
        switch (source->Type()) {
            // A document contributes its root, which may be null; an object or array is copied as
            // the new root.
            case NodeType::Document: root = static_cast<const TFastJSON*>(source)->root_; break;
            case NodeType::Array:
            case NodeType::Object: root = source; break;
            case NodeType::Value: {
                // A value counts only when it holds an object or array; a text, number or empty
                // value throws.
                root = TJsonTree::Container(*static_cast<const TJsonValue*>(source));
                if (root == nullptr) RaiseAssignError(source);
                break;
            }
            default: RaiseAssignError(source);
        }
    } else {
        RaiseAssignError(source);
    }
    TFastJSON copy;
    // A source document without a root leaves this document empty after the swap.
    if (root != nullptr) {
        TJsonBase& target = root->Type() == NodeType::Array ? static_cast<TJsonBase&>(TJsonTree::MakeRootArray(copy))
                                                            : static_cast<TJsonBase&>(TJsonTree::MakeRootObject(copy));
        TJsonTree::CopyInto(*root, target);
    }
    Clear();
    TJsonTree::MoveContent(copy, *this);
}

void TFastJSON::LoadFromFile(const std::string& fileName, bool useBackup, bool reRaise) {
    Clear();
    // A missing file leaves an empty document and is not an error, whatever reRaise says.
    if (!FileExistsEx(fileName)) return;
    auto load = [this](const std::string& name) {
        std::string bytes = ReadFileBytes(name);
        const size_t zero = bytes.find('\0');
        // The text stops at the first zero byte, so trailing zeros in the file are not parsed.
        Parse(std::string_view(bytes).substr(0, zero));
    };
    try {
        load(fileName);
    } catch (const std::exception&) {
        // The first file's error is kept, so the exception reported is about the file that was
        // asked for, even when the backup loaded.
        std::exception_ptr first = std::current_exception();
        if (useBackup) {
            const std::string backup = JsonBackupFileName(fileName);
            if (FileExistsEx(backup)) {
                // Anything the failed first load may have left is dropped before the backup is
                // read.
                Clear();
                try {
                    load(backup);
                } catch (const std::exception&) {
                    // The twin is the last resort; whatever it gave stays.
                }
            }
        }
        // Without reRaise, every failure ends in the state above and the caller sees nothing.
        if (reRaise) std::rethrow_exception(first);
    }
}

bool TFastJSON::SaveToFile(const std::string& fileName, bool makeBackup) const {
    try {
        // Through the file services: written beside the target and renamed over it, so that a crash leaves
        // the previous document or the new one. A bare file name is written where the process runs.
        if (FileExistsEx(fileName)) return SaveJsonTextToFile(ToText(true), fileName, makeBackup);
        SaveWriterRetry([this](TStream& file) { SaveToStream(file); }, fileName);
        // A new file gets its backup as a copy of what was just written; the result of that copy
        // is what is returned.
        if (makeBackup) return CopyFileRetry(fileName, JsonBackupFileName(fileName));
        return true;
    } catch (const std::exception&) {
        // Every failure is reported as false, including a failed backup copy.
        return false;
    }
}

void TFastJSON::SaveToStream(TStream& stream) const {
    TJsonWriter out(
        [&stream](std::string_view bytes) {
            // A short write counts as an error, so partial output is never taken for success.
            if (stream.Write(bytes.data(), bytes.size()) != bytes.size()) throw EStreamError(kMsgStreamWriteError);
        },
        stream.Position() > 0);
    TJSONFormatter formatter;
    // Writing goes through the formatter; Flush afterwards pushes the writer's last bytes into the
    // stream.
    WriteTo(out, &formatter);
    out.Flush();
}

std::string JsonBackupFileName(const std::string& fileName) {
    const size_t mark = fileName.find_last_of("./\\");
    // Only a dot after the last path separator counts as an extension: "C:\jobs\a.json" gives
    // "C:\jobs\a.~json", while "C:\my.dir\job" gives "C:\my.dir\job.~json".
    if (mark != std::string::npos && fileName[mark] == '.') return fileName.substr(0, mark) + ".~json";
    return fileName + ".~json";
}

// ---- TJsonTree ----

TJsonArray& TJsonTree::MakeArray(TJsonValue& value) {
    // Reset frees whatever the value held before, so the array returned is always empty.
    value.Reset(jvArray);
    return *static_cast<TJsonArray*>(value.container_);
}

TJsonObject& TJsonTree::MakeObject(TJsonValue& value) {
    value.Reset(jvObject);
    return *static_cast<TJsonObject*>(value.container_);
}

TJsonArray& TJsonTree::MakeRootArray(TFastJSON& document) {
    // Any earlier root and everything under it is freed before the new root is set.
    DestroyChildren(document);
    auto* root = new TJsonArray(&document);
    document.root_ = root;
    document.structType_ = jsArray;
    return *root;
}

TJsonObject& TJsonTree::MakeRootObject(TFastJSON& document) {
    DestroyChildren(document);
    auto* root = new TJsonObject(&document);
    document.root_ = root;
    document.structType_ = jsObject;
    return *root;
}

void TJsonTree::DestroyChildren(TJsonBase& node) {
    // Depth first with a stack of open containers instead of recursion, so a document nested a hundred
    // thousand levels deep is freed like a flat one, and freeing a long list needs no second list.
    using NodeType = TJsonBase::NodeType;
    struct Frame {
        TJsonBase* container;  // a TJsonArray or TJsonObject
        size_t next;
        bool deleteWhenDone;
    };
    // Every block freed below is released while this batch object is alive.
    const TJsonFreeBatch batch;
    std::vector<Frame> open;
    // Takes the container out of a value so that deleting the value deletes nothing below it.
    auto detach = [&open](TJsonValue& value) {
        // Values below jvObject have no container and stay where they are.
        if (value.kind_ < jvObject) return;
        open.push_back({value.container_, 0, true});
        value.number_ = 0;
        value.kind_ = jvNone;
    };
    // A value of a list is freed here rather than by its destructor: all that may be left is its text.
    auto freeValue = [](TJsonValue* value) {
        if (value->kind_ == jvString) value->FreeText();
        JsonFreeBlock(value, sizeof(TJsonValue));
    };
    switch (node.type_) {
        case NodeType::Value: detach(static_cast<TJsonValue&>(node)); break;
        case NodeType::Pair: detach(static_cast<TJsonPair&>(node).value_); break;
        case NodeType::Array:
        // The node passed in is emptied but not deleted; its caller owns it.
        case NodeType::Object: open.push_back({&node, 0, false}); break;
        case NodeType::Document: {
            auto& document = static_cast<TFastJSON&>(node);
            // The root is owned by the document, so it is deleted once emptied.
            if (document.root_ != nullptr) open.push_back({document.root_, 0, true});
            document.root_ = nullptr;
            document.structType_ = jsNone;
            break;
        }
    }
    while (!open.empty()) {
        Frame& frame = open.back();
        TJsonBase* container = frame.container;
        if (container->type_ == NodeType::Array) {
            TJsonValueList& elements = static_cast<TJsonArray*>(container)->elements_;
            // For example [[1], "x"]: the inner array is detached and pushed, so its 1 is freed
            // next, then the inner array, and only then "x".
            if (frame.next < elements.size()) {
                TJsonValue* element = elements[frame.next++];
                detach(*element);  // may push: `frame` is not used after this
                freeValue(element);
                continue;
            }
            // Swapping with an empty list releases the capacity as well as the entries.
            TJsonValueList().swap(elements);
        } else {
            TJsonPairList& members = static_cast<TJsonObject*>(container)->members_;
            if (frame.next < members.size()) {
                TJsonPair* member = members[frame.next++];
                detach(member->value_);
                // The text is freed here; the pair's destructor that follows finds its value
                // empty.
                if (member->value_.kind_ == jvString) member->value_.FreeText();
                member->~TJsonPair();
                JsonFreeBlock(member, sizeof(TJsonPair));
                continue;
            }
            TJsonPairList().swap(members);
        }
        // Read before pop_back, because popping invalidates the frame reference.
        const bool deleteContainer = frame.deleteWhenDone;
        open.pop_back();
        if (deleteContainer) delete container;
    }
}

void TJsonTree::Delete(TJsonBase* node) {
    if (node == nullptr) return;
    // Freeing the subtree first leaves the node empty, so its destructor under delete has nothing
    // left to recurse into.
    DestroyChildren(*node);
    delete node;
}

void TJsonTree::CopyInto(const TJsonBase& source, TJsonBase& target) {
    using NodeType = TJsonBase::NodeType;
    // Pairs of (source node, target node) still to copy; each target exists before its contents
    // are filled in.
    std::vector<std::pair<const TJsonBase*, TJsonBase*>> work{{&source, &target}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        switch (from->type_) {
            case NodeType::Value: {
                const auto& s = *static_cast<const TJsonValue*>(from);
                auto& t = *static_cast<TJsonValue*>(to);
                if (s.kind_ == jvString) {
                    // Stored before the kind is set, so that a failing allocation leaves `t` empty.
                    t.Reset(jvNone);
                    t.StoreText(s.Text());
                    t.kind_ = jvString;
                } else {
                    // The target takes the source's kind first; for a container, Reset has made a
                    // fresh empty one, which is filled on a later turn.
                    t.Reset(s.kind_);
                    if (s.kind_ >= jvObject) {
                        work.emplace_back(s.container_, t.container_);
                    } else {
                        t.number_ = s.number_;  // the whole slot: a boolean too
                    }
                }
                break;
            }
            case NodeType::Array: {
                const auto& s = *static_cast<const TJsonArray*>(from);
                auto& t = *static_cast<TJsonArray*>(to);
                // Appends to what the target already holds, so callers pass an empty target to get
                // an exact copy.
                t.elements_.reserve(t.elements_.size() + s.elements_.size());
                for (const TJsonValue* element : s.elements_) {
                    // Each element is created and linked in source order before its contents are
                    // copied, so the order holds even though the stack pops last-first.
                    auto* copy = new TJsonValue(&t);
                    t.elements_.push_back(copy);
                    work.emplace_back(element, copy);
                }
                break;
            }
            case NodeType::Object: {
                const auto& s = *static_cast<const TJsonObject*>(from);
                auto& t = *static_cast<TJsonObject*>(to);
                t.members_.reserve(t.members_.size() + s.members_.size());
                for (const TJsonPair* member : s.members_) {
                    auto* copy = new TJsonPair(&t, member->name_);
                    t.members_.push_back(copy);
                    work.emplace_back(&member->value_, &copy->value_);
                }
                break;
            }
            case NodeType::Pair: {
                const auto& s = *static_cast<const TJsonPair*>(from);
                auto& t = *static_cast<TJsonPair*>(to);
                t.name_ = s.name_;
                work.emplace_back(&s.value_, &t.value_);
                break;
            }
            case NodeType::Document: {
                const auto& s = *static_cast<const TFastJSON*>(from);
                auto& t = *static_cast<TFastJSON*>(to);
                // A source document without structure leaves the target untouched.
                if (s.structType_ == jsArray) work.emplace_back(s.root_, &MakeRootArray(t));
                if (s.structType_ == jsObject) work.emplace_back(s.root_, &MakeRootObject(t));
                break;
            }
        }
    }
}

void TJsonTree::MoveContent(TJsonBase& from, TJsonBase& to) {
    using NodeType = TJsonBase::NodeType;
    switch (from.type_) {
        case NodeType::Value: {
            auto& s = static_cast<TJsonValue&>(from);
            auto& t = static_cast<TJsonValue&>(to);
            // `to` holds nothing of its own: the slot and the text size move as they are.
            t.kind_ = s.kind_;
            t.textSize_ = s.textSize_;
            // The whole inline slot moves at once, whether it holds inline text, a block pointer,
            // a number, a boolean or a container pointer.
            std::memcpy(t.local_, s.local_, sizeof(t.local_));
            // The moved container must now name its new value as owner.
            if (t.kind_ >= jvObject) t.container_->owner_ = &t;
            // The source ends empty, so destroying it frees nothing that was moved.
            s.kind_ = jvNone;
            s.textSize_ = 0;
            s.number_ = 0;
            break;
        }
        case NodeType::Array: {
            auto& t = static_cast<TJsonArray&>(to);
            // After the swap the source holds the target's old elements, so callers empty the
            // target first.
            t.elements_.swap(static_cast<TJsonArray&>(from).elements_);
            for (TJsonValue* element : t.elements_) element->owner_ = &t;
            break;
        }
        case NodeType::Object: {
            auto& t = static_cast<TJsonObject&>(to);
            t.members_.swap(static_cast<TJsonObject&>(from).members_);
            for (TJsonPair* member : t.members_) member->owner_ = &t;
            break;
        }
        case NodeType::Pair: {
            auto& s = static_cast<TJsonPair&>(from);
            auto& t = static_cast<TJsonPair&>(to);
            t.name_.swap(s.name_);
            MoveContent(s.value_, t.value_);
            break;
        }
        case NodeType::Document: {
            auto& s = static_cast<TFastJSON&>(from);
            auto& t = static_cast<TFastJSON&>(to);
            t.root_ = s.root_;
            t.structType_ = s.structType_;
            // The root follows the document; the source is left without structure.
            if (t.root_ != nullptr) t.root_->owner_ = &t;
            s.root_ = nullptr;
            s.structType_ = jsNone;
            break;
        }
    }
}

std::string_view TJsonTree::NearestMemberName(const TJsonBase* node) {
    // Walks up through owners to the first pair; a number inside an array held by member "Parts"
    // reports "Parts", and a node outside any member gets an empty name.
    for (; node != nullptr; node = node->owner_) {
        if (node->type_ == TJsonBase::NodeType::Pair) return static_cast<const TJsonPair*>(node)->name_;
    }
    return {};
}

void TJsonTree::RaiseParseError(const TJsonBase& node, std::string_view memberName, std::string_view text) {
    // At most the first 100 characters of the text are shown, always followed by " ..".
    std::string shown(text.substr(0, 100));
    shown += " ..";
    throw EJsonError(JsonMessage(node.ClassName(), kMsgJsonParseError, {memberName, shown}));
}

}  // namespace zr

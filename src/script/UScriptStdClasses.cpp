/*
 * Registers the script's standard classes (object base, list, string list, collection) on the
 * classes the host's callback returns. Every method is a lambda that casts its receiver with Self
 * and raises EInvalidCast on a mismatch. File access goes through reader and writer callbacks kept
 * in function-local statics, which the host may replace. The string list charges its items' bytes
 * against the run's memory budget through `counted`, adjusted on every insert and removal. A
 * sorted string list keeps its order by binary search, and its Duplicates value decides what Add
 * does with an equal string.
 */
#include "UScriptStdClasses.h"

#include "text/UCodePage.h"
#include "text/UTextUtils.h"
#include "UScriptError.h"
#include "UScriptMessages.h"
#include "UScriptOperators.h"
#include "UScriptRuntime.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zr {

namespace {

using V = TScriptValue;

// The default writer truncates the file and writes the whole text in one call. SetScriptFileWriter
// replaces it for every later call.
TScriptFileWriter& FileWriter() {
    static TScriptFileWriter writer = [](const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The result is true only if the file opened and the whole write succeeded.
        return out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    return writer;
}

// The default reader streams the file to `take` in 64 KiB pieces and answers false only when the
// file cannot be opened.
TScriptFileReader& FileReader() {
    static TScriptFileReader reader = [](const std::string& path, const std::function<bool(std::string_view)>& take) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        char buffer[1 << 16];
        // The final short read makes read fail, but gcount is still non-zero, so the tail is still
        // passed on. A `take` that returns false stops reading early and the result is still true.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            if (!take(std::string_view(buffer, static_cast<size_t>(in.gcount())))) break;
        return true;
    };
    return reader;
}

template <class T>
T& Self(TScriptObject& o) {
    // A method registered on a base class can be called on any object, so the receiver's real type
    // is checked on each call.
    auto* p = dynamic_cast<T*>(&o);
    if (!p) ThrowRuntime("EInvalidCast", msg::kInvalidTypeCast);
    return *p;
}

// Equality for searches, which answers false instead of failing.
bool ValuesEqualSafe(const V& a, const V& b) {
    try {
        return ValuesEqual(a, b);
    } catch (const EScriptError&) {
        return false;  // values without an equality (arrays) are simply not the item looked for
    }
}

[[noreturn]] void ListIndexError(int64_t index) { ThrowRuntime("EListError", msg::ListIndex(index)); }

class TListObject : public TScriptObject {
public:
    std::vector<V> items;
    // Converts a script index and requires 0 <= i < Count; both -1 and Count raise EListError.
    size_t Index(const V& v) const {
        int64_t i = v.ToInt();
        if (i < 0 || static_cast<uint64_t>(i) >= items.size()) ListIndexError(i);
        return static_cast<size_t>(i);
    }
protected:
    // Swapping with an empty vector releases the storage as well as the items when the object is
    // freed.
    void OnFree() override { std::vector<V>().swap(items); }
};

class TStringListObject : public TScriptObject {
public:
    struct Item {
        std::string text;
        V object;
    };
    std::vector<Item> items;
    int64_t counted = 0;  // bytes the items hold, as given to the run's memory budget
    bool sorted = false;
    bool caseSensitive = false;
    // Add reads this value: 1 lets an equal string in, 2 raises EStringListError, and any other
    // value drops the string silently.
    int64_t duplicates = 0;  // dupIgnore

    size_t Index(const V& v) const {
        int64_t i = v.ToInt();
        if (i < 0 || static_cast<uint64_t>(i) >= items.size()) ListIndexError(i);
        return static_cast<size_t>(i);
    }
    int Compare(const std::string& a, const std::string& b) const {
        // Case-sensitive order is byte order, folded to -1, 0 or 1 like CompareText.
        if (caseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        return CompareText(a, b);
    }
    // Binary search of a sorted list: true when found; `index` is where it is or would go.
    bool Find(const std::string& s, size_t& index) const {
        size_t lo = 0, hi = items.size();
        bool found = false;
        // This is a lower-bound search: on an equal item it keeps moving left, so the first of
        // several duplicates is found. Searching b in a, b, b, c ends with index 1.
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            int c = Compare(items[mid].text, s);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
                if (c == 0) found = true;
            }
        }
        // When nothing is found, lo is the insertion point that keeps the order: searching bb in
        // a, b, c gives 2.
        index = lo;
        return found;
    }
    int64_t IndexOf(const std::string& s) const {
        // A sorted list is searched by bisection. An unsorted one is scanned and answers the first
        // match, using the same case rule.
        if (sorted) {
            size_t i = 0;
            return Find(s, i) ? static_cast<int64_t>(i) : -1;
        }
        for (size_t i = 0; i < items.size(); ++i)
            if (Compare(items[i].text, s) == 0) return static_cast<int64_t>(i);
        return -1;
    }
    // Whatever is still charged is returned when the object is destroyed.
    ~TStringListObject() override { ScriptMemoryShrink(counted); }
    // Every item enters through Add or Insert and leaves through Remove or ClearItems, which keep `counted`.
    void Count(const std::string& s) {
        // Each item costs its struct size plus its text length; a 10-byte string adds sizeof(Item)
        // + 10.
        int64_t n = static_cast<int64_t>(sizeof(Item) + s.size());
        ScriptMemoryGrow(n);
        counted += n;
    }
    void Remove(size_t at) {
        // The charge is worked out from the current text and capped at `counted`, so the total
        // never goes below zero even if the text was replaced after it was charged.
        int64_t n = std::min<int64_t>(counted, static_cast<int64_t>(sizeof(Item) + items[at].text.size()));
        ScriptMemoryShrink(n);
        counted -= n;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void ClearItems() {
        // Everything charged is released at once.
        items.clear();
        ScriptMemoryShrink(counted);
        counted = 0;
    }
    void Insert(size_t at, std::string s, V object) {
        // Inserts at a fixed position without looking at the sort order.
        Count(s);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), Item{std::move(s), std::move(object)});
    }
    int64_t Add(const std::string& s, V object) {
        Count(s);
        // An unsorted list appends and answers the last index.
        if (!sorted) {
            items.push_back({s, std::move(object)});
            return static_cast<int64_t>(items.size()) - 1;
        }
        size_t at = 0;
        if (Find(s, at)) {
            // An equal string that is not accepted gives back the charge just made. With
            // Duplicates 2 it then raises an error; otherwise it answers the existing item's index
            // and inserts nothing.
            if (duplicates != 1) {
                int64_t n = static_cast<int64_t>(sizeof(Item) + s.size());
                ScriptMemoryShrink(n);
                counted -= n;
                if (duplicates == 2) ThrowRuntime("EStringListError", msg::kDuplicateString);
                return static_cast<int64_t>(at);
            }
        }
        // A new string, or an accepted duplicate, goes at the found point, before any equal items.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), Item{s, std::move(object)});
        return static_cast<int64_t>(at);
    }
    void Sort() {
        // The sort is stable, so equal strings keep their relative order and their objects stay
        // with them.
        std::stable_sort(items.begin(), items.end(), [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
    }
    std::string Text() const {
        std::string out;
        // Every item ends with CR LF, the last one included: items a and b give a, CR LF, b, CR
        // LF.
        for (const auto& i : items) out += i.text + "\r\n";
        return out;
    }
    void SetText(const std::string& text) {
        // Each line goes through Add, so a sorted list stays sorted and applies its duplicate rule
        // while the text loads. Every object is nil.
        ClearItems();
        for (std::string& line : SplitLines(text)) Add(std::move(line), V::Object(nullptr));
    }
    static std::string NameOf(const std::string& s) {
        // The name is the text before the first '='; a line without '=' has an empty name.
        size_t p = s.find('=');
        return p == std::string::npos ? std::string() : s.substr(0, p);
    }
    int64_t IndexOfName(const std::string& name) const {
        for (size_t i = 0; i < items.size(); ++i) {
            // Lines without '=' never match, not even an empty name. The comparison follows
            // CaseSensitive.
            size_t p = items[i].text.find('=');
            if (p != std::string::npos && Compare(items[i].text.substr(0, p), name) == 0) return static_cast<int64_t>(i);
        }
        return -1;
    }
    // Delphi's CommaText: items with blanks, commas or quotes are double-quoted.
    std::string CommaText() const {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& s = items[i].text;
            // Empty items and items holding control characters, spaces, quotes or commas are
            // quoted: the items "a b" and c give "a b",c.
            bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
                return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
            });
            if (i) out += ',';
            if (!quote) {
                out += s;
                continue;
            }
            out += '"';
            for (char c : s) {
                // Inner quotes are doubled: x"y is written as "x""y".
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        return out;
    }
    // Parses the form CommaText writes. Items are split at commas or blanks, and a quoted part may
    // hold both.
    void SetCommaText(const std::string& text) {
        ClearItems();
        size_t i = 0;
        auto skipBlanks = [&] {
            while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
        };
        skipBlanks();
        while (i < text.size()) {
            std::string item;
            if (text[i] == '"') {
                ++i;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        // Inside quotes, a doubled quote stands for one quote and a single quote
                        // closes the quoted part. Any text that directly follows is appended to
                        // the same item.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            item += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += text[i++];
                }
                while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
            } else {
                while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
            }
            Add(item, V::Object(nullptr));
            skipBlanks();
            // Blanks separate items too: a b gives two items, while a,,b gives a, an empty item,
            // and b.
            if (i < text.size() && text[i] == ',') {
                ++i;
                skipBlanks();
                // A trailing comma yields a final empty item: a, gives a and an empty string.
                if (i >= text.size()) Add("", V::Object(nullptr));
            }
        }
    }
protected:
    // Releases the storage and the whole charge when the object is freed, so the destructor has
    // nothing left to return.
    void OnFree() override {
        std::vector<Item>().swap(items);
        ScriptMemoryShrink(counted);
        counted = 0;
    }
};

class TCollectionObject : public TScriptObject {
public:
    std::vector<TScriptObjectPtr> items;
protected:
    void OnFree() override { std::vector<TScriptObjectPtr>().swap(items); }
};

// The methods and the Text properties go on the string base class, and Sorted, Duplicates and
// CaseSensitive go on the concrete list class. Each getter and setter works on the
// TStringListObject behind the receiver.
void RegisterStringList(TScriptClass& strings, TScriptClass& stringList) {
    using SL = TStringListObject;
    stringList.SetConstructor("constructor Create", [](TScriptArgs&) { return TScriptObjectPtr(new SL); });
    // Add and AddObject follow the same sort and duplicate rules; Add stores nil as the object.
    strings.AddMethod("function Add(const S: string): Integer",
                      [](TScriptObject& o, TScriptArgs& a) { return V::Int(Self<SL>(o).Add(a[0].ToStr(), V::Object(nullptr))); });
    strings.AddMethod("function AddObject(const S: string; AObject: TObject): Integer", [](TScriptObject& o, TScriptArgs& a) {
        return V::Int(Self<SL>(o).Add(a[0].ToStr(), a[1]));
    });
    strings.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        Self<SL>(o).ClearItems();
        return V();
    });
    strings.AddMethod("procedure Delete(Index: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<SL>(o);
        // Index checks the range before Remove gives back the item's charge and erases it.
        l.Remove(l.Index(a[0]));
        return V();
    });
    strings.AddMethod("function IndexOf(const S: string): Integer",
                      [](TScriptObject& o, TScriptArgs& a) { return V::Int(Self<SL>(o).IndexOf(a[0].ToStr())); });
    strings.AddMethod("function IndexOfName(const Name: string): Integer",
                      [](TScriptObject& o, TScriptArgs& a) { return V::Int(Self<SL>(o).IndexOfName(a[0].ToStr())); });
    strings.AddMethod("procedure Insert(Index: Integer; const S: string)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<SL>(o);
        // A positional insert would break the order a sorted list keeps, so it is refused.
        if (l.sorted) ThrowRuntime("EStringListError", msg::kSortedListError);
        int64_t i = a[0].ToInt();
        // Count itself is accepted here and appends at the end.
        if (i < 0 || static_cast<uint64_t>(i) > l.items.size()) ListIndexError(i);
        l.Insert(static_cast<size_t>(i), a[1].ToStr(), V::Object(nullptr));
        return V();
    });
    strings.AddMethod("procedure Move(CurIndex, NewIndex: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<SL>(o);
        // Both indices are checked against the full list. The item is taken out before it is
        // inserted again, so Move(0, 2) on a, b, c gives b, c, a.
        size_t from = l.Index(a[0]), to = l.Index(a[1]);
        SL::Item item = std::move(l.items[from]);
        l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(from));
        l.items.insert(l.items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
        return V();
    });
    strings.AddMethod("procedure Exchange(Index1, Index2: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<SL>(o);
        std::swap(l.items[l.Index(a[0])], l.items[l.Index(a[1])]);
        return V();
    });
    strings.AddMethod("function Find(const S: string; var Index: Integer): Boolean", [](TScriptObject& o, TScriptArgs& a) {
        size_t at = 0;
        // Runs the binary search whether or not the list is sorted. The var argument receives the
        // found position or the insertion point.
        bool found = Self<SL>(o).Find(a[0].ToStr(), at);
        a[1] = V::Int(static_cast<int64_t>(at));
        return V::Bool(found);
    });
    strings.AddMethod("procedure Sort", [](TScriptObject& o, TScriptArgs&) {
        Self<SL>(o).Sort();
        return V();
    });
    strings.AddMethod("procedure LoadFromFile(const FileName: string)", [](TScriptObject& o, TScriptArgs& a) {
        std::string name = a[0].ToStr();
#ifdef ZR_FUZZING
        ThrowRuntime("EFOpenError", msg::CannotOpenFile(name));  // fuzzed scripts never touch files
#endif
        // The text counts against the run's memory as it arrives, and the run's limits are asked between
        // pieces: a huge file ends the run as any other value that outgrows the budget would.
        std::string text;
        // `counted` tracks what has been charged so far, so the same amount is given back on
        // success and when an exception ends the read.
        int64_t counted = 0;
        bool opened = false;
        try {
            opened = FileReader()(name, [&](std::string_view piece) {
                ScriptMemoryGrow(static_cast<int64_t>(piece.size()));
                counted += static_cast<int64_t>(piece.size());
                text.append(piece);
                // Lets a cancel flag, deadline or step budget end a long read between pieces.
                TScriptRuntime::CheckCurrentRun();
                return true;
            });
        } catch (...) {
            // The partial charge is given back before whatever stopped the read is passed on.
            ScriptMemoryShrink(counted);
            throw;
        }
        // The temporary charge for the whole text ends here; SetText then charges each line as its
        // own item.
        ScriptMemoryShrink(counted);
        if (!opened) ThrowRuntime("EFOpenError", msg::CannotOpenFile(name));
        Self<SL>(o).SetText(text);
        return V();
    });
    strings.AddMethod("procedure SaveToFile(const FileName: string)", [](TScriptObject& o, TScriptArgs& a) {
        std::string name = a[0].ToStr();
#ifdef ZR_FUZZING
        ThrowRuntime("EFCreateError", msg::CannotOpenFile(name));  // fuzzed scripts never touch files
#endif
        // The whole Text, with CR LF after every line, is written in one call, and a false result
        // raises EFCreateError.
        if (!FileWriter()(name, Self<SL>(o).Text())) ThrowRuntime("EFCreateError", msg::CannotOpenFile(name));
        return V();
    });
    strings.AddProperty("Count", "Integer", [](TScriptObject& o) { return V::Int(static_cast<int64_t>(Self<SL>(o).items.size())); });
    strings.AddIndexedProperty(
        "Strings", "Integer", "string",
        [](TScriptObject& o, const TScriptArgs& i) { auto& l = Self<SL>(o); return V::Str(l.items[l.Index(i[0])].text); },
        [](TScriptObject& o, const TScriptArgs& i, const V& v) {
            auto& l = Self<SL>(o);
            // Writing a string replaces the text in place, without sorting again or checking for
            // duplicates.
            l.items[l.Index(i[0])].text = v.ToStr();
        },
        true);
    strings.AddIndexedProperty(
        "Objects", "Integer", "TObject",
        [](TScriptObject& o, const TScriptArgs& i) { auto& l = Self<SL>(o); return l.items[l.Index(i[0])].object; },
        [](TScriptObject& o, const TScriptArgs& i, const V& v) {
            auto& l = Self<SL>(o);
            l.items[l.Index(i[0])].object = v;
        });
    strings.AddIndexedProperty("Names", "Integer", "string", [](TScriptObject& o, const TScriptArgs& i) {
        auto& l = Self<SL>(o);
        // Names answers the part before '=', or an empty string when there is none; ValueFromIndex
        // answers the part after it.
        return V::StrMove(SL::NameOf(l.items[l.Index(i[0])].text));
    });
    strings.AddIndexedProperty("ValueFromIndex", "Integer", "string", [](TScriptObject& o, const TScriptArgs& i) {
        auto& l = Self<SL>(o);
        const std::string& s = l.items[l.Index(i[0])].text;
        size_t p = s.find('=');
        return V::Str(p == std::string::npos ? std::string() : s.substr(p + 1));
    });
    strings.AddIndexedProperty(
        "Values", "string", "string",
        [](TScriptObject& o, const TScriptArgs& i) {
            auto& l = Self<SL>(o);
            int64_t k = l.IndexOfName(i[0].ToStr());
            if (k < 0) return V::Str("");
            const std::string& s = l.items[static_cast<size_t>(k)].text;
            // IndexOfName matches only items holding '=', so find cannot return npos here.
            return V::Str(s.substr(s.find('=') + 1));
        },
        [](TScriptObject& o, const TScriptArgs& i, const V& v) {
            auto& l = Self<SL>(o);
            std::string name = i[0].ToStr(), value = v.ToStr();
            int64_t k = l.IndexOfName(name);
            // An empty value deletes the name's line. Otherwise the line becomes name=value,
            // replaced in place or added: Values['a'] := '1' on an empty list adds a=1.
            if (value.empty()) {
                if (k >= 0) l.Remove(static_cast<size_t>(k));
            } else if (k >= 0) {
                l.items[static_cast<size_t>(k)].text = name + "=" + value;
            } else {
                l.Add(name + "=" + value, V::Object(nullptr));
            }
        });
    strings.AddProperty(
        "Text", "string", [](TScriptObject& o) { return V::StrMove(Self<SL>(o).Text()); },
        [](TScriptObject& o, const V& v) { Self<SL>(o).SetText(v.ToStr()); });
    strings.AddProperty(
        "CommaText", "string", [](TScriptObject& o) { return V::StrMove(Self<SL>(o).CommaText()); },
        [](TScriptObject& o, const V& v) { Self<SL>(o).SetCommaText(v.ToStr()); });
    stringList.AddProperty(
        "Sorted", "Boolean", [](TScriptObject& o) { return V::Bool(Self<SL>(o).sorted); },
        [](TScriptObject& o, const V& v) {
            auto& l = Self<SL>(o);
            bool on = v.ToBool();
            // Turning Sorted on sorts the current items once, and equal items already present
            // stay. Turning it off keeps the current order.
            if (on && !l.sorted) l.Sort();
            l.sorted = on;
        });
    stringList.AddProperty(
        "Duplicates", "Integer", [](TScriptObject& o) { return V::Int(Self<SL>(o).duplicates); },
        [](TScriptObject& o, const V& v) { Self<SL>(o).duplicates = v.ToInt(); });
    stringList.AddProperty(
        "CaseSensitive", "Boolean", [](TScriptObject& o) { return V::Bool(Self<SL>(o).caseSensitive); },
        [](TScriptObject& o, const V& v) { Self<SL>(o).caseSensitive = v.ToBool(); });
}

// The list holds any script values. IndexOf and Remove compare them with ValuesEqualSafe.
void RegisterList(TScriptClass& list) {
    using L = TListObject;
    list.SetConstructor("constructor Create", [](TScriptArgs&) { return TScriptObjectPtr(new L); });
    list.AddMethod("function Add(Item: Variant): Integer", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        l.items.push_back(a[0]);
        return V::Int(static_cast<int64_t>(l.items.size()) - 1);
    });
    list.AddMethod("procedure Insert(Index: Integer; Item: Variant)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        int64_t i = a[0].ToInt();
        // Count is a valid insert position and appends at the end.
        if (i < 0 || static_cast<uint64_t>(i) > l.items.size()) ListIndexError(i);
        l.items.insert(l.items.begin() + i, a[1]);
        return V();
    });
    list.AddMethod("procedure Delete(Index: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(l.Index(a[0])));
        return V();
    });
    list.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        Self<L>(o).items.clear();
        return V();
    });
    list.AddMethod("function IndexOf(Item: Variant): Integer", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        for (size_t i = 0; i < l.items.size(); ++i)
            if (ValuesEqualSafe(l.items[i], a[0])) return V::Int(static_cast<int64_t>(i));
        return V::Int(-1);
    });
    list.AddMethod("function Remove(Item: Variant): Integer", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        for (size_t i = 0; i < l.items.size(); ++i)
            if (ValuesEqualSafe(l.items[i], a[0])) {
                l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(i));
                return V::Int(static_cast<int64_t>(i));
            }
        return V::Int(-1);
    });
    list.AddMethod("procedure Exchange(Index1, Index2: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& l = Self<L>(o);
        std::swap(l.items[l.Index(a[0])], l.items[l.Index(a[1])]);
        return V();
    });
    list.AddProperty("Count", "Integer", [](TScriptObject& o) { return V::Int(static_cast<int64_t>(Self<L>(o).items.size())); });
    list.AddIndexedProperty(
        "Items", "Integer", "Variant", [](TScriptObject& o, const TScriptArgs& i) { auto& l = Self<L>(o); return l.items[l.Index(i[0])]; },
        [](TScriptObject& o, const TScriptArgs& i, const V& v) {
            auto& l = Self<L>(o);
            l.items[l.Index(i[0])] = v;
        },
        true);
}

// Collection items are plain TScriptObjects tagged with the item class, and the collection keeps
// references to them in `items`.
void RegisterCollection(TScriptClass& item, TScriptClass& collection) {
    using C = TCollectionObject;
    item.SetConstructor("constructor Create", [](TScriptArgs&) { return TScriptObjectPtr(new TScriptObject); });
    collection.SetConstructor("constructor Create", [](TScriptArgs&) { return TScriptObjectPtr(new C); });
    TScriptClass* itemClass = &item;
    // The class pointer is captured so that every new item reports the item class through
    // ClassName.
    collection.AddMethod("function Add: TCollectionItem", [itemClass](TScriptObject& o, TScriptArgs&) {
        TScriptObjectPtr p(new TScriptObject);
        p->SetScriptClass(itemClass);
        Self<C>(o).items.push_back(p);
        return V::Object(p.Get());
    });
    collection.AddMethod("procedure Clear", [](TScriptObject& o, TScriptArgs&) {
        Self<C>(o).items.clear();
        return V();
    });
    collection.AddMethod("procedure Delete(Index: Integer)", [](TScriptObject& o, TScriptArgs& a) {
        auto& c = Self<C>(o);
        int64_t i = a[0].ToInt();
        // Indices outside 0 .. Count-1 raise EListError before anything is erased.
        if (i < 0 || static_cast<uint64_t>(i) >= c.items.size()) ListIndexError(i);
        c.items.erase(c.items.begin() + i);
        return V();
    });
    collection.AddProperty("Count", "Integer", [](TScriptObject& o) { return V::Int(static_cast<int64_t>(Self<C>(o).items.size())); });
    collection.AddIndexedProperty(
        "Items", "Integer", "TCollectionItem",
        [](TScriptObject& o, const TScriptArgs& i) {
            auto& c = Self<C>(o);
            int64_t k = i[0].ToInt();
            if (k < 0 || static_cast<uint64_t>(k) >= c.items.size()) ListIndexError(k);
            return V::Object(c.items[static_cast<size_t>(k)].Get());
        },
        nullptr, true);
}

}  // namespace

// Replaces the writer that SaveToFile uses for every later call.
void SetScriptFileWriter(TScriptFileWriter writer) { FileWriter() = std::move(writer); }

void SetScriptFileReader(TScriptFileReader reader) { FileReader() = std::move(reader); }

// The callback returns the class for a name and a parent name, and methods are then added to it.
// Classes are registered parent first.
void RegisterStandardClasses(const std::function<TScriptClass&(const std::string&, const std::string&)>& registerClass) {
    TScriptClass& object = registerClass("TObject", "");
    object.SetConstructor("constructor Create", [](TScriptArgs&) { return TScriptObjectPtr(new TScriptObject); });
    object.AddMethod("procedure Free", [](TScriptObject& o, TScriptArgs&) {
        o.Free();
        return V();
    });
    object.AddMethod("function ClassName: string",
                     [](TScriptObject& o, TScriptArgs&) { return V::Str(o.ScriptClass() ? o.ScriptClass()->Name() : "TObject"); });
    // This class gets no members of its own and serves only as a parent of later classes.
    TScriptClass& persistent = registerClass("TPersistent", "TObject");
    RegisterList(registerClass("TList", "TObject"));
    TScriptClass& strings = registerClass("TStrings", "TPersistent");
    RegisterStringList(strings, registerClass("TStringList", "TStrings"));
    RegisterCollection(registerClass("TCollectionItem", "TPersistent"), registerClass("TCollection", "TPersistent"));
    (void)persistent;
}

}  // namespace zr

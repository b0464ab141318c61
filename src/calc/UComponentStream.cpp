/*
 * Reads and writes the framework's binary component stream: the signature "TPF0" followed by one
 * root object. An object is an optional flags byte and then its class name and name as short
 * strings. Its properties follow, each a short-string name and a tagged value, ending in a zero
 * byte, and then its child objects, ending in another zero byte. Reader decodes this into a
 * TStreamObject tree over borrowed bytes, checking every read against the end and the nesting
 * against kMaxComponentStreamDepth. It throws EComponentStreamError with the byte position when it
 * cannot read. Writer emits the same layout, so its output reads back.
 */
#include "calc/UComponentStream.h"

#include "data/table/UExtended80.h"
#include "text/UCodePage.h"

#include <cstring>
#include <limits>

namespace zr {
namespace {

// The messages of the framework's stream reader, as the host's own programs show them.
constexpr const char* kInvalidStream = "Ung\xFCltiges Stream-Format";
constexpr const char* kReadError = "Stream-Lesefehler";

// Reads little-endian: the bytes 0x34 0x12 with n = 2 give 0x1234, starting from the highest-index
// byte and shifting it up.
uint64_t LoadLE(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

class Reader {
public:
    // Keeps a pointer into `bytes` without copying, so the bytes must outlive the reading.
    // ReadComponentStream finishes within the call.
    explicit Reader(std::string_view bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    TStreamObject ReadRoot() {
        // Fewer than four bytes, or a different signature, is rejected before anything else is
        // read.
        if (size_ < 4 || std::memcmp(p_, "TPF0", 4) != 0) throw EComponentStreamError(kInvalidStream);
        pos_ = 4;
        TStreamObject root = ReadObject(0);
        return root;
    }

private:
    [[noreturn]] void ReadFailure() const {
        throw EComponentStreamError(std::string(kReadError) + " (Position " + std::to_string(pos_) + ")");
    }
    [[noreturn]] void Invalid(const std::string& what) const {
        throw EComponentStreamError(std::string(kInvalidStream) + ": " + what + " (Position " + std::to_string(pos_) + ")");
    }
    void Need(uint64_t n) const {
        // Written as a subtraction so that a huge n cannot overflow. pos_ never passes size_,
        // since every advance goes through Take or follows a PeekByte that proved the byte exists.
        if (n > size_ - pos_) ReadFailure();
    }
    const unsigned char* Take(uint64_t n) {
        Need(n);
        const unsigned char* at = p_ + pos_;
        pos_ += static_cast<size_t>(n);
        return at;
    }
    uint8_t Byte() { return *Take(1); }
    // n is the integer's width in bytes, from 1 to 8.
    uint64_t Unsigned(int n) { return LoadLE(Take(static_cast<uint64_t>(n)), n); }
    std::string Bytes(uint64_t n) {
        const unsigned char* at = Take(n);
        return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(n));
    }
    // A one-byte length followed by that many bytes, so at most 255.
    std::string ShortString() { return Bytes(Byte()); }
    uint8_t PeekByte() const {
        Need(1);
        return p_[pos_];
    }
    void EnterNesting(int depth) const {
        // Checked at each object, value and collection item. Deeply nested input then fails with a
        // message instead of exhausting the stack.
        if (depth > kMaxComponentStreamDepth) Invalid("zu tief verschachtelt");
    }

    int64_t ReadTaggedInteger() {
        TValueType kind = static_cast<TValueType>(Byte());
        switch (kind) {
            case TValueType::vaInt8: return static_cast<int8_t>(Byte());
            case TValueType::vaInt16: return static_cast<int16_t>(Unsigned(2));
            case TValueType::vaInt32: return static_cast<int32_t>(Unsigned(4));
            case TValueType::vaInt64: return static_cast<int64_t>(Unsigned(8));
            // Steps back over the tag so the error position points at it. Invalid does not return,
            // so no value is needed here.
            default: --pos_; Invalid("Ganzzahl erwartet");
        }
    }

    TStreamObject ReadObject(int depth) {
        EnterNesting(depth);
        TStreamObject object;
        uint8_t prefix = PeekByte();
        // A byte whose high nibble is 0xF is a flags prefix and holds the flags in its low nibble.
        // Flag value 2 means a position integer follows.
        if ((prefix & 0xF0) == 0xF0) {
            ++pos_;
            object.Flags = prefix & 0x0F;
            if (object.Flags & 2) object.Position = ReadTaggedInteger();
        }
        object.ClassName = ShortString();
        object.Name = ShortString();
        while (PeekByte() != 0) {
            TStreamProperty property;
            property.Name = ShortString();
            property.Value = ReadValue(depth + 1);
            object.Properties.push_back(std::move(property));
        }
        // Skips the zero byte that ended the property list.
        ++pos_;
        while (PeekByte() != 0) object.Children.push_back(ReadObject(depth + 1));
        // Skips the zero byte that ended the child list.
        ++pos_;
        return object;
    }

    TStreamValue ReadValue(int depth) {
        EnterNesting(depth);
        TStreamValue v;
        const size_t tagAt = pos_;
        uint8_t tag = Byte();
        // Tags above vaDouble are rejected before the cast, so Kind only receives values up to
        // vaDouble. The position is reset to the tag for the message.
        if (tag > static_cast<uint8_t>(TValueType::vaDouble)) {
            pos_ = tagAt;
            Invalid("unbekannter Werttyp " + std::to_string(tag));
        }
        v.Kind = static_cast<TValueType>(tag);
        switch (v.Kind) {
            case TValueType::vaNull:
            case TValueType::vaNil:
            case TValueType::vaFalse:
            case TValueType::vaTrue: break;
            case TValueType::vaList:
                while (PeekByte() != 0) v.List.push_back(ReadValue(depth + 1));
                ++pos_;
                break;
            case TValueType::vaInt8: v.Int = static_cast<int8_t>(Byte()); break;
            case TValueType::vaInt16: v.Int = static_cast<int16_t>(Unsigned(2)); break;
            case TValueType::vaInt32: v.Int = static_cast<int32_t>(Unsigned(4)); break;
            case TValueType::vaInt64: v.Int = static_cast<int64_t>(Unsigned(8)); break;
            case TValueType::vaExtended: v.Number = ExtendedToDouble(LoadExtended(Take(kExtended80Bytes))); break;
            case TValueType::vaSingle: {
                uint32_t bits = static_cast<uint32_t>(Unsigned(4));
                float f;
                std::memcpy(&f, &bits, 4);
                v.Number = f;
                break;
            }
            case TValueType::vaDouble:
            case TValueType::vaDate: {
                uint64_t bits = Unsigned(8);
                std::memcpy(&v.Number, &bits, 8);
                break;
            }
            case TValueType::vaCurrency:
                v.Int = static_cast<int64_t>(Unsigned(8));
                // Currency is a fixed-point integer in ten-thousandths: raw 123450 gives 12.345.
                v.Number = static_cast<double>(v.Int) / 10000.0;
                break;
            case TValueType::vaString:
            case TValueType::vaIdent: v.Text = ShortString(); break;
            case TValueType::vaLString:
            case TValueType::vaBinary: v.Text = Bytes(Unsigned(4)); break;
            case TValueType::vaUTF8String: v.Text = Utf8ToCp1252(Bytes(Unsigned(4))); break;
            case TValueType::vaWString: {
                uint64_t count = Unsigned(4);
                // The count is of UTF-16 code units, two bytes each. Even 2^32 - 1 doubled fits in
                // 64 bits, so Need sees the true size.
                Need(count * 2);
                v.Text = Utf16LeBytesToCp1252(Bytes(count * 2));
                break;
            }
            case TValueType::vaSet:
                for (;;) {
                    std::string name = ShortString();
                    // A zero length byte ends the set.
                    if (name.empty()) break;
                    v.SetNames.push_back(std::move(name));
                }
                break;
            case TValueType::vaCollection:
                while (PeekByte() != 0) {
                    TCollectionItem item;
                    uint8_t next = PeekByte();
                    // An item may begin with an index integer. Only 8-, 16- and 32-bit tags are
                    // taken as one; otherwise the item must begin with the list tag.
                    if (next == static_cast<uint8_t>(TValueType::vaInt8) || next == static_cast<uint8_t>(TValueType::vaInt16) ||
                        next == static_cast<uint8_t>(TValueType::vaInt32)) {
                        item.HasIndex = true;
                        item.Index = ReadTaggedInteger();
                    }
                    if (Byte() != static_cast<uint8_t>(TValueType::vaList)) {
                        --pos_;
                        Invalid("Listenanfang erwartet");
                    }
                    // The item counts as one nesting level and its values as the next.
                    EnterNesting(depth + 1);
                    while (PeekByte() != 0) {
                        TStreamProperty property;
                        property.Name = ShortString();
                        property.Value = ReadValue(depth + 2);
                        item.Properties.push_back(std::move(property));
                    }
                    // Skips the zero ending the item's properties; the increment after the loop
                    // skips the zero ending the collection.
                    ++pos_;
                    v.Items.push_back(std::move(item));
                }
                ++pos_;
                break;
        }
        return v;
    }

    const unsigned char* p_;
    size_t size_;
    size_t pos_ = 0;
};

class Writer {
public:
    // Moves the buffer out, so one Writer serves one stream.
    std::string Finish() { return std::move(out_); }

    void Object(const TStreamObject& object) {
        if (object.Flags != 0) {
            // Mirrors the reader: the flags go in the low nibble of a 0xF_ byte, and the position
            // integer only when flag value 2 is set.
            out_.push_back(static_cast<char>(0xF0 | (object.Flags & 0x0F)));
            if (object.Flags & 2) Value(TStreamValue::MakeInteger(object.Position));
        }
        ShortString(object.ClassName);
        ShortString(object.Name);
        Properties(object.Properties);
        for (const auto& child : object.Children) Object(child);
        // Properties writes its own terminator; this zero ends the child list.
        out_.push_back('\0');
    }

private:
    void Tag(TValueType kind) { out_.push_back(static_cast<char>(kind)); }
    void Unsigned(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void ShortString(std::string_view text) {
        // Longer texts are cut to 255 bytes, the most a one-byte length can state.
        if (text.size() > 255) text = text.substr(0, 255);
        out_.push_back(static_cast<char>(text.size()));
        out_.append(text);
    }
    void LongBytes(std::string_view bytes) {
        Unsigned(bytes.size(), 4);
        out_.append(bytes);
    }
    void Properties(const std::vector<TStreamProperty>& properties) {
        for (const auto& p : properties) {
            ShortString(p.Name);
            Value(p.Value);
        }
        out_.push_back('\0');
    }

    void Value(const TStreamValue& v) {
        TValueType kind = v.Kind;
        // A text too long for a one-byte length goes out tagged vaLString and reads back with that
        // kind.
        if (kind == TValueType::vaString && v.Text.size() > 255) kind = TValueType::vaLString;
        Tag(kind);
        switch (kind) {
            case TValueType::vaNull:
            case TValueType::vaNil:
            case TValueType::vaFalse:
            case TValueType::vaTrue: break;
            case TValueType::vaList:
                for (const auto& item : v.List) Value(item);
                out_.push_back('\0');
                break;
            case TValueType::vaInt8: Unsigned(static_cast<uint64_t>(v.Int), 1); break;
            case TValueType::vaInt16: Unsigned(static_cast<uint64_t>(v.Int), 2); break;
            case TValueType::vaInt32: Unsigned(static_cast<uint64_t>(v.Int), 4); break;
            case TValueType::vaInt64: Unsigned(static_cast<uint64_t>(v.Int), 8); break;
            case TValueType::vaCurrency: Unsigned(static_cast<uint64_t>(v.Int), 8); break;
            case TValueType::vaExtended: {
                unsigned char buffer[kExtended80Bytes];
                StoreExtended(DoubleToExtended(v.Number), buffer);
                out_.append(reinterpret_cast<const char*>(buffer), kExtended80Bytes);
                break;
            }
            case TValueType::vaSingle: {
                float f = static_cast<float>(v.Number);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Unsigned(bits, 4);
                break;
            }
            case TValueType::vaDouble:
            case TValueType::vaDate: {
                uint64_t bits;
                std::memcpy(&bits, &v.Number, 8);
                Unsigned(bits, 8);
                break;
            }
            case TValueType::vaString:
            case TValueType::vaIdent: ShortString(v.Text); break;
            case TValueType::vaLString:
            case TValueType::vaBinary: LongBytes(v.Text); break;
            case TValueType::vaUTF8String: LongBytes(Cp1252ToUtf8(v.Text)); break;
            case TValueType::vaWString: {
                std::string bytes = Cp1252ToUtf16LeBytes(v.Text);
                // Writes the UTF-16 unit count, half the byte length, as the reader expects.
                Unsigned(bytes.size() / 2, 4);
                out_.append(bytes);
                break;
            }
            case TValueType::vaSet:
                for (const auto& name : v.SetNames)
                    if (!name.empty()) ShortString(name);
                out_.push_back('\0');
                break;
            case TValueType::vaCollection:
                for (const auto& item : v.Items) {
                    // The index gets the smallest integer tag that holds it.
                    if (item.HasIndex) Value(TStreamValue::MakeInteger(item.Index));
                    Tag(TValueType::vaList);
                    Properties(item.Properties);
                }
                out_.push_back('\0');
                break;
        }
    }

    std::string out_;
};

}  // namespace

bool TStreamValue::IsText() const {
    return Kind == TValueType::vaString || Kind == TValueType::vaLString || Kind == TValueType::vaWString ||
           Kind == TValueType::vaUTF8String;
}

bool TStreamValue::IsInteger() const {
    return Kind == TValueType::vaInt8 || Kind == TValueType::vaInt16 || Kind == TValueType::vaInt32 ||
           Kind == TValueType::vaInt64;
}

TStreamValue TStreamValue::MakeString(std::string text) {
    TStreamValue v;
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    // Any byte at or above 0x80 makes the text a UTF-8 string, converted from Windows-1252 on
    // writing. Pure ASCII becomes a short string, or a long string beyond 255 bytes.
    v.Kind = !ascii ? TValueType::vaUTF8String : text.size() > 255 ? TValueType::vaLString : TValueType::vaString;
    v.Text = std::move(text);
    return v;
}

TStreamValue TStreamValue::MakeInteger(int64_t value) {
    TStreamValue v;
    v.Int = value;
    // Picks the smallest tag: 100 is vaInt8, 300 is vaInt16 and 70000 is vaInt32.
    if (value >= -128 && value <= 127)
        v.Kind = TValueType::vaInt8;
    else if (value >= -32768 && value <= 32767)
        v.Kind = TValueType::vaInt16;
    else if (value >= INT32_MIN && value <= INT32_MAX)
        v.Kind = TValueType::vaInt32;
    else
        v.Kind = TValueType::vaInt64;
    return v;
}

TStreamValue TStreamValue::MakeStringList(const std::vector<std::string>& texts) {
    TStreamValue v;
    v.Kind = TValueType::vaList;
    for (const auto& t : texts) v.List.push_back(MakeString(t));
    return v;
}

const TStreamProperty* TStreamObject::FindProperty(std::string_view name) const {
    // Compares names ignoring case and returns the first match.
    for (const auto& p : Properties)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

TStreamObject ReadComponentStream(std::string_view bytes) { return Reader(bytes).ReadRoot(); }

std::string WriteComponentStream(const TStreamObject& root) {
    Writer writer;
    // The signature precedes the root object, and nothing follows it.
    std::string out = "TPF0";
    writer.Object(root);
    return out + writer.Finish();
}

}  // namespace zr

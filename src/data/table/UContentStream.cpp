/*
 * Writes and reads a table's content as a tagged binary stream: a signature, then a list holding
 * one list per record, each starting with the integer 0 and then giving every field a null-flag
 * boolean followed, when that flag is false, by its value. TXWriter collects bytes in a buffer and
 * picks the shortest integer and string tag for each value. TXReader reads in place when the
 * stream's memory covers the whole stream, otherwise through a buffer window whose stream offset
 * is windowStart_. The strings it returns are views that a later read may overwrite.
 * TBinaryStreamFormat's SaveContent and LoadContent drive the two over the table's records inside
 * a TContentScope, and the load fills the table's pending record buffer and appends it once per
 * record.
 */
#include "data/table/UContentStream.h"

#include "data/files/UFileErrors.h"
#include "data/table/UVirtualDataset.h"
#include "text/UCodePage.h"

#include <algorithm>
#include <cstring>

namespace zr {
namespace {

// Lower bound for both buffers: Need must hold a whole fixed-size piece at once, such as an 8-byte
// integer payload, so a tiny requested size must not leave too little room.
constexpr size_t kMinimalBuffer = 16;

// Builds the value byte by byte, independent of the host's byte order; the cast back to a signed T
// keeps only sizeof(T) bytes, so FE FF read as int16 gives 0xFFFE, which is -2.
template <typename T>
T LoadLittleEndian(const char* p) {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return static_cast<T>(value);
}

// A negative value sign-extends when cast to uint64, so the stored low bytes are its two's
// complement: int8 -1 becomes the byte 0xFF.
template <typename T>
void StoreLittleEndian(char* p, T value) {
    const auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<char>(bits >> (8 * i));
}

// Tests eight bytes per step for any set top bit, with memcpy giving an unaligned load; the
// remaining tail of up to seven bytes is checked one by one.
bool HasHighByte(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) return true;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    }
    return false;
}

// Whether every lead byte has the continuation bytes it announces; a text that breaks off in the middle of
// a character, or has a continuation byte without a lead, does not decode.
bool DecodesAsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            length = 4;
        } else {
            // Bytes 0x80..0xBF, which are continuation bytes standing where a lead belongs, and
            // bytes from 0xF8 upward start no character.
            return false;
        }
        // Written as a subtraction so it cannot overflow: for "\xE2\x82" the length is 3 but only
        // 2 bytes remain, so the text does not decode.
        if (length > bytes.size() - i) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TXWriter

TXWriter::TXWriter(TStream& target, size_t bufferSize)
    : target_(target), buffer_(std::max(bufferSize, kMinimalBuffer)) {}

// Stops further output from being lost when the writer ends; SaveContent calls Flush itself, so
// its write errors still reach the caller.
TXWriter::~TXWriter() {
    try {
        Flush();
    } catch (...) {
        // A writer that is destroyed by an earlier failure has nothing better to do with a second one.
    }
}

// A piece that does not fit first flushes the buffered bytes, which keeps the stream in order; a
// piece at least as large as the buffer then goes straight to the stream. Example: buffer 16 with
// 10 used and a 5-byte piece: the 10 bytes are written and the 5 start the empty buffer.
void TXWriter::Put(const void* bytes, size_t count) {
    if (count <= buffer_.size() - used_) {
        std::memcpy(buffer_.data() + used_, bytes, count);
        used_ += count;
        return;
    }
    Flush();
    if (count >= buffer_.size()) {
        if (target_.Write(bytes, count) != count) throw EStreamError(kMsgStreamWriteError);
        return;
    }
    std::memcpy(buffer_.data(), bytes, count);
    used_ = count;
}

// used_ is cleared before the write, so after a failed write the destructor's Flush finds nothing
// and does not send the same bytes again.
void TXWriter::Flush() {
    if (used_ == 0) return;
    const size_t count = used_;
    used_ = 0;
    if (target_.Write(buffer_.data(), count) != count) throw EStreamError(kMsgStreamWriteError);
}

void TXWriter::WriteSignature() { Put(kContentSignature, sizeof(kContentSignature)); }

void TXWriter::WriteListBegin() { PutTag(vaList); }

void TXWriter::WriteListEnd() { PutTag(vaNull); }

// Chooses the shortest tag whose range holds the value: 100 becomes the tag and one byte; 200
// exceeds INT8_MAX and becomes Int16, the tag plus C8 00.
void TXWriter::WriteInteger(int64_t value) {
    char bytes[9];
    size_t count;
    if (value >= INT8_MIN && value <= INT8_MAX) {
        bytes[0] = static_cast<char>(vaInt8);
        StoreLittleEndian(bytes + 1, static_cast<int8_t>(value));
        count = 2;
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        bytes[0] = static_cast<char>(vaInt16);
        StoreLittleEndian(bytes + 1, static_cast<int16_t>(value));
        count = 3;
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        bytes[0] = static_cast<char>(vaInt32);
        StoreLittleEndian(bytes + 1, static_cast<int32_t>(value));
        count = 5;
    } else {
        bytes[0] = static_cast<char>(vaInt64);
        StoreLittleEndian(bytes + 1, value);
        count = 9;
    }
    Put(bytes, count);
}

void TXWriter::WriteBoolean(bool value) { PutTag(value ? vaTrue : vaFalse); }

// Floats always travel as 80-bit extended values, which ReadFloat converts back to double.
void TXWriter::WriteFloat(double value) { WriteExtended(DoubleToExtended(value)); }

void TXWriter::WriteExtended(const TExtended80& value) {
    unsigned char bytes[1 + kExtended80Bytes];
    bytes[0] = vaExtended;
    StoreExtended(value, bytes + 1);
    Put(bytes, sizeof(bytes));
}

// A text with any byte from 0x80 up is converted from cp1252 to UTF-8 and always gets a 4-byte
// length: the single byte 0xE9 (é) becomes C3 A9 with length 2. Texts of plain ASCII up to 255
// bytes get a 1-byte length, longer ones a 4-byte length.
void TXWriter::WriteString(std::string_view text) {
    char header[5];
    if (HasHighByte(text)) {
        const std::string utf8 = Cp1252ToUtf8(text);
        if (utf8.size() > UINT32_MAX) throw EDatabaseError(kMsgRecordTooLarge);
        header[0] = static_cast<char>(vaUTF8String);
        StoreLittleEndian(header + 1, static_cast<uint32_t>(utf8.size()));
        Put(header, 5);
        Put(utf8.data(), utf8.size());
        return;
    }
    if (text.size() <= 255) {
        header[0] = static_cast<char>(vaString);
        header[1] = static_cast<char>(text.size());
        Put(header, 2);
    } else {
        if (text.size() > UINT32_MAX) throw EDatabaseError(kMsgRecordTooLarge);
        header[0] = static_cast<char>(vaLString);
        StoreLittleEndian(header + 1, static_cast<uint32_t>(text.size()));
        Put(header, 5);
    }
    Put(text.data(), text.size());
}

// ---------------------------------------------------------------- TXReader

TXReader::TXReader(TStream& source, size_t bufferSize) : source_(source) {
    // A negative size counts as 0, and the start is clamped to the size. When the stream's memory
    // covers all of it, the reader walks that memory and never reads through the stream.
    streamSize_ = std::max<int64_t>(0, source.Size());
    const int64_t start = std::min(source.Position(), streamSize_);
    const std::string_view memory = source.MemoryView();
    if (memory.data() != nullptr && static_cast<int64_t>(memory.size()) == streamSize_) {
        inPlace_ = true;
        window_ = memory.data();
        next_ = window_ + start;
        end_ = window_ + memory.size();
        return;
    }
    // Otherwise the window starts empty at the current position; windowStart_ is the stream offset
    // of window_.
    buffer_.resize(std::max(bufferSize, kMinimalBuffer));
    window_ = next_ = end_ = buffer_.data();
    windowStart_ = start;
    source_.SetPosition(start);
}

// Leaves the stream at the reader's position, after the last byte consumed, although in-place
// reading never moves the stream and buffered reading reads ahead of it.
TXReader::~TXReader() {
    try {
        source_.SetPosition(Position());
    } catch (...) {
        // Positioning a stream does not fail for the streams zr reads from.
    }
}

void TXReader::ReadPastEnd() const { throw EReadError(kMsgReadPastEnd); }

void TXReader::Fail(const std::string& text) const {
    throw EReadError(kMsgReadErrorPrefix + text + " At " + std::to_string(Position()));
}

// Adds the stream size to the message, along with the position that Fail appends.
void TXReader::FailValue(const char* what) const {
    Fail(std::string(kMsgInvalidPropertyValue) + what + " Stream.Size=" + std::to_string(streamSize_));
}

// Makes sure at least count bytes lie between next_ and end_; count must not exceed the buffer
// size, which TakeBytes ensures. In-place reading has nothing more to fetch. The Remaining check
// fails before any read. Example: 3 unread bytes and Need(8): the 3 move to the buffer start, and
// Read fills the free room until 8 are at hand.
void TXReader::Need(size_t count) {
    const auto have = static_cast<size_t>(end_ - next_);
    if (have >= count) return;
    if (inPlace_ || static_cast<int64_t>(count) > Remaining()) ReadPastEnd();
    const int64_t position = Position();
    std::memmove(buffer_.data(), next_, have);
    windowStart_ = position;
    window_ = next_ = buffer_.data();
    end_ = window_ + have;
    while (static_cast<size_t>(end_ - next_) < count) {
        const size_t room = buffer_.size() - static_cast<size_t>(end_ - window_);
        const size_t got = source_.Read(const_cast<char*>(end_), room);
        if (got == 0) ReadPastEnd();
        end_ += got;
    }
}

uint8_t TXReader::TakeByte() {
    // Fast path: a byte already in the window costs no call to Need.
    if (next_ == end_) Need(1);
    return static_cast<uint8_t>(*next_++);
}

uint32_t TXReader::TakeUInt32() {
    Need(4);
    const auto value = LoadLittleEndian<uint32_t>(next_);
    next_ += 4;
    return value;
}

// The length is checked against the bytes left before anything is allocated, so a damaged length
// fails at once. A piece that fits the window or buffer is returned as a view into it, or into the
// stream's memory when reading in place. A longer piece is assembled in scratch_, and the emptied
// window then starts right after it.
std::string_view TXReader::TakeBytes(uint64_t count) {
    if (count > static_cast<uint64_t>(Remaining())) ReadPastEnd();
    const auto n = static_cast<size_t>(count);
    if (n <= static_cast<size_t>(end_ - next_) || n <= buffer_.size()) {
        Need(n);
        const std::string_view bytes(next_, n);
        next_ += n;
        return bytes;
    }
    // Longer than the buffer: what is at hand, then the rest straight from the stream.
    const int64_t position = Position();
    const auto have = static_cast<size_t>(end_ - next_);
    scratch_.resize(n);
    std::memcpy(scratch_.data(), next_, have);
    size_t filled = have;
    while (filled < n) {
        const size_t got = source_.Read(scratch_.data() + filled, n - filled);
        if (got == 0) ReadPastEnd();
        filled += got;
    }
    windowStart_ = position + static_cast<int64_t>(n);
    window_ = next_ = end_ = buffer_.data();
    return scratch_;
}

// Within the window this only advances; otherwise the window is discarded and the stream is
// positioned past the skipped bytes.
void TXReader::SkipBytes(uint64_t count) {
    if (count > static_cast<uint64_t>(Remaining())) ReadPastEnd();
    const auto n = static_cast<size_t>(count);
    if (n <= static_cast<size_t>(end_ - next_)) {
        next_ += n;
        return;
    }
    windowStart_ = Position() + static_cast<int64_t>(n);
    window_ = next_ = end_ = buffer_.data();
    source_.SetPosition(windowStart_);
}

// Peeks at the next tag without consuming it, so EndOfList-style checks and LoadContent can decide
// before reading.
TValueTag TXReader::NextValue() {
    if (next_ == end_) Need(1);
    return static_cast<TValueTag>(static_cast<uint8_t>(*next_));
}

// The signature is consumed before failing, so the position in the error lies after it.
void TXReader::ReadSignature() {
    Need(sizeof(kContentSignature));
    const bool valid = std::memcmp(next_, kContentSignature, sizeof(kContentSignature)) == 0;
    next_ += sizeof(kContentSignature);
    if (!valid) Fail(kMsgInvalidImage);
}

// A wrong value is skipped in full before the error, so the reported position lies after that
// value.
void TXReader::CheckValue(TValueTag expected) {
    const auto tag = static_cast<TValueTag>(TakeByte());
    if (tag == expected) return;
    SkipPayload(tag);
    Fail(std::string(kMsgInvalidPropertyValue) + kMsgCheckValue + std::to_string(static_cast<int>(expected)) +
         " Stream.Size=" + std::to_string(streamSize_));
}

// depth counts the lists still open, and each vaNull closes one. A scalar at depth 0 returns right
// after its payload. Example: List, Int8 5, Null: depth becomes 1, one byte is skipped, then Null
// brings depth back to 0 and the loop returns.
void TXReader::SkipPayload(TValueTag tag) {
    // Iterative, so that deeply nested lists in a damaged stream cannot exhaust the stack.
    uint64_t depth = 0;
    while (true) {
        switch (tag) {
            case vaList: ++depth; break;
            case vaNull:
                if (depth > 0) --depth;
                break;
            case vaInt8: SkipBytes(1); break;
            case vaInt16: SkipBytes(2); break;
            case vaInt32: SkipBytes(4); break;
            case vaInt64: SkipBytes(8); break;
            case vaExtended: SkipBytes(kExtended80Bytes); break;
            case vaString: SkipBytes(TakeByte()); break;
            case vaLString:
            case vaUTF8String: SkipBytes(TakeUInt32()); break;
            // The vaWString count is in UTF-16 units, two bytes each.
            case vaWString: SkipBytes(2 * static_cast<uint64_t>(TakeUInt32())); break;
            default: break;  // false, true and tags this format does not use carry nothing
        }
        if (depth == 0) return;
        tag = static_cast<TValueTag>(TakeByte());
    }
}

void TXReader::SkipValue() { SkipPayload(static_cast<TValueTag>(TakeByte())); }

// Every tag other than the three smaller ones is read as an 8-byte payload, so callers check the
// tag first.
int64_t TXReader::IntegerPayload(TValueTag tag) {
    switch (tag) {
        case vaInt8: return static_cast<int8_t>(TakeByte());
        case vaInt16: {
            Need(2);
            const auto value = LoadLittleEndian<int16_t>(next_);
            next_ += 2;
            return value;
        }
        case vaInt32: {
            Need(4);
            const auto value = LoadLittleEndian<int32_t>(next_);
            next_ += 4;
            return value;
        }
        default: {
            Need(8);
            const auto value = LoadLittleEndian<int64_t>(next_);
            next_ += 8;
            return value;
        }
    }
}

// Only tags whose payload fits 32 bits are accepted; an Int64 tag fails even when its value would
// be small.
int32_t TXReader::ReadInteger() {
    const auto tag = static_cast<TValueTag>(TakeByte());
    if (tag != vaInt8 && tag != vaInt16 && tag != vaInt32) FailValue(kMsgReadIntegerInvalid);
    return static_cast<int32_t>(IntegerPayload(tag));
}

int64_t TXReader::ReadInt64() {
    const auto tag = static_cast<TValueTag>(TakeByte());
    if (tag != vaInt8 && tag != vaInt16 && tag != vaInt32 && tag != vaInt64) FailValue(kMsgReadIntegerInvalid);
    return IntegerPayload(tag);
}

bool TXReader::ReadBoolean() {
    const auto tag = TakeByte();
    if (tag == vaTrue) return true;
    if (tag != vaFalse) FailValue(kMsgReadBooleanInvalid);
    return false;
}

// Integer tags are accepted as well and converted, so a number saved as an integer also reads as a
// float.
TExtended80 TXReader::ReadExtended() {
    const auto tag = static_cast<TValueTag>(TakeByte());
    if (tag == vaExtended) {
        Need(kExtended80Bytes);
        const TExtended80 value = LoadExtended(reinterpret_cast<const unsigned char*>(next_));
        next_ += kExtended80Bytes;
        return value;
    }
    if (tag != vaInt8 && tag != vaInt16 && tag != vaInt32 && tag != vaInt64) FailValue(kMsgReadIntegerInvalid);
    return Int64ToExtended(IntegerPayload(tag));
}

double TXReader::ReadFloat() { return ExtendedToDouble(ReadExtended()); }

// The returned view lasts only until the next read. UTF-16 texts and UTF-8 texts with high bytes
// are converted to cp1252 in converted_. ASCII-only UTF-8 comes back as it lies. UTF-8 that does
// not decode gives an empty text instead of an error.
std::string_view TXReader::ReadString() {
    const auto tag = static_cast<TValueTag>(TakeByte());
    switch (tag) {
        case vaString: return TakeBytes(TakeByte());
        case vaLString: return TakeBytes(TakeUInt32());
        case vaWString: {
            const std::string_view bytes = TakeBytes(2 * static_cast<uint64_t>(TakeUInt32()));
            converted_ = Utf16LeBytesToCp1252(bytes);
            return converted_;
        }
        case vaUTF8String: {
            const std::string_view bytes = TakeBytes(TakeUInt32());
            if (!HasHighByte(bytes)) return bytes;
            if (!DecodesAsUtf8(bytes)) return {};
            converted_ = Utf8ToCp1252(bytes);
            return converted_;
        }
        default: FailValue(kMsgReadStringInvalid);
    }
}

// UTF-8 texts pass through cp1252 before becoming UTF-16, so they carry only what the cp1252
// conversion keeps.
std::u16string TXReader::ReadWideString() {
    const auto tag = static_cast<TValueTag>(TakeByte());
    switch (tag) {
        case vaWString: {
            const std::string_view bytes = TakeBytes(2 * static_cast<uint64_t>(TakeUInt32()));
            std::u16string text(bytes.size() / 2, u'\0');
            for (size_t i = 0; i < text.size(); ++i) text[i] = LoadLittleEndian<char16_t>(bytes.data() + 2 * i);
            return text;
        }
        case vaUTF8String: {
            const std::string_view bytes = TakeBytes(TakeUInt32());
            if (!DecodesAsUtf8(bytes)) return {};
            return Cp1252ToUtf16(Utf8ToCp1252(bytes));
        }
        case vaString: return Cp1252ToUtf16(TakeBytes(TakeByte()));
        case vaLString: return Cp1252ToUtf16(TakeBytes(TakeUInt32()));
        default: FailValue(kMsgReadWideStringInvalid);
    }
}

// ---------------------------------------------------------------- TBinaryStreamFormat

namespace {

// How a field's value is read from the stream.
enum class ReadAs { Integer, Boolean, Float, LargeInt, Currency, Date, Text, Nothing };

// ftLargeint is tested first: it travels as an extended value, matching SaveContent, rather than
// through the integer path.
ReadAs ReadAsFor(TFieldType type) {
    if (type == ftLargeint) return ReadAs::LargeInt;
    if (IsIntegerType(type)) return ReadAs::Integer;
    if (type == ftBoolean) return ReadAs::Boolean;
    if (type == ftFloat) return ReadAs::Float;
    if (IsCurrencyType(type)) return ReadAs::Currency;
    if (IsDateTimeType(type)) return ReadAs::Date;
    if (type == ftADT) return ReadAs::Nothing;
    return ReadAs::Text;
}

// The bytes a record of this layout typically takes in the stream, for reserving room before a load.
size_t NominalRecordBytes(const std::vector<TFieldType>& types, const std::vector<TFieldDef>& defs) {
    // 4 bytes: the list start, the integer 0 (tag and one byte) and the list end. An Integer field
    // adds 1+5, a Smallint 1+3, and a Text field of size 10 adds 1+2+10, with 16 assumed when no
    // size is set. So an Integer and a Text(10) field give 4+6+13 = 23 bytes.
    size_t bytes = 4;  // list start, the integer 0, list end
    for (size_t i = 0; i < types.size(); ++i) {
        bytes += 1;  // the null flag
        switch (ReadAsFor(types[i])) {
            case ReadAs::Integer: bytes += types[i] == ftSmallint ? 3 : 5; break;
            case ReadAs::Boolean: bytes += 1; break;
            case ReadAs::Nothing: break;
            case ReadAs::Text: bytes += 2 + (defs[i].size > 0 ? std::min<size_t>(defs[i].size, 255) : 16); break;
            default: bytes += 1 + kExtended80Bytes; break;
        }
    }
    return bytes;
}

// Suspends the table's notifications for a load or save and moves to the first record afterwards, also
// when the load fails.
class TContentScope {
public:
    // Notifications stay off for the whole scope; the destructor runs on success and on exceptions
    // alike.
    TContentScope(TVirtualDataSet& table, bool moveFirst) : table_(table), moveFirst_(moveFirst) {
        table_.DisableControls();
    }
    ~TContentScope() {
        try {
            if (moveFirst_) table_.First();
            table_.EnableControls();
        } catch (...) {
            // A view failing on the refresh must not hide the load's own outcome.
        }
    }
    TContentScope(const TContentScope&) = delete;
    TContentScope& operator=(const TContentScope&) = delete;

private:
    TVirtualDataSet& table_;
    bool moveFirst_;
};

}  // namespace

// The buffer is never smaller than kContentBufferSize, whatever the caller asks for.
TBinaryStreamFormat::TBinaryStreamFormat(size_t bufferSize) : bufferSize_(std::max(bufferSize, kContentBufferSize)) {}

size_t EstimatedContentBytes(const TVirtualDataSet& table) {
    // A record's block holds 8 bytes per value and its texts; the stream adds a flag per value, a few
    // bytes per number and the record's list tags.
    const TRecordList& records = table.Records();
    // Example: 3 fields give 16 bytes per record on top of the record's own bytes, plus 6 fixed
    // bytes.
    const size_t perRecord = 4 + 4 * static_cast<size_t>(table.Layout().FieldCount());
    size_t bytes = 6;
    for (int r = 0; r < records.Count(); ++r) bytes += records[r]->bytes + perRecord;
    return bytes;
}

// The target is emptied first, so the stream holds only this content. Null fields and ftADT fields
// get a true null flag and no value; ftLargeint integers are written as extended values to match
// the load's ReadExtended.
void TBinaryStreamFormat::SaveContent(TVirtualDataSet& table, TStream& target) {
    table.CheckBrowseMode();
    TContentScope scope(table, false);
    target.SetSize(0);
    target.SetPosition(0);
    const TRecordLayout& layout = table.layout_;
    const int fieldCount = layout.FieldCount();
    TXWriter writer(target, bufferSize_);
    writer.WriteSignature();
    writer.WriteListBegin();
    for (int r = 0; r < table.records_.Count(); ++r) {
        const TRecord* record = table.records_[r];
        writer.WriteListBegin();
        writer.WriteInteger(0);
        for (int f = 0; f < fieldCount; ++f) {
            const TFieldType type = layout.types[static_cast<size_t>(f)];
            if (RecordIsNull(layout, record, f) || type == ftADT) {
                writer.WriteBoolean(true);
                continue;
            }
            writer.WriteBoolean(false);
            switch (layout.kinds[static_cast<size_t>(f)]) {
                case TValueKind::Integer:
                    if (type == ftLargeint) {
                        writer.WriteExtended(Int64ToExtended(RecordInteger(record, f)));
                    } else {
                        writer.WriteInteger(RecordInteger(record, f));
                    }
                    break;
                case TValueKind::Boolean: writer.WriteBoolean(RecordBoolean(record, f)); break;
                case TValueKind::Float: writer.WriteFloat(RecordFloat(record, f)); break;
                default: writer.WriteString(RecordText(record, f)); break;
            }
        }
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
    // An explicit flush, because the writer's destructor swallows write errors.
    writer.Flush();
}

// Appends the loaded records after those already in the table and returns how many were added. A
// stream with nothing left after its position gives 0 without reading a signature.
int TBinaryStreamFormat::LoadContent(TVirtualDataSet& table, TStream& source) {
    table.CheckBrowseMode();
    TContentScope scope(table, true);
    const int64_t available = source.Size() - source.Position();
    if (available <= 0) return 0;

    const TRecordLayout& layout = table.layout_;
    const int fieldCount = layout.FieldCount();
    std::vector<ReadAs> plan;
    for (TFieldType type : layout.types) plan.push_back(ReadAsFor(type));

    // Room for the records the stream suggests, never more than it could hold.
    const auto nominal = static_cast<int64_t>(NominalRecordBytes(layout.types, table.defs_));
    // The record count at nominal size plus 2%, capped by most, since each record takes at least 4
    // bytes plus 1 per field. Example: 10000 bytes, nominal 23, 2 fields: 434 + 8 = 442, under the
    // cap of 1666.
    const int64_t quotient = available / nominal;
    const int64_t most = available / (4 + fieldCount);
    const int64_t wanted = table.records_.Count() + std::min(quotient + quotient / 50, most);
    if (wanted > table.records_.Capacity()) {
        table.records_.SetCapacity(static_cast<int>(std::min<int64_t>(wanted, kMaxListSize)));
    }

    TRecordBuffer& buffer = table.buffer_;
    // The pending buffer may hold views of the stream's memory; none may outlive the load.
    struct TForgetViews {
        TRecordBuffer& buffer;
        const TRecordLayout& layout;
        ~TForgetViews() { buffer.Reset(layout); }
    } forget{buffer, layout};
    TXReader reader(source, bufferSize_);
    reader.ReadSignature();
    reader.ReadListBegin();
    int loaded = 0;
    while (!reader.EndOfList()) {
        buffer.Reset(layout);
        reader.ReadListBegin();
        // Each pass reads the leading integer and then one flag and value per field.
        while (!reader.EndOfList()) {
            reader.ReadInteger();
            for (int f = 0; f < fieldCount; ++f) {
                // The null flag is a boolean: tag 9 null, tag 8 a value follows. The end of the record's list
                // here means the record ran out of values where the table expects another field: the list
                // check reports that; any other value is no boolean.
                if (reader.NextValue() == vaNull) reader.CheckValue(vaFalse);
                // A true flag means the field is null, with no value following.
                if (reader.ReadBoolean()) {
                    buffer.SetNull(f);
                    continue;
                }
                const TFieldType type = layout.types[static_cast<size_t>(f)];
                switch (plan[static_cast<size_t>(f)]) {
                    // The stored integer is passed through WrapToFieldWidth for the field's type
                    // before it is set.
                    case ReadAs::Integer: buffer.SetInteger(f, WrapToFieldWidth(type, reader.ReadInteger())); break;
                    case ReadAs::Boolean: buffer.SetBoolean(f, reader.ReadBoolean()); break;
                    case ReadAs::Float: buffer.SetFloat(f, reader.ReadFloat()); break;
                    case ReadAs::LargeInt: buffer.SetInteger(f, ExtendedToInt64(reader.ReadExtended())); break;
                    case ReadAs::Currency: buffer.SetFloat(f, RoundCurrency(reader.ReadFloat())); break;
                    case ReadAs::Date: {
                        // The zero date-time is how the host writes an empty date.
                        const double value = reader.ReadFloat();
                        // An exactly zero date-time loads as null; any other value, also a
                        // negative one, is kept.
                        if (value == 0) {
                            buffer.SetNull(f);
                        } else {
                            buffer.SetFloat(f, value);
                        }
                        break;
                    }
                    case ReadAs::Text: {
                        // Texts of a stream in memory go straight from there into the record.
                        const std::string_view text = reader.ReadString();
                        // A view into the stream's memory can be kept as a view; any other view
                        // lies in the reader's buffers, which the next read overwrites, so it is
                        // copied.
                        if (reader.LiesInStream(text)) {
                            buffer.SetTextView(f, text);
                        } else {
                            buffer.SetText(f, text);
                        }
                        break;
                    }
                    // ftADT values are read and dropped, leaving the field as Reset left it.
                    case ReadAs::Nothing: reader.ReadString(); break;
                }
            }
        }
        reader.ReadListEnd();
        // Appends the pending buffer as a new record; the next pass resets the buffer first.
        table.AppendLoadedRecord();
        ++loaded;
    }
    reader.ReadListEnd();
    return loaded;
}

}  // namespace zr

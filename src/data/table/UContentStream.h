// The content stream in which the rows of an in-memory table travel: the host writes query results in
// it, and tables are packed in it for exchanges. A run of tagged values after the signature "TPF0"; the
// stream holds values only, the structure text says which fields they belong to.
#pragma once

#include "data/table/UDatasetErrors.h"
#include "data/table/UExtended80.h"
#include "platform/UStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TVirtualDataSet;

// Value tags; multi-byte numbers after them are little-endian.
enum TValueTag : uint8_t {
    vaNull = 0,         // end of list
    vaList = 1,         // start of list
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,     // 10 bytes, see UExtended80.h
    vaString = 6,       // 1-byte length, bytes
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,     // 4-byte length, bytes
    vaWString = 18,     // 4-byte character count, UTF-16LE
    vaInt64 = 19,
    vaUTF8String = 20,  // 4-byte length, UTF-8 bytes
};

constexpr size_t kContentBufferSize = 16384;
// Writing into a file goes in larger blocks: fewer system calls.
constexpr size_t kContentFileBufferSize = size_t{1} << 20;
constexpr char kContentSignature[4] = {'T', 'P', 'F', '0'};

// Reader messages: "TXReader.EReadError: " + text + " At " + position, except the bare read error.
constexpr const char* kMsgReadErrorPrefix = "TXReader.EReadError: ";
constexpr const char* kMsgReadPastEnd = "SReadError";
constexpr const char* kMsgInvalidImage = "SInvalidImage";
constexpr const char* kMsgInvalidPropertyValue = "SInvalidPropertyValue: ";
constexpr const char* kMsgCheckValue = "TXReader.CheckValue ValueType: ";
constexpr const char* kMsgReadIntegerInvalid = "TXReader.ReadInteger ReadValue invalid";
constexpr const char* kMsgReadBooleanInvalid = "TXReader.ReadBoolean";
constexpr const char* kMsgReadStringInvalid = "TXReader.ReadString ReadValue invalid";
constexpr const char* kMsgReadWideStringInvalid = "TXReader.ReadWideString ReadValue invalid";

// Writes tagged values into a stream through a buffer; the buffer goes out when full, on Flush and when
// the writer is destroyed.
class TXWriter {
public:
    explicit TXWriter(TStream& target, size_t bufferSize = kContentBufferSize);
    ~TXWriter();
    TXWriter(const TXWriter&) = delete;
    TXWriter& operator=(const TXWriter&) = delete;

    void WriteSignature();
    void WriteListBegin();
    void WriteListEnd();
    // The shortest of tags 2, 3, 4 that holds the value; tag 19 beyond 32 bits.
    void WriteInteger(int64_t value);
    void WriteBoolean(bool value);
    void WriteFloat(double value);
    void WriteExtended(const TExtended80& value);
    // A Windows-1252 text: tag 20 with its UTF-8 bytes when it has a byte from 0x80 up, else tag 6 up to
    // 255 bytes and tag 12 above.
    void WriteString(std::string_view text);
    // Throws EStreamError "Stream-Schreibfehler" when the target takes fewer bytes.
    void Flush();

private:
    void Put(const void* bytes, size_t count);
    void PutTag(TValueTag tag) { Put(&tag, 1); }

    TStream& target_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

// Reads tagged values from a stream. Streams that lie in memory are read in place; others through a
// buffer of `bufferSize` bytes. Input is untrusted: every length is checked against the bytes left before
// anything is allocated. On destruction the stream is positioned just after the last byte consumed.
class TXReader {
public:
    explicit TXReader(TStream& source, size_t bufferSize = kContentBufferSize);
    ~TXReader();
    TXReader(const TXReader&) = delete;
    TXReader& operator=(const TXReader&) = delete;

    // "SInvalidImage" when the first four bytes are not "TPF0".
    void ReadSignature();
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    // Whether the next value is the end of a list; consumes nothing.
    bool EndOfList() { return NextValue() == vaNull; }
    // The next tag without consuming it.
    TValueTag NextValue();
    // Consumes a tag that must be `expected`; otherwise skips the value found and throws the list check.
    void CheckValue(TValueTag expected);
    // Tags 2, 3, 4.
    int32_t ReadInteger();
    // Tags 2, 3, 4, 19.
    int64_t ReadInt64();
    // Tags 8, 9.
    bool ReadBoolean();
    // Tag 5, or an integer (2, 3, 4, 19) taken exactly; other tags fail as ReadInteger does.
    TExtended80 ReadExtended();
    double ReadFloat();
    // Tags 6, 12 (bytes as they are), 18 and 20 (converted to Windows-1252; UTF-8 that does not decode
    // gives the empty text). The view is valid until the next read.
    std::string_view ReadString();
    // Tags 18, 20, and 6, 12 converted from Windows-1252.
    std::u16string ReadWideString();
    // Skips one value (a list with everything in it).
    void SkipValue();

    // Whether a text from ReadString lies in the stream's own memory, so that it stays valid as long as the
    // stream does (not only until the next read).
    bool LiesInStream(std::string_view text) const {
        return inPlace_ && text.data() >= window_ && text.data() + text.size() <= end_;
    }
    // Position in the stream of the next byte to read.
    int64_t Position() const { return windowStart_ + (next_ - window_); }
    int64_t StreamSize() const { return streamSize_; }

private:
    [[noreturn]] void ReadPastEnd() const;
    [[noreturn]] void Fail(const std::string& text) const;
    [[noreturn]] void FailValue(const char* what) const;
    int64_t Remaining() const { return streamSize_ - Position(); }
    // Makes `count` (at most the buffer size) bytes available at next_.
    void Need(size_t count);
    uint8_t TakeByte();
    uint32_t TakeUInt32();
    // `count` bytes, checked against the bytes left first.
    std::string_view TakeBytes(uint64_t count);
    void SkipBytes(uint64_t count);
    // Consumes the payload of a value whose tag is already consumed.
    void SkipPayload(TValueTag tag);
    int64_t IntegerPayload(TValueTag tag);

    TStream& source_;
    bool inPlace_ = false;
    std::vector<char> buffer_;
    std::string scratch_;    // a value longer than the buffer
    std::string converted_;  // a text converted to Windows-1252
    const char* window_ = nullptr;  // first byte of the bytes at hand
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    int64_t windowStart_ = 0;       // stream position of window_
    int64_t streamSize_ = 0;
};

// The content format of a table. Records: tag 1; the integer 0; per field a null flag (tag 9 null, tag 8
// a value follows) and the value by field type; tag 0. The records sit in one list after the signature.
// Roughly the bytes the content stream of the table takes (for reserving room before a save).
size_t EstimatedContentBytes(const TVirtualDataSet& table);

class TBinaryStreamFormat {
public:
    // The buffer is never smaller than kContentBufferSize.
    explicit TBinaryStreamFormat(size_t bufferSize = kContentBufferSize);

    // Empties the target and writes all records of the (open) table.
    void SaveContent(TVirtualDataSet& table, TStream& target);
    // Appends the records of the stream (an empty stream holds none); returns how many; ends on the first
    // record. Throws EReadError; the records completed before the failure stay.
    int LoadContent(TVirtualDataSet& table, TStream& source);

private:
    size_t bufferSize_;
};

}  // namespace zr

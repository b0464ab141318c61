/*
 * Encodes and decodes the named-value body of a pipe message. Each record is a 4-byte
 * little-endian name length, the name as UTF-16LE, an 8-byte little-endian value length, and the
 * value. Writers append through WriteRecord, which rejects a duplicate name and indexes the new
 * one. Readers go through Value and Find: Find looks in the index first, otherwise it scans on
 * from scan_ and indexes each record it passes. Assign and Clear reset both the index and the scan
 * position, while Append keeps them.
 */
#include "UStreamStorage.h"

#include "UHostLinkErrors.h"
#include "text/UCodePage.h"

#include <type_traits>

namespace zr {
namespace {

constexpr size_t kNameLengthSize = 4;
constexpr size_t kValueLengthSize = 8;

// Builds an unsigned value byte by byte, lowest first, then casts it to T. For example, bytes 01
// 00 00 00 read as int32 1. The caller must make sure sizeof(T) bytes exist from `offset`.
template <typename T>
T ReadLittleEndian(const std::string& bytes, size_t offset) {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i));
    return static_cast<T>(value);
}

template <typename T>
void AppendLittleEndian(std::string& bytes, T value) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type keeps the shifts defined for negative values: int32 -1
    // becomes four 0xFF bytes.
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::string FormatHostLinkMessage(const char* pattern, const std::string& value) {
    std::string text = pattern;
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

void TStreamStorage::WriteText(const std::string& name, const std::string& text) {
    if (text.empty()) return;
    WriteRecord(name, Cp1252ToUtf16LeBytes(text));
}

void TStreamStorage::WriteInteger(const std::string& name, int32_t value) {
    std::string bytes;
    AppendLittleEndian(bytes, value);
    WriteRecord(name, bytes);
}

void TStreamStorage::WriteBoolean(const std::string& name, bool value) {
    WriteRecord(name, std::string(1, value ? '\x01' : '\x00'));
}

void TStreamStorage::WriteStream(const std::string& name, std::string_view bytes) {
    if (bytes.empty()) return;
    WriteRecord(name, bytes);
}

void TStreamStorage::WriteRecord(const std::string& name, std::string_view value) {
    if (name.empty()) return;
    std::string wireName = Cp1252ToUtf16LeBytes(name);
    // The duplicate check compares wire-form names, and it may scan the rest of the body before
    // answering.
    if (Find(wireName) != std::string::npos)
        throw EHostLinkError(FormatHostLinkMessage(kMsgDuplicateValue, name));
    bytes_.reserve(bytes_.size() + kNameLengthSize + wireName.size() + kValueLengthSize + value.size());
    AppendLittleEndian(bytes_, static_cast<int32_t>(wireName.size()));
    bytes_ += wireName;
    // Find returns this offset, the value-length field, because Value reads the length and the
    // value from it.
    size_t valueLengthAt = bytes_.size();
    AppendLittleEndian(bytes_, static_cast<int64_t>(value.size()));
    bytes_.append(value.data(), value.size());
    index_.emplace(std::move(wireName), valueLengthAt);
    // Find has just walked as far as it could to rule out a duplicate, so the scan resumes after
    // the new record instead of reading it again.
    scan_ = bytes_.size();
}

size_t TStreamStorage::Find(const std::string& wireName) {
    if (auto found = index_.find(wireName); found != index_.end()) return found->second;
    // Walk on from where the last search stopped, indexing every name passed.
    while (bytes_.size() - scan_ >= kNameLengthSize) {
        size_t at = scan_;
        int32_t nameLength = ReadLittleEndian<int32_t>(bytes_, at);
        at += kNameLengthSize;
        // A negative length, or one running past the end, stops the scan without moving scan_.
        // Bytes added later by Append let the same record be tried again.
        if (nameLength < 0 || static_cast<size_t>(nameLength) > bytes_.size() - at) break;
        std::string name = bytes_.substr(at, static_cast<size_t>(nameLength));
        at += static_cast<size_t>(nameLength);
        if (bytes_.size() - at < kValueLengthSize) break;
        size_t valueLengthAt = at;
        int64_t valueLength = ReadLittleEndian<int64_t>(bytes_, at);
        at += kValueLengthSize;
        if (valueLength < 0 || static_cast<uint64_t>(valueLength) > bytes_.size() - at) break;
        scan_ = at + static_cast<size_t>(valueLength);
        // The first record of a name wins, as a search from the start would find it.
        index_.emplace(name, valueLengthAt);
        if (name == wireName) return valueLengthAt;
    }
    return std::string::npos;
}

bool TStreamStorage::Value(const std::string& name, std::string_view& value) {
    if (name.empty()) return false;
    size_t valueLengthAt = Find(Cp1252ToUtf16LeBytes(name));
    if (valueLengthAt == std::string::npos) return false;
    // A length taken from the index was checked against the body size when its record was indexed
    // or written, so the substring stays inside bytes_.
    auto length = static_cast<size_t>(ReadLittleEndian<int64_t>(bytes_, valueLengthAt));
    value = std::string_view(bytes_).substr(valueLengthAt + kValueLengthSize, length);
    return true;
}

bool TStreamStorage::Exists(const std::string& name) {
    std::string_view value;
    return Value(name, value);
}

std::string TStreamStorage::ReadText(const std::string& name) {
    std::string_view value;
    if (!Value(name, value)) return {};
    return Utf16LeBytesToCp1252(value);
}

int32_t TStreamStorage::ReadInteger(const std::string& name) {
    std::string_view value;
    // Any other size reads as 0. For example, a 1-byte Boolean record read as an integer gives 0.
    if (!Value(name, value) || value.size() != sizeof(int32_t)) return 0;
    return ReadLittleEndian<int32_t>(std::string(value), 0);
}

bool TStreamStorage::ReadBoolean(const std::string& name) {
    std::string_view value;
    if (!Value(name, value) || value.size() != 1) return false;
    return value[0] != 0;
}

std::string TStreamStorage::ReadStream(const std::string& name) {
    std::string_view value;
    if (!Value(name, value)) return {};
    return std::string(value);
}

// The new bytes lie beyond scan_, so Find reaches them on its next walk.
void TStreamStorage::Append(const char* data, size_t size) { bytes_.append(data, size); }

void TStreamStorage::Assign(std::string bytes) {
    bytes_ = std::move(bytes);
    index_.clear();
    scan_ = 0;
}

void TStreamStorage::Clear() { Assign({}); }

}  // namespace zr

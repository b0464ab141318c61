// TStreamStorage: the body of a pipe message, a run of named values (name as UTF-16LE, value length,
// value) that goes over the pipe byte for byte, with an index from name to value that grows as names are
// written or passed while reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zr {

class TStreamStorage {
public:
    // Writers append one record. A value with an empty name is not written, nor is an empty text or an
    // empty stream. A name already present throws EHostLinkError "Value with name \"NAME\" already exists".
    void WriteText(const std::string& name, const std::string& text);  // Windows-1252 in, UTF-16LE on the wire
    void WriteInteger(const std::string& name, int32_t value);         // 4 bytes, signed
    void WriteBoolean(const std::string& name, bool value);            // 1 byte, 1 or 0
    void WriteStream(const std::string& name, std::string_view bytes); // raw bytes

    // Readers look the name up exactly (case-sensitive); an absent name reads as empty, 0 or false, and so
    // does an integer or Boolean whose value has the wrong size. A record that runs past the end of the
    // body ends the search: that name and every later one are absent.
    bool Exists(const std::string& name);
    std::string ReadText(const std::string& name);  // UTF-16LE -> Windows-1252; an odd last byte is dropped
    int32_t ReadInteger(const std::string& name);
    bool ReadBoolean(const std::string& name);
    std::string ReadStream(const std::string& name);

    // The body as it goes over the pipe.
    const std::string& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    // Appends received body bytes; names already indexed keep their places.
    void Append(const char* data, size_t size);
    // Replaces the body by `bytes` and forgets the index.
    void Assign(std::string bytes);
    void Clear();
    // The furthest position read or written so far.
    size_t ScanPosition() const { return scan_; }

private:
    // Offset of the value-length field of `wireName`, or npos; scans on from the scan position.
    size_t Find(const std::string& wireName);
    // The value bytes of `name`, or nothing when absent.
    bool Value(const std::string& name, std::string_view& value);
    void WriteRecord(const std::string& name, std::string_view value);

    std::string bytes_;
    std::unordered_map<std::string, size_t> index_;
    size_t scan_ = 0;
};

}  // namespace zr

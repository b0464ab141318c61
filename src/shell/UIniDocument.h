// An INI file held as its lines, so that changing one key rewrites nothing else: unknown sections, keys,
// comment lines and bytes that make no sense (binary junk, NUL bytes, endless lines) stay as they were.
// Pure text work on any bytes, so the reader can be tried without files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class TIniDocument {
public:
    TIniDocument() = default;
    // Any bytes. CR LF, LF and CR end a line. A byte-order mark of UTF-8 or UTF-16 (either byte order)
    // makes the file that encoding: its values are read and written as Windows-1252, the other lines keep
    // their characters, and the file is written back in its own encoding with its mark.
    explicit TIniDocument(std::string_view bytes);

    // The raw text after the first "=" of the key's line in the first section of that name (Windows-1252),
    // or nothing when there is no such line. Section and key names compare ignoring the case of A-Z and
    // the blanks around them.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Sets the key's line to key=value, replacing the first such line of the section; a new key goes after
    // the section's last non-empty line, a new section to the end. False (and nothing changed) for a key
    // IsUsableIniKey refuses.
    bool SetValue(std::string_view section, std::string_view key, std::string_view rawValue);

    // The whole file again: every line followed by CR LF, in the file's encoding with its byte-order mark.
    std::string Bytes() const;
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::string ToFile(std::string_view cp1252) const;
    // Index of the first header of `section`, or lines_.size().
    size_t FindSection(std::string_view fileSection) const;
    // Index of the key's line inside the section starting at `header`, or lines_.size().
    size_t FindKey(size_t header, std::string_view fileKey) const;

    std::vector<std::string> lines_;
    enum TEncoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };
    TEncoding encoding_ = kAnsi;
};

// A key can be stored when, without its surrounding blanks, it is not empty and holds no "=", CR or LF, and
// does not start with "[" or ";" (which would make its line a section header or a comment).
bool IsUsableIniKey(std::string_view key);

// A value as read from its line: whatever follows a ";" outside double quotes is a comment and goes, the
// rest is trimmed, and a value enclosed in double quotes loses them and reads a doubled quote as one. A
// value that opens a quote without closing it stays as it stands.
std::string DecodeIniValue(std::string_view raw);
// `text` enclosed in double quotes with each double quote doubled, so that DecodeIniValue gives it back
// with its blanks and semicolons. A line break cannot live in an INI line: CR and LF become blanks.
std::string QuoteIniText(std::string_view text);

}  // namespace zr

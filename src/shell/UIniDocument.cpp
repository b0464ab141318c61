/*
 * Reads an INI file into lines, answers or changes one key at a time, and writes the file back in
 * its own encoding. The constructor picks the encoding from a leading mark and splits the text
 * into lines_. Value and SetValue trim the names and convert them with ToFile into the form the
 * lines are held in. They find the first matching header with FindSection and the key under it
 * with FindKey. Bytes joins lines_ again, so every line that was not set stays as it was read.
 */
#include "shell/UIniDocument.h"

#include "text/UCodePage.h"
#include "text/UTextUtils.h"

namespace zr {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The name of a section header line ("[NAME]", blanks allowed around and inside the brackets; a header
// without its closing bracket names the rest of the line, as Windows reads it).
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view text = TrimLeft(line);
    if (text.empty() || text.front() != '[') return std::nullopt;
    text.remove_prefix(1);
    // Example: "  [ Mode ]x" gives "Mode". In "[Mode" there is no ']', so find gives npos, substr
    // keeps the rest of the line, and the name is again "Mode".
    return Trim(text.substr(0, text.find(']')));
}

// The key of a "key=value" line; nothing for a line without "=".
std::optional<std::string_view> KeyName(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // Only the first "=" splits the line, so "a=b=c" has the key "a", and Value later gives "b=c".
    return Trim(line.substr(0, equals));
}

std::string WithoutLineBreaks(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // A CR or LF kept in a stored line would split it into two lines the next time the file is
        // read.
        if (c == '\r' || c == '\n') c = ' ';
    }
    return result;
}

}  // namespace

TIniDocument::TIniDocument(std::string_view bytes) {
    if (bytes.substr(0, 2) == kUtf16LeBom || bytes.substr(0, 2) == kUtf16BeBom) {
        // The lines are held as UTF-8, which every UTF-16 text maps to and back without loss.
        encoding_ = bytes.substr(0, 2) == kUtf16LeBom ? kUtf16Le : kUtf16Be;
        // The mark is dropped and the text turned into UTF-8 before splitting, so line breaks and
        // "=" are found as single bytes; encoding_ tells Bytes to convert back.
        lines_ = SplitLines(Utf16BytesToUtf8(bytes.substr(2), encoding_ == kUtf16Be));
        return;
    }
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        encoding_ = kUtf8;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    // Without a mark encoding_ stays kAnsi and the bytes become lines unchanged; this includes a
    // UTF-8 file without its mark.
    lines_ = SplitLines(bytes);
}

std::string TIniDocument::ToFile(std::string_view cp1252) const {
    // Names and values arrive as Windows-1252; for a file with a mark they become UTF-8, so they
    // compare with the lines and are stored like them.
    return encoding_ == kAnsi ? std::string(cp1252) : Cp1252ToUtf8(cp1252);
}

size_t TIniDocument::FindSection(std::string_view fileSection) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines_[i]);
        // Only the first header of a name counts; a later section with the same name is never
        // searched or changed.
        if (name && SameTextAscii(*name, fileSection)) return i;
    }
    return lines_.size();
}

size_t TIniDocument::FindKey(size_t header, std::string_view fileKey) const {
    // The scan ends at the next header, so a key of the same name in a following section is not
    // found.
    for (size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        std::optional<std::string_view> name = KeyName(lines_[i]);
        if (name && SameTextAscii(*name, fileKey)) return i;
    }
    return lines_.size();
}

std::optional<std::string> TIniDocument::Value(std::string_view section, std::string_view key) const {
    // A refused key could otherwise match a comment or header line that happens to hold "=".
    if (!IsUsableIniKey(key)) return std::nullopt;
    size_t header = FindSection(ToFile(Trim(section)));
    if (header == lines_.size()) return std::nullopt;
    size_t at = FindKey(header, ToFile(Trim(key)));
    if (at == lines_.size()) return std::nullopt;
    std::string_view line = lines_[at];
    // FindKey only returns lines that hold "=", so find never gives npos here.
    std::string_view raw = line.substr(line.find('=') + 1);
    return encoding_ == kAnsi ? std::string(raw) : Utf8ToCp1252(raw);
}

bool TIniDocument::SetValue(std::string_view section, std::string_view key, std::string_view rawValue) {
    if (!IsUsableIniKey(key)) return false;
    std::string fileKey = ToFile(Trim(key));
    std::string line = fileKey + "=" + ToFile(WithoutLineBreaks(rawValue));
    size_t header = FindSection(ToFile(Trim(section)));
    if (header == lines_.size()) {
        // The section does not exist yet, so its header and the key line are appended at the end.
        lines_.push_back("[" + ToFile(WithoutLineBreaks(Trim(section))) + "]");
        lines_.push_back(std::move(line));
        return true;
    }
    size_t at = FindKey(header, fileKey);
    if (at != lines_.size()) {
        lines_[at] = std::move(line);
        return true;
    }
    // Blank lines and comments at the section's end usually set it off from the next one: keep them there.
    size_t insertAt = header + 1;
    // Example: with "[A]", "x=1", "", "; note", "[B]" this gives insertAt 2, so the new key
    // follows "x=1" and the blank line and comment stay before "[B]". A section holding only
    // blanks and comments gets the key right after its header.
    for (size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        std::string_view text = Trim(lines_[i]);
        if (!text.empty() && text.front() != ';') insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    return true;
}

std::string TIniDocument::Bytes() const {
    switch (encoding_) {
        case kUtf8: return std::string(kUtf8Bom) + JoinLines(lines_);
        case kUtf16Le: return std::string(kUtf16LeBom) + Utf8ToUtf16Bytes(JoinLines(lines_), false);
        case kUtf16Be: return std::string(kUtf16BeBom) + Utf8ToUtf16Bytes(JoinLines(lines_), true);
        case kAnsi: break;
    }
    // A file read without a mark is joined as it is, and no mark is added.
    return JoinLines(lines_);
}

bool IsUsableIniKey(std::string_view key) {
    std::string_view name = Trim(key);
    if (name.empty() || name.front() == '[' || name.front() == ';') return false;
    return name.find_first_of("=\r\n") == std::string_view::npos;
}

std::string DecodeIniValue(std::string_view raw) {
    bool quoted = false;
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        // A ";" starts a comment only outside quotes; each quote switches between inside and
        // outside.
        if (raw[i] == '"') quoted = !quoted;
        else if (raw[i] == ';' && !quoted) {
            end = i;
            break;
        }
    }
    std::string_view value = Trim(raw.substr(0, end));
    // Example: the raw value ` "a;b" ; note` is cut at the second ";", trimmed to `"a;b"`, and
    // gives a;b.
    if (value.empty() || value.front() != '"') return std::string(value);
    std::string text;
    for (size_t i = 1; i < value.size(); ++i) {
        if (value[i] != '"') {
            text += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            // The first quote that is not doubled ends the text, so anything after it, as in `"a"
            // b`, is dropped.
            return text;
        }
    }
    // There is no closing quote, so `"abc` is returned with its opening quote.
    return std::string(value);
}

std::string QuoteIniText(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Example: a"b becomes "a""b", which DecodeIniValue reads back as a"b.
        if (c == '"') quoted += "\"\"";
        else if (c == '\r' || c == '\n') quoted += ' ';
        else quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace zr

/*
 * Builds path and name texts: trailing separators in either style, splitting at kPathDelim, and
 * keys usable as file names. FileNameKey runs SanitizeKey, drops trailing points and shortens keys
 * over 100 bytes, and IsFileNameKey tests that a name comes back from it unchanged. NewTempNumber
 * hashes a fresh GUID's text with ElfHash.
 */
#include "data/files/UFileNames.h"

#include "platform/UGuid.h"
#include "platform/UPlatformFiles.h"
#include "text/UTextUtils.h"

namespace zr {

std::string EnsureTrailingDelimiter(std::string_view path, TPathStyle style) {
    std::string result(path);
    if (result.empty()) return result;
    char delim = style == TPathStyle::Windows ? '\\' : '/';
    char last = result.back();
    if (last == delim) return result;
    if (style == TPathStyle::Windows) {
        // A drive such as "C:" keeps its form, and a lone letter "c" becomes "c:\".
        if (last == ':') return result;
        if (result.size() == 1 && ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z')))
            return result + ":\\";
    }
    result += delim;
    return result;
}

std::string EnsureTrailingBackslash(std::string_view path) {
    return EnsureTrailingDelimiter(path, kPathDelim == '\\' ? TPathStyle::Windows : TPathStyle::Posix);
}

std::string ExtractFilePath(std::string_view path) {
    size_t at = path.rfind(kPathDelim);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t at = path.rfind(kPathDelim);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string SanitizeKey(std::string_view text) {
    static constexpr std::string_view kForbidden = "\\?|><:/*\"";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        unsigned char code = static_cast<unsigned char>(c);
        // NUL as well: the system call would end the name there.
        if (code <= 31) continue;
        if (c == ' ') continue;
        if (kForbidden.find(c) != std::string_view::npos) continue;
        result += c;
    }
    return std::string(Trim(result));
}

std::string FileNameKey(std::string_view text) {
    // Room for the folder's files and their work copies within the 255 bytes of a name.
    constexpr size_t kMaxKey = 100;
    // The 91 kept bytes, "~" and 8 hex digits make exactly 100; a 150-byte key becomes its first
    // 91 bytes, "~" and the hash of all 150.
    constexpr size_t kKeptOfLongKey = kMaxKey - 9;
    std::string key = SanitizeKey(text);
    while (!key.empty() && key.back() == '.') key.pop_back();
    key = std::string(Trim(key));
    if (key.empty()) return "_";
    if (key.size() <= kMaxKey) return key;
    // Two long keys that share their start must still name two folders (and two locks).
    uint32_t hash = 2166136261u;
    for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string cut = key.substr(0, kKeptOfLongKey) + "~";
    // Most significant nibble first: hash 0x1A2B3C4D gives "1A2B3C4D".
    for (int shift = 28; shift >= 0; shift -= 4) cut += kHex[(hash >> shift) & 0xF];
    return cut;
}

bool IsFileNameKey(std::string_view name) { return !name.empty() && FileNameKey(name) == name; }

uint32_t ElfHash(std::string_view bytes) {
    uint32_t h = 0;
    for (char c : bytes) {
        h = (h << 4) + static_cast<unsigned char>(c);
        uint32_t g = h & 0xF0000000u;
        // Set top bits are moved down into bits 4 to 7 and then cleared, so the result always
        // stays below 2^28.
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

std::string NewTempNumber() {
    std::string guid = NewGuidText();
    // Skips the first character, the opening brace, and hashes the 36 after it.
    return std::to_string(ElfHash(std::string_view(guid).substr(1, 36)));
}

}  // namespace zr

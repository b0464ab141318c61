/*
 * Converts text between Windows-1252 bytes and Unicode (UTF-8, UTF-16 code units, and UTF-16 byte
 * strings in either byte order), and maps letter case within the code page. The byte side runs
 * through ByteToCodePoint and CodePointToByte, which consult only the 32-entry kHighControls table
 * for 0x80..0x9F. UTF-8 is decoded by ReadUtf8 and encoded by AppendUtf8, and every converter
 * walks its input one character at a time through these pairs. Case mapping and case-blind
 * comparison share the kCase tables, which are built at compile time, so the functions keep no
 * mutable state and need no call order.
 */
#include "UCodePage.h"

#include <array>
#include <cstdint>

namespace zr {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1. The five bytes without a
// character keep their C1 code point so that any byte string survives a round trip through UTF-8/UTF-16.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Only 0x80..0x9F differ from Latin-1: 0x80 gives kHighControls[0] = U+20AC, while 0xE4 stays
// U+00E4.
char16_t ByteToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
    return b;
}

// The byte of a code point, or -1 when Windows-1252 has none.
int CodePointToByte(char32_t cp) {
    // Bytes below 0x80 and 0xA0..0xFF are their own code point; anything else is searched in the
    // table. Because the undefined bytes keep their C1 code point there, U+0081 maps back to 0x81,
    // but U+0080 is not in the table and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Two byte-to-byte maps indexed by the unsigned byte value.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

// Both tables start as identity, so every byte without a partner maps to itself; pair then writes
// one entry in each direction.
constexpr CaseTables MakeCaseTables() {
    CaseTables t;
    for (int i = 0; i < 256; ++i) {
        t.upper[i] = static_cast<unsigned char>(i);
        t.lower[i] = static_cast<unsigned char>(i);
    }
    auto pair = [&t](int lowerByte, int upperByte) {
        t.upper[lowerByte] = static_cast<unsigned char>(upperByte);
        t.lower[upperByte] = static_cast<unsigned char>(lowerByte);
    };
    // 'a'..'z' minus 32 is 'A'..'Z'.
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    pair(0x9A, 0x8A);  // š Š
    pair(0x9C, 0x8C);  // œ Œ
    pair(0x9E, 0x8E);  // ž Ž
    // ÿ pairs with 0x9F, not 0xDF; since the loop below stops at 0xFE, 0xDF has no partner and
    // keeps itself in both tables.
    pair(0xFF, 0x9F);  // ÿ Ÿ
    // Each of 0xE0..0xFE pairs with the byte 32 below, e.g. 0xE4 with 0xC4; skipping 0xF7 also
    // leaves 0xD7 unpaired.
    for (int c = 0xE0; c <= 0xFE; ++c) {
        if (c != 0xF7) pair(c, c - 32);  // ÷ and × are no letters
    }
    return t;
}

// Evaluated at compile time, so no runtime setup has to run before the case functions are used.
constexpr CaseTables kCase = MakeCaseTables();

// Characters without a byte are written as '?'.
void AppendByteOf(std::string& out, char32_t cp) {
    int b = CodePointToByte(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
}

// The code point of the UTF-8 sequence at `i` and its length; 0 for bytes that are no UTF-8 there
// (overlong forms, surrogates, code points past U+10FFFF, a cut sequence).
size_t ReadUtf8(std::string_view text, size_t i, char32_t& cp) {
    // Precondition: i < text.size(). ASCII bytes are one-byte sequences.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length = 0;
    char32_t minCp = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up would exceed
    // U+10FFFF; these and stray continuation bytes (0x80..0xBF) leave length 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, minCp = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, minCp = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, minCp = 0x10000;
    }
    // A sequence cut off by the end of the text is rejected before any byte past the end is read.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto bk = static_cast<unsigned char>(text[i + k]);
        if ((bk & 0xC0) != 0x80) return 0;
        // For "C3 A4": cp starts as 0x03, then (0x03 << 6) | 0x24 = 0xE4, and the length is 2.
        cp = (cp << 6) | (bk & 0x3F);
    }
    // An overlong form such as "E0 80 80" decodes to 0, which is below minCp 0x800, and is
    // rejected.
    if (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For U+20AC: 0xE0 | 0x2 = 0xE2, 0x80 | 0x02 = 0x82, 0x80 | 0x2C = 0xAC, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    // Each byte gives exactly one UTF-16 unit.
    out.reserve(text.size());
    for (char c : text) out += ByteToCodePoint(static_cast<unsigned char>(c));
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // A starting capacity only; bytes of 0x80 and above take two or three UTF-8 bytes, and the
    // string grows as needed.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // A high surrogate followed by a low one is consumed as a pair and yields a single '?'.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a character outside the BMP: no byte for it, one '?'
            out += '?';
        } else {
            AppendByteOf(out, u);  // lone surrogates have no byte either
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t length = ReadUtf8(text, i, cp);
        // Only one byte is skipped, so the next byte is tried as a new start: a cut "E2 82" gives
        // two '?'.
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        AppendByteOf(out, cp);
        i += length;
    }
    return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Combines two bytes into one unit in the requested order; the bytes are read as unsigned so
    // that none sign-extends.
    auto unit = [&](size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    // The loop needs two bytes per unit, so an odd trailing byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // A pair is only taken when two more bytes exist. "D83D DE00" gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    // Writes the low 16 bits of u; callers pass only values below 0x10000.
    auto put = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0xFFFD;
        const size_t length = ReadUtf8(text, i, cp);
        // Invalid input advances by one byte and becomes U+FFFD.
        i += length == 0 ? 1 : length;
        if (length == 0) cp = 0xFFFD;
        // 0x1F600 - 0x10000 = 0xF600: the high surrogate is 0xD800 + 0x3D = 0xD83D, and the low
        // one is 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string Cp1252ToUtf16LeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        // Always little-endian: low byte first.
        char16_t u = ByteToCodePoint(static_cast<unsigned char>(c));
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string Utf16LeBytesToCp1252(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Assembles a little-endian unit; surrogate handling and the '?' replacement are left to
        // Utf16ToCp1252.
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return Utf16ToCp1252(units);
}

// The unsigned cast keeps bytes of 0x80 and above (negative in a signed char) in table range
// 128..255.
char UpperCaseChar(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }

char LowerCaseChar(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperCaseChar(c);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerCaseChar(c);
    return out;
}

char AsciiUpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The length test answers unequal lengths without comparing.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Compares upper-cased byte values, not code points or alphabetic order: "a" against "B" gives 65
// - 66 = -1, and when one text is a prefix of the other, the shorter sorts first ("ab" < "abc").
int CompareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = kCase.upper[static_cast<unsigned char>(a[i])];
        const int cb = kCase.upper[static_cast<unsigned char>(b[i])];
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
    }
    return true;
}

}  // namespace zr

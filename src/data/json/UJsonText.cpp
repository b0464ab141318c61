#include "data/json/UJsonText.h"

#include "data/json/UJsonErrors.h"
#include "text/UCharClass.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zr {
namespace {

// 0: the byte stands for itself; otherwise the letter after the backslash, or 'u' for \u00xx.
constexpr std::array<char, 256> MakeEscapeTable() {
    std::array<char, 256> table{};
    for (int b = 0; b < 0x20; ++b) table[b] = 'u';
    for (int b = 0x80; b < 0x100; ++b) table[b] = 'u';
    table[8] = 'b';
    table[9] = 't';
    table[10] = 'n';
    table[12] = 'f';
    table[13] = 'r';
    table['"'] = '"';
    table['/'] = '/';
    table['\\'] = '\\';
    return table;
}
constexpr std::array<char, 256> kEscape = MakeEscapeTable();

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsLowerWord(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

// Whether any of the eight bytes of `word` needs an escape: below 0x20, from 0x80 up, '"', '/' or '\\'.
bool AnyEscapeIn(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    auto zeroByte = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    return ((word & kHighs) | control | zeroByte(word ^ (kOnes * '"')) | zeroByte(word ^ (kOnes * '/')) |
            zeroByte(word ^ (kOnes * '\\'))) != 0;
}

}  // namespace

char* WriteJsonEscaped(char* out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // Runs of plain bytes go eight at a time.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (!AnyEscapeIn(word)) {
                std::memcpy(out, p, 8);
                out += 8;
                p += 8;
                continue;
            }
        }
        const char c = *p++;
        const unsigned char b = static_cast<unsigned char>(c);
        const char e = kEscape[b];
        if (e == 0) {
            *out++ = c;
        } else if (e != 'u') {
            out[0] = '\\';
            out[1] = e;
            out += 2;
        } else if (b == 0x80) {
            std::memcpy(out, "\\u20ac", 6);
            out += 6;
        } else {
            out[0] = '\\';
            out[1] = 'u';
            out[2] = '0';
            out[3] = '0';
            out[4] = kHex[b >> 4];
            out[5] = kHex[b & 15];
            out += 6;
        }
    }
    return out;
}

void AppendJsonEscaped(std::string& out, std::string_view text) {
    const size_t start = out.size();
    out.resize(start + text.size() * 6);
    char* end = WriteJsonEscaped(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string JsonEscape(std::string_view text) {
    std::string out;
    AppendJsonEscaped(out, text);
    return out;
}

bool TryAppendJsonUnescaped(std::string& out, std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(text.data() + i, n - i);
            break;
        }
        out.append(text.data() + i, slash - i);
        i = slash + 1;
        if (i >= n) break;  // a backslash at the very end is dropped
        const char c = text[i++];
        switch (c) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (n - i < 4) break;  // too short for a code: "\u" goes, the rest stays
                unsigned code = 0;
                for (size_t k = 0; k < 4; ++k) {
                    const int d = HexDigitValue(text[i + k]);
                    if (d < 0) return false;
                    code = code * 16 + static_cast<unsigned>(d);
                }
                i += 4;
                // The euro sign is the one code whose Windows-1252 byte differs from its low byte.
                out += static_cast<char>(code == 0x20AC ? 0x80 : (code & 0xFF));
                break;
            }
            default: out += c; break;  // \" \/ \\ and every unknown escape: the character itself
        }
    }
    return true;
}

std::string JsonUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (!TryAppendJsonUnescaped(out, text)) throw EJsonError(kMsgJsonInvalidHex);
    return out;
}

namespace {

// The general format from the shortest text that reads back as `value`, when that text has at most
// 15 significant digits and `value` is a normal double: the nearest 15-digit decimal then is that very
// text (half an ulp is far below half a unit of the 15th digit), so the result is the general format's.
// Returns nullptr when the general format must decide.
char* WriteShortJsonNumber(char* out, double value) {
    if (!std::isfinite(value) || std::fabs(value) < std::numeric_limits<double>::min()) return nullptr;
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (ec != std::errc()) return nullptr;
    // "-d.ddde-XX": digits, then the exponent after 'e'.
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[20];
    int count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (count == 15) return nullptr;
        digits[count++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    const int x = exponent + 1;  // value = 0.d1d2... x 10^x
    if (negative) *out++ = '-';
    if (x > 15 || x < -4) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, static_cast<size_t>(count - 1));
            out += count - 1;
        }
        *out++ = 'E';
        if (x - 1 < 0) *out++ = '-';
        return std::to_chars(out, out + 8, x - 1 < 0 ? 1 - x : x - 1).ptr;
    }
    if (x <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -x; ++i) *out++ = '0';
        std::memcpy(out, digits, static_cast<size_t>(count));
        return out + count;
    }
    for (int i = 0; i < x; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > x) {
        *out++ = '.';
        std::memcpy(out, digits + x, static_cast<size_t>(count - x));
        out += count - x;
    }
    return out;
}

// Amounts, prices and quantities: a value that reads back from a decimal with at most four places and
// 15 digits, between 10^-4 and 10^15, is that decimal in the general format (the argument above), written
// without exponent. Returns nullptr for any other value.
char* WriteFewPlacesJsonNumber(char* out, double value) {
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4};
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
    for (int places = 0; places <= 4; ++places) {
        const double scaled = std::nearbyint(magnitude * kScales[places]);
        if (scaled >= 1e15) return nullptr;
        if (scaled / kScales[places] != magnitude) continue;
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(scaled)).ptr;
        const int count = static_cast<int>(end - digits);
        if (value < 0) *out++ = '-';
        const int whole = count - places;
        if (whole <= 0) {
            *out++ = '0';
        } else {
            std::memcpy(out, digits, static_cast<size_t>(whole));
            out += whole;
        }
        if (places > 0) {
            *out++ = '.';
            for (int i = whole; i < 0; ++i) *out++ = '0';
            const int from = whole < 0 ? 0 : whole;
            std::memcpy(out, digits + from, static_cast<size_t>(count - from));
            out += count - from;
        }
        return out;
    }
    return nullptr;
}

// The document model holds numbers in the extended format, whose range goes far beyond a double's: the
// largest doubles, written with 15 digits, round up past it ("1.79769313486232E308"). A decimal within the
// extended range reads as the largest double of its sign instead of failing the whole document.
bool TryReadBeyondDoubleRange(std::string_view text, double& out) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    const bool negative = !text.empty() && text[0] == '-';
    const size_t digit = negative ? 1 : 0;
    if (digit >= text.size() || !IsDigit(text[digit])) return false;  // no "inf", "nan" or ".5"
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc::result_out_of_range || end != text.data() + text.size()) return false;
    // Out of range either way: beyond the largest double, or closer to 0 than the smallest. The decimal
    // position of the first significant digit tells which (reading as long double would too, but MinGW's
    // library reads long doubles in the range of doubles).
    size_t i = digit;
    long long integerDigits = 0, leadingZeros = 0;
    bool significant = false;
    double mantissa = 0, scale = 1;  // the first significant digits as d.ddd
    auto take = [&](char c) {
        if (c != '0') significant = true;
        if (significant && scale > 1e-17) {
            mantissa += (c - '0') * scale;
            scale /= 10;
        }
    };
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        take(text[i]);
        if (significant) ++integerDigits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            take(text[i]);
            if (!significant) ++leadingZeros;
        }
    }
    if (!significant) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool expNegative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (expNegative) exponent = -exponent;
    }
    const long long position = (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
    // The extended format ends at 1.18973149535723176502E4932.
    constexpr long long kExtendedMaxPosition = 4932;
    if (position < 0 || position > kExtendedMaxPosition) return false;
    if (position == kExtendedMaxPosition && mantissa > 1.18973149535723176502) return false;
    out = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return true;
}

}  // namespace

char* WriteJsonNumber(char* out, double value) {
    // JSON has no text for NaN or infinity, and the general format's "NAN" and "INF" would make the
    // whole document unreadable: such a value is written as null, which reads back as 0.
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    // Whole numbers below 10^15 have at most 15 digits, so the general format shows them exactly as
    // their decimal digits; they are the bulk of a document (quantities, IDs, rates).
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && value != 0) {
        return std::to_chars(out, out + kMaxJsonNumberText, static_cast<int64_t>(value)).ptr;
    }
    if (char* end = WriteFewPlacesJsonNumber(out, value)) return end;
    if (char* end = WriteShortJsonNumber(out, value)) return end;
    const std::string text = FloatToStrGeneral(value, 15, '.');
    const size_t length = text.size() < kMaxJsonNumberText ? text.size() : kMaxJsonNumberText;
    std::memcpy(out, text.data(), length);
    return out + length;
}

void AppendJsonNumber(std::string& out, double value) {
    char buffer[kMaxJsonNumberText];
    out.append(buffer, static_cast<size_t>(WriteJsonNumber(buffer, value) - buffer));
}

std::string JsonNumberText(double value) {
    std::string out;
    AppendJsonNumber(out, value);
    return out;
}

bool TryReadJsonNumber(std::string_view text, double& out) {
    // Plain decimals ("-12", "7.5") are read directly; the locale's reader would convert exactly these
    // characters, exactly rounded, and they make up nearly every document.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const size_t n = text.size();
    const bool negative = n > 0 && text[0] == '-';
    size_t i = negative ? 1 : 0;
    const size_t intStart = i;
    uint64_t mantissa = 0;
    while (i < n && IsDigit(text[i])) mantissa = mantissa * 10 + static_cast<uint64_t>(text[i++] - '0');
    size_t digits = i - intStart;
    size_t fraction = 0;
    bool plain = digits > 0;
    if (plain && i < n) {
        if (text[i] == '.') {
            const size_t fracStart = ++i;
            while (i < n && IsDigit(text[i])) mantissa = mantissa * 10 + static_cast<uint64_t>(text[i++] - '0');
            fraction = i - fracStart;
            digits += fraction;
            plain = fraction > 0 && i == n;
        } else {
            plain = false;
        }
    }
    if (plain) {
        if (digits <= 15) {
            // Both operands are exact doubles and the division rounds exactly once: the exactly rounded value.
            const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
            out = negative ? -value : value;
            return true;
        }
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + n, out);
        if (ec == std::errc() && ptr == text.data() + n) return true;
    }
    const TFormatSettings& startup = StartupFormatSettings();
    std::string local(text);
    for (char& c : local) {
        if (c == '.') c = startup.DecimalSeparator;
    }
    return TryStrToFloat(local, out, startup) || TryReadBeyondDoubleRange(text, out);
}

TJsonScalar DetectJsonScalar(std::string_view text, double& number) {
    if (text.size() >= 2) {
        if (EqualsLowerWord(text, "null")) return TJsonScalar::Null;
        if (EqualsLowerWord(text, "true")) return TJsonScalar::True;
        if (EqualsLowerWord(text, "false")) return TJsonScalar::False;
    }
    return TryReadJsonNumber(text, number) ? TJsonScalar::Number : TJsonScalar::Invalid;
}

}  // namespace zr

#include "UJsonText.h"

#include "UJsonErrors.h"
#include "text/UFormat.h"
#include "text/UFormatSettings.h"
#include "text/UTextConvert.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsLowerWord(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[i]) != word[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    size_t clean = 0;  // start of the run of bytes that stand for themselves
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const char e = kEscape[b];
        if (e == 0) continue;
        out.append(text.data() + clean, i - clean);
        clean = i + 1;
        if (e != 'u') {
            const char pair[2] = {'\\', e};
            out.append(pair, 2);
        } else if (b == 0x80) {
            out.append("\\u20ac", 6);
        } else {
            const char code[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
            out.append(code, 6);
        }
    }
    out.append(text.data() + clean, text.size() - clean);
}

std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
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
                    const int d = HexDigit(text[i + k]);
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

void AppendJsonNumber(std::string& out, double value) {
    // Whole numbers below 10^15 have at most 15 digits, so the general format shows them exactly as
    // their decimal digits; they are the bulk of a document (quantities, IDs, rates).
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && value != 0) {
        char buffer[24];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
        out.append(buffer, static_cast<size_t>(end - buffer));
        return;
    }
    out += FloatToStrGeneral(value, 15, '.');
}

std::string JsonNumberText(double value) {
    std::string out;
    AppendJsonNumber(out, value);
    return out;
}

bool TryReadJsonNumber(std::string_view text, double& out) {
    // Plain decimals ("-12", "7.5") are read directly: the locale's reader converts exactly these
    // characters with the same exactly rounding conversion, and they make up nearly every document.
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    bool plain = i > intStart;
    if (plain && i < text.size()) {
        if (text[i] == '.') {
            const size_t fracStart = ++i;
            while (i < text.size() && IsDigit(text[i])) ++i;
            plain = i > fracStart && i == text.size();
        } else {
            plain = false;
        }
    }
    if (plain) {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec == std::errc() && ptr == text.data() + text.size()) return true;
    }
    const TFormatSettings& startup = StartupFormatSettings();
    std::string local(text);
    for (char& c : local) {
        if (c == '.') c = startup.DecimalSeparator;
    }
    return TryStrToFloat(local, out, startup);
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

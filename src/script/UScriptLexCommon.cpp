#include "UScriptLexCommon.h"

#include "text/UCharClass.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zr {

bool ReadHexNumber(std::string_view text, size_t& p, TToken& tok) {
    const size_t digits = p;
    uint64_t v = 0;
    while (p < text.size() && IsHexDigit(text[p])) {
        if (v > (std::numeric_limits<uint64_t>::max() >> 4)) return false;
        v = (v << 4) | static_cast<uint64_t>(HexDigitValue(text[p]));
        ++p;
    }
    if (p == digits) return false;
    tok.kind = TTok::Int;
    tok.intValue = static_cast<int64_t>(v);
    return true;
}

bool ReadDecimalNumber(std::string_view text, size_t& p, TToken& tok) {
    const size_t start = p;
    while (p < text.size() && IsDigit(text[p])) ++p;
    bool real = false;
    if (p + 1 < text.size() && text[p] == '.' && IsDigit(text[p + 1])) {
        real = true;
        ++p;
        while (p < text.size() && IsDigit(text[p])) ++p;
    }
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
        if (q < text.size() && IsDigit(text[q])) {
            real = true;
            p = q;
            while (p < text.size() && IsDigit(text[p])) ++p;
        }
    }
    const std::string digits(text.substr(start, p - start));
    if (!real) {
        errno = 0;
        const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
        if (errno == 0 && v <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
            tok.kind = TTok::Int;
            tok.intValue = static_cast<int64_t>(v);
            return true;
        }
    }
    // Integers beyond 64 bits become reals, as the dialect reads them.
    tok.kind = TTok::Real;
    tok.realValue = std::strtod(digits.c_str(), nullptr);
    return std::isfinite(tok.realValue);
}

bool ReadComparison(std::string_view text, size_t p, TTok& kind, size_t& length) {
    const char c = text[p];
    const char n = p + 1 < text.size() ? text[p + 1] : '\0';
    length = 1;
    if (c == '<') {
        if (n == '>') kind = TTok::Ne, length = 2;
        else if (n == '=') kind = TTok::Le, length = 2;
        else kind = TTok::Lt;
        return true;
    }
    if (c == '>') {
        if (n == '=') kind = TTok::Ge, length = 2;
        else kind = TTok::Gt;
        return true;
    }
    return false;
}

}  // namespace zr

/*
 * Scans numbers and the shared one- and two-character operators from a byte view, each function
 * starting at a given offset. The two number readers move the caller's offset past what they
 * consume and return false on malformed or out-of-range input, leaving the caller to raise the
 * error. ReadOperator only looks and reports a length for the caller to skip.
 */
#include "UScriptLexCommon.h"

#include "text/UCharClass.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zr {

// Rejects before shifting whenever the top four bits are already set, so at most 16 digits fit; a
// value with bit 63 set, such as FFFFFFFFFFFFFFFF, comes out negative (-1) after the cast.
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
    // The exponent is taken only when digits follow the optional sign: in "1e" or "2e+x" the
    // offset stays at the 'e', which is then lexed as a separate token.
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
        // strtoull reports overflow only through ERANGE in errno, so it is cleared first.
        errno = 0;
        const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
        // Values from 2^63 up, such as 9223372036854775808, skip this branch and are read by
        // strtod instead.
        if (errno == 0 && v <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
            tok.kind = TTok::Int;
            tok.intValue = static_cast<int64_t>(v);
            return true;
        }
    }
    // Integers beyond 64 bits become reals, as the dialect reads them.
    tok.kind = TTok::Real;
    tok.realValue = std::strtod(digits.c_str(), nullptr);
    // A number like 1e400 overflows strtod to infinity, so the reader fails.
    return std::isfinite(tok.realValue);
}

// Expects p < text.size(); at the last byte the second character defaults to NUL, so no
// two-character operator matches.
bool ReadOperator(std::string_view text, size_t p, TTok& kind, size_t& length) {
    const char c = text[p];
    const char n = p + 1 < text.size() ? text[p + 1] : '\0';
    length = 1;
    switch (c) {
        case ',': kind = TTok::Comma; return true;
        case '(': kind = TTok::LParen; return true;
        case ')': kind = TTok::RParen; return true;
        case '[': kind = TTok::LBracket; return true;
        case ']': kind = TTok::RBracket; return true;
        case '=': kind = TTok::Eq; return true;
        case '+': kind = TTok::Plus; return true;
        case '-': kind = TTok::Minus; return true;
        case '*': kind = TTok::Star; return true;
        case '/': kind = TTok::Slash; return true;
        case '<':
            kind = n == '>' ? TTok::Ne : n == '=' ? TTok::Le : TTok::Lt;
            length = n == '>' || n == '=' ? 2 : 1;
            return true;
        case '>':
            kind = n == '=' ? TTok::Ge : TTok::Gt;
            length = n == '=' ? 2 : 1;
            return true;
        default: return false;
    }
}

}  // namespace zr

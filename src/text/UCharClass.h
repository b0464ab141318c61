// Character classes of ASCII digits, the same under every locale (unlike <cctype>, whose answers follow
// the C locale and take int).
#pragma once

namespace zr {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit in either case; -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

}  // namespace zr

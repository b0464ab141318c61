#include "UTextConvert.h"

#include "UTextMessages.h"

#include <charconv>
#include <limits>

namespace zr {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Delphi's Val for integers: leading blanks, a sign, then decimal digits or "$"/"0x"/"x" and hex digits,
// nothing after. The magnitude must fit the target type; hex is range-checked the same way.
bool ParseInteger(std::string_view text, int64_t minValue, int64_t maxValue, int64_t& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16, ++i;
    }
    if (i >= text.size()) return false;
    // The magnitude is gathered as unsigned so that the most negative value fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(minValue + 1)) + 1 : static_cast<uint64_t>(maxValue);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return false;
        if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (negative) {
        out = magnitude == 0 ? 0 : static_cast<int64_t>(0 - magnitude);
    } else {
        out = static_cast<int64_t>(magnitude);
    }
    return true;
}

}  // namespace

bool TryStrToFloat(std::string_view text, double& out) { return TryStrToFloat(text, out, FormatSettings()); }

bool TryStrToFloat(std::string_view text, double& out, const TFormatSettings& settings) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    // The number is copied in the C form ("-12.5e3") for the exactly rounding std::from_chars.
    std::string plain;
    plain.reserve(n - i + 2);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    int leadingZeros = 0;      // zeros before the first significant digit, counted over both parts
    int integerDigits = 0;
    bool seenSignificant = false;
    for (; i < n && IsDigit(text[i]); ++i, ++digits, ++integerDigits) {
        if (!seenSignificant && text[i] == '0') {
            ++leadingZeros;
        } else {
            seenSignificant = true;
        }
        plain += text[i];
    }
    if (i < n && text[i] == settings.DecimalSeparator) {
        ++i;
        plain += '.';
        for (; i < n && IsDigit(text[i]); ++i, ++digits) {
            if (!seenSignificant && text[i] == '0') {
                ++leadingZeros;
            } else {
                seenSignificant = true;
            }
            plain += text[i];
        }
    }
    if (digits == 0) return false;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        plain += 'e';
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            plain += text[i++];
        }
        size_t expDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++expDigits) {
            plain += text[i];
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (expDigits == 0) return false;
        if (expNegative) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return false;

    double value = 0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        if (!seenSignificant) {
            value = 0;
        } else {
            // Decimal exponent of the first significant digit: far below 1 is an underflow to 0, else overflow.
            long long position = leadingZeros < integerDigits ? integerDigits - leadingZeros - 1
                                                              : -(leadingZeros - integerDigits + 1);
            if (position + exponent >= 0) return false;
            value = plain[0] == '-' ? -0.0 : 0.0;
        }
    } else if (ec != std::errc() || ptr != last) {
        return false;
    }
    out = value;
    return true;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) throw EConvertError(InvalidFloatMessage(text));
    return value;
}

double StrToFloatDef(std::string_view text, double fallback) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

bool TryStrToInt(std::string_view text, int32_t& out) {
    int64_t value = 0;
    if (!ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), value)) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool TryStrToInt64(std::string_view text, int64_t& out) {
    return ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out);
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(InvalidIntegerMessage(text));
    return value;
}

int64_t StrToInt64(std::string_view text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(InvalidIntegerMessage(text));
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

}  // namespace zr

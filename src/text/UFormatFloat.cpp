// FormatFloat and the general number format, as Delphi's FloatToTextFmt/FloatToText show doubles.
#include "UFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zr {

namespace {

// Delphi converts through its 80-bit Extended, which carries 18 significant decimal digits.
constexpr int kMaxDigits = 18;
// FormatFloat shows values with more than 18 integer digits in the general format (1E18, 1E19 ...);
// up to 18 integer digits the pattern still applies.
constexpr int kFirstGeneralExponent = 19;
constexpr int kGeneralPrecision = 15;

// Our choice where the RTLs differ: a value that rounds to zero at the pattern's decimals is shown as zero:
// the zero section when there is one, and no minus sign ("0.00" of -0.001 gives "0.00", not "-0.00").
// Amount columns then never show a negative zero.
constexpr bool kRoundedToZeroIsZero = true;

// |value| rounded to decimal digits: value = 0.d1d2...dn x 10^exponent (Delphi's TFloatRec).
struct FloatDigits {
    char digits[kMaxDigits];
    int count = 0;  // without trailing zeros; 0 for zero
    int exponent = 0;
};

// Decides the rounding of the 18-digit rendering `s` of `a` to its first `keep` digits: half away from
// zero on the exact binary value. Only a tail that reads exactly "5000..." can hide a value just below
// the half, so only then is the exact expansion consulted.
bool RoundsUp(double a, const char* s, int keep) {
    if (s[keep] != '5') return s[keep] > '5';
    for (int i = keep + 1; i < kMaxDigits; ++i) {
        if (s[i] != '0') return true;
    }
    // A double's exact decimal expansion has at most 767 significant digits.
    char exact[800];
    auto res = std::to_chars(exact, exact + sizeof exact, a, std::chars_format::scientific, 770);
    (void)res;
    const char digit = keep == 0 ? exact[0] : exact[keep + 1];  // skip the point after the first digit
    return digit >= '5';
}

// Rounds to at most `precision` significant digits and at most `decimals` digits after the point.
void FloatToDecimal(double value, int precision, int decimals, FloatDigits& out) {
    out.count = 0;
    out.exponent = 0;
    const double a = std::fabs(value);
    if (a == 0) return;
    if (precision > kMaxDigits) precision = kMaxDigits;
    if (precision < 1) precision = 1;

    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, kMaxDigits - 1);
    char s[kMaxDigits];
    s[0] = buf[0];
    for (int i = 1; i < kMaxDigits; ++i) s[i] = buf[i + 1];
    int e10 = 0;
    std::from_chars(buf + kMaxDigits + 2, res.ptr, e10);  // after "d.ddd...e"; from_chars takes the '-'
    if (buf[kMaxDigits + 2] == '+') std::from_chars(buf + kMaxDigits + 3, res.ptr, e10);
    const int intDigits = e10 + 1;

    long keep = static_cast<long>(intDigits) + decimals;
    if (keep > precision) keep = precision;
    if (keep < 0) return;  // below a tenth of the last place: zero
    int exponent = intDigits;
    int count = static_cast<int>(keep);
    for (int i = 0; i < count; ++i) out.digits[i] = s[i];
    if (count < kMaxDigits && RoundsUp(a, s, count)) {
        int i = count - 1;
        while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {
            out.digits[0] = '1';  // 9.99 -> 10.0, or nothing -> one unit of the last place
            count = count == 0 ? 1 : count;
            ++exponent;
        }
    }
    while (count > 0 && out.digits[count - 1] == '0') --count;
    out.count = count;
    out.exponent = count == 0 ? 0 : exponent;
}

void AppendUnsigned(std::string& out, unsigned value, int minDigits) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(res.ptr - buf); n < minDigits; ++n) out += '0';
    out.append(buf, res.ptr);
}

std::string FormatGeneral(double value, int precision, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (precision > kMaxDigits) precision = kMaxDigits;
    if (precision < 1) precision = 1;
    FloatDigits d;
    FloatToDecimal(value, precision, 9999, d);
    if (d.count == 0) return "0";  // also for -0
    std::string out;
    if (value < 0) out += '-';
    const int x = d.exponent;
    if (x > precision || x < -4) {
        // Scientific: "1E20", "1.5E-7": capital E, no plus sign, no leading zeros in the exponent.
        out += d.digits[0];
        if (d.count > 1) {
            out += decimalSeparator;
            out.append(d.digits + 1, d.digits + d.count);
        }
        out += 'E';
        int e = x - 1;
        if (e < 0) {
            out += '-';
            e = -e;
        }
        AppendUnsigned(out, static_cast<unsigned>(e), 1);
    } else if (x <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<size_t>(-x), '0');
        out.append(d.digits, d.digits + d.count);
    } else {
        for (int i = 0; i < x; ++i) out += i < d.count ? d.digits[i] : '0';
        if (d.count > x) {
            out += decimalSeparator;
            out.append(d.digits + x, d.digits + d.count);
        }
    }
    return out;
}

// One section of a FormatFloat pattern and what its placeholders ask for.
struct Section {
    std::string_view text;
    int digitCount = 0;     // '#' and '0' before any exponent
    int decimalIndex = 0;   // placeholders before the first '.'
    int forcedInt = 0;      // integer places shown even when zero (from the first '0' on)
    int forcedDec = 0;      // decimal places shown even when zero (up to the last '0')
    bool thousands = false;
    bool scientific = false;
};

// Index after a quoted literal that starts at i (the quote itself); an open quote runs to the end.
size_t SkipQuoted(std::string_view text, size_t i) {
    const char quote = text[i];
    size_t j = text.find(quote, i + 1);
    return j == std::string_view::npos ? text.size() : j + 1;
}

bool IsExponentAt(std::string_view text, size_t i) {
    return (text[i] == 'E' || text[i] == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-');
}

Section ScanSection(std::string_view text) {
    Section s;
    s.text = text;
    int decimalIndex = -1;
    int firstZero = -1;
    int lastZeroEnd = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = SkipQuoted(text, i);
            continue;
        }
        if (c == '#') {
            ++s.digitCount;
        } else if (c == '0') {
            if (firstZero < 0) firstZero = s.digitCount;
            ++s.digitCount;
            lastZeroEnd = s.digitCount;
        } else if (c == '.') {
            if (decimalIndex < 0) decimalIndex = s.digitCount;
        } else if (c == ',') {
            s.thousands = true;
        } else if (IsExponentAt(text, i)) {
            s.scientific = true;
            i += 2;
            while (i < text.size() && text[i] == '0') ++i;  // exponent digits, not placeholders
            continue;
        }
        ++i;
    }
    s.decimalIndex = decimalIndex < 0 ? s.digitCount : decimalIndex;
    s.forcedInt = firstZero < 0 ? 0 : std::max(0, s.decimalIndex - firstZero);
    s.forcedDec = std::max(0, lastZeroEnd - s.decimalIndex);
    return s;
}

// Splits at ';' outside quotes into at most three sections.
int SplitSections(std::string_view pattern, std::string_view (&sections)[3]) {
    int count = 0;
    size_t start = 0;
    size_t i = 0;
    while (i < pattern.size() && count < 2) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            i = SkipQuoted(pattern, i);
        } else if (c == ';') {
            sections[count++] = pattern.substr(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    size_t end = pattern.size();
    for (size_t j = start; j < pattern.size();) {  // a fourth section is ignored
        if (pattern[j] == '"' || pattern[j] == '\'') {
            j = SkipQuoted(pattern, j);
        } else if (pattern[j] == ';') {
            end = j;
            break;
        } else {
            ++j;
        }
    }
    sections[count++] = pattern.substr(start, end - start);
    return count;
}

// The section that serves a kind of value (0 positive, 1 negative, 2 zero); a missing or empty one falls
// back to the first.
int PickSection(int kind, const std::string_view (&sections)[3], int count) {
    return kind < count && !sections[kind].empty() ? kind : 0;
}

void ApplySection(const Section& sec, const FloatDigits& d, bool minus, const TFormatSettings& settings,
                  std::string& out) {
    if (minus) out += '-';
    const int n = d.count;
    int effX = d.exponent;  // where the decimal point sits in the digits
    int shownExponent = 0;
    if (sec.scientific) {
        effX = n > 0 ? sec.decimalIndex : 0;
        shownExponent = n > 0 ? d.exponent - sec.decimalIndex : 0;
    }
    const int intLen = n > 0 && effX > 0 ? effX : 0;
    const int fracLen = n > effX ? n - effX : 0;
    const int p0 = sec.decimalIndex;

    auto emitInt = [&](int p) {  // the digit at integer place p (1 = units)
        const int idx = intLen - p;
        out += idx >= 0 && idx < n ? d.digits[idx] : '0';
        if (sec.thousands && p > 1 && (p - 1) % 3 == 0) out += settings.ThousandSeparator;
    };

    int placeholder = 0;
    bool separatorDone = false;
    const std::string_view text = sec.text;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) {
                out.append(text.substr(i + 1));
                break;
            }
            out.append(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == '#' || c == '0') {
            if (placeholder == 0) {
                // Integer digits beyond the pattern's places all come out at its first placeholder.
                for (int p = intLen; p > p0; --p) emitInt(p);
            }
            if (placeholder < p0) {
                const int p = p0 - placeholder;
                if (p <= intLen || p <= sec.forcedInt) emitInt(p);
            } else {
                const int q = placeholder - p0 + 1;
                if (q <= fracLen || q <= sec.forcedDec) {
                    if (!separatorDone) {
                        out += settings.DecimalSeparator;
                        separatorDone = true;
                    }
                    const int idx = effX + q - 1;
                    out += idx >= 0 && idx < n ? d.digits[idx] : '0';
                }
            }
            ++placeholder;
            ++i;
            continue;
        }
        if (c == '.' || c == ',') {
            ++i;  // the separators come from the locale where the digits need them
            continue;
        }
        if (IsExponentAt(text, i)) {
            out += c;
            const bool plus = text[i + 1] == '+';
            i += 2;
            int zeros = 0;
            while (i < text.size() && text[i] == '0') ++zeros, ++i;
            if (shownExponent < 0) {
                out += '-';
            } else if (plus) {
                out += '+';
            }
            AppendUnsigned(out, static_cast<unsigned>(std::abs(shownExponent)), std::clamp(zeros, 1, 4));
            continue;
        }
        out += c;
        ++i;
    }
}

}  // namespace

std::string FloatToStrGeneral(double value, int precision, char decimalSeparator) {
    return FormatGeneral(value, precision, decimalSeparator);
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

std::string FloatToStr(double value, const TFormatSettings& settings) {
    return FormatGeneral(value, kGeneralPrecision, settings.DecimalSeparator);
}

std::string FormatFloat(std::string_view pattern, double value) { return FormatFloat(pattern, value, FormatSettings()); }

std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings) {
    std::string_view sections[3];
    const int count = SplitSections(pattern, sections);
    if (pattern.empty() || sections[0].empty() || !std::isfinite(value)) {
        return FormatGeneral(value, kGeneralPrecision, settings.DecimalSeparator);
    }
    int pick = PickSection(value > 0 ? 0 : (value < 0 ? 1 : 2), sections, count);
    Section sec = ScanSection(sections[pick]);
    FloatDigits d;
    if (sec.scientific) {
        FloatToDecimal(value, sec.digitCount, 9999, d);
    } else {
        FloatToDecimal(value, kMaxDigits, sec.digitCount - sec.decimalIndex, d);
        if (d.exponent >= kFirstGeneralExponent) {
            return FormatGeneral(value, kGeneralPrecision, settings.DecimalSeparator);
        }
    }
    bool minus = value < 0 && pick == 0;
    if (d.count == 0 && value != 0 && kRoundedToZeroIsZero) {
        const int zeroPick = PickSection(2, sections, count);
        if (zeroPick != pick) {
            pick = zeroPick;
            sec = ScanSection(sections[pick]);
        }
        minus = false;
    }
    std::string out;
    out.reserve(pattern.size() + 16);
    ApplySection(sec, d, minus, settings, out);
    return out;
}

}  // namespace zr

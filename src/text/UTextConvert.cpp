/*
 * Parses Delphi-style text into integers, doubles and TDateTime values. Integers go through
 * ParseInteger with the bounds of the target type. Floats are rewritten into C form and handed to
 * std::from_chars. Dates and times are read by a Scanner cursor that ScanDate and then ScanTime
 * advance, using the separators and AM/PM strings of a TFormatSettings. The Try functions return
 * false and leave their output unchanged on failure, the StrTo functions without Def throw
 * EConvertError with a message built from the text, and the Def functions return the fallback
 * instead.
 */
#include "UTextConvert.h"

#include "UCharClass.h"
#include "UCodePage.h"
#include "UTextMessages.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zr {

namespace {

// Delphi's Val for integers: leading blanks, a sign, then decimal digits or "$"/"0x"/"x" and hex digits,
// nothing after. The magnitude must fit the target type; hex is range-checked the same way.
bool ParseInteger(std::string_view text, int64_t minValue, int64_t maxValue, int64_t& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // The sign is taken before any hex prefix, so "-$10" reads as -16.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16, ++i;
    }
    // Fails on empty or blank text, a bare sign and a bare prefix such as "$" or "0x", so a text
    // with no digit is never read as zero.
    if (i >= text.size()) return false;
    // The magnitude is gathered as unsigned so that the most negative value fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(minValue + 1)) + 1 : static_cast<uint64_t>(maxValue);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = base == 16 ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return false;
        // This is the test magnitude * base + digit > limit, rearranged so that it cannot
        // overflow. For int32, after "214748364" the next digit 8 fails because (2147483647 - 8) /
        // 10 is 214748363.
        if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (negative) {
        // The unsigned negation wraps to the two's-complement pattern of the result, so a
        // magnitude of 2147483648 comes out as -2147483648, and "-0" gives plain 0.
        out = magnitude == 0 ? 0 : static_cast<int64_t>(0 - magnitude);
    } else {
        out = static_cast<int64_t>(magnitude);
    }
    return true;
}


// Two-digit years are put within this many years before the current one and the years after it
// (Delphi's TwoDigitYearCenturyWindow): in 2025, "75" is 2075 and "76" is 1976.
constexpr int kTwoDigitYearCenturyWindow = 50;

enum class DateOrder { MDY, DMY, YMD };

// The order of day, month and year is the order in which the short date format names them first.
DateOrder DateOrderOf(std::string_view format) {
    for (char c : format) {
        // Clearing bit 0x20 upper-cases the ASCII letters, so "dd/mm/yyyy" gives DMY and
        // "yyyy-MM-dd" gives YMD. A format with none of these letters falls back to MDY.
        switch (c & 0xDF) {
            case 'Y': return DateOrder::YMD;
            case 'M': return DateOrder::MDY;
            case 'D': return DateOrder::DMY;
            default: break;
        }
    }
    return DateOrder::MDY;
}

// A cursor over the text with Delphi's ScanBlanks/ScanNumber/ScanChar/ScanString steps.
struct Scanner {
    std::string_view text;
    // Only moves forward and never passes text.size(). Every reading step skips blanks before it.
    size_t pos = 0;

    void Blanks() {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    bool AtEnd() const { return pos >= text.size(); }
    // Up to four digits (reading stops once the number reaches 1000).
    bool Number(int& value, int& length) {
        Blanks();
        size_t i = pos;
        int n = 0;
        while (i < text.size() && IsDigit(text[i]) && n < 1000) n = n * 10 + (text[i++] - '0');
        // "12345" yields 1234 with length 4 and leaves "5" unread. Leading zeros do not raise the
        // value, so "00012" is read whole with length 5.
        if (i == pos) return false;
        length = static_cast<int>(i - pos);
        value = n;
        pos = i;
        return true;
    }
    bool Char(char c) {
        Blanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // An empty word never matches, so empty AM/PM strings in the settings cannot swallow text. The
    // comparison ignores ASCII letter case.
    bool Word(std::string_view word) {
        if (word.empty()) return false;
        Blanks();
        if (text.size() - pos < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            if (AsciiUpperChar(text[pos + i]) != AsciiUpperChar(word[i])) return false;
        }
        pos += word.size();
        return true;
    }
};

// Needs two numbers joined by the date separator. A third number makes them day, month and year in
// the format's order; without a third, the year is the current one.
bool ScanDate(Scanner& sc, TDateTime& out, const TFormatSettings& settings) {
    const DateOrder order = DateOrderOf(settings.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(sc.Number(n1, l1) && sc.Char(settings.DateSeparator) && sc.Number(n2, l2))) return false;
    int year = 0, month = 0, day = 0;
    if (sc.Char(settings.DateSeparator)) {
        if (!sc.Number(n3, l3)) return false;
        int yearLength = 0;
        switch (order) {
            case DateOrder::MDY: year = n3, yearLength = l3, month = n1, day = n2; break;
            case DateOrder::DMY: year = n3, yearLength = l3, month = n2, day = n1; break;
            case DateOrder::YMD: year = n1, yearLength = l1, month = n2, day = n3; break;
        }
        // One- and two-digit years are moved into the century window. In 2025 the base is 1975, so
        // "75" becomes 1975, while "74" becomes 2074 and "5" becomes 2005.
        if (yearLength <= 2) {
            const int centuryBase = DecodeDate(Today()).year - kTwoDigitYearCenturyWindow;
            year += centuryBase / 100 * 100;
            if (year < centuryBase) year += 100;
        }
    } else {
        year = DecodeDate(Today()).year;  // "24.12" is this year's
        // Only DMY puts the day first, so with YMD two numbers are read as month then day, like
        // MDY.
        if (order == DateOrder::DMY) {
            day = n1, month = n2;
        } else {
            month = n1, day = n2;
        }
    }
    sc.Char(settings.DateSeparator);  // "24.12.2024." is fine too
    sc.Blanks();
    return TryEncodeDate(year, month, day, out);
}

// Takes hours and minutes joined by the time separator, optional seconds and, after the decimal
// separator or a dot, optional milliseconds. An AM/PM marker may stand before or after the numbers
// and is tried in the settings' form first, then as "AM" or "PM".
bool ScanTime(Scanner& sc, TDateTime& out, const TFormatSettings& settings) {
    auto amPm = [&]() {
        if (sc.Word(settings.TimeAMString) || sc.Word("AM")) return 0;
        if (sc.Word(settings.TimePMString) || sc.Word("PM")) return 12;
        return -1;
    };
    int baseHour = amPm();
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!sc.Number(hour, length)) return false;
    if (!sc.Char(settings.TimeSeparator) || !sc.Number(minute, length)) return false;
    if (sc.Char(settings.TimeSeparator)) {
        if (!sc.Number(second, length)) return false;
        if (sc.Char(settings.DecimalSeparator) || sc.Char('.')) {
            if (!sc.Number(msec, length)) return false;
        }
    }
    if (baseHour < 0) baseHour = amPm();
    if (baseHour >= 0) {
        // With a marker, only hours 1 to 12 are allowed and 12 counts as 0, so "12:30 AM" is 00:30
        // and "3:15 PM" is 15:15.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    sc.Blanks();
    return TryEncodeTime(hour, minute, second, msec, out);
}

bool TryStrToTimeIn(std::string_view text, TDateTime& out, const TFormatSettings& settings) {
    Scanner sc{text};
    TDateTime value = 0;
    if (!ScanTime(sc, value, settings) || !sc.AtEnd()) return false;
    out = value;
    return true;
}

// If no date can be read, the whole text is scanned again from its start as a time alone. After a
// date, a time is optional, but nothing else may follow it.
bool TryStrToDateTimeIn(std::string_view text, TDateTime& out, const TFormatSettings& settings) {
    Scanner sc{text};
    TDateTime date = 0;
    TDateTime time = 0;
    if (!ScanDate(sc, date, settings)) return TryStrToTimeIn(text, out, settings);
    if (!sc.AtEnd() && (!ScanTime(sc, time, settings) || !sc.AtEnd())) return false;
    // Before 1899 the fraction still counts forwards from midnight, so it is subtracted.
    out = date >= 0 ? date + time : date - time;
    return true;
}

}  // namespace

bool TryStrToFloat(std::string_view text, double& out) { return TryStrToFloat(text, out, FormatSettings()); }

// Accepts a signed decimal number with optional blanks around it, the settings' decimal separator
// and an optional exponent. Any other character, a thousands separator included, makes it fail.
bool TryStrToFloat(std::string_view text, double& out, const TFormatSettings& settings) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    // The number is copied in the C form ("-12.5e3") for the exactly rounding std::from_chars.
    std::string plain;
    plain.reserve(n - i + 2);
    // The plus is dropped because std::from_chars rejects a leading '+'.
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
    // A separator or exponent without any mantissa digit, such as "." or "e5", fails here.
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
            // The exponent is capped near 100000. That is enough to tell overflow from underflow
            // below, and it keeps the sum there from overflowing.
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
    // from_chars reports out of range for both overflow and underflow, so the two cases are told
    // apart by hand. A mantissa made only of zeros becomes 0.
    if (ec == std::errc::result_out_of_range) {
        if (!seenSignificant) {
            value = 0;
        } else {
            // Decimal exponent of the first significant digit: far below 1 is an underflow to 0, else overflow.
            long long position = leadingZeros < integerDigits ? integerDigits - leadingZeros - 1
                                                              : -(leadingZeros - integerDigits + 1);
            // "1e400" has position 0 and a sum of 400, so it fails as an overflow. "0.001e-400"
            // has position -3 and a sum of -403, so it becomes zero, and "-0.001e-400" keeps its
            // minus sign.
            if (position + exponent >= 0) return false;
            value = plain[0] == '-' ? -0.0 : 0.0;
        }
    } else if (ec != std::errc() || ptr != last) {
        return false;
    }
    out = value;
    return true;
}

// Uses the global FormatSettings, as the other overloads without a settings argument do.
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
    // The bounds are checked in ParseInteger, so the narrowing cast below keeps the value.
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

bool TryStrToDate(std::string_view text, TDateTime& out) { return TryStrToDate(text, out, FormatSettings()); }

// Accepts a date alone: any text after it, a time included, makes it fail.
bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& settings) {
    Scanner sc{text};
    TDateTime value = 0;
    if (!ScanDate(sc, value, settings) || !sc.AtEnd()) return false;
    out = value;
    return true;
}

bool TryStrToTime(std::string_view text, TDateTime& out) { return TryStrToTimeIn(text, out, FormatSettings()); }

bool TryStrToDateTime(std::string_view text, TDateTime& out) {
    return TryStrToDateTimeIn(text, out, FormatSettings());
}

TDateTime StrToDate(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value)) throw EConvertError(InvalidDateMessage(text));
    return value;
}

TDateTime StrToTime(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value)) throw EConvertError(InvalidTimeMessage(text));
    return value;
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) throw EConvertError(InvalidDateTimeMessage(text));
    return value;
}

}  // namespace zr

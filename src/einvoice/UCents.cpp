/*
 * Converts between decimal text and whole-cent integers, and formats cents and tax rates both as
 * the standards write them and as German text. Parsing trims the text, reads an optional sign and
 * the integer digits, keeps two fraction digits and rounds on the third. Every formatter goes
 * through WithDecimals, which splits the magnitude into euros and cents and can group thousands.
 * ShortRate reuses it on a rate's hundredths and then strips trailing zeros. Rates count as equal
 * when they differ by less than 0.005.
 */
#include "einvoice/UCents.h"

#include <cmath>
#include <cstdlib>

namespace zr {
namespace {

// Strips only space, tab, newline and carriage return; any other character left at either end
// makes the parse fail later.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string Grouped(int64_t whole, char separator) {
    std::string digits = std::to_string(whole);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" gets one before the "2" and one before the "5", giving 1.234.567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string WithDecimals(int64_t cents, char decimal, char thousands) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    const int64_t whole = static_cast<int64_t>(magnitude / 100);
    const int rest = static_cast<int>(magnitude % 100);
    std::string out = negative ? "-" : "";
    // A thousands character of 0 means no grouping.
    out += thousands ? Grouped(whole, thousands) : std::to_string(whole);
    out += decimal;
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
    return out;
}

// At most two decimals, trailing zeros dropped.
std::string ShortRate(double rate, char decimal) {
    // Example: 5.5 gives 550 hundredths and "5.50", then the trailing zero goes, giving "5.5". For
    // 19, "19.00" loses both zeros and then the decimal sign.
    const int64_t hundredths = static_cast<int64_t>(std::llround(rate * 100));
    std::string out = WithDecimals(hundredths, decimal, 0);
    while (out.back() == '0') out.pop_back();
    if (out.back() == decimal) out.pop_back();
    return out;
}

}  // namespace

bool ParseDecimalCents(std::string_view text, int64_t& cents) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t whole = 0;
    size_t digits = 0, i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Returns false once the integer part has passed 10^18, the absurd sizes the header
        // refuses.
        if (whole > 1'000'000'000'000'000LL) return false;
        whole = whole * 10 + (text[i] - '0');
    }
    int fraction = 0, fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            // Only the first two fraction digits are kept. The third decides the rounding and
            // later ones are read but ignored: "0.125" gives fraction 12 and roundUp, so 13 cents.
            if (fractionDigits < 2)
                fraction = fraction * 10 + (text[i] - '0');
            else if (fractionDigits == 2)
                roundUp = text[i] >= '5';
            ++fractionDigits;
        }
    }
    // Any leftover character (an exponent, a comma, a second dot) fails the parse, and so does
    // text without a digit such as "." or "-". "5." and ".5" pass.
    if (i != text.size() || digits == 0) return false;
    // A single decimal counts as tenths: "1234.5" gives fraction 50.
    if (fractionDigits == 1) fraction *= 10;
    cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    // The sign is applied after rounding, so "-0.125" gives -13, which is half away from zero.
    if (negative) cents = -cents;
    return true;
}

int64_t CentsOf(double amount) { return static_cast<int64_t>(std::llround(amount * 100)); }

std::string DecimalText(int64_t cents) { return WithDecimals(cents, '.', 0); }

std::string GermanAmount(int64_t cents) { return WithDecimals(cents, ',', '.'); }

std::string RateText(double rate) { return ShortRate(rate, '.'); }

std::string GermanRate(double rate) { return ShortRate(rate, ','); }

// 0.005 is half a hundredth, the precision RateText writes.
bool SameRate(double a, double b) { return std::fabs(a - b) < 0.005; }

}  // namespace zr

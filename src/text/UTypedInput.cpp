/*
 * Reads typed amounts and dates strictly into cell texts. ReadTypedAmount trims the input, drops a
 * pasted currency and takes one sign, then checks the characters and decides which separator is
 * the decimal one. It validates thousands groups through ReadGroupedDigits and rebuilds a
 * canonical text with exactly `decimals` fraction digits. ReadTypedDate accepts dotted
 * day.month[.year] or a plain digit run and fills in a missing or two-digit year. It lets
 * TryEncodeDate reject days the month lacks before formatting dd.mm.yyyy. Both return ok with an
 * empty text for blank input, and on refusal a reading that carries only the German reason.
 */
#include "text/UTypedInput.h"

#include "text/UDateTime.h"
#include "text/UFormatSettings.h"
#include "text/UTextUtils.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace zr {

namespace {

// Only ASCII digits count; the locale plays no part.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A refused reading keeps ok false and text empty, so callers can test ok alone.
TTypedReading Refused(std::string reason) {
    TTypedReading reading;
    reading.refusal = std::move(reason);
    return reading;
}

// The text without blanks around it and without a currency pasted with it.
std::string_view WithoutCurrency(std::string_view text) {
    text = Trim(text);
    // At most one suffix is removed, the first that matches in this order, and the blanks before
    // it are trimmed again: "12,50 EUR" becomes "12,50".
    for (std::string_view currency : {std::string_view("\x80"), std::string_view("EUR"), std::string_view("eur")}) {
        if (text.size() >= currency.size() && text.substr(text.size() - currency.size()) == currency) {
            text = Trim(text.substr(0, text.size() - currency.size()));
            break;
        }
    }
    return text;
}

// Splits "1.234.567" at the thousands separator; true when every group after the first has three digits
// and the first one to three.
bool ReadGroupedDigits(std::string_view part, char separator, std::string& digits) {
    std::vector<std::string_view> groups;
    size_t start = 0;
    for (;;) {
        const size_t at = part.find(separator, start);
        // A trailing separator leaves an empty last group and a leading one an empty first group;
        // both are refused below.
        groups.push_back(part.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string_view group = groups[i];
        // A part without any separator is a single group of any length, even empty, so "1234" and
        // "" pass here; the caller deals with empty digits.
        if (groups.size() > 1 && (group.empty() || group.size() > 3 || (i > 0 && group.size() != 3))) return false;
        for (char c : group)
            if (!IsDigit(c)) return false;
        digits += group;
    }
    return true;
}

}  // namespace

TTypedReading ReadTypedAmount(std::string_view typed, int integerDigits, int decimals, const TFormatSettings& settings) {
    std::string_view text = WithoutCurrency(typed);
    // A blank input is accepted with an empty text, which empties the cell.
    if (text.empty()) return {true, {}, {}};
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        // The sign may stand apart from the digits, so "- 12" reads as -12. A second sign is not
        // an allowed character and is refused below.
        text = Trim(text.substr(1));
    }
    const char decimalMark = settings.DecimalSeparator;
    const char groupMark = settings.ThousandSeparator;
    // Every character is checked before any separator logic, so letters and inner blanks such as
    // "1 234" are refused rather than skipped.
    for (char c : text) {
        if (!IsDigit(c) && c != decimalMark && c != groupMark)
            return Refused("Kein Betrag: erlaubt sind Ziffern, ein Vorzeichen, ein Komma und Tausenderpunkte.");
    }
    size_t decimalAt = text.find(decimalMark);
    if (decimalAt != std::string_view::npos && text.find(decimalMark, decimalAt + 1) != std::string_view::npos)
        return Refused("Der Betrag hat mehr als ein Komma.");
    if (decimalAt == std::string_view::npos) {
        // Without the decimal separator, one thousands separator alone ("1234.56") is the decimal separator
        // the user meant (the keypad's point); several are thousands separators.
        const size_t first = text.find(groupMark);
        // With German settings "1.234" therefore reads as 1,234 and is refused when decimals is 2,
        // while "1.234.567" keeps both points as thousands separators.
        if (first != std::string_view::npos && text.find(groupMark, first + 1) == std::string_view::npos)
            decimalAt = first;
    }
    const std::string_view whole = decimalAt == std::string_view::npos ? text : text.substr(0, decimalAt);
    const std::string_view fraction = decimalAt == std::string_view::npos ? std::string_view() : text.substr(decimalAt + 1);
    for (char c : fraction)
        if (!IsDigit(c)) return Refused("Nach dem Komma stehen nur Ziffern.");
    std::string digits;
    // For example, "1.234,56" gives whole "1.234" and fraction "56"; the groups "1" and "234" pass
    // and digits becomes "1234".
    if (!ReadGroupedDigits(whole, groupMark, digits)) return Refused("Die Tausenderpunkte stehen nicht an ihrem Platz.");
    // A fraction may stand alone: ",50" passes with empty digits and becomes "0,50" when decimals
    // is 2.
    if (digits.empty() && fraction.empty()) return Refused("Kein Betrag: es fehlen die Ziffern.");
    // Leading zeros do not count against integerDigits, so "0001234" is four digits and reads as
    // "1234".
    const size_t leading = digits.find_first_not_of('0');
    const std::string significant = leading == std::string::npos ? std::string() : digits.substr(leading);
    if (static_cast<int>(significant.size()) > integerDigits)
        return Refused("H\xF6" "chstens " + std::to_string(integerDigits) + " Stellen vor dem Komma.");
    if (static_cast<int>(fraction.size()) > decimals)
        return Refused("H\xF6" "chstens " + std::to_string(decimals) + " Stellen nach dem Komma.");
    // The fraction is padded with zeros to exactly `decimals` digits; longer fractions were
    // refused just above.
    std::string cents = std::string(fraction) + std::string(static_cast<size_t>(decimals) - fraction.size(), '0');
    // A value of zero drops the minus, so "-0,00" reads as "0,00".
    const bool zero = significant.empty() && cents.find_first_not_of('0') == std::string::npos;
    TTypedReading reading;
    reading.ok = true;
    reading.text = (negative && !zero ? "-" : "") + (significant.empty() ? std::string("0") : significant);
    // With decimals 0 no separator is written, so "250," reads as "250". Otherwise the locale's
    // decimal separator joins the padded fraction.
    if (decimals > 0) reading.text += decimalMark + cents;
    return reading;
}

TTypedReading ReadTypedDate(std::string_view typed, int thisYear) {
    const std::string_view text = Trim(typed);
    if (text.empty()) return {true, {}, {}};
    const char* const kNoDate = "Kein Datum: bitte als TT.MM.JJJJ eingeben, zum Beispiel 15.06.2024.";
    int day = 0, month = 0, year = -1;
    size_t yearDigits = 0;
    bool hasPoint = text.find('.') != std::string_view::npos;
    // Accepts one to four ASCII digits only, so from_chars cannot overflow an int, and a sign or
    // blank inside a part is refused.
    auto number = [](std::string_view digits, int& out) {
        if (digits.empty() || digits.size() > 4) return false;
        for (char c : digits)
            if (!IsDigit(c)) return false;
        return std::from_chars(digits.data(), digits.data() + digits.size(), out).ec == std::errc();
    };
    if (hasPoint) {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (;;) {
            const size_t at = text.find('.', start);
            parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        // "15.6." and "15.6" leave the year out.
        if (parts.size() == 3 && parts[2].empty()) parts.pop_back();
        // Day and month have at most two digits each, and only two or three parts are allowed, so
        // "15.06.2024." with four parts is refused.
        if (parts.size() < 2 || parts.size() > 3 || parts[0].size() > 2 || parts[1].size() > 2) return Refused(kNoDate);
        if (!number(parts[0], day) || !number(parts[1], month)) return Refused(kNoDate);
        if (parts.size() == 3) {
            // A dotted year has two or four digits; "1.6.24" gives year 24 with yearDigits 2.
            if (parts[2].size() != 2 && parts[2].size() != 4) return Refused(kNoDate);
            if (!number(parts[2], year)) return Refused(kNoDate);
            yearDigits = parts[2].size();
        }
    } else {
        // Digits only: "ddmmyy" or "ddmmyyyy".
        if (text.size() != 6 && text.size() != 8) return Refused(kNoDate);
        // The first two digits are the day and the next two the month: "150624" gives 15, 6 and
        // 24.
        if (!number(text.substr(0, 2), day) || !number(text.substr(2, 2), month) || !number(text.substr(4), year))
            return Refused(kNoDate);
        yearDigits = text.size() - 4;
    }
    // A missing year takes thisYear as given. Only a two-digit year is shifted, so 24 becomes
    // 2024, while a four-digit "0024" stays 24.
    if (year < 0) year = thisYear;
    else if (yearDigits == 2) year += 2000;
    TDateTime date = 0;
    // A year of zero, as in "15.06.0000", is refused before TryEncodeDate sees it; the refusal
    // quotes the trimmed text.
    if (year < 1 || !TryEncodeDate(year, month, day, date))
        return Refused("Dieses Datum gibt es nicht: " + std::string(text) + ".");
    char cell[40];
    // The cell text is always zero-padded, so "1.6.24" becomes "01.06.2024".
    std::snprintf(cell, sizeof cell, "%02d.%02d.%04d", day, month, year);
    return {true, cell, {}};
}

}  // namespace zr

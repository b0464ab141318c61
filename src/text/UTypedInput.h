// Amounts and dates as office staff type them into a cell or an edit: read exactly, or refused with a
// reason the user can act on. Nothing is cut, rounded or guessed behind the user's back: a text that does
// not say one value plainly is refused, and the editor keeps it for the user to mend.
#pragma once

#include <string>
#include <string_view>

namespace zr {

struct TFormatSettings;

// What a typed text reads as.
struct TTypedReading {
    bool ok = false;
    // The cell text for the value (amounts "1234,56" in the local format without thousands separators,
    // dates "dd.mm.yyyy"); empty for a blank input, which empties the cell.
    std::string text;
    // Why the text was refused (German, for the status line or a tooltip); empty when ok.
    std::string refusal;
};

// An amount: an optional sign, digits with thousands separators in their places or none, and the decimal
// separator with at most `decimals` digits; at most `integerDigits` digits before it. With the German
// conventions "1.234,56", "1234,56", "-250" and "1.234.567" read as written; "1234.56", one point and no
// comma, reads as the decimal comma the user meant. Blanks around the text and a trailing "€" or "EUR"
// (pasted text) are left aside.
TTypedReading ReadTypedAmount(std::string_view typed, int integerDigits, int decimals, const TFormatSettings& settings);

// A date: "15.06.2024", "15.6.2024", "1.6.24", "15.6." (this year), "15062024", "150624"; a two-digit year is
// one of 2000-2099. `thisYear` stands in for a missing year. A day that the month does not have is refused.
TTypedReading ReadTypedDate(std::string_view typed, int thisYear);

}  // namespace zr

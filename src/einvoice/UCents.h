// Amounts of an e-invoice as whole cents: the standards write two decimals, and sums of what was written
// must add up to the cent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

// Reads an xs:decimal text ("1234.5", "-0.125", " 12 ") as cents, more decimals rounded half away from zero;
// false for anything else (also for exponents, thousands separators and absurd sizes).
bool ParseDecimalCents(std::string_view text, int64_t& cents);
// A double amount (the result document's) as cents, rounded half away from zero.
int64_t CentsOf(double amount);
// "1234.50", "-0.05": the form the standards write.
std::string DecimalText(int64_t cents);
// "1.234,50", "-0,05": the form of the German notes and messages.
std::string GermanAmount(int64_t cents);
// A tax rate as the standards write it: "19", "5.5", "7.25".
std::string RateText(double rate);
// A tax rate in German: "19", "5,5".
std::string GermanRate(double rate);
// Whether two rates are the same percentage (they differ by less than 0.005).
bool SameRate(double a, double b);

}  // namespace zr

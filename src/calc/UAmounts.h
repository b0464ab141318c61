// Amounts, tax rates and the arithmetic that the computation and the check share. Amounts are doubles;
// rates are percentages (19 means 19 %); nothing is rounded to cents here, only formatting rounds.
#pragma once

#include "text/UAmountText.h"

#include <string>
#include <string_view>

namespace zr {

// gross x 100 / (rate + 100)
double NetFromGross(double gross, double rate);
// net + net / 100 x rate
double GrossFromNet(double net, double rate);
// GrossFromNet(net, rate) - net
double TaxFromNet(double net, double rate);
// True when |a - b| < 0.1 (strictly).
bool SameAmount(double a, double b);

// Tax split by the two classes: L the reduced rate, H the full rate.
struct TTaxSums {
    double L = 0;
    double H = 0;
};
// Adds tax to sums.L when the rate is the same as rateL (SameAmount), else to sums.H when it is the same
// as rateH, else nowhere. Equal rates put everything into L.
void ClassifyTax(double rateL, double rateH, double rate, double tax, TTaxSums& sums);

// The document number without its fixed prefix: the prefix setting read as an integer N (0 when it is
// not one); for kind 1 or 5 and N > 0 the first N characters are dropped (all of them when the number
// is not longer); otherwise the number is returned unchanged.
std::string OrderNumberKey(std::string_view orderNumber, int kind, std::string_view prefixSetting);

// Position rows of type "a", "t", "-" or the byte 0x81 (first character of the trimmed type cell) carry
// no amount; every other row counts, also one with an empty type.
bool IsAmountRowType(std::string_view rowTypeCell);
// Parts of the job document whose trimmed "TypLine" starts with "d", "a", "-", 0x81 or "t" do not count.
bool IsCountedLineType(std::string_view typLine);

}  // namespace zr

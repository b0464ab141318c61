#include "calc/UAmounts.h"

#include "text/UTextConvert.h"
#include "text/UTextUtils.h"

#include <cmath>

namespace zr {

// The host computes these in extended precision and stores doubles; the same order of operations with
// long double intermediates gives the host's cents also where a double intermediate would round apart.
double NetFromGross(double gross, double rate) {
    return static_cast<double>(static_cast<long double>(gross) * 100 / (static_cast<long double>(rate) + 100));
}

double GrossFromNet(double net, double rate) {
    long double n = net;
    return static_cast<double>(n + n / 100 * static_cast<long double>(rate));
}

double TaxFromNet(double net, double rate) { return GrossFromNet(net, rate) - net; }

bool SameAmount(double a, double b) { return std::fabs(a - b) < 0.1; }

void ClassifyTax(double rateL, double rateH, double rate, double tax, TTaxSums& sums) {
    if (SameAmount(rate, rateL))
        sums.L += tax;
    else if (SameAmount(rate, rateH))
        sums.H += tax;
}

std::string OrderNumberKey(std::string_view orderNumber, int kind, std::string_view prefixSetting) {
    int32_t n = 0;
    if (!TryStrToInt(prefixSetting, n)) n = 0;
    if (n > 0 && (kind == 1 || kind == 5)) {
        if (orderNumber.size() <= static_cast<size_t>(n)) return {};
        return std::string(orderNumber.substr(static_cast<size_t>(n)));
    }
    return std::string(orderNumber);
}

namespace {
bool IsNoAmountType(char c) { return c == 'a' || c == 't' || c == '-' || c == '\x81'; }
}  // namespace

bool IsAmountRowType(std::string_view rowTypeCell) {
    std::string_view type = Trim(rowTypeCell);
    return type.empty() || !IsNoAmountType(type.front());
}

bool IsCountedLineType(std::string_view typLine) {
    std::string_view type = Trim(typLine);
    return type.empty() || (type.front() != 'd' && !IsNoAmountType(type.front()));
}

}  // namespace zr

// The result documents and jobs the e-invoice tests enrich with: the demo's cumulative series (three
// partial invoices, 2,855.00 gross at 7 % and 19 %) and variants of them.
#pragma once

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"

#include <string>
#include <vector>

namespace zr::test {

// One element of "Items" as the computation writes it (the keys the enrichment reads).
struct TItem {
    std::string number, date;
    double net = 0, gross = 0, taxL = 0, taxH = 0, rateL = 7, rateH = 19;
};

inline std::string ItemJson(const TItem& i) {
    auto n = [](double v) { return std::to_string(v); };
    return "{\"ID_ORDER\":\"" + i.number + "\",\"Setup.TaxL\":" + n(i.rateL) + ",\"Setup.TaxH\":" + n(i.rateH) +
           ",\"Date\":\"" + i.date + "\",\"SummeNetto\":" + n(i.net) + ",\"SummeBrutto\":" + n(i.gross) +
           ",\"SummeTaxVolumen.L\":" + n(i.taxL) + ",\"SummeTaxVolumen.H\":" + n(i.taxH) + ",\"Items\":[]}";
}

// The result document of the items, its totals their sums unless given.
inline std::string ResultJson(const std::vector<TItem>& items, double grossTotal = -1) {
    double net = 0, gross = 0, l = 0, h = 0;
    std::string elements;
    for (const TItem& i : items) {
        elements += (elements.empty() ? "" : ",") + ItemJson(i);
        net += i.net, gross += i.gross, l += i.taxL, h += i.taxH;
    }
    if (grossTotal >= 0) gross = grossTotal;
    return "{\"Items\":[" + elements + "],\"Netto\":" + std::to_string(net) + ",\"Brutto\":" + std::to_string(gross) +
           ",\"Tax.L\":" + std::to_string(l) + ",\"Tax.H\":" + std::to_string(h) + "}";
}

inline const std::vector<TItem> kDemoSeries = {
    {"RE-2024-0101", "04.03.2024", 1000, 1142, 28, 114},
    {"RE-2024-0102", "02.04.2024", 800, 916, 21, 95},
    {"RE-2024-0103", "06.05.2024", 700, 797, 21, 76},
};

inline void LoadResult(TFastJSON& result, const std::string& text) { result.Parse(text); }

inline std::string JobJson(const std::string& number = "RE-2024-0110", double akonto = 2855) {
    return "{\"Order\":[{\"PrintUID\":\"" + number + "\",\"Akonto.Used\":" + (akonto > 0 ? "true" : "false") +
           ",\"Akonto.Value\":" + std::to_string(akonto) + ",\"Adress\":[{\"ID\":1}],\"Parts\":[]}]}";
}

}  // namespace zr::test

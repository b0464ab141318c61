// The job's linked documents ("InfoLines" of the order): the documents Brelmo links to the invoice being
// edited, in one of the two forms Brelmo writes them (a component stream or CSV records).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

struct TAddInfoLine {
    std::string Kind;
    int32_t ORG_ID = 0;                 // the linked order's ID
    std::array<std::string, 8> Texts;   // _1 .. _8
    bool Forcedelete = false;
};

class TAddInfoLines {
public:
    std::string Info1;
    int32_t Info2 = 0;
    std::vector<TAddInfoLine> Items;  // ascending by ORG_ID after Load

    // Replaces the list with `value`: a component stream when it starts with "TPF0", else CSV. An empty
    // value gives an empty list; a value that cannot be read leaves the list empty.
    void Load(std::string_view value);
    void Clear();
    // The ORG_IDs in list order.
    std::vector<int32_t> OrderIds() const;
};

// One CSV record split into its fields: commas separate, double quotes enclose, a doubled quote inside
// stands for one; "%0", "%c", "%n", "%%" become NUL, CR, LF, "%"; each field is trimmed.
std::vector<std::string> SplitInfoLineRecord(std::string_view record);

}  // namespace zr

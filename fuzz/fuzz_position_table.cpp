// Position tables come from the host's database; any bytes must read without fault. The input also goes
// through the inflate chain first, as a blob field does.
#include "calc/UBlobContents.h"
#include "calc/UPositionTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zr::TPositionTable table = zr::LoadPositionTable(bytes);
    for (int row = 0; row <= table.PositionCount() + 1; ++row)
        for (int col = 0; col < zr::kPositionColumnCount; ++col)
            (void)table.Cell(static_cast<zr::TPositionColumn>(col), row).size();
    // Small limit: the fuzzer must not spend its memory on blobs that inflate to 64 MiB.
    zr::LoadPositionTable(zr::InflateBlob(bytes, 1 << 20));
    return 0;
}

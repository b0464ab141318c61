// Column layouts ("TPF0" component streams) come from the host's database; any bytes must either read or
// fail with EComponentStreamError, never read out of bounds, loop or recurse without limit. What reads
// must write back and read again to the same tree.
#include "calc/UColumnsFormat.h"
#include "calc/UComponentStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        zr::TStreamObject root = zr::ReadComponentStream(bytes);
        std::string written = zr::WriteComponentStream(root);
        std::string again = zr::WriteComponentStream(zr::ReadComponentStream(written));
        if (again != written) std::abort();
    } catch (const zr::EComponentStreamError&) {
    }
    try {
        auto columns = zr::ReadColumnItems(bytes);
        (void)zr::FindColumnItem(columns, "SummeBetrag");
    } catch (const zr::EComponentStreamError&) {
    }
    return 0;
}

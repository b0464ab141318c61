// Header texts come from the host's database as RTF; the conversion must take any bytes.
#include "calc/URtfText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)zr::IsRtfText(bytes);
    (void)zr::RtfToPlainText(bytes);
    return 0;
}

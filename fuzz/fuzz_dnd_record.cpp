// A drop may carry any bytes in the drag-and-drop format: another program can offer it. The reader must
// take them all, give text only for the finder's tag, never reach beyond the payload area, and the rows
// of whatever text it gives must either read or fail with an exception.
#include "data/table/UVirtualDataset.h"
#include "finder/UDragDropRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const zr::TDragDropContent content = zr::ReadDragDropRecord(record);
    if (content.Payload.size() > zr::kDragPayloadSize) std::abort();
    if (content.Payload.find('\0') != std::string::npos) std::abort();

    const std::string text = zr::ReadFinderDropText(record);
    if (!text.empty() && content.Tag != zr::kFinderDragTag) std::abort();
    if (!text.empty() && text.substr(text.size() - 2) != "\r\n") std::abort();

    // Written back, a payload that fits reads as it was.
    if (!content.Payload.empty() && zr::ReadDragDropRecord(zr::WriteDragDropRecord(content.Tag, content.Payload)).Payload !=
                                        content.Payload)
        std::abort();

    try {
        if (auto rows = zr::DroppedRows(text.empty() ? std::string(content.Payload) : text)) {
            for (rows->First(); !rows->Eof(); rows->Next())
                for (int i = 0; i < rows->FieldCount(); ++i) (void)rows->Fields(i).AsString();
        }
    } catch (const std::exception&) {
        // A payload that is no table of rows is refused with a message; the window adds nothing.
    }
    return 0;
}

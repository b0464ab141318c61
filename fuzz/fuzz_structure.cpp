// The structure text reader on untrusted text: what it reads must write and read back to the same
// definitions, and a table given the text must open or refuse with its message, and find its fields.
#include "data/table/UDatasetStructure.h"
#include "data/table/UVirtualDataset.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zr;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<TFieldDef> defs = ParseStructureText(text);
    const std::string formatted = FormatStructureText(defs);
    if (ParseStructureText(formatted) != defs) std::abort();

    TVirtualDataSet table;
    try {
        table.SetStructureText(text, true);
    } catch (const EDatabaseError&) {
        // An unsupported field type: the table stays closed with its definitions.
        if (table.Active()) std::abort();
    }
    if (table.StructureText() != formatted) std::abort();
    if (table.Active()) {
        for (const TFieldDef& def : defs) {
            if (table.FindField(def.name) == nullptr) std::abort();
        }
        table.Append();
        table.Post();
        TMemoryStream stream;
        table.SaveContent(stream);
        stream.SetPosition(0);
        if (table.LoadContent(stream) != 1 || table.RecordCount() != 2) std::abort();
    }
    return 0;
}

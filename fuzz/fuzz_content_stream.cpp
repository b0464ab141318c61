// LoadContent on untrusted bytes. The first input bytes choose the table's structure (a field count, then a
// type and a size per field); the rest is the content stream. Whatever loads must save, load and dump
// again without a change, and sorting and searching the loaded records must not fail.
#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "text/UFormatSettings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <string>

namespace {

using namespace zr;

constexpr int kSupported[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26};

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string SavedBytes(TVirtualDataSet& table) {
    TMemoryStream stream;
    table.SaveContent(stream);
    return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFormatSettings(GermanFormatSettings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t fields = (data[0] & 0x7F) % 32;
    if (size < 1 + 2 * fields) return 0;
    std::string structure;
    for (size_t i = 0; i < fields; ++i) {
        const int type = kSupported[data[1 + 2 * i] % std::size(kSupported)];
        const int fieldSize = data[2 + 2 * i];
        const std::string name = i == 0 && (data[0] & 0x80) != 0 ? "ID" : "F" + std::to_string(i);
        structure += "\"" + name + "\",\"" + std::to_string(type) + "\",\"" + std::to_string(fieldSize) + "\"\r\n";
    }
    const size_t head = 1 + 2 * fields;
    const std::string bytes(reinterpret_cast<const char*>(data) + head, size - head);

    auto table = TVirtualDataSet::CreateFromStructure(structure);
    TMemoryStream source(bytes);
    try {
        table->LoadContent(source);
    } catch (const EReadError&) {
        // Damaged input: the records read before the failure stay and are checked below.
    }

    // Values are normalised by the first load (zero dates, amounts, UTF-8 that does not decode); from
    // then on a save and a load change nothing.
    const std::string saved = SavedBytes(*table);
    auto again = TVirtualDataSet::CreateFromStructure(structure);
    TMemoryStream copy(saved);
    Check(again->LoadContent(copy) == table->RecordCount());
    Check(SavedBytes(*again) == saved);

    // Every record survives its dump line.
    auto parsed = TVirtualDataSet::CreateFromStructure(structure);
    for (table->First(); !table->Eof(); table->Next()) {
        const std::string line = FormatDumpLine(*table);
        parsed->Append();
        ParseDumpLine(line, *parsed);
        parsed->Post();
        Check(FormatDumpLine(*parsed) == line);
    }

    if (fields > 0 && table->RecordCount() > 0) {
        const int field = data[size - 1] % static_cast<int>(fields);
        table->Sort(table->Fields(field).FieldName(), (data[size - 1] & 0x80) != 0 ? sd_desc : sd_asc, true);
        Check(table->RecordCount() == again->RecordCount());
        const std::string value(reinterpret_cast<const char*>(data) + size - std::min<size_t>(size, 6), std::min<size_t>(size, 6));
        table->Locate("*", value, data[size - 1] & 3);
    }
    return 0;
}

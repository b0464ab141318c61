// zrtool stream dump STRUCTFILE STREAMFILE: the records of a content stream, one dump line each.
// zrtool stream encode STRUCTFILE DUMPFILE OUTFILE: the inverse, dump lines to a content stream.
//
// STRUCTFILE holds a structure text (one line per field: "NAME","TYPE","SIZE"). Dump lines are the
// format of UDatasetDump.h: the fields in field order separated by one TAB, each line ended by LF.
// Scripts outside this repository rely on both formats; they do not change.
// Failures print their message on standard error and exit with 1.
#include "ZrToolCommand.h"

#include "data/files/UFileErrors.h"
#include "data/files/UFileServices.h"
#include "data/table/UDatasetDump.h"
#include "data/table/UVirtualDataset.h"
#include "platform/UPlatformFiles.h"

#include <cstdio>
#include <string>

namespace zrtool {
namespace {

constexpr const char* kDumpUsage = "STRUCTFILE STREAMFILE";
constexpr const char* kEncodeUsage = "STRUCTFILE DUMPFILE OUTFILE";

// The table of the structure in `structureFile`; throws the file or table failure.
std::unique_ptr<zr::TVirtualDataSet> TableOf(const std::string& structureFile) {
    return zr::TVirtualDataSet::CreateFromStructure(zr::ReadFileBytes(zr::FromNativePath(structureFile)));
}

int RunDump(const Args& args) {
    if (args.size() != 2) return UsageError("stream dump", kDumpUsage);
    auto table = TableOf(args[0]);
    const std::string streamFile = zr::FromNativePath(args[1]);
    // The program reads a missing result file as no records; a script asking for one wants to know. A pipe
    // or a folder is refused too: it would read as an empty stream.
    try {
        zr::CheckReadableFile(streamFile);
        table->LoadContentFile(streamFile);
    } catch (const zr::EFileError& e) {
        PrintError(e.what());
        return kExitFailure;
    } catch (const zr::EReadError& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    std::string out;
    for (table->First(); !table->Eof(); table->Next()) {
        out += zr::FormatDumpLine(*table);
        out += '\n';
        if (out.size() >= 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

int RunEncode(const Args& args) {
    if (args.size() != 3) return UsageError("stream encode", kEncodeUsage);
    auto table = TableOf(args[0]);
    const std::string dump = zr::ReadFileBytes(zr::FromNativePath(args[1]));
    size_t start = 0;
    int lineNumber = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        std::string_view line(dump.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        // A raw CR never belongs to a value (texts escape it): it is a Windows line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        table->Append();
        try {
            zr::ParseDumpLine(line, *table);
        } catch (const zr::EDatabaseError& e) {
            PrintError(args[1] + ":" + std::to_string(lineNumber) + ": " + e.what());
            return kExitFailure;
        }
        table->Post();
    }
    table->SaveContentToFile(zr::FromNativePath(args[2]));
    return kExitOk;
}

Registrar streamDump({{"stream", "dump"}, kDumpUsage, "print the records of a content stream as dump lines", RunDump});
Registrar streamEncode({{"stream", "encode"}, kEncodeUsage, "write dump lines as a content stream", RunEncode});

}  // namespace
}  // namespace zrtool

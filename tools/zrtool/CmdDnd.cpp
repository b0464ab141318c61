// zrtool dnd record STRUCTFILE STREAMFILE ID OUTFILE: writes the drag-and-drop record a drag of the finder
// row with that ID produces (the table given as "zrtool stream dump" takes it). An ID without a row, or a
// row too long for the payload area, gives the record with the tag alone.
// zrtool dnd read RECORDFILE: prints the payload text the final-invoice window reads from a dropped record
// (nothing when its tag is not "TFindBox").
// Inputs that cannot be read print their message on standard error and exit with 1.
#include "ZrToolCommand.h"

#include "data/files/UFileServices.h"
#include "data/table/UVirtualDataset.h"
#include "finder/UDragDropRecord.h"
#include "platform/UPlatformFiles.h"

#include <cstdio>
#include <exception>

namespace zrtool {
namespace {

constexpr const char* kRecordUsage = "STRUCTFILE STREAMFILE ID OUTFILE";
constexpr const char* kReadUsage = "RECORDFILE";

int RunRecord(const Args& args) {
    if (args.size() != 4) return UsageError("dnd record", kRecordUsage);
    std::unique_ptr<zr::TVirtualDataSet> table;
    try {
        table = zr::TVirtualDataSet::CreateFromStructure(zr::ReadFileBytes(zr::FromNativePath(args[0])));
        const std::string streamFile = zr::FromNativePath(args[1]);
        zr::CheckReadableFile(streamFile);
        table->LoadContentFile(streamFile);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    try {
        zr::SaveStreamRetry(zr::FinderDragRecord(*table, args[2]), zr::FromNativePath(args[3]));
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
    return kExitOk;
}

int RunRead(const Args& args) {
    if (args.size() != 1) return UsageError("dnd read", kReadUsage);
    std::string record;
    if (!ReadInputFile(args[0], record)) return kExitFailure;
    const std::string text = zr::ReadFinderDropText(record);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

Registrar recordCommand({{"dnd", "record"}, kRecordUsage, "write the record a drag of a finder row produces", RunRecord});
Registrar readCommand({{"dnd", "read"}, kReadUsage, "print the payload a dropped record carries", RunRead});

}  // namespace
}  // namespace zrtool

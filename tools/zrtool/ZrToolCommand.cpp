// The part of the command registry that zrtool-render shares with zrtool: input files, messages, usage.
#include "ZrToolCommand.h"

#include "data/files/UFileErrors.h"
#include "data/files/UFileServices.h"
#include "platform/UConsole.h"
#include "platform/UPlatformFiles.h"

#include <iostream>

namespace zrtool {

// Only EFileError is caught and reported here; any other exception passes to the caller, and
// `bytes` keeps its old value on failure.
bool ReadInputFile(const std::string& path, std::string& bytes) {
    try {
        bytes = zr::ReadFileBytes(zr::FromNativePath(path));
        return true;
    } catch (const zr::EFileError& e) {
        PrintError(e.what());
        return false;
    }
}

// Converts the path the same way as ReadInputFile, so both report the same file services'
// messages.
bool CheckInputFile(const std::string& path) {
    try {
        zr::CheckReadableFile(zr::FromNativePath(path));
        return true;
    } catch (const zr::EFileError& e) {
        PrintError(e.what());
        return false;
    }
}

void PrintError(const std::string& message) { zr::PrintConsoleError(message); }

int UsageError(const std::string& words, const std::string& usage) {
    // An empty usage adds no trailing space: words "json fmt" with usage "FILE" print "usage:
    // zrtool json fmt FILE", with usage "" they print "usage: zrtool json fmt".
    std::cerr << "usage: zrtool " << words << (usage.empty() ? "" : " " + usage) << "\n";
    return kExitUsage;
}

}  // namespace zrtool

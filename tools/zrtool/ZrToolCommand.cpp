// The part of the command registry that zrtool-render shares with zrtool: the usage message.
#include "ZrToolCommand.h"

#include <iostream>

namespace zrtool {

int UsageError(const std::string& words, const std::string& usage) {
    std::cerr << "usage: zrtool " << words << (usage.empty() ? "" : " " + usage) << "\n";
    return kExitUsage;
}

}  // namespace zrtool

// zrtool: command-line companion of zr. Dispatches "zrtool WORD [WORD] ARGS..." to the registered commands.
#include "ZrToolCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace zrtool {
namespace {

std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

std::string Words(const Command& c) {
    std::string s;
    for (const auto& w : c.words) s += (s.empty() ? "" : " ") + w;
    return s;
}

void PrintHelp(std::ostream& out) {
    out << "usage: zrtool COMMAND [ARGS...]\n\ncommands:\n";
    auto commands = Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.words < b.words; });
    for (const auto& c : commands) {
        std::string line = "  " + Words(c) + (c.usage.empty() ? "" : " " + c.usage);
        out << line;
        if (!c.summary.empty()) out << std::string(line.size() < 56 ? 56 - line.size() : 2, ' ') << c.summary;
        out << "\n";
    }
}

}  // namespace

void RegisterCommand(Command command) { Registry().push_back(std::move(command)); }

int UsageError(const Command& command) { return UsageError(Words(command), command.usage); }

}  // namespace zrtool

int main(int argc, char** argv) {
    using namespace zrtool;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return kExitOk;
    }
    // The longest registered word sequence that prefixes the arguments wins.
    const Command* best = nullptr;
    for (const auto& c : Registry()) {
        if (c.words.size() > args.size()) continue;
        if (!std::equal(c.words.begin(), c.words.end(), args.begin())) continue;
        if (!best || c.words.size() > best->words.size()) best = &c;
    }
    if (!best) {
        std::cerr << "zrtool: unknown command '" << args[0] << "'\n";
        std::cerr << "usage: zrtool COMMAND [ARGS...]   (zrtool --help lists the commands)\n";
        return kExitUsage;
    }
    Args rest(args.begin() + static_cast<std::ptrdiff_t>(best->words.size()), args.end());
    try {
        return best->run(rest);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitFailure;
    }
}

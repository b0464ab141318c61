// zrtool: command-line companion of zr. Dispatches "zrtool WORD [WORD] ARGS..." to the registered commands.
#include "ZrToolCommand.h"

#include "text/UCodePage.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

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

#ifdef _WIN32
// Windows hands the arguments over as UTF-16 (argv would be the ANSI code page); the commands read UTF-8,
// as on Linux.
std::vector<std::string> WindowsArguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) {
        std::string arg;
        for (const wchar_t* c = wide[i]; *c != L'\0'; ++c) {
            char32_t codePoint = static_cast<char16_t>(*c);
            if (codePoint >= 0xD800 && codePoint < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<char16_t>(c[1]) - 0xDC00);
                ++c;
            }
            zr::AppendUtf8(arg, codePoint);
        }
        args.push_back(arg);
    }
    LocalFree(wide);
    return args;
}
#endif

}  // namespace

void RegisterCommand(Command command) { Registry().push_back(std::move(command)); }

int UsageError(const Command& command) { return UsageError(Words(command), command.usage); }

}  // namespace zrtool

int main(int argc, char** argv) {
    using namespace zrtool;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args = WindowsArguments();
    // The same bytes as on Linux: texts that end their lines with CR LF themselves (a structure text) keep
    // them, where text mode would put a CR before every LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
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

// zrtool's command registry: each command group (Cmd*.cpp) registers its commands at static
// initialisation, so adding a group never touches main.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zrtool {

// Exit statuses shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Arguments after the command words (for "zrtool json fmt FILE": {"FILE"}).
using Args = std::vector<std::string>;

struct Command {
    std::vector<std::string> words;  // "json", "fmt"
    std::string usage;               // "FILE" — shown after the words
    std::string summary;             // one line for --help
    std::function<int(const Args&)> run;
};

// Registers a command; called at static initialisation through a Registrar (below).
void RegisterCommand(Command command);

// The whole of an input file named on the command line. A missing file, a folder, a pipe or a device is
// reported on standard error (the file services' German message) and false returned; nothing waits.
bool ReadInputFile(const std::string& path, std::string& bytes);
// As ReadInputFile, reading nothing: whether `path` can be read as a file (reported when not).
bool CheckInputFile(const std::string& path);
// Writes a message of the program (Windows-1252) to standard error in the terminal's character set.
void PrintError(const std::string& message);

// Prints "usage: zrtool WORDS USAGE" on standard error and returns kExitUsage.
int UsageError(const Command& command);
int UsageError(const std::string& words, const std::string& usage);

// A namespace-scope `Registrar name({words, usage, summary, run});` in a Cmd*.cpp registers that command.
struct Registrar {
    explicit Registrar(Command command) { RegisterCommand(std::move(command)); }
};

}  // namespace zrtool

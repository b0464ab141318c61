// zrtool render: listed here, run by the executable zrtool-render beside zrtool (render/). The renderer
// needs Qt Gui, whose libraries take longer to load than any other command takes to run; so zrtool links
// none of it and replaces itself with zrtool-render, which then owns the exit status and both outputs.
#include "render/ListingRender.h"
#include "ZrToolCommand.h"

#include "platform/UPlatformFolders.h"
#include "platform/UProcessInfo.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace zrtool {
namespace {

// The path of `name` in the folder of this executable; `name` alone when that folder is unknown.
std::string SiblingExecutable(const std::string& name) {
#ifdef _WIN32
    return zr::ExecutableFolder() + name + ".exe";
#else
    return zr::ExecutableFolder() + name;
#endif
}

int Render(const Args& args) {
    const std::string program = SiblingExecutable(kRenderExecutable);
    std::cout.flush();
    std::fflush(nullptr);
#ifdef _WIN32
    // Windows has no exec: the renderer runs as a child whose exit status becomes ours. Its arguments pass
    // through one command line.
    std::vector<std::string> quoted{zr::QuotedCommandArgument(program)};
    for (const std::string& arg : args) quoted.push_back(zr::QuotedCommandArgument(arg));
    std::vector<const char*> argv;
    for (const std::string& arg : quoted) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const intptr_t status = _spawnv(_P_WAIT, program.c_str(), argv.data());
    if (status != -1) return static_cast<int>(status);
#else
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
#endif
    const int error = errno;
    std::cerr << "zrtool render: cannot start " << program << ": " << std::strerror(error) << "\n";
    return kExitFailure;
}

Registrar render({{"render"}, kRenderUsage, kRenderSummary, Render});

}  // namespace
}  // namespace zrtool

// zrtool render: listed here, run by the executable zrtool-render beside zrtool (render/). The renderer
// needs Qt Gui, whose libraries take longer to load than any other command takes to run; so zrtool links
// none of it and replaces itself with zrtool-render, which then owns the exit status and both outputs.
#include "render/ListingRender.h"
#include "ZrToolCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace zrtool {
namespace {

// The path of `name` in the folder of this executable (from /proc/self/exe); `name` alone when unknown.
std::string SiblingExecutable(const std::string& name) {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return name;
    const std::string self(buffer.data(), static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? name : self.substr(0, slash + 1) + name;
}

int Render(const Args& args) {
    const std::string program = SiblingExecutable(kRenderExecutable);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    std::fflush(nullptr);
    execv(program.c_str(), argv.data());
    const int error = errno;
    std::cerr << "zrtool render: cannot start " << program << ": " << std::strerror(error) << "\n";
    return kExitFailure;
}

Registrar render({{"render"}, kRenderUsage, kRenderSummary, Render});

}  // namespace
}  // namespace zrtool

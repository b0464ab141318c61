// zrtool-render: the executable behind "zrtool render", started by zrtool with the arguments after the word
// "render". Exit status and output are those of the command.
#include "render/ListingRender.h"

#include <exception>

int main(int argc, char** argv) {
    const zrtool::Args args(argv + 1, argv + argc);
    try {
        return zrtool::RenderListing(args);
    } catch (const std::exception& e) {
        zrtool::PrintError(e.what());
        return zrtool::kExitFailure;
    }
}

// Every window of the gallery opens with its sample content and renders to a PNG, without a display: a
// window that crashes, hangs or shows nothing on its own fails here.
#include "ToolProcess.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zr::test {
namespace {

const std::string kZrgallery = std::string(ZR_BINARY_DIR) + "/bin/zrgallery";

std::vector<std::string> GalleryWindowNames(const std::string& scratch) {
    const TToolRun list = RunTool({kZrgallery}, scratch);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> names;
    std::istringstream lines(list.out);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line)) {
        if (line == "windows:") inList = true;
        else if (inList && line.rfind("  ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

TEST(Zrgallery, EveryWindowRendersToAPicture) {
    ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    ScratchFolder scratch;
    const std::vector<std::string> names = GalleryWindowNames(scratch.Path());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string png = scratch.Path() + name + ".png";
        const TToolRun run = RunTool({kZrgallery, name, "--screenshot", png}, scratch.Path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string picture = ReadTestFile(png);
        EXPECT_GT(picture.size(), 1000u);
        EXPECT_EQ(picture.substr(0, 4), "\x89PNG");
    }
}

TEST(Zrgallery, AnUnknownWindowIsRefused) {
    ScratchFolder scratch;
    const TToolRun run = RunTool({kZrgallery, "no-such-window"}, scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no window named no-such-window"), std::string::npos);
}

}  // namespace
}  // namespace zr::test

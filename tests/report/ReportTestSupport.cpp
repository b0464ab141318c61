#include "ReportTestSupport.h"

#include <QGuiApplication>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace zr::test {

void EnsureGuiApplication() {
    // Layout of rich text needs a GUI application, no widgets.
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_report";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from a static destructor, after widgets and fonts the tests left
    // behind, crashes at exit. The process ends right after the tests anyway.
    new QGuiApplication(argc, argv);
}

void TempFolderTest::SetUp() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    std::filesystem::path folder;
    do {
        folder = base / ("zr-report-test-" + std::to_string(random()));
    } while (std::filesystem::exists(folder));
    std::filesystem::create_directories(folder);
    folder_ = folder.string() + "/";
}

void TempFolderTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zr::test

// Shared pieces of the report tests: a private database folder per test and the Qt application that
// layout needs (offscreen, as CI has no display).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zr::test {

// Creates the QGuiApplication once for the whole test program (QT_QPA_PLATFORM=offscreen).
void EnsureGuiApplication();

// A fresh folder below the system's temporary folder, removed again at the end of the test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The folder, ending with the separator (as every folder path in zr does).
    std::string Folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace zr::test

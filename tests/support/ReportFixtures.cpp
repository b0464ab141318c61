/*
 * Loads the report tests' demo documents from the test data folder and checks that each one
 * parsed. It also records listing-writer calls and patches the default template's style.
 */
#include "support/ReportFixtures.h"
#include "support/TestFiles.h"

#include "report/UDefaultTemplate.h"

#include <gtest/gtest.h>

namespace zr::test {

std::string ReportDataFolder() { return std::string(ZR_TEST_DATA_DIR) + "/report/"; }

void LoadDemoResult(TFastJSON& result) {
    result.Parse(ReadTestFile(ReportDataFolder() + "demo-result.json"));
    // A failing ASSERT returns only from this helper; the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_EQ(result.Values("Items").AsArray().Count(), 3);
}

void LoadDemoJob(TBLJSONObject& job) {
    job.Load(ReportDataFolder() + "demo-job.json", false);
    ASSERT_TRUE(job.IsValid());
}

void TRecordingWriter::WriteListing(const std::string& html_, const std::string& fontName_, int fontSize_,
                                    const std::string& outputPath_) {
    ++calls;
    html = html_;
    fontName = fontName_;
    fontSize = fontSize_;
    outputPath = outputPath_;
}

std::string DefaultTemplateWithStyle(int style) {
    std::string text = DefaultTemplateText();
    const std::string marker = "  Style = 1;";
    const size_t at = text.find(marker);
    // When the marker is missing, the failure is recorded and the template comes back unchanged.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, marker.size(), "  Style = " + std::to_string(style) + ";");
    return text;
}

}  // namespace zr::test

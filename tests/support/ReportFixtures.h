// Documents and helpers shared by the report and window tests.
#pragma once

#include "data/json/UBLJSONObject.h"
#include "data/json/UFastJSON.h"
#include "report/UListingWriter.h"

#include <string>
#include <vector>

namespace zr::test {

// The report tests' fixtures (tests/golden/report/), ending with the separator.
std::string ReportDataFolder();

// The demo's cumulative result: three elements of 1000, 800 and 700 net at 7 % and 19 % ("JHere.json").
void LoadDemoResult(TFastJSON& result);
// The demo's job document (an invoice with an address and two parts).
void LoadDemoJob(TBLJSONObject& job);

// A listing writer that keeps what it was asked to write.
class TRecordingWriter : public TListingWriter {
public:
    void WriteListing(const std::string& html, const std::string& fontName, int fontSize,
                      const std::string& outputPath) override;
    int calls = 0;
    std::string html;
    std::string fontName;
    int fontSize = -1;
    std::string outputPath;
};

// The default template with `Style = 1` replaced by the given style.
std::string DefaultTemplateWithStyle(int style);

}  // namespace zr::test

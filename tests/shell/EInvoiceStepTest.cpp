// The window's e-invoice step as the session runs it: the job's last result document and the host's file in,
// "<name>-Abzuege.xml" beside it and a message out.
#include "data/json/UBLJSONObject.h"
#include "einvoice/UEInvoiceMessages.h"
#include "shell/UEInvoiceStep.h"
#include "support/TestFiles.h"
#include "text/UFormatSettings.h"
#include "../einvoice/EInvoiceFixtures.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

class EInvoiceStepTest : public ::testing::Test {
protected:
    // Each test starts from the sample XRechnung copied into the scratch folder, a result document
    // for the demo series, and the job loaded from its JSON.
    void SetUp() override {
        test::WriteTestFile(xml_, test::ReadTestFile(std::string(ZR_TEST_DATA_DIR) + "/einvoice/final-xrechnung.xml"));
        test::WriteTestFile(result_, test::ResultJson(test::kDemoSeries));
        job_.Load(test::JobJson(), true);
    }
    // German settings give the comma decimal and the dd.mm.yyyy date expected in the message, as
    // in "300,00" and "06.05.2024".
    ScopedFormatSettings german_{GermanFormatSettings()};
    test::ScratchFolder dir_;
    // These paths are built from dir_, which works only because dir_ is declared, and so
    // constructed, before them.
    const std::string xml_ = dir_ / "RE-2024-0110.xml", result_ = dir_ / "j1.json";
    TBLJSONObject job_;
};

TEST_F(EInvoiceStepTest, WritesBesideTheHostsFileAndSaysWhatItAdded) {
    TEInvoiceStepResult r = EnrichJobEInvoice(job_, result_, xml_);
    EXPECT_TRUE(r.written);
    // The output file sits beside the host's XML, named after its stem with "-Abzuege.xml"
    // appended.
    EXPECT_EQ(r.outFile, dir_ / "RE-2024-0110-Abzuege.xml");
    EXPECT_NE(test::ReadTestFile(r.outFile).find("<cbc:PrepaidAmount currencyID=\"EUR\">2855.00</cbc:PrepaidAmount>"),
              std::string::npos);
    // Only the heading up to the first <IND tag is compared exactly. The detail lines are checked
    // by search.
    EXPECT_EQ(r.html.substr(0, r.html.find("<IND")), "E-Rechnung erg\xE4nzt:</b> RE-2024-0110-Abzuege.xml<br>");
    EXPECT_NE(r.html.find("<IND x=\"3\">- Abschlagsrechnung RE-2024-0103 vom 06.05.2024: 7 % Netto 300,00"), std::string::npos);
}

TEST_F(EInvoiceStepTest, SaysWhyItRefusedAndWritesNothing) {
    struct {
        const char* what;
        std::string resultFile, message;
    } cases[] = {
        {"no result document", dir_ / "missing.json", kMsgNoResult},
        {"no transfer folder", "", kMsgNoResult},
    };
    for (const auto& c : cases) {
        TEInvoiceStepResult r = EnrichJobEInvoice(job_, c.resultFile, xml_);
        EXPECT_FALSE(r.written) << c.what;
        EXPECT_EQ(r.html, "Die E-Rechnung wurde nicht erg\xE4nzt.</b><br>" + c.message) << c.what;
    }
    // A job for another invoice number than the one in the XML is refused with the other-invoice
    // message.
    job_.Load(test::JobJson("RE-2024-0111"), true);
    TEInvoiceStepResult r = EnrichJobEInvoice(job_, result_, xml_);
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.html.find(kMsgOtherInvoice), std::string::npos);
    // The refused run must leave no content at the output path.
    EXPECT_FALSE(test::ReadTestFile(dir_ / "RE-2024-0110-Abzuege.xml").size());
}

}  // namespace
}  // namespace zr

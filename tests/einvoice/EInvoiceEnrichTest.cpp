/*
 * Drives EnrichEInvoice over the UBL and CII final invoices in the test data, using the demo
 * series of three partial invoices. In End mode a paid amount and references to the deducted
 * invoices are added; in Rest mode each invoice and rate is allowed off and the totals are
 * recomputed. SetUp loads the files and the job. Each test then enriches one file and looks for
 * expected XML snippets, element counts or German-formatted messages. Refusal cases build broken
 * inputs by splicing one substring of a loaded file. The last test goes through the file-level
 * entry point, which writes its output beside the input and embeds a PDF listing.
 */
#include "einvoice/UEInvoiceEnrich.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "EInvoiceFixtures.h"
#include "support/TestExpect.h"
#include "support/TestFiles.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zr {
namespace {

using test::kDemoSeries;

// The e-invoice input files lie in this folder below the test data directory that the build
// defines.
const std::string kGolden = std::string(ZR_TEST_DATA_DIR) + "/einvoice/";

// Only the first occurrence is replaced. If the text is not found, the test fails but gets back
// its input unchanged, so later expectations still run and report their own results.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The search restarts one character after each hit, so overlapping occurrences are counted as
// well.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Splits on newline only; a trailing carriage return would stay part of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class EInvoiceEnrichTest : public ::testing::Test {
protected:
    void SetUp() override {
        ubl_ = test::ReadTestFile(kGolden + "final-xrechnung.xml");
        cii_ = test::ReadTestFile(kGolden + "final-extended.xml");
        // Cutting the extended profile URN down to the plain EN16931 one gives a second CII
        // profile from the same file, and the two profiles are enriched differently.
        en16931_ = Replaced(cii_, "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "urn:cen.eu:en16931:2017");
        ASSERT_FALSE(ubl_.empty());
        job_.Load(test::JobJson(), true);
    }
    // Parses a fresh result document and builds a fresh request on every call, so a test can
    // enrich its own output a second time. The default result is the demo series, with its
    // 2,855.00 gross.
    TEnrichOutcome Enrich(const std::string& xml, TDeductionMode mode = TDeductionMode::End, bool replace = false,
                          const std::string& resultJson = test::ResultJson(kDemoSeries)) {
        TFastJSON result;
        result.Parse(resultJson);
        TEnrichRequest request;
        request.mode = mode;
        request.replace = replace;
        return EnrichEInvoice(xml, job_, result, request);
    }

    // The notices and refusal texts below use German number format.
    ScopedFormatSettings german_{GermanFormatSettings()};
    std::string ubl_, cii_, en16931_;
    TBLJSONObject job_;
};

// Every line of the input is still there, in its order, apart from the lines whose amounts were recomputed.
void ExpectInputKept(const std::string& input, const std::string& output, const std::vector<std::string>& changed) {
    std::vector<std::string> out = Lines(output);
    size_t at = 0;
    // Each kept input line is searched for onward from the last match, so a line that appears only
    // earlier in the output counts as lost. Any input line that contains one of the changed
    // markers is skipped.
    for (const std::string& line : Lines(input)) {
        bool isChanged = false;
        for (const std::string& c : changed) isChanged = isChanged || line.find(c) != std::string::npos;
        if (isChanged) continue;
        while (at < out.size() && out[at] != line) ++at;
        ASSERT_LT(at, out.size()) << "lost: " << line;
    }
}

// The input pays 3,664.00. Less the 2,855.00 prepaid, 809.00 is left, so only the PayableAmount
// line differs from the input. The 19 % sum note is 114 + 95 + 76 = 285.00 tax on 1,500.00 net.
TEST_F(EInvoiceEnrichTest, UblEndDeductsThePaidAmountAndListsEachInvoice) {
    TEnrichOutcome o = Enrich(ubl_);
    ASSERT_EQ(o.added.size(), 3u);
    EXPECT_EQ(o.added[0], "Abschlagsrechnung RE-2024-0101 vom 04.03.2024: 7 % Netto 400,00 USt 28,00; 19 % Netto 600,00 "
                          "USt 114,00; Brutto 1.142,00");
    EXPECT_TRUE(o.notices.empty());
    EXPECT_NE(o.xml.find("<cbc:Note>Summe der Abschl\xC3\xA4ge 19 %: Netto 1.500,00 USt 285,00; Brutto 1.785,00</cbc:Note>"),
              std::string::npos);
    EXPECT_EQ(Count(o.xml, "<cac:BillingReference>"), 3u);
    EXPECT_NE(o.xml.find("<cbc:ID>RE-2024-0103</cbc:ID>\n      <cbc:IssueDate>2024-05-06</cbc:IssueDate>"), std::string::npos);
    EXPECT_NE(o.xml.find("<cbc:PrepaidAmount currencyID=\"EUR\">2855.00</cbc:PrepaidAmount>\n"
                         "    <cbc:PayableAmount currencyID=\"EUR\">809.00</cbc:PayableAmount>"),
              std::string::npos);
    ExpectInputKept(ubl_, o.xml, {"PayableAmount"});
}

TEST_F(EInvoiceEnrichTest, UblRestAllowsEachInvoiceAndRateAndLeavesWhatIsStillToPay) {
    // Three invoices at two rates give six allowances. The input breakdown of 1,200.00/84.00 at 7
    // % and 2,000.00/380.00 at 19 %, less the deducted 1,000.00/70.00 and 1,500.00/285.00, leaves
    // 200.00/14.00 and 500.00/95.00. The line total stays 3,200.00, the allowances total 2,500.00,
    // the net becomes 700.00 and the tax 109.00, so 809.00 is payable. No PrepaidAmount is
    // written.
    TEnrichOutcome o = Enrich(ubl_, TDeductionMode::Rest);
    EXPECT_EQ(Count(o.xml, "<cac:AllowanceCharge>"), 6u);
    EXPECT_NE(o.xml.find("<cbc:AllowanceChargeReason>Abschlagsrechnung RE-2024-0102 vom 02.04.2024</cbc:AllowanceChargeReason>\n"
                         "    <cbc:Amount currencyID=\"EUR\">500.00</cbc:Amount>"),
              std::string::npos);
    for (const char* expected :
         {"<cbc:TaxAmount currencyID=\"EUR\">109.00</cbc:TaxAmount>",
          "<cbc:TaxableAmount currencyID=\"EUR\">200.00</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">14.00</cbc:TaxAmount>",
          "<cbc:TaxableAmount currencyID=\"EUR\">500.00</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">95.00</cbc:TaxAmount>",
          "<cbc:LineExtensionAmount currencyID=\"EUR\">3200.00</cbc:LineExtensionAmount>",
          "<cbc:TaxExclusiveAmount currencyID=\"EUR\">700.00</cbc:TaxExclusiveAmount>",
          "<cbc:TaxInclusiveAmount currencyID=\"EUR\">809.00</cbc:TaxInclusiveAmount>\n"
          "    <cbc:AllowanceTotalAmount currencyID=\"EUR\">2500.00</cbc:AllowanceTotalAmount>",
          "<cbc:PayableAmount currencyID=\"EUR\">809.00</cbc:PayableAmount>"})
        EXPECT_NE(o.xml.find(expected), std::string::npos) << expected;
    EXPECT_EQ(o.xml.find("PrepaidAmount"), std::string::npos);
}

TEST_F(EInvoiceEnrichTest, CiiExtendedCarriesOneAdvancePaymentPerInvoiceWithItsTaxPerRate) {
    // The extended profile gets one reference and one advance payment per invoice. RE-2024-0102
    // carries its 916.00 gross with the 21.00 tax of its 7 % part.
    TEnrichOutcome o = Enrich(cii_);
    EXPECT_EQ(Count(o.xml, "<ram:InvoiceReferencedDocument>"), 3u);
    EXPECT_EQ(Count(o.xml, "<ram:SpecifiedAdvancePayment>"), 3u);
    // The count is written as 1 + 5 to keep the note already in the input apart from the five that
    // are added.
    EXPECT_EQ(Count(o.xml, "<ram:IncludedNote>"), 1u + 5u);
    EXPECT_NE(o.xml.find("<ram:PaidAmount>916.00</ram:PaidAmount>\n        <ram:IncludedTradeTax>\n"
                         "          <ram:CalculatedAmount>21.00</ram:CalculatedAmount>"),
              std::string::npos);
    EXPECT_NE(o.xml.find("<ram:TotalPrepaidAmount>2855.00</ram:TotalPrepaidAmount>\n"
                         "        <ram:DuePayableAmount>809.00</ram:DuePayableAmount>"),
              std::string::npos);
    ExpectInputKept(cii_, o.xml, {"DuePayableAmount"});
}

TEST_F(EInvoiceEnrichTest, CiiEn16931HasTheLastInvoiceAsItsOneReferenceAndNoAdvancePayments) {
    // Only one invoice reference fits here, and it is the last deducted invoice, RE-2024-0103. The
    // three invoices still appear, each in its own note.
    TEnrichOutcome o = Enrich(en16931_);
    EXPECT_EQ(Count(o.xml, "<ram:InvoiceReferencedDocument>"), 1u);
    EXPECT_NE(o.xml.find("<ram:InvoiceReferencedDocument>\n        <ram:IssuerAssignedID>RE-2024-0103"), std::string::npos);
    EXPECT_EQ(o.xml.find("SpecifiedAdvancePayment"), std::string::npos);
    EXPECT_EQ(Count(o.xml, "Abschlagsrechnung RE-2024-01"), 3u);
}

TEST_F(EInvoiceEnrichTest, CiiRestRecomputesTheBreakdownAndTotals) {
    TEnrichOutcome o = Enrich(cii_, TDeductionMode::Rest);
    EXPECT_EQ(Count(o.xml, "<ram:SpecifiedTradeAllowanceCharge>"), 6u);
    for (const char* expected : {"<ram:CalculatedAmount>14.00</ram:CalculatedAmount><ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>200.00",
                                 "<ram:AllowanceTotalAmount>2500.00</ram:AllowanceTotalAmount>",
                                 "<ram:TaxBasisTotalAmount>700.00</ram:TaxBasisTotalAmount>",
                                 "<ram:TaxTotalAmount currencyID=\"EUR\">109.00</ram:TaxTotalAmount>",
                                 "<ram:GrandTotalAmount>809.00</ram:GrandTotalAmount>"})
        EXPECT_NE(o.xml.find(expected), std::string::npos) << expected;
    EXPECT_EQ(o.xml.find("SpecifiedAdvancePayment"), std::string::npos);
}

// Enriching an already enriched file with replace set swaps its deductions for the same ones, so
// the bytes must match the first output exactly for each of the three inputs.
TEST_F(EInvoiceEnrichTest, ReplacingTheDeductionsOfAnEnrichedFileGivesTheSameFile) {
    for (const std::string* input : {&ubl_, &cii_, &en16931_}) {
        const std::string once = Enrich(*input).xml;
        EXPECT_EQ(Enrich(once, TDeductionMode::End, true).xml, once);
    }
}

TEST_F(EInvoiceEnrichTest, ARoundingDifferenceWithinBrCo17IsShown) {
    // Raising the input tax to 380.50 leaves 95.50 at 19 % against 500.00 × 19 % = 95.00. The 0.50
    // difference lies within the 1.00 tolerance, so it comes back as a notice.
    TEnrichOutcome o = Enrich(Replaced(ubl_, "<cbc:TaxAmount currencyID=\"EUR\">380.00</cbc:TaxAmount>",
                                       "<cbc:TaxAmount currencyID=\"EUR\">380.50</cbc:TaxAmount>"),
                              TDeductionMode::Rest);
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0], std::string(kNoticeRounding) + "0,50 (Toleranz 1,00): 19 %: USt 95,50, Netto mal Steuersatz 95,00");
}

TEST_F(EInvoiceEnrichTest, Refusals) {
    // Each refusal is built from a good file: a second enrichment, a reference that is already
    // present, a final invoice dated before RE-2024-0103, a 7 % subtotal turned into 5 %, a 7 %
    // base of 900.00 that goes below zero after 1,000.00 is deducted, a 19 % tax of 390.00 that
    // leaves 105.00 against 95.00, and a missing or comma-written payable amount.
    const std::string enriched = Enrich(ubl_).xml;
    const std::string otherReference =
        Replaced(ubl_, "  <cac:AccountingSupplierParty>",
                 "  <cac:BillingReference><cac:InvoiceDocumentReference><cbc:ID>RE-2024-0102</cbc:ID>"
                 "</cac:InvoiceDocumentReference></cac:BillingReference>\n  <cac:AccountingSupplierParty>");
    const std::string en16931Reference =
        Replaced(en16931_, "    </ram:ApplicableHeaderTradeSettlement>",
                 "      <ram:InvoiceReferencedDocument><ram:IssuerAssignedID>RE-2023-0007</ram:IssuerAssignedID>"
                 "</ram:InvoiceReferencedDocument>\n    </ram:ApplicableHeaderTradeSettlement>");
    struct {
        const char* what;
        std::string xml;
        TDeductionMode mode;
        std::string message;
    } cases[] = {
        {"not XML", "<a>", TDeductionMode::End, std::string(kMsgNotXml) + "nicht wohlgeformt"},
        {"other document", "<Order xmlns=\"urn:x\"/>", TDeductionMode::End, std::string(kMsgNotEInvoice) + "Order"},
        {"not UTF-8", Replaced(ubl_, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), TDeductionMode::End,
         std::string(kMsgNotUtf8) + "ISO-8859-1"},
        {"dollars", Replaced(ubl_, "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>USD"), TDeductionMode::End,
         std::string(kMsgCurrency) + "USD"},
        {"CII BASIC", Replaced(cii_, ":extended<", ":basic<"), TDeductionMode::End,
         std::string(kMsgCiiProfile) + "urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:basic"},
        {"already enriched", enriched, TDeductionMode::End,
         std::string(kMsgAlreadyDeducted) + "bezahlter Betrag 2.855,00, Hinweise zu Abschl\xE4gen"},
        {"already enriched CII", Enrich(cii_).xml, TDeductionMode::Rest,
         std::string(kMsgAlreadyDeducted) + "bezahlter Betrag 2.855,00, 3 Vorauszahlung(en), Hinweise zu Abschl\xE4gen"},
        {"one reference taken", en16931Reference, TDeductionMode::End,
         std::string(kMsgAlreadyDeducted) + "Rechnungsverweis RE-2023-0007"},
        {"referenced already", otherReference, TDeductionMode::End,
         std::string(kMsgDuplicateReference) + "RE-2024-0102 (schon in der E-Rechnung)"},
        {"deducted invoice younger", Replaced(ubl_, "<cbc:IssueDate>2024-06-28", "<cbc:IssueDate>2024-05-01"),
         TDeductionMode::End, std::string(kMsgDateAfterInvoice) + "RE-2024-0103 vom 06.05.2024 (Schlussrechnung vom 01.05.2024)"},
        {"rate not in the breakdown",
         Replaced(ubl_, "<cbc:Percent>7</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal>",
                  "<cbc:Percent>5</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:TaxCategory></cac:TaxSubtotal>"),
         TDeductionMode::End, std::string(kMsgRateMissing) + "7 % (RE-2024-0101)"},
        {"rest below zero",
         Replaced(ubl_, "<cbc:TaxableAmount currencyID=\"EUR\">1200.00", "<cbc:TaxableAmount currencyID=\"EUR\">900.00"),
         TDeductionMode::Rest, std::string(kMsgRestNegative) + "7 % Netto -100,00 USt 14,00"},
        {"rest tax beyond BR-CO-17",
         Replaced(ubl_, "<cbc:TaxAmount currencyID=\"EUR\">380.00</cbc:TaxAmount>", "<cbc:TaxAmount currencyID=\"EUR\">390.00</cbc:TaxAmount>"),
         TDeductionMode::Rest, std::string(kMsgOutsideTolerance) + "19 %: USt 105,00, Netto mal Steuersatz 95,00"},
        {"no amount due", Replaced(ubl_, "    <cbc:PayableAmount currencyID=\"EUR\">3664.00</cbc:PayableAmount>\n", ""),
         TDeductionMode::End, std::string(kMsgMissingElement) + "cbc:PayableAmount"},
        {"amount in German", Replaced(ubl_, ">3664.00</cbc:PayableAmount>", ">3664,00</cbc:PayableAmount>"),
         TDeductionMode::End, std::string(kMsgBadAmount) + "cbc:PayableAmount (\x84" "3664,00\x93)"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the report, since all the cases share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_THROW_MSG(Enrich(c.xml, c.mode), EEInvoiceError, c.message);
    }
}

TEST_F(EInvoiceEnrichTest, TheJobMustBeTheInvoicesOwn) {
    // The job's number RE-2024-0111 differs from the invoice number RE-2024-0110 found in the
    // e-invoice, so enrichment is refused.
    job_.Load(test::JobJson("RE-2024-0111"), true);
    EXPECT_THROW_MSG(Enrich(ubl_), EEInvoiceError,
                     std::string(kMsgOtherInvoice) + "RE-2024-0110 in der E-Rechnung, RE-2024-0111 im Auftrag");
}

TEST_F(EInvoiceEnrichTest, TheFileIsWrittenBesideItsInputWhichStaysUnchanged) {
    // The output name takes the input's folder and stem with -Abzuege added. The input file is
    // compared afterwards to show it was not rewritten, and the listing is embedded Base64-encoded
    // with its file name. Replacing the listing with HTML then makes the same call fail with the
    // listing's path in the message.
    test::ScratchFolder dir;
    const std::string in = dir / "RE-2024-0110.xml", pdf = dir / "Auflistung.pdf";
    test::WriteTestFile(in, ubl_);
    test::WriteTestFile(pdf, "%PDF-1.4\n%%EOF\n");
    TFastJSON result;
    result.Parse(test::ResultJson(kDemoSeries));
    const std::string out = EnrichedFileName(in);
    EXPECT_EQ(out, dir / "RE-2024-0110-Abzuege.xml");
    EnrichEInvoiceFile(in, out, job_, result, TDeductionMode::End, false, pdf);
    EXPECT_EQ(test::ReadTestFile(in), ubl_);
    const std::string written = test::ReadTestFile(out);
    EXPECT_NE(written.find("<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" filename=\"Auflistung.pdf\">"
                           "JVBERi0xLjQKJSVFT0YK</cbc:EmbeddedDocumentBinaryObject>"),
              std::string::npos);
    test::WriteTestFile(pdf, "<html/>");
    EXPECT_THROW_MSG(EnrichEInvoiceFile(in, out, job_, result, TDeductionMode::End, false, pdf), EEInvoiceError,
                     std::string(kMsgListingNotPdf) + pdf);
}

}  // namespace
}  // namespace zr

/*
 * Checks how a computation result document becomes the list of deducted partial invoices. Each
 * invoice's gross and its two class taxes are split into net and tax per rate. Small gaps between
 * gross and net plus tax become notices, and inconsistent or incomplete results are refused with
 * an EEInvoiceError. The deductions are then compared with the Akonto amount booked on the job.
 * Every input is built from fixture items through ResultJson, and every expected text is written
 * in German number format.
 */
#include "einvoice/UDeductions.h"
#include "einvoice/UEInvoiceError.h"
#include "einvoice/UEInvoiceMessages.h"
#include "EInvoiceFixtures.h"
#include "support/TestExpect.h"
#include "text/UFormatSettings.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::kDemoSeries;
using test::ResultJson;
using test::TItem;

// Parses the JSON and hands it straight to ReadDeductions, so any refusal propagates to the test
// as an exception.
TDeductions Read(const std::string& json) {
    TFastJSON result;
    result.Parse(json);
    return ReadDeductions(result);
}

class DeductionsTest : public ::testing::Test {
protected:
    // Held for the whole test, because the expected notices and messages use decimal commas and
    // dot thousands separators, as in 1.142,01.
    ScopedFormatSettings german_{GermanFormatSettings()};
};

TEST_F(DeductionsTest, EachInvoiceIsSplitPerRateFromItsClassTaxes) {
    TDeductions d = Read(ResultJson(kDemoSeries));
    ASSERT_EQ(d.items.size(), 3u);
    EXPECT_EQ(d.items[1].number, "RE-2024-0102");
    EXPECT_EQ(d.items[1].date.Iso(), "2024-04-02");
    EXPECT_EQ(d.items[1].gross, 91600);
    ASSERT_EQ(d.items[1].rates.size(), 2u);
    EXPECT_EQ(d.items[1].rates[0].rate, 7);
    EXPECT_EQ(d.items[1].rates[0].net, 30000);
    EXPECT_EQ(d.items[1].rates[0].tax, 2100);
    EXPECT_EQ(d.items[1].rates[1].net, 50000);
    EXPECT_EQ(d.items[1].rates[1].tax, 9500);
    EXPECT_EQ(d.Gross(), 285500);
    auto byRate = d.ByRate();
    ASSERT_EQ(byRate.size(), 2u);
    EXPECT_EQ(byRate[0].net, 100000);
    EXPECT_EQ(byRate[0].tax, 7000);
    EXPECT_EQ(byRate[1].net, 150000);
    EXPECT_EQ(byRate[1].tax, 28500);
    EXPECT_TRUE(d.notices.empty());
}

TEST_F(DeductionsTest, SplitsOfUnusualInvoices) {
    // A: 190.00 at 19 % is 1,000.00 net, and the remaining 100.00 net goes to the 0 % class
    // without tax. B: both classes at 19 % merge into one part. C: 25.00 at 5 % and 120.00 at 16 %
    // give 500.00 and 750.00 net. D: an ISO date is accepted as well.
    struct {
        const char* what;
        TItem item;
        std::vector<TRatePart> rates;
    } cases[] = {
        {"net without tax at a class rate of 0", {"A", "01.02.2024", 1100, 1290, 0, 190, 0, 19}, {{0, 10000, 0}, {19, 100000, 19000}}},
        {"both classes at one rate", {"B", "01.02.2024", 1000, 1190, 190, 0, 19, 19}, {{19, 100000, 19000}}},
        {"rates of an older year", {"C", "01.02.2020", 1250, 1395, 25, 120, 5, 16}, {{5, 50000, 2500}, {16, 75000, 12000}}},
        {"reduced rate only", {"D", "2024-02-01", 100, 107, 7, 0}, {{7, 10000, 700}}},
    };
    for (const auto& c : cases) {
        TDeductions d = Read(ResultJson({c.item}));
        ASSERT_EQ(d.items.size(), 1u) << c.what;
        ASSERT_EQ(d.items[0].rates.size(), c.rates.size()) << c.what;
        for (size_t i = 0; i < c.rates.size(); ++i) {
            EXPECT_EQ(d.items[0].rates[i].rate, c.rates[i].rate) << c.what;
            EXPECT_EQ(d.items[0].rates[i].net, c.rates[i].net) << c.what;
            EXPECT_EQ(d.items[0].rates[i].tax, c.rates[i].tax) << c.what;
        }
    }
}

// An all-zero item with no date is dropped instead of being refused for its date, so the series
// stays at three invoices.
TEST_F(DeductionsTest, AnInvoiceThatChargedNothingIsNoDeduction) {
    std::vector<TItem> items = kDemoSeries;
    items.push_back({"RE-2024-0109", "", 0, 0, 0, 0});
    EXPECT_EQ(Read(ResultJson(items)).items.size(), 3u);
}

// The net 1,000.00 plus the taxes 142.00 give 1,142.00 against a gross of 1,142.01. That 0.01 gap
// is small enough to be kept as a notice rather than thrown.
TEST_F(DeductionsTest, RoundingDifferencesWithinTheToleranceBecomeNotices) {
    TDeductions d = Read(ResultJson({{"RE-1", "04.03.2024", 1000, 1142.01, 28, 114}}));
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_EQ(d.notices[0], std::string(kNoticeRounding) + "0,01: RE-1 (Brutto 1.142,01, Netto und USt 1.142,00)");
}

// Malformed shapes of the document all give kMsgNoResult. A missing number is reported by its
// 1-based position, an 8.00 gap between gross and net plus tax is refused, and a stated gross
// total of 3,000.00 must equal the 2,855.00 sum of the items.
TEST_F(DeductionsTest, Refusals) {
    std::vector<TItem> twice = kDemoSeries;
    twice.push_back(kDemoSeries[0]);
    struct {
        std::string json, message;
    } cases[] = {
        {"[]", kMsgNoResult},
        {"{\"Netto\":1}", kMsgNoResult},
        {"{\"Items\":{}}", kMsgNoResult},
        {"{\"Items\":[1]}", kMsgNoResult},
        {ResultJson({}), kMsgNoDeductions},
        {ResultJson({{"", "04.03.2024", 1000, 1142, 28, 114}}), std::string(kMsgNoNumber) + "1)."},
        {ResultJson({{"RE-1", "32.13.2024", 1000, 1142, 28, 114}}), std::string(kMsgDeductionDate) + "RE-1 (\x84" "32.13.2024\x93)"},
        {ResultJson(twice), std::string(kMsgDuplicateReference) + "RE-2024-0101"},
        // 16 % positions in an invoice set up for 7 and 19: their tax is in neither class.
        {ResultJson({{"RE-1", "04.03.2024", 1000, 1160, 0, 0}}), std::string(kMsgTaxNotAtRates) + "RE-1"},
        {ResultJson({{"RE-1", "04.03.2024", 1000, 1150, 28, 114}}),
         std::string(kMsgSplitRounding) + "RE-1 (Brutto 1.150,00, Netto und USt 1.142,00)"},
        {ResultJson(kDemoSeries, 3000),
         std::string(kMsgTotalsDiffer) + "Brutto 3.000,00 im Ergebnis, 2.855,00 in den Abschlagsrechnungen"},
    };
    for (const auto& c : cases) EXPECT_THROW_MSG(Read(c.json), EEInvoiceError, c.message);
}

TEST_F(DeductionsTest, TheJobsBookedDeductionMustMatch) {
    TDeductions d = Read(ResultJson(kDemoSeries));
    // An Akonto of 0 makes JobJson set Akonto.Used to false. A gap of 0.40 between deductions and
    // Akonto becomes a notice, signed as deductions minus Akonto, while a gap of 855.00 is
    // refused.
    struct {
        double akonto;
        std::string message, notice;
    } cases[] = {
        {0, "", ""},  // no Akonto entry: nothing to compare
        {2855, "", ""},
        {2855.4, "", std::string(kNoticeRounding) + "-0,40: Akonto 2.855,40, Abschl\xE4ge 2.855,00"},
        {2000, std::string(kMsgAkontoDiffers) + "Akonto 2.000,00, Abschl\xE4ge 2.855,00", ""},
    };
    for (const auto& c : cases) {
        TBLJSONObject job;
        job.Load(test::JobJson("RE-2024-0110", c.akonto), true);
        // Each case works on its own copy, so a notice from one case does not carry over into the
        // notices checked in the next.
        TDeductions copy = d;
        if (c.message.empty()) {
            CheckAgainstJob(copy, job);
            EXPECT_EQ(copy.notices.empty() ? "" : copy.notices.back(), c.notice) << c.akonto;
        } else {
            EXPECT_THROW_MSG(CheckAgainstJob(copy, job), EEInvoiceError, c.message);
        }
    }
}

}  // namespace
}  // namespace zr

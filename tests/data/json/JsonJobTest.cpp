// The job wrapper: the order, address and positions of the job document, and its description.
#include "data/json/UBLJSONObject.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

// The demo job is found two folders above the test data folder.
const std::string kDemoJob = std::string(ZR_TEST_DATA_DIR) + "/../../demo/job.json";

TEST(JsonJob, DemoJobIsValid) {
    TBLJSONObject job;
    job.Load(kDemoJob, false, true);
    ASSERT_TRUE(job.IsValid());
    EXPECT_EQ(job.Description(),
              "Schlussrechnung RE-2024-0815 M\xFCller & S\xF6hne Bau GmbH, Gartenstra\xDF" "e 12, 80331 M\xFCnchen");
    TJsonObject& order = job.Order()->AsObject();
    EXPECT_EQ(order.Values("luid").AsString(), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    // "Setup.TaxL" is one member name, not a path into a nested object.
    EXPECT_EQ(order.Values("Setup.TaxL").AsNumber(), 7);
    EXPECT_EQ(order.Values("Setup.TaxH").AsNumber(), 19);
    EXPECT_TRUE(order.Values("NettoPrices").AsBoolean());
    EXPECT_TRUE(order.Values("Akonto.Used").AsBoolean());
    EXPECT_EQ(order.Values("Akonto.Value.Netto").AsNumber(), 20000);
    EXPECT_EQ(order.Values("ID").AsInteger(), 4711);
    EXPECT_EQ(order.Values("Currency").AsString(), "\x80");
    EXPECT_EQ(job.Address()->AsObject().Values("ID").AsString(), "1024");
    ASSERT_EQ(job.Parts()->Count(), 6);
    EXPECT_EQ(job.Parts()->Elements(1).AsObject().Values("Total").AsNumber(), 5897.2);
    EXPECT_EQ(job.Parts()->Elements(3).AsObject().Values("Description1").AsString(),
              "Fachbuch \"Bauen im Bestand\" (erm\xE4\xDFigter Satz)");
}

TEST(JsonJob, TextSourceLoadsTheSame) {
    TBLJSONObject job;
    // With true, the first argument is the JSON text itself.
    job.Load("{\"Order\":[{\"PrintName\":\"Rechnung\",\"PrintUID\":\"7\",\"Adress\":[{\"adresssmart\":\"A, B\"}]}]}",
             true);
    ASSERT_TRUE(job.IsValid());
    EXPECT_EQ(job.Description(), "Rechnung 7 A, B");
    // The positions array is made when the order has none.
    EXPECT_EQ(job.Parts()->Count(), 0);
    EXPECT_TRUE(job.Order()->AsObject().IndexOfName("Parts") >= 0);
}

// An empty text makes the job invalid without throwing. The description falls back to "Invalid
// JSON Data", and the document has no structure.
TEST(JsonJob, EmptySourceIsInvalidWithoutError) {
    TBLJSONObject job;
    job.Load("", true);
    EXPECT_FALSE(job.IsValid());
    EXPECT_EQ(job.Description(), "Invalid JSON Data");
    EXPECT_EQ(job.Document().StructType(), jsNone);
}

// Holds the job text and whether Order() still finds an order object after the load fails.
struct InvalidJob {
    const char* text;
    bool orderFound;
};

// Each case lacks the order object or the address object. Load throws EListError with index 0,
// raised when the first element of a missing or empty list is read.
TEST(JsonJob, MissingOrderOrAddressFailsWithTheListIndexError) {
    const InvalidJob cases[] = {
        {"{}", false},
        {"{\"Order\":[]}", false},
        {"{\"Order\":[{}]}", true},
        {"{\"Order\":[{\"Adress\":[]}]}", true},
    };
    for (const InvalidJob& c : cases) {
        TBLJSONObject job;
        try {
            job.Load(c.text, true);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const EListError& e) {
            EXPECT_STREQ(e.what(), "Listenindex \xFC" "berschreitet das Maximum (0)") << c.text;
        }
        EXPECT_FALSE(job.IsValid()) << c.text;
        // Order() is non-null only when the Order array has an element, which is the case for the
        // last two texts.
        EXPECT_EQ(job.Order() != nullptr, c.orderFound) << c.text;
        EXPECT_EQ(job.Description(), "Invalid JSON Data") << c.text;
    }
}

// A job that was valid becomes invalid after a failed load. Both a file that is not JSON and a
// missing file throw EListError.
TEST(JsonJob, UnreadableFileLeavesTheJobInvalid) {
    test::ScratchFolder scratch;
    TBLJSONObject job;
    job.Load(kDemoJob, false);
    ASSERT_TRUE(job.IsValid());
    test::WriteTestFile(scratch / "job.json", "<html>busy</html>");
    EXPECT_THROW(job.Load(scratch / "job.json", false), EListError);
    EXPECT_FALSE(job.IsValid());
    EXPECT_EQ(job.Description(), "Invalid JSON Data");
    EXPECT_THROW(job.Load(scratch / "missing.json", false), EListError);
    EXPECT_FALSE(job.IsValid());
}

// The broken job file is replaced by its twin only when the third argument is true; with false the
// load throws.
TEST(JsonJob, BrokenJobFileFallsBackOnItsTwin) {
    test::ScratchFolder scratch;
    test::WriteTestFile(scratch / "job.json", "{\"Order\":[");
    test::WriteTestFile(scratch / "job.~json", test::ReadTestFile(kDemoJob));
    TBLJSONObject job;
    job.Load(scratch / "job.json", false, true);
    EXPECT_TRUE(job.IsValid());
    EXPECT_THROW(job.Load(scratch / "job.json", false, false), EListError);
}

TEST(JsonJob, TextThatDoesNotParseFails) {
    TBLJSONObject job;
    // Text that fails to parse throws EJsonError, not the EListError thrown for a missing order or
    // address.
    EXPECT_THROW(job.Load("{\"Order\":[x]}", true), EJsonError);
    EXPECT_FALSE(job.IsValid());
}

// The members as the program reads them; none of the reads adds a member to the job, which is saved back
// to the job folder as it is.
TEST(JsonJob, AccessorsReadMembersAndNeverAddOne) {
    TBLJSONObject job;
    job.Load("{\"Order\":[{\"ID\":4711,\"PrintName\":\"Rechnung\",\"PrintUID\":\"7\",\"NettoPrices\":\"TRUE\","
             "\"Setup.TaxL\":7,\"Adress\":[{\"ID\":1024,\"adresssmart\":\"A\"}],"
             "\"Parts\":[{\"Total\":119.5,\"TypLine\":\"N\"},5]}]}",
             true);
    ASSERT_TRUE(job.IsValid());
    const std::string before = job.Document().ToText();

    // Member names match regardless of ASCII case, so "printname" finds "PrintName".
    EXPECT_EQ(OrderText(job, "printname"), "Rechnung");
    EXPECT_EQ(OrderInteger(job, "ID"), 4711);
    EXPECT_EQ(OrderNumber(job, "Setup.TaxL"), 7);
    // The string "TRUE" reads as true, following the string conversion tested in the model tests.
    EXPECT_TRUE(OrderBoolean(job, "NettoPrices"));
    EXPECT_EQ(AddressId(job), 1024);
    // The Parts array has two elements, and the second is the number 5 rather than an object.
    EXPECT_EQ(PartCount(job), 2);
    EXPECT_EQ(PartNumber(job, 0, "total"), 119.5);
    ASSERT_NE(PartValue(job, 0, "TypLine"), nullptr);
    EXPECT_EQ(PartValue(job, 0, "TypLine")->AsString(), "N");

    EXPECT_EQ(OrderText(job, "Missing"), "");
    EXPECT_EQ(OrderInteger(job, "Missing"), 0);
    EXPECT_EQ(OrderNumber(job, "Missing"), 0);
    EXPECT_FALSE(OrderBoolean(job, "Missing"));
    EXPECT_EQ(PartValue(job, 0, "Missing"), nullptr);
    EXPECT_EQ(PartNumber(job, 0, "Missing"), 0);
    EXPECT_EQ(PartValue(job, 1, "Total"), nullptr) << "a part that is no object has no members";
    EXPECT_EQ(PartValue(job, 2, "Total"), nullptr) << "no such part";
    EXPECT_EQ(PartValue(job, -1, "Total"), nullptr);
    // None of the reads above, misses included, changed the document. Calling Values on a
    // document, by contrast, adds the member it looks for.
    EXPECT_EQ(job.Document().ToText(), before);
}

// A job that was never loaded yields empty results from every accessor instead of throwing.
TEST(JsonJob, AccessorsOfAJobWithoutOrderOrAddressIDReadAsEmpty) {
    TBLJSONObject empty;
    EXPECT_EQ(OrderText(empty, "PrintName"), "");
    EXPECT_EQ(OrderInteger(empty, "ID"), 0);
    EXPECT_EQ(PartCount(empty), 0);
    EXPECT_EQ(PartValue(empty, 0, "Total"), nullptr);
    EXPECT_EQ(AddressId(empty), 0);

    TBLJSONObject job;
    job.Load("{\"Order\":[{\"Adress\":[{}],\"Parts\":[]}]}", true);
    const std::string before = job.Document().ToText();
    // An address without an ID reads as 0, and the document text stays the same.
    EXPECT_EQ(AddressId(job), 0);
    EXPECT_EQ(job.Document().ToText(), before);
}

// The description reads the job's names; a job without them gets no empty members from it.
TEST(JsonJob, DescriptionOfAJobWithoutNamesAddsNoMember) {
    TBLJSONObject job;
    job.Load("{\"Order\":[{\"Adress\":[{}],\"Parts\":[]}]}", true);
    ASSERT_TRUE(job.IsValid());
    // The three missing names read as empty, so the description is just the two joining spaces.
    EXPECT_EQ(job.Description(), "  ");
    EXPECT_EQ(job.Order()->ObjectOrNull()->IndexOfName("PrintName"), -1);
    EXPECT_EQ(job.Order()->ObjectOrNull()->IndexOfName("PrintUID"), -1);
    EXPECT_EQ(job.Address()->ObjectOrNull()->IndexOfName("adresssmart"), -1);
}

}  // namespace
}  // namespace zr

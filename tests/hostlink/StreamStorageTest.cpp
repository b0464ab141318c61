/*
 * Checks the named-value body that requests and answers carry over the pipe. Each record is a
 * 4-byte length of the UTF-16 name in bytes, the name, an 8-byte value length and the value bytes.
 * Writes build this body and index each name as they go. A received body is indexed lazily: each
 * lookup scans forward only as far as it needs and remembers what it has passed. The last tests
 * check the exact records BuildRequest writes for a synchronous and an asynchronous request.
 */
#include "HostLinkTestSupport.h"

#include "hostlink/UExchangeClient.h"
#include "hostlink/UHostLinkErrors.h"
#include "hostlink/UStreamStorage.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::Int64Bytes;

// Keeps the first four of the eight bytes that Int64Bytes gives.
std::string Int32Bytes(int32_t value) { return Int64Bytes(value).substr(0, 4); }

// One named-value record as it goes over the pipe.
std::string Record(const std::string& asciiName, const std::string& value) {
    std::string name;
    for (char c : asciiName) name += std::string{c, '\0'};
    return Int32Bytes(static_cast<int32_t>(name.size())) + name + Int64Bytes(static_cast<int64_t>(value.size())) +
           value;
}

// An integer takes 4 bytes (-1 is FF FF FF FF) and a Boolean 1 byte. Writing indexes as it goes,
// so the scan position is already at the end.
TEST(StreamStorage, ValuesAreWrittenAsNamedRecordsByteForByte) {
    TStreamStorage storage;
    storage.WriteText("COMMAND", "GETJSON");
    storage.WriteInteger("INDEX", -1);
    storage.WriteBoolean("SYNC", true);
    storage.WriteStream("RAW", std::string("\x00\xFF", 2));
    std::string expected = Record("COMMAND", std::string("G\0E\0T\0J\0S\0O\0N\0", 14)) +
                           Record("INDEX", std::string("\xFF\xFF\xFF\xFF", 4)) + Record("SYNC", "\x01") +
                           Record("RAW", std::string("\x00\xFF", 2));
    EXPECT_EQ(storage.Bytes(), expected);
    EXPECT_EQ(storage.ScanPosition(), expected.size());
}

TEST(StreamStorage, TextsTravelAsUtf16AndReadBackAsWindows1252) {
    TStreamStorage storage;
    // 0x80 in Windows-1252 is the euro sign, U+20AC, so it travels as AC 20. ü and ß keep their
    // code values as UTF-16 units.
    storage.WriteText("DATA", "Gr\xFC\xDF" "e \x80");
    EXPECT_EQ(storage.Bytes(), Record("DATA", std::string("G\0r\0\xFC\0\xDF\0e\0 \0\xAC\x20", 14)));
    TStreamStorage answer;
    answer.Assign(storage.Bytes());
    EXPECT_EQ(answer.ReadText("DATA"), "Gr\xFC\xDF" "e \x80");
}

TEST(StreamStorage, EmptyNamesEmptyTextsAndEmptyStreamsAreNotWritten) {
    TStreamStorage storage;
    storage.WriteText("DATA", "");
    storage.WriteStream("RAW", "");
    storage.WriteText("", "x");
    storage.WriteInteger("", 1);
    storage.WriteBoolean("", true);
    EXPECT_EQ(storage.Size(), 0u);
    EXPECT_FALSE(storage.Exists("DATA"));
    // An integer 0 and a Boolean false are values like any other.
    storage.WriteInteger("N", 0);
    storage.WriteBoolean("B", false);
    EXPECT_TRUE(storage.Exists("N"));
    EXPECT_TRUE(storage.Exists("B"));
}

// The name check comes before anything is appended, so a refused write changes no byte of the
// body.
TEST(StreamStorage, WritingANameTwiceThrowsAndLeavesTheBodyAsItWas) {
    TStreamStorage storage;
    storage.WriteText("DATA", "a");
    std::string before = storage.Bytes();
    try {
        storage.WriteInteger("DATA", 1);
        FAIL() << "no exception";
    } catch (const EHostLinkError& e) {
        EXPECT_STREQ(e.what(), "Value with name \"DATA\" already exists");
    }
    EXPECT_EQ(storage.Bytes(), before);
    // Names are compared exactly: another letter case is another name.
    storage.WriteText("Data", "b");
    EXPECT_EQ(storage.ReadText("Data"), "b");
    EXPECT_EQ(storage.ReadText("DATA"), "a");
}

TEST(StreamStorage, AReceivedBodyIsIndexedAsItIsScanned) {
    TStreamStorage body;
    // Record C's value is "x" as UTF-16, so ReadText gives "x".
    body.Assign(Record("A", "1") + Record("B", "22") + Record("C", std::string("x\0", 2)));
    EXPECT_EQ(body.ScanPosition(), 0u);
    EXPECT_EQ(body.ReadStream("B"), "22");
    size_t afterB = Record("A", "1").size() + Record("B", "22").size();
    EXPECT_EQ(body.ScanPosition(), afterB);
    // A name already passed is found through the index without scanning further.
    EXPECT_EQ(body.ReadStream("A"), "1");
    EXPECT_EQ(body.ScanPosition(), afterB);
    EXPECT_EQ(body.ReadText("C"), "x");
    // A missing name makes the lookup scan to the end of the body.
    EXPECT_FALSE(body.Exists("D"));
    EXPECT_EQ(body.ScanPosition(), body.Size());
}

TEST(StreamStorage, WrongSizedIntegersAndBooleansReadAsZeroAndFalse) {
    TStreamStorage body;
    // Integers must be exactly 4 bytes and Booleans exactly 1 byte. J holds 2A 00 00 00, which
    // reads as 42, and a one-byte \x02 already counts as true.
    body.Assign(Record("I", "\x07") + Record("B", "\x01\x01") + Record("J", std::string("\x2A\0\0\0", 4)) +
                Record("T", "\x02"));
    EXPECT_EQ(body.ReadInteger("I"), 0);
    EXPECT_FALSE(body.ReadBoolean("B"));
    EXPECT_EQ(body.ReadInteger("J"), 42);
    EXPECT_TRUE(body.ReadBoolean("T"));
    EXPECT_EQ(body.ReadInteger("missing"), 0);
}

TEST(StreamStorage, DamagedBodiesEndTheSearchWithoutReadingPastTheEnd) {
    const std::string good = Record("A", "1");
    struct Case {
        const char* what;
        std::string tail;
    } cases[] = {
        {"name length cut short", std::string("\x02\x00", 2)},
        {"negative name length", Int32Bytes(-2) + Int64Bytes(0)},
        {"name longer than the body", Int32Bytes(1000) + "B"},
        {"value length missing", Int32Bytes(2) + std::string("B\0", 2) + "\x01\x00"},
        {"negative value length", Int32Bytes(2) + std::string("B\0", 2) + Int64Bytes(-1) + "x"},
        {"value longer than the body", Int32Bytes(2) + std::string("B\0", 2) + Int64Bytes(int64_t{1} << 62) + "x"},
    };
    // Each damaged tail stops the scan right after the good record, 15 bytes in. B is never found,
    // while A, which was scanned before the damage, still reads.
    for (const Case& c : cases) {
        TStreamStorage body;
        body.Assign(good + c.tail);
        EXPECT_FALSE(body.Exists("B")) << c.what;
        EXPECT_EQ(body.ReadText("B"), "") << c.what;
        EXPECT_EQ(body.ReadStream("A"), "1") << c.what;
        EXPECT_EQ(body.ScanPosition(), good.size()) << c.what;
    }
}

TEST(StreamStorage, TheFirstRecordOfANameWins) {
    TStreamStorage body;
    // The lookup stops at the first match, so a later record of the same name is never reached.
    body.Assign(Record("A", "first") + Record("A", "second"));
    EXPECT_EQ(body.ReadStream("A"), "first");
}

TEST(ExchangeRequest, GetJsonWithoutDataCarriesExactlyCommandIndexAndSync) {
    TMessageData request;
    // The empty data is left out, the same as any empty text.
    BuildRequest(request, kCmdGetJson, -1, "", true);
    EXPECT_EQ(request.Data.Bytes(), Record("COMMAND", std::string("G\0E\0T\0J\0S\0O\0N\0", 14)) +
                                        Record("INDEX", Int32Bytes(-1)) + Record("SYNC", "\x01"));
    EXPECT_FALSE(request.Data.Exists("DATA"));
}

TEST(ExchangeRequest, AnAsynchronousRequestHasDataAndNoSync) {
    TMessageData request;
    BuildRequest(request, kCmdGotoOrder, -1, "OrderID=7", false);
    EXPECT_EQ(request.Data.ReadText("COMMAND"), "GOTOORDER");
    EXPECT_EQ(request.Data.ReadInteger("INDEX"), -1);
    EXPECT_EQ(request.Data.ReadText("DATA"), "OrderID=7");
    // An asynchronous request does not write SYNC as false; it leaves the record out entirely.
    EXPECT_FALSE(request.Data.Exists("SYNC"));
}

}  // namespace
}  // namespace zr

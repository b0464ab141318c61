// TXReader: values, the exact failure messages with their positions, and damaged or hostile input. Every
// test runs twice: on a stream that lies in memory (read in place) and on one that hands out a few bytes
// per read through the smallest buffer (values split across refills).
#include "data/table/UContentStream.h"
#include "DatasetTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

using test::Bytes;
using test::TChunkedStream;

// The four-byte signature that ReadSignature expects at the start of content.
const std::string kSignature = "TPF0";

// Selects the stream type for each instantiation of the fixture.
enum class Mode { InPlace, Buffered };

class ContentStreamReader : public ::testing::TestWithParam<Mode> {
protected:
    // A reader over `bytes`; the stream stays alive in the fixture.
    TXReader& Reader(const std::string& bytes) {
        // The old reader is destroyed before its stream is replaced, because destroying a reader
        // sets the stream's position just after the last byte it consumed, so that stream must
        // still exist.
        reader_.reset();
        if (GetParam() == Mode::InPlace) {
            stream_ = std::make_unique<TMemoryStream>(bytes);
        } else {
            // This stream returns at most three bytes per read, so values are split across several
            // refills of the reader's buffer.
            stream_ = std::make_unique<TChunkedStream>(bytes, 3);
        }
        // 16 is the reader's buffer size in bytes, passed with the stream for both modes.
        reader_ = std::make_unique<TXReader>(*stream_, 16);
        return *reader_;
    }
    TStream& Stream() { return *stream_; }
    // Destroying the reader early lets a test check the stream position it leaves behind.
    void EndReader() { reader_.reset(); }

private:
    std::unique_ptr<TStream> stream_;
    std::unique_ptr<TXReader> reader_;
};

// Builds the positioned message, e.g. Error("SInvalidImage", 4) gives "TXReader.EReadError:
// SInvalidImage At 4".
std::string Error(const std::string& text, int position) {
    return "TXReader.EReadError: " + text + " At " + std::to_string(position);
}

// Adds the type-check text and stream size to a positioned message, e.g. a 6-byte stream with the
// failure at 6 gives "...Stream.Size=6 At 6".
std::string Invalid(const std::string& what, size_t size, int position) {
    return Error("SInvalidPropertyValue: " + what + " Stream.Size=" + std::to_string(size), position);
}

// After the signature the bytes hold one list whose eleven values are read back in order, and the
// final position equals the byte count, so closing the list consumes the last byte.
TEST_P(ContentStreamReader, ReadsEveryValueKind) {
    const std::string bytes = kSignature + Bytes({1, 2, 0xFF, 3, 0x00, 0x80, 4, 0x40, 0x9C, 0, 0,
                                                 19, 1, 0, 0, 0, 0, 0, 0, 0x80, 9, 8,
                                                 5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0x40,  // 3.0
                                                 6, 2, 'h', 'i', 12, 3, 0, 0, 0, 'a', 'b', 'c',
                                                 18, 2, 0, 0, 0, 0xE4, 0, 0xAC, 0x20,      // "ä€"
                                                 20, 3, 0, 0, 0, 'x', 0xC3, 0xBC, 0});
    TXReader& reader = Reader(bytes);
    reader.ReadSignature();
    reader.ReadListBegin();
    EXPECT_EQ(reader.ReadInteger(), -1);
    EXPECT_EQ(reader.ReadInteger(), -32768);
    EXPECT_EQ(reader.ReadInteger(), 40000);
    EXPECT_EQ(reader.ReadInt64(), static_cast<int64_t>(0x8000000000000001ull));
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadFloat(), 3.0);
    EXPECT_EQ(reader.ReadString(), "hi");
    EXPECT_EQ(reader.ReadString(), "abc");
    EXPECT_EQ(reader.ReadString(), "\xE4\x80");
    EXPECT_EQ(reader.ReadString(), "x\xFC");
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
    EXPECT_EQ(reader.Position(), static_cast<int64_t>(bytes.size()));
}

TEST_P(ContentStreamReader, IntegersReadAsFloatsAndExtendeds) {
    // This reader is used without ReadSignature, so reading starts at the very first byte, as in
    // the later tests that skip it.
    TXReader& reader = Reader(Bytes({2, 7, 19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(reader.ReadFloat(), 7.0);
    EXPECT_EQ(ExtendedToInt64(reader.ReadExtended()), INT64_MAX) << "64-bit integers stay exact";
}

// One damaged input: the name labels the trace, read performs the reader calls, and message is the
// exact text the EReadError must carry.
struct FailureCase {
    const char* name;
    std::string bytes;
    void (*read)(TXReader&);
    std::string message;
};

// Reads that run past the end fail with the bare "SReadError", while type mismatches report the
// stream size and a position; in the "skipped" cases the position lies past the wrong value (6 of
// 6 bytes), otherwise just after its one-byte tag (5, after the four-byte signature).
std::vector<FailureCase> FailureCases() {
    const std::string s = kSignature;
    return {
        {"no signature at all", "", [](TXReader& r) { r.ReadSignature(); }, "SReadError"},
        {"short signature", "TPF", [](TXReader& r) { r.ReadSignature(); }, "SReadError"},
        {"wrong signature", "TPF1" + Bytes({1, 0}), [](TXReader& r) { r.ReadSignature(); },
         Error("SInvalidImage", 4)},
        {"list start expected, integer found and skipped", s + Bytes({2, 5}),
         [](TXReader& r) { r.ReadSignature(); r.ReadListBegin(); },
         Invalid("TXReader.CheckValue ValueType: 1", 6, 6)},
        {"list end expected, text found and skipped", s + Bytes({1, 6, 3, 'a', 'b', 'c', 0}),
         [](TXReader& r) { r.ReadSignature(); r.ReadListBegin(); r.ReadListEnd(); },
         Invalid("TXReader.CheckValue ValueType: 0", 11, 10)},
        {"list end expected, a whole nested list is skipped", s + Bytes({1, 1, 2, 9, 1, 0, 12, 1, 0, 0, 0, 'z', 0, 8}),
         [](TXReader& r) { r.ReadSignature(); r.ReadListBegin(); r.ReadListEnd(); },
         Invalid("TXReader.CheckValue ValueType: 0", 18, 17)},
        {"integer expected", s + Bytes({6, 1, 'x'}), [](TXReader& r) { r.ReadSignature(); r.ReadInteger(); },
         Invalid("TXReader.ReadInteger ReadValue invalid", 7, 5)},
        {"64-bit integer for a 32-bit read", s + Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](TXReader& r) { r.ReadSignature(); r.ReadInteger(); },
         Invalid("TXReader.ReadInteger ReadValue invalid", 13, 5)},
        {"float expected, text found", s + Bytes({6, 0}), [](TXReader& r) { r.ReadSignature(); r.ReadFloat(); },
         Invalid("TXReader.ReadInteger ReadValue invalid", 6, 5)},
        {"boolean expected", s + Bytes({2, 1}), [](TXReader& r) { r.ReadSignature(); r.ReadBoolean(); },
         Invalid("TXReader.ReadBoolean", 6, 5)},
        {"text expected", s + Bytes({9}), [](TXReader& r) { r.ReadSignature(); r.ReadString(); },
         Invalid("TXReader.ReadString ReadValue invalid", 5, 5)},
        {"wide text expected", s + Bytes({8}), [](TXReader& r) { r.ReadSignature(); r.ReadWideString(); },
         Invalid("TXReader.ReadWideString ReadValue invalid", 5, 5)},
        {"end of stream where a tag belongs", s, [](TXReader& r) { r.ReadSignature(); r.EndOfList(); },
         "SReadError"},
        {"integer cut off", s + Bytes({4, 1, 2}), [](TXReader& r) { r.ReadSignature(); r.ReadInteger(); },
         "SReadError"},
        {"extended cut off", s + Bytes({5, 1, 2, 3}), [](TXReader& r) { r.ReadSignature(); r.ReadFloat(); },
         "SReadError"},
        {"short text longer than the rest", s + Bytes({6, 9, 'a'}),
         [](TXReader& r) { r.ReadSignature(); r.ReadString(); }, "SReadError"},
        {"long text claiming 4 GB", s + Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
         [](TXReader& r) { r.ReadSignature(); r.ReadString(); }, "SReadError"},
        {"wide text whose byte count passes 32 bits", s + Bytes({18, 0x00, 0x00, 0x00, 0x80, 'a', 0}),
         [](TXReader& r) { r.ReadSignature(); r.ReadString(); }, "SReadError"},
        {"UTF-8 text claiming more than is left", s + Bytes({20, 0x10, 0, 0, 0, 'a'}),
         [](TXReader& r) { r.ReadSignature(); r.ReadString(); }, "SReadError"},
        {"length itself cut off", s + Bytes({12, 1, 0}), [](TXReader& r) { r.ReadSignature(); r.ReadString(); },
         "SReadError"},
        {"skipping a value that runs past the end", s + Bytes({12, 0xFF, 0, 0, 0}),
         [](TXReader& r) { r.ReadSignature(); r.ReadListBegin(); }, "SReadError"},
        {"skipping an unclosed list", s + Bytes({1, 1, 1, 1}),
         [](TXReader& r) { r.ReadSignature(); r.ReadListEnd(); }, "SReadError"},
    };
}

TEST_P(ContentStreamReader, FailuresCarryTheirExactMessages) {
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        // Each call to Reader builds a fresh stream and reader, so no case sees state left by the
        // one before.
        TXReader& reader = Reader(c.bytes);
        EXPECT_THROW_MSG(c.read(reader), EReadError, c.message);
    }
}

TEST_P(ContentStreamReader, DeepNestingIsSkippedWithoutRecursion) {
    // A million nested lists in a damaged stream must neither exhaust the stack nor loop.
    std::string bytes = kSignature + std::string(1000000, '\x01');
    TXReader& reader = Reader(bytes);
    reader.ReadSignature();
    EXPECT_THROW_MSG(reader.ReadListEnd(), EReadError, "SReadError");
    // Adding one million closing bytes, 999,999 plus one, matches every opening, so the skip ends
    // exactly at the end of the 2,000,004-byte stream, which is both the size and the position in
    // the message.
    bytes += std::string(999999, '\0') + Bytes({0});
    TXReader& closed = Reader(bytes);
    closed.ReadSignature();
    EXPECT_THROW_MSG(closed.ReadListEnd(), EReadError,
                     Invalid("TXReader.CheckValue ValueType: 0", bytes.size(), static_cast<int>(bytes.size())));
}

struct Utf8Case {
    std::string bytes;
    std::string text;
    const char* what;
};

// UTF-8 text is converted to single-byte text: any sequence that cannot be decoded empties the
// whole result, and characters with no single-byte form become '?'.
TEST_P(ContentStreamReader, Utf8TextThatDoesNotDecodeReadsAsEmpty) {
    const Utf8Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e", "valid"},
        {"ab\xC3", "", "cut off at the end"},
        {"\xE2\x82", "", "three-byte sequence cut off"},
        {"\xC3(", "", "lead byte without its continuation"},
        {"\x80" "abc", "", "continuation byte without a lead"},
        {"\xF8\x80\x80\x80\x80", "", "no such lead byte"},
        {"\xE2\x82\xAC", "\x80", "the euro sign"},
        {"\xE2\x98\x83", "?", "a character Windows-1252 lacks"},
        {"\xF0\x9F\x98\x80", "?", "outside the basic plane"},
        {"plain", "plain", "ASCII only"},
    };
    for (const Utf8Case& c : cases) {
        // Each case's bytes get a UTF-8 text tag and a four-byte little-endian length; since every
        // case is shorter than 256 bytes, the low byte alone holds it.
        std::string bytes = Bytes({20, static_cast<int>(c.bytes.size()), 0, 0, 0}) + c.bytes;
        EXPECT_EQ(Reader(bytes).ReadString(), c.text) << c.what;
    }
}

TEST_P(ContentStreamReader, WideTextsConvertBothWays) {
    // A three-character wide text whose last character has no single-byte form.
    const std::string wide = Bytes({18, 3, 0, 0, 0, 'a', 0, 0xE4, 0, 0x03, 0x26});  // "aä☃"
    // ReadString turns the character it cannot represent into '?', while ReadWideString below
    // keeps all three.
    EXPECT_EQ(Reader(wide).ReadString(), "a\xE4?");
    EXPECT_EQ(Reader(wide).ReadWideString(), std::u16string(u"a\u00E4\u2603"));
    // A short single-byte text read as wide text is widened byte by byte.
    EXPECT_EQ(Reader(Bytes({6, 2, 'o', 0xFC})).ReadWideString(), std::u16string(u"o\u00FC"));
}

TEST_P(ContentStreamReader, LongTextsPassTheBufferWhole) {
    const std::string text(70000, 'q');
    // The little-endian length 0x00011170 is 65536 + 4464 = 70000, far more than the 16-byte
    // buffer, and the integer after it checks that reading resumes right after the text.
    const std::string bytes = Bytes({12, 0x70, 0x11, 0x01, 0x00}) + text + Bytes({2, 42});
    TXReader& reader = Reader(bytes);
    EXPECT_EQ(reader.ReadString(), text);
    EXPECT_EQ(reader.ReadInteger(), 42);
}

TEST_P(ContentStreamReader, TheStreamEndsJustAfterTheLastByteConsumed) {
    // The 100 trailing bytes are filler that the reader may buffer but never consumes.
    const std::string bytes = kSignature + Bytes({1, 2, 9, 6, 1, 'z', 0, 0}) + std::string(100, 'x');
    TXReader& reader = Reader(bytes);
    reader.ReadSignature();
    reader.ReadListBegin();
    reader.ReadInteger();
    EXPECT_EQ(reader.ReadString(), "z");
    EXPECT_TRUE(reader.EndOfList());
    EndReader();
    // Position 10 is four signature bytes plus six value bytes; since EndOfList only looks at the
    // next tag, the bytes from there on, including any already buffered, are left unread in the
    // stream.
    EXPECT_EQ(Stream().Position(), 10);
}

TEST_P(ContentStreamReader, ReadingStartsAtTheStreamPosition) {
    const std::string bytes = "junk" + kSignature + Bytes({1, 0});
    TXReader& first = Reader(bytes);
    (void)first;
    // The first reader is destroyed before the position is moved, so its destructor cannot reset
    // the position afterwards.
    EndReader();
    Stream().SetPosition(4);
    // This reader is a local rather than the fixture's, so it is destroyed before the fixture's
    // stream.
    TXReader reader(Stream(), 16);
    reader.ReadSignature();
    reader.ReadListBegin();
    reader.ReadListEnd();
    // Position counts from the start of the stream, not from where the reader began: 4 junk bytes,
    // 4 signature bytes and 2 list bytes make 10.
    EXPECT_EQ(reader.Position(), 10);
}

// Every test in the fixture runs once per mode, and the name function labels each run "InPlace" or
// "Buffered".
INSTANTIATE_TEST_SUITE_P(Modes, ContentStreamReader, ::testing::Values(Mode::InPlace, Mode::Buffered),
                         [](const auto& info) { return info.param == Mode::InPlace ? "InPlace" : "Buffered"; });

}  // namespace
}  // namespace zr

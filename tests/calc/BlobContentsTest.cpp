/*
 * Checks InflateBlob's contract. It recognises zlib, gzip and raw deflate data by content and
 * inflates them. Any other input, including damaged compressed data or data with trailing bytes,
 * comes back byte for byte. It also checks the size limit, under which an oversized blob yields an
 * empty result, and that TryInflateBlob reports that case by returning false.
 */
#include "calc/UBlobContents.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zr {
namespace {

// A small position-table text: a field-definition block between the DATADEF markers, then quoted
// CSV rows with CR LF breaks.
const std::string kPositions =
    "@@DATADEF START@@\r\n\"TColumn-1\"\r\n\"SummeBetrag\"\r\nSecondField\r\n@@DATADEF END@@\r\n"
    "\"Typ\",\"Summe\",\"\"\r\n\"\",\"100,00\",\"\"\r\n";
const std::string kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\'fc\\'dfe\\par}";

TEST(BlobContents, EachContainerInflatesToTheOriginal) {
    for (const std::string& text : {kPositions, kRtf, std::string(100000, 'x')}) {
        EXPECT_EQ(InflateBlob(DeflateZlib(text)), text);
        EXPECT_EQ(InflateBlob(DeflateGzip(text)), text);
        EXPECT_EQ(InflateBlob(DeflateRaw(text)), text);
        // Level 0 writes stored blocks, so data that is only wrapped, not compressed, must be
        // recognised too.
        EXPECT_EQ(InflateBlob(DeflateZlib(text, 0)), text);  // stored blocks
    }
}

TEST(BlobContents, UncompressedBytesComeBackUnchanged) {
    EXPECT_EQ(InflateBlob(kPositions), kPositions);
    EXPECT_EQ(InflateBlob(kRtf), kRtf);
    EXPECT_EQ(InflateBlob("x"), "x");
    EXPECT_EQ(InflateBlob(""), "");
    // Two header bytes with no deflate data behind them are not a blob and come back unchanged.
    EXPECT_EQ(InflateBlob(std::string("\x78\x9c", 2)), std::string("\x78\x9c", 2));  // a zlib header alone
}

TEST(BlobContents, DamagedCompressedDataIsTakenAsItIs) {
    std::string z = DeflateZlib(kPositions);
    std::string cut = z.substr(0, z.size() / 2);
    EXPECT_EQ(InflateBlob(cut), cut);
    std::string badChecksum = z;
    // Flipping one bit of the trailing Adler-32 checksum makes InflateBlob return the input
    // instead of the inflated bytes.
    badChecksum.back() ^= 1;
    EXPECT_EQ(InflateBlob(badChecksum), badChecksum);
}

TEST(BlobContents, RawDeflateWithTrailingTextIsNotTakenForDeflate) {
    // Raw deflate has no header or checksum, so the bytes left over after the stream are what rule
    // it out.
    std::string raw = DeflateRaw(kPositions) + "tail";
    EXPECT_EQ(InflateBlob(raw), raw);
}

TEST(BlobContents, PlainTextsNeverInflateByAccident) {
    // Short texts whose first bits form a valid deflate block header must stay as they are.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter(32, 126);
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<size_t>(8 + i % 64), ' ');
        for (char& c : text) c = static_cast<char>(letter(random));
        ASSERT_EQ(InflateBlob(text), text) << text;
    }
}

TEST(BlobContents, BlobsInflatingBeyondTheLimitAreUnreadable) {
    const size_t limit = 100000;
    std::string atLimit(limit, 'a');
    std::string beyond(limit + 1, 'a');
    for (auto deflate : {&DeflateZlib, &DeflateGzip, &DeflateRaw}) {
        EXPECT_EQ(InflateBlob(deflate(atLimit, 6), limit), atLimit);
        // A blob one byte over the limit gives an empty string, not a truncated one, even from
        // stored blocks.
        EXPECT_EQ(InflateBlob(deflate(beyond, 6), limit), "");
        EXPECT_EQ(InflateBlob(deflate(beyond, 0), limit), "");  // stored blocks, no compression at all
    }
    EXPECT_EQ(InflateBlob(DeflateZlib("", 6), 0), "");
    // With a limit of 0 only an empty inflated result fits.
    EXPECT_EQ(InflateBlob(DeflateZlib("x", 6), 0), "");
}

// A reader that must not take an oversized blob for an empty one (a layout) is told which it was.
TEST(BlobContents, TryInflateTellsAnOversizedBlobFromAnEmptyOne) {
    const size_t limit = 1000;
    std::string out = "old";
    EXPECT_TRUE(TryInflateBlob("", out, limit));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(TryInflateBlob(DeflateZlib(std::string(limit, 'a')), out, limit));
    EXPECT_EQ(out, std::string(limit, 'a'));
    EXPECT_TRUE(TryInflateBlob("plain text", out, limit));
    EXPECT_EQ(out, "plain text");
    for (auto deflate : {&DeflateZlib, &DeflateGzip, &DeflateRaw}) {
        out = "old";
        // The oversized case returns false and still clears out, so the old contents never
        // survive.
        EXPECT_FALSE(TryInflateBlob(deflate(std::string(limit + 1, 'a'), 6), out, limit));
        EXPECT_EQ(out, "");
    }
}

TEST(BlobContents, TheDefaultLimitIs64MiB) {
    EXPECT_EQ(kMaxInflatedBlobSize, 64u * 1024 * 1024);
    std::string beyond(kMaxInflatedBlobSize + 1, 'a');
    // Level 1 keeps compressing the 64 MiB run quick, and the call passes no limit, so the default
    // must apply.
    EXPECT_EQ(InflateBlob(DeflateZlib(beyond, 1)), "");
}

}  // namespace
}  // namespace zr

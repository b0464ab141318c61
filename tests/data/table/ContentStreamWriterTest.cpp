// TXWriter: which tag each value gets and the exact bytes behind it.
#include "data/table/UContentStream.h"
#include "DatasetTestHelpers.h"
#include "text/UCodePage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zr {
namespace {

using test::Bytes;

// Runs the given writes against a fresh memory stream and returns every byte that reached it. The
// writer lives in its own scope so that its destructor flushes before the bytes are read.
// bufferSize lets tests move the points where the internal buffer fills.
std::string Written(const std::function<void(TXWriter&)>& write, size_t bufferSize = kContentBufferSize) {
    TMemoryStream stream;
    {
        TXWriter writer(stream, bufferSize);
        write(writer);
    }  // the destructor flushes
    return stream.Bytes();
}

// One expected encoding: the value, and its complete bytes with the tag first.
struct IntegerCase {
    int64_t value;
    std::string bytes;
};

TEST(ContentStreamWriter, IntegersTakeTheShortestTag) {
    // Each value takes the smallest signed width that holds it, little-endian after the tag. 127
    // fits one byte under tag 2, while 128 needs two (0x80 0x00) under tag 3. 32768 needs four
    // bytes under tag 4. 1 << 31 is past the int32 range, so it takes tag 19 with eight bytes.
    const IntegerCase cases[] = {
        {0, Bytes({2, 0})},
        {127, Bytes({2, 127})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0x00})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {-32768, Bytes({3, 0x00, 0x80})},
        {32768, Bytes({4, 0x00, 0x80, 0x00, 0x00})},
        {40000, Bytes({4, 0x40, 0x9C, 0x00, 0x00})},
        {-32769, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {std::numeric_limits<int32_t>::max(), Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {std::numeric_limits<int32_t>::min(), Bytes({4, 0x00, 0x00, 0x00, 0x80})},
        {int64_t{1} << 31, Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {std::numeric_limits<int64_t>::min(), Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
    };
    for (const IntegerCase& c : cases) {
        // The value is streamed into the failure message so a failing case names itself.
        EXPECT_EQ(Written([&](TXWriter& w) { w.WriteInteger(c.value); }), c.bytes) << c.value;
    }
}

struct TextCase {
    std::string text;
    std::string head;  // the tag and length bytes
    std::string body;  // the bytes after them
};

TEST(ContentStreamWriter, TextsChooseShortLongOrUtf8) {
    const std::string ascii255(255, 'a');
    const std::string ascii256(256, 'b');
    const std::string umlautLong = std::string(300, 'x') + "\xE4";
    // In these cases, texts with no byte from 0x80 up get tag 6 and a one-byte length up to 255.
    // At 256 bytes they switch to tag 12 with a four-byte little-endian length (0x00 0x01 0x00
    // 0x00). A byte from 0x80 up turns the text into UTF-8 under tag 20, whose length counts UTF-8
    // bytes: 300 'x' plus one two-byte character gives 302 = 0x012E. An embedded NUL stays an
    // ordinary byte under tag 6.
    const TextCase cases[] = {
        {"", Bytes({6, 0}), ""},
        {"abc", Bytes({6, 3}), "abc"},
        {ascii255, Bytes({6, 255}), ascii255},
        {ascii256, Bytes({12, 0x00, 0x01, 0x00, 0x00}), ascii256},
        {"\xE4", Bytes({20, 2, 0, 0, 0}), "\xC3\xA4"},
        {"Stra\xDF" "e", Bytes({20, 7, 0, 0, 0}), "Stra\xC3\x9F" "e"},
        {"\x80", Bytes({20, 3, 0, 0, 0}), "\xE2\x82\xAC"},  // the euro sign
        {umlautLong, Bytes({20, 0x2E, 0x01, 0, 0}), Cp1252ToUtf8(umlautLong)},
        {std::string("a\0b", 3), Bytes({6, 3}), std::string("a\0b", 3)},
    };
    for (const TextCase& c : cases) {
        // The size, not the text, goes into the failure message, since some texts are hundreds of
        // bytes long or hold a NUL.
        EXPECT_EQ(Written([&](TXWriter& w) { w.WriteString(c.text); }), c.head + c.body) << c.text.size();
    }
}

TEST(ContentStreamWriter, TagsOfListsBooleansAndSignature) {
    // The expected bytes follow the call order: the four signature characters, then 1 for the list
    // start, 9 for true, 8 for false and 0 for the list end.
    EXPECT_EQ(Written([](TXWriter& w) {
                  w.WriteSignature();
                  w.WriteListBegin();
                  w.WriteBoolean(true);
                  w.WriteBoolean(false);
                  w.WriteListEnd();
              }),
              Bytes({'T', 'P', 'F', '0', 1, 9, 8, 0}));
}

TEST(ContentStreamWriter, FloatsAreTagFiveWithTenBytes) {
    // Tag 5 is always followed by exactly ten bytes, so these two checks pin both the width and
    // how the sign of zero is kept.
    EXPECT_EQ(Written([](TXWriter& w) { w.WriteFloat(1.0); }), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
    EXPECT_EQ(Written([](TXWriter& w) { w.WriteFloat(-0.0); }), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}));
}

TEST(ContentStreamWriter, BufferBoundariesDoNotChangeTheBytes) {
    // Mixes integers, texts of 0 to 39 bytes and floats, so writes end at many different offsets
    // within the buffer. The final 100000-byte text must pass through even the smallest buffer.
    const auto write = [](TXWriter& w) {
        for (int i = 0; i < 500; ++i) {
            w.WriteInteger(i * 997);
            w.WriteString(std::string(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26)));
            w.WriteFloat(i / 7.0);
        }
        w.WriteString(std::string(100000, 'z'));  // longer than any buffer
    };
    const std::string reference = Written(write);
    // Tiny buffers of 16 and 17 bytes and a mid-size one must all yield the default buffer's
    // output byte for byte.
    EXPECT_EQ(Written(write, 16), reference);
    EXPECT_EQ(Written(write, 17), reference);
    EXPECT_EQ(Written(write, 1000), reference);
}

TEST(ContentStreamWriter, FlushHandsTheBytesOverBeforeTheWriterEnds) {
    TMemoryStream stream;
    TXWriter writer(stream);
    writer.WriteInteger(5);
    // Before Flush the stream has received nothing, even though the value was written.
    EXPECT_EQ(stream.Size(), 0) << "the value waits in the buffer";
    writer.Flush();
    EXPECT_EQ(stream.Bytes(), Bytes({2, 5}));
}

}  // namespace
}  // namespace zr

// The memory of JSON nodes: blocks of every size, freed in any order and on any thread.
#include "data/json/UFastJSON.h"
#include "data/json/UJsonBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace zr {
namespace {

// Block records one allocation: the pointer, the size that was requested (and that must be handed
// back to JsonFreeBlock), and the byte pattern written into it. If two blocks overlapped, one of
// them would show the other's pattern.
struct Block {
    unsigned char* data;
    size_t size;
    unsigned char fill;
};

// The pattern covers the whole requested size. A block that handed out fewer bytes, or shared
// bytes with a neighbour, is caught by a later Intact check.
void Fill(Block& b) { std::memset(b.data, b.fill, b.size); }

// Intact is true only if every byte still holds the block's own fill value. Sizes here are at
// least 1, so the range is never empty.
bool Intact(const Block& b) {
    return std::all_of(b.data, b.data + b.size, [&](unsigned char c) { return c == b.fill; });
}

// Runs 40000 rounds of allocating and freeing at random. The fixed seed 3 makes every run use the
// same sequence of sizes and frees.
TEST(JsonBlocks, BlocksOfEverySizeStayApartAndIntact) {
    std::mt19937 random(3);
    std::vector<Block> live;
    for (int round = 0; round < 40000; ++round) {
        // Allocates when nothing is live, and otherwise when random() % 3 is 1 or 2, so two rounds
        // in three allocate. The live set grows over time, and the blocks that get freed are of
        // mixed age.
        if (live.empty() || random() % 3 != 0) {
            const size_t size = 1 + random() % 400;  // beyond the largest block size too
            // The fill byte is the low byte of a fresh random draw, because the static_cast to
            // unsigned char truncates it.
            Block b{static_cast<unsigned char*>(JsonAllocateBlock(size)), size, static_cast<unsigned char>(random())};
            // Every block, of any size from 1 to 400 bytes, must start on a 16-byte boundary.
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.data) % 16, 0u);
            Fill(b);
            live.push_back(b);
        } else {
            // A random live block is checked and then freed, so blocks are returned in no
            // particular order.
            const size_t at = random() % live.size();
            ASSERT_TRUE(Intact(live[at]));
            // The size passed here is the one requested at allocation, as JsonFreeBlock takes it
            // back together with the pointer.
            JsonFreeBlock(live[at].data, live[at].size);
            // Moving the last block into the freed slot removes it in constant time; the order of
            // the remaining blocks does not matter.
            live[at] = live.back();
            live.pop_back();
        }
    }
    // Whatever is still live at the end is checked and freed, so every allocation is returned
    // before the test ends.
    for (const Block& b : live) {
        ASSERT_TRUE(Intact(b));
        JsonFreeBlock(b.data, b.size);
    }
}

// Builds documents on one thread, reads them on the main thread, and frees them on two different
// threads, neither of which built them.
TEST(JsonBlocks, DocumentsBuiltOnOneThreadAreFreedOnAnother) {
    std::vector<std::unique_ptr<TFastJSON>> documents;
    // The maker builds 20 documents of 2000 one-member objects each. Nothing else touches the
    // shared vector until join returns.
    std::thread maker([&] {
        for (int i = 0; i < 20; ++i) {
            auto document = std::make_unique<TFastJSON>();
            TJsonArray& items = document->Values("Items").AsArray();
            for (int k = 0; k < 2000; ++k) items.AddValue().AsObject().AddMember("n", int32_t{k});
            documents.push_back(std::move(document));
        }
    });
    maker.join();  // the maker's thread state is gone now; its chunks still hold the documents
    for (auto& document : documents) {
        EXPECT_EQ(document->Values("Items").AsArray().Count(), 2000);
        // Reads the last of the 2000 elements, index 1999, whose "n" was set to k = 1999 in the
        // maker's loop.
        EXPECT_EQ(document->Values("Items").AsArray().Elements(1999).AsObject().Values("n").AsInteger(), 1999);
    }
    std::thread freer([&] { documents.resize(10); });
    freer.join();
    documents.clear();
    // The chunks came back: building again works from them.
    TFastJSON again;
    // Parses after all the frees. The compact output must equal the input byte for byte, with no
    // spaces added.
    again.Parse("{\"a\":[1,2,{\"b\":\"c\"}]}");
    EXPECT_EQ(again.ToText(), "{\"a\":[1,2,{\"b\":\"c\"}]}");
}

// Four threads each parse 50 documents in a row. Each document is destroyed at the end of its
// round, so building and freeing run at the same time on all threads.
TEST(JsonBlocks, ManyThreadsBuildAndFreeTogether) {
    std::vector<std::thread> threads;
    std::vector<std::string> texts(4);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, and each thread writes only its own slot of texts, so the slots
        // need no lock. They are read only after every join.
        threads.emplace_back([t, &texts] {
            std::string last;
            for (int round = 0; round < 50; ++round) {
                TFastJSON document;
                // For t = 2 in round 49 the text is {"t":2,"r":[49,{"x":"aaa…"}]}, with 40 'a'
                // characters.
                document.Parse("{\"t\":" + std::to_string(t) + ",\"r\":[" + std::to_string(round) +
                               ",{\"x\":\"" + std::string(40, 'a') + "\"}]}");
                last = document.ToText();
            }
            // Only the last round's output is kept. That is round 49, which the check below
            // expects for every thread.
            texts[static_cast<size_t>(t)] = last;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(texts[static_cast<size_t>(t)],
                  "{\"t\":" + std::to_string(t) + ",\"r\":[49,{\"x\":\"" + std::string(40, 'a') + "\"}]}");
    }
}

}  // namespace
}  // namespace zr

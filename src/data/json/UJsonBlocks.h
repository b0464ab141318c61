// Memory for JSON nodes, their texts and child lists: blocks of up to 256 bytes are carved in order from 32 KB
// chunks of the allocating thread, so a document lies in memory in the order it was read, and a chunk
// is reused as a whole once every block in it is freed (on any thread). Larger blocks go to the general
// allocator. The fuzzing build uses the general allocator for everything, so its sanitizers see each block.
#pragma once

#include <cstddef>

namespace zr {

// A block aligned to 16 bytes, for anything.
void* JsonAllocateBlock(size_t bytes);
// A block aligned to 8 bytes (enough for nodes, pointers and texts): small nodes pack tighter.
void* JsonAllocateNodeBlock(size_t bytes);
// `bytes` is the size the block was allocated with.
void JsonFreeBlock(void* block, size_t bytes) noexcept;

// While one exists on a thread, that thread's frees of blocks of one chunk are counted and settled with
// the chunk in one step when the frees move on to another chunk and when the last batch ends: freeing a
// subtree meets its blocks in the order they were made, so a chunk is settled once instead of once per
// block. Chunks are reused no earlier than without a batch.
class TJsonFreeBatch {
public:
    TJsonFreeBatch() noexcept;
    ~TJsonFreeBatch();
    TJsonFreeBatch(const TJsonFreeBatch&) = delete;
    TJsonFreeBatch& operator=(const TJsonFreeBatch&) = delete;
};

}  // namespace zr

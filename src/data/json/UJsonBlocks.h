// Memory for JSON nodes and their child lists: blocks of up to 256 bytes are carved in order from 32 KB
// chunks of the allocating thread, so a document lies in memory in the order it was read, and a chunk
// is reused as a whole once every block in it is freed (on any thread). Larger blocks go to the general
// allocator. The fuzzing build uses the general allocator for everything, so its sanitizers see each block.
#pragma once

#include <cstddef>

namespace zr {

void* JsonAllocateBlock(size_t bytes);
// `bytes` is the size the block was allocated with.
void JsonFreeBlock(void* block, size_t bytes) noexcept;

}  // namespace zr

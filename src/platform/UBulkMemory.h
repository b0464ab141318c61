// Large blocks of memory for bulk data, such as the records of a big table. Where the system offers it,
// large blocks are backed by huge pages, which saves most of the page faults of filling them.
#pragma once

#include <cstddef>

namespace zr {

// At least `bytes` bytes, aligned to 16; throws std::bad_alloc.
void* AllocateBulk(size_t bytes);
// Frees a block from AllocateBulk; `bytes` is the size it was asked for.
void FreeBulk(void* block, size_t bytes);

}  // namespace zr

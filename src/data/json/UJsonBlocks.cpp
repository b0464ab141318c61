#include "data/json/UJsonBlocks.h"

#include <atomic>
#include <cstdint>
#include <new>

// A thread's blocks rely on the order in which its variables end: the destructor of its blocks marks them
// gone for the frees that come later. MinGW's emulated thread-local storage frees a thread's variables in
// no fixed order with the destructors of thread_local objects (the mark was written to freed memory, and
// Windows programs crashed at their end), so Windows builds, like the fuzzing build, take every block from
// the general allocator.
#if defined(ZR_FUZZING) || defined(_WIN32)
#define ZR_JSON_PLAIN_BLOCKS 1
#endif

namespace zr {

#ifndef ZR_JSON_PLAIN_BLOCKS
namespace {

constexpr size_t kChunkBytes = 32 * 1024;
constexpr size_t kGrain = 8;
constexpr size_t kLargestBlock = 256;
constexpr size_t kHeaderBytes = 64;
// Free chunks a thread keeps for its next documents (8 MB); more go back to the general allocator.
constexpr size_t kKeptChunks = 256;

// At the start of every chunk. `balance` counts the chunk's blocks that are not yet freed, but only
// from the moment its owner retires it: every free subtracts one, the owner adds how many blocks it
// handed out when it moves on to the next chunk. Before that the balance is below 0 whenever any block
// was freed, so exactly one operation, the retirement or the last free after it, brings it to 0, and
// that one reuses the chunk; no one looks at the chunk afterwards.
struct ChunkHeader {
    std::atomic<int64_t> balance{0};
    ChunkHeader* next = nullptr;  // in the list of kept chunks
};
static_assert(sizeof(ChunkHeader) <= kHeaderBytes);

struct ThreadBlocks {
    ChunkHeader* current = nullptr;
    int64_t handedOut = 0;  // blocks of `current` handed out so far
    char* cursor = nullptr;
    char* end = nullptr;
    ChunkHeader* kept = nullptr;
    size_t keptCount = 0;
    ~ThreadBlocks();
};

thread_local ThreadBlocks tBlocks;
// Set when this thread's state is gone (thread exit): chunks emptied later go straight back.
thread_local bool tBlocksGone = false;

// The frees of the current chunk not yet subtracted from its balance (TJsonFreeBatch).
struct PendingFrees {
    int batches = 0;
    ChunkHeader* chunk = nullptr;
    int64_t count = 0;
};
thread_local PendingFrees tPending;

ChunkHeader* ChunkOf(void* block) {
    return reinterpret_cast<ChunkHeader*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kChunkBytes} - 1));
}

ChunkHeader* NewChunk() { return new (::operator new(kChunkBytes, std::align_val_t{kChunkBytes})) ChunkHeader; }

void DeleteChunk(ChunkHeader* chunk) {
    chunk->~ChunkHeader();
    ::operator delete(static_cast<void*>(chunk), std::align_val_t{kChunkBytes});
}

// Every block of the chunk is free: keep it for this thread's next blocks, or give it back.
void ReleaseChunk(ChunkHeader* chunk) {
    if (!tBlocksGone) {
        ThreadBlocks& blocks = tBlocks;
        if (blocks.keptCount < kKeptChunks) {
            chunk->next = blocks.kept;
            blocks.kept = chunk;
            ++blocks.keptCount;
            return;
        }
    }
    DeleteChunk(chunk);
}

void SettlePending(PendingFrees& pending) {
    ChunkHeader* chunk = pending.chunk;
    if (chunk == nullptr) return;
    const int64_t count = pending.count;
    pending.chunk = nullptr;
    pending.count = 0;
    if (chunk->balance.fetch_sub(count, std::memory_order_acq_rel) - count == 0) ReleaseChunk(chunk);
}

void Retire(ChunkHeader* chunk, int64_t handedOut) {
    if (chunk->balance.fetch_add(handedOut, std::memory_order_acq_rel) + handedOut == 0) ReleaseChunk(chunk);
}

void NewCurrentChunk(ThreadBlocks& blocks) {
    if (blocks.current != nullptr) Retire(blocks.current, blocks.handedOut);
    ChunkHeader* chunk = blocks.kept;
    if (chunk != nullptr) {
        blocks.kept = chunk->next;
        --blocks.keptCount;
        chunk->next = nullptr;
    } else {
        chunk = NewChunk();
    }
    blocks.current = chunk;
    blocks.handedOut = 0;
    blocks.cursor = reinterpret_cast<char*>(chunk) + kHeaderBytes;
    blocks.end = reinterpret_cast<char*>(chunk) + kChunkBytes;
}

ThreadBlocks::~ThreadBlocks() {
    tBlocksGone = true;
    if (current != nullptr) Retire(current, handedOut);
    while (kept != nullptr) {
        ChunkHeader* next = kept->next;
        DeleteChunk(kept);
        kept = next;
    }
}

}  // namespace
#endif

namespace {

#ifndef ZR_JSON_PLAIN_BLOCKS
void* AllocateSmall(size_t bytes, size_t alignment) {
    const size_t rounded = (bytes + kGrain - 1) & ~(kGrain - 1);
    if (rounded == 0 || rounded > kLargestBlock) return ::operator new(bytes);
    if (tBlocksGone) {
        // Destructors at thread exit: a chunk of its own, already retired with its one block.
        ChunkHeader* chunk = NewChunk();
        chunk->balance.store(1, std::memory_order_relaxed);
        return reinterpret_cast<char*>(chunk) + kHeaderBytes;
    }
    ThreadBlocks& blocks = tBlocks;
    // The chunk's header keeps the start of its blocks 16-aligned; only the cursor needs rounding up.
    char* at = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(blocks.cursor) + alignment - 1) & ~(alignment - 1));
    if (blocks.cursor == nullptr || static_cast<size_t>(blocks.end - at) < rounded) {
        NewCurrentChunk(blocks);
        at = blocks.cursor;
    }
    blocks.cursor = at + rounded;
    ++blocks.handedOut;
    return at;
}
#endif

}  // namespace

void* JsonAllocateBlock(size_t bytes) {
#ifdef ZR_JSON_PLAIN_BLOCKS
    return ::operator new(bytes);
#else
    return AllocateSmall(bytes, 16);
#endif
}

void* JsonAllocateNodeBlock(size_t bytes) {
#ifdef ZR_JSON_PLAIN_BLOCKS
    return ::operator new(bytes);
#else
    return AllocateSmall(bytes, kGrain);
#endif
}

void JsonFreeBlock(void* block, size_t bytes) noexcept {
#ifdef ZR_JSON_PLAIN_BLOCKS
    (void)bytes;
    ::operator delete(block);
#else
    if (block == nullptr) return;
    const size_t rounded = (bytes + kGrain - 1) & ~(kGrain - 1);
    if (rounded == 0 || rounded > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    ChunkHeader* chunk = ChunkOf(block);
    PendingFrees& pending = tPending;
    if (pending.batches > 0) {
        if (chunk != pending.chunk) {
            SettlePending(pending);
            pending.chunk = chunk;
        }
        ++pending.count;
        return;
    }
    if (chunk->balance.fetch_sub(1, std::memory_order_acq_rel) - 1 == 0) ReleaseChunk(chunk);
#endif
}

TJsonFreeBatch::TJsonFreeBatch() noexcept {
#ifndef ZR_JSON_PLAIN_BLOCKS
    ++tPending.batches;
#endif
}

TJsonFreeBatch::~TJsonFreeBatch() {
#ifndef ZR_JSON_PLAIN_BLOCKS
    PendingFrees& pending = tPending;
    if (--pending.batches == 0) SettlePending(pending);
#endif
}

}  // namespace zr

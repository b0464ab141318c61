#include "UJsonBlocks.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace zr {

#ifndef ZR_FUZZING
namespace {

constexpr size_t kChunkBytes = 32 * 1024;
constexpr size_t kGrain = 16;
constexpr size_t kLargestBlock = 256;
constexpr size_t kHeaderBytes = 64;
// Free chunks a thread keeps for its next documents (8 MB); more go back to the general allocator.
constexpr size_t kKeptChunks = 256;

// At the start of every chunk. `allocated` is written by the owning thread only while the chunk is
// current; once `retired` is set it is final, and the chunk is free when `freed` reaches it.
struct ChunkHeader {
    std::atomic<uint32_t> freed{0};
    uint32_t allocated = 0;
    std::atomic<bool> retired{false};
    std::atomic<bool> released{false};
    ChunkHeader* next = nullptr;  // in the list of kept chunks
};
static_assert(sizeof(ChunkHeader) <= kHeaderBytes);

struct ThreadBlocks {
    ChunkHeader* current = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
    ChunkHeader* kept = nullptr;
    size_t keptCount = 0;
    ~ThreadBlocks();
};

thread_local ThreadBlocks tBlocks;
// Set when this thread's blocks state is gone (thread exit): chunks freed later go straight back.
thread_local bool tBlocksGone = false;

ChunkHeader* ChunkOf(void* block) {
    return reinterpret_cast<ChunkHeader*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kChunkBytes} - 1));
}

void DeleteChunk(ChunkHeader* chunk) {
    chunk->~ChunkHeader();
    ::operator delete(static_cast<void*>(chunk), std::align_val_t{kChunkBytes});
}

// Every block of the retired chunk is free: keep it for reuse on this thread, or give it back.
void ReleaseChunk(ChunkHeader* chunk) {
    if (!tBlocksGone) {
        ThreadBlocks& blocks = tBlocks;
        if (blocks.keptCount < kKeptChunks) {
            chunk->freed.store(0, std::memory_order_relaxed);
            chunk->allocated = 0;
            chunk->retired.store(false, std::memory_order_relaxed);
            chunk->released.store(false, std::memory_order_relaxed);
            chunk->next = blocks.kept;
            blocks.kept = chunk;
            ++blocks.keptCount;
            return;
        }
    }
    DeleteChunk(chunk);
}

// Called by the owner after retiring and by every free; whoever sees the chunk retired and empty first
// releases it, exactly once.
void ReleaseIfEmpty(ChunkHeader* chunk) {
    if (!chunk->retired.load()) return;
    if (chunk->freed.load() != chunk->allocated) return;
    if (chunk->released.exchange(true)) return;
    ReleaseChunk(chunk);
}

void Retire(ChunkHeader* chunk) {
    chunk->retired.store(true);
    ReleaseIfEmpty(chunk);
}

void NewCurrentChunk(ThreadBlocks& blocks) {
    if (blocks.current != nullptr) Retire(blocks.current);
    ChunkHeader* chunk = blocks.kept;
    if (chunk != nullptr) {
        blocks.kept = chunk->next;
        --blocks.keptCount;
        chunk->next = nullptr;
    } else {
        chunk = new (::operator new(kChunkBytes, std::align_val_t{kChunkBytes})) ChunkHeader;
    }
    blocks.current = chunk;
    blocks.cursor = reinterpret_cast<char*>(chunk) + kHeaderBytes;
    blocks.end = reinterpret_cast<char*>(chunk) + kChunkBytes;
}

ThreadBlocks::~ThreadBlocks() {
    tBlocksGone = true;
    if (current != nullptr) Retire(current);
    while (kept != nullptr) {
        ChunkHeader* next = kept->next;
        DeleteChunk(kept);
        kept = next;
    }
}

}  // namespace
#endif

void* JsonAllocateBlock(size_t bytes) {
#ifdef ZR_FUZZING
    return ::operator new(bytes);
#else
    const size_t rounded = (bytes + kGrain - 1) & ~(kGrain - 1);
    if (rounded == 0 || rounded > kLargestBlock) return ::operator new(bytes);
    if (tBlocksGone) {
        // After this thread's state is gone (destructors at thread exit): a chunk of its own, released
        // when the block is freed.
        auto* chunk = new (::operator new(kChunkBytes, std::align_val_t{kChunkBytes})) ChunkHeader;
        chunk->allocated = 1;
        chunk->retired.store(true);
        return reinterpret_cast<char*>(chunk) + kHeaderBytes;
    }
    ThreadBlocks& blocks = tBlocks;
    if (static_cast<size_t>(blocks.end - blocks.cursor) < rounded) NewCurrentChunk(blocks);
    void* block = blocks.cursor;
    blocks.cursor += rounded;
    ++blocks.current->allocated;
    return block;
#endif
}

void JsonFreeBlock(void* block, size_t bytes) noexcept {
#ifdef ZR_FUZZING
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
    chunk->freed.fetch_add(1);
    ReleaseIfEmpty(chunk);
#endif
}

}  // namespace zr

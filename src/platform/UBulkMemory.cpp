#include "UBulkMemory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zr {
namespace {

// From this size on a block gets its own mapping and the huge-page advice.
constexpr size_t kHugeBlockBytes = size_t{4} << 20;

}  // namespace

void* AllocateBulk(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHugeBlockBytes) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        madvise(block, bytes, MADV_HUGEPAGE);  // only advice: without huge pages the block works as well
        return block;
    }
#endif
    return ::operator new(bytes);
}

void FreeBulk(void* block, size_t bytes) {
    if (block == nullptr) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHugeBlockBytes) {
        munmap(block, bytes);
        return;
    }
#endif
    (void)bytes;
    ::operator delete(block);
}

}  // namespace zr

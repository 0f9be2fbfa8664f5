#include "textstore/ZeroedBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace textstore {

namespace {
constexpr std::size_t LARGE_BLOCK = std::size_t { 1 } << 20;

bool IsLarge(std::size_t size)
{
    return size >= LARGE_BLOCK;
}

// Huge pages, where the kernel offers them, save most of the page faults and TLB misses of
// reading and indexing a big log; a kernel without them ignores the advice.
void* MappedOrNull(void* mapping, std::size_t size)
{
    if (mapping == MAP_FAILED) {
        return nullptr;
    }
    madvise(mapping, size, MADV_HUGEPAGE);
    return mapping;
}
} // namespace

void* AllocateZeroed(std::size_t size)
{
    if (IsLarge(size)) {
        return MappedOrNull(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), size);
    }
    return std::calloc(size, 1);
}

void* ResizeZeroed(void* block, std::size_t size, std::size_t used, std::size_t newSize)
{
    if (block != nullptr && IsLarge(size) && IsLarge(newSize)) {
        return MappedOrNull(mremap(block, size, newSize, MREMAP_MAYMOVE), newSize);
    }
    void* resized = AllocateZeroed(newSize);
    if (resized != nullptr && block != nullptr) {
        std::memcpy(resized, block, std::min(used, newSize));
        ReleaseZeroed(block, size);
    }
    return resized;
}

void ReleaseZeroed(void* block, std::size_t size)
{
    if (block == nullptr) {
        return;
    }
    if (IsLarge(size)) {
        munmap(block, size);
    } else {
        std::free(block);
    }
}

} // namespace textstore

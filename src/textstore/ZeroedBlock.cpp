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

void* MappedOrNull(void* mapping)
{
    return mapping == MAP_FAILED ? nullptr : mapping;
}
} // namespace

void* AllocateZeroed(std::size_t size)
{
    if (IsLarge(size)) {
        void* block = MappedOrNull(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Faulting a large text in 4 KiB page by page costs more than reading it: huge pages
        // where the kernel offers them. The whole mapping is asked, never a part of it, so
        // that it stays one mapping that mremap can grow.
        if (block != nullptr)
            madvise(block, size, MADV_HUGEPAGE);
        return block;
    }
    return std::calloc(size, 1);
}

void* ResizeZeroed(void* block, std::size_t size, std::size_t used, std::size_t newSize)
{
    if (block != nullptr && IsLarge(size) && IsLarge(newSize)) {
        return MappedOrNull(mremap(block, size, newSize, MREMAP_MAYMOVE));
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

#pragma once

#include <cstddef>

namespace textstore {

// Zero-filled blocks for the store's text and line table. Large ones are whole pages of their
// own, so that resizing one moves page mappings instead of bytes and its new pages are zero
// without being written: a growing log then costs the same per byte at any size.
// These three are the store's only allocations of its blocks; all report failure as null.
void* AllocateZeroed(std::size_t size);
// The block resized to newSize, keeping its first `used` bytes; every byte from `used` on must
// already be zero, and stays so. Null, with the block untouched, when memory runs out.
void* ResizeZeroed(void* block, std::size_t size, std::size_t used, std::size_t newSize);
void ReleaseZeroed(void* block, std::size_t size);

} // namespace textstore

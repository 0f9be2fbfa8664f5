/*
 * Text is split at given cuts into blocks, packed on several threads, and read back in place or
 * through a small cache that each thread keeps for itself. Append runs Pack for each cut and adds
 * the results only if all succeed; View and CopyOut find blocks by number and restore them with
 * Unpack. Cache slots are matched by generation and block number, so a change that renumbers
 * blocks takes a new generation instead of touching other threads' caches. The zstd contexts,
 * scratch room and cache are per thread, which leaves the blocks themselves as the state that
 * readers share.
 */
#include "textstore/PackedBlocks.h"

#include "textstore/TerminatorScan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <zstd.h>

namespace textstore {

namespace {

// Fast enough to keep up with a first read on every core, and still several times smaller for
// ordinary logs.
constexpr int LEVEL = 1;

// Shared by all instances, so no two of them draw the same number. Counting up before use makes
// the first one 1, which leaves 0 free to mark an empty cache slot.
std::atomic<std::uint64_t> g_generations { 0 };

struct FreeCompressor
{
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};

struct FreeDecompressor
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

ZSTD_CCtx* ThreadCompressor()
{
    // If creation fails the pointer stays null for the rest of the thread, so callers must test
    // it.
    thread_local const std::unique_ptr<ZSTD_CCtx, FreeCompressor> context(ZSTD_createCCtx());
    return context.get();
}

ZSTD_DCtx* ThreadDecompressor()
{
    thread_local const std::unique_ptr<ZSTD_DCtx, FreeDecompressor> context(ZSTD_createDCtx());
    return context.get();
}

// Where a thread's compression lands before it is known to pay.
std::vector<char>& ThreadScratch()
{
    thread_local std::vector<char> scratch;
    return scratch;
}

// One decompressed block in a thread's cache.
struct CachedBlock
{
    std::uint64_t Generation = 0; // 0: empty
    std::size_t Block = 0;
    std::unique_ptr<char[]> Bytes;
    std::size_t Capacity = 0;
    std::uint64_t LastRead = 0;
};

// Reads serves as a clock: a slot stamped with its value is newer than one stamped earlier. The
// slots are shared by all the instances a thread reads.
struct BlockCache
{
    std::array<CachedBlock, CPackedBlocks::CACHED_BLOCKS> Slots;
    std::uint64_t Reads = 0;
};

BlockCache& ThreadCache()
{
    thread_local BlockCache cache;
    return cache;
}

// Runs work(i) for every i < count, each thread taking the next i: on the machine's cores when
// there are several MiB of bytes to go through.
template <typename Work> void RunEach(std::size_t count, std::size_t bytes, Work&& work)
{
    const std::size_t parts = std::min(count, PartCount(bytes, std::size_t { 1 } << 20));
    // Blocks take unequal time to pack, so threads draw indices from one counter rather than
    // getting fixed ranges; fetch_add gives each index out once.
    std::atomic<std::size_t> next { 0 };
    RunParts(parts, [&](std::size_t) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            work(i);
        }
    });
}

} // namespace

CPackedBlocks::CPackedBlocks()
{
    Renew();
}

CPackedBlocks::~CPackedBlocks() = default;

void CPackedBlocks::Renew()
{
    m_generation = ++g_generations;
}

std::size_t CPackedBlocks::BlockAt(std::int64_t pos) const
{
    // Finds the first block that starts after pos and steps back one. With starts 0, 100 and 250,
    // pos 99 gives block 0 and pos 100 gives block 1.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), pos,
        [](std::int64_t at, const Block& block) { return at < block.Start; });
    return static_cast<std::size_t>(after - m_blocks.begin()) - 1;
}

bool CPackedBlocks::Pack(const char* text, std::int64_t length, bool raw, Block& out)
{
    const auto size = static_cast<std::size_t>(length);
    out.Length = length;
    out.Skip = 0;
    if (!raw) {
        std::vector<char>& scratch = ThreadScratch();
        ZSTD_CCtx* context = ThreadCompressor();
        try {
            // The scratch never shrinks, and compressBound makes it large enough for the worst
            // case, so compression cannot fail for lack of room.
            scratch.resize(std::max(scratch.size(), ZSTD_compressBound(size)));
        } catch (const std::bad_alloc&) {
            return false;
        }
        const std::size_t packed = context == nullptr
            ? 0
            : ZSTD_compressCCtx(context, scratch.data(), scratch.size(), text, size, LEVEL);
        if (context == nullptr || ZSTD_isError(packed) != 0) {
            return false;
        }
        // Text that does not compress (random bytes) is kept as it is: it reads faster so.
        if (packed <= size - size / 10) {
            // A block of 1000 bytes gets here at 900 packed bytes or fewer; at 901 it is kept raw.
            // The copy is allocated to the exact size, so no slack is held.
            out.Bytes.reset(new (std::nothrow) char[packed]);
            if (!out.Bytes) {
                return false;
            }
            std::memcpy(out.Bytes.get(), scratch.data(), packed);
            out.Stored = packed;
            out.Raw = false;
            return true;
        }
    }
    // The extra byte holds the zero that lets View hand out a raw block where it lies.
    out.Bytes.reset(new (std::nothrow) char[size + 1]);
    if (!out.Bytes) {
        return false;
    }
    std::memcpy(out.Bytes.get(), text, size);
    out.Bytes[size] = '\0';
    out.Stored = size;
    out.Raw = true;
    return true;
}

void CPackedBlocks::Unpack(const Block& block, char* out)
{
    // A compressed block can only be restored from its beginning, so out needs room for the
    // dropped head as well.
    const auto length = static_cast<std::size_t>(block.Skip + block.Length);
    if (block.Raw) {
        std::memcpy(out, block.Bytes.get(), length);
        return;
    }
    ZSTD_DCtx* context = ThreadDecompressor();
    const std::size_t got = context == nullptr
        ? 0
        : ZSTD_decompressDCtx(context, out, length, block.Bytes.get(), block.Stored);
    if (ZSTD_isError(got) != 0 || got != length) {
        std::memset(out, 0, length); // out of memory for a context: blank rather than garbage
    }
}

std::string_view CPackedBlocks::View(std::size_t block) const
{
    const Block& held = m_blocks[block];
    const auto skip = static_cast<std::size_t>(held.Skip);
    const auto length = static_cast<std::size_t>(held.Skip + held.Length);
    if (held.Raw) {
        return { held.Bytes.get() + skip, length - skip };
    }
    BlockCache& cache = ThreadCache();
    // Counting before stamping makes every stamp at least 1, so slots still at 0 are filled before
    // a used one is replaced.
    ++cache.Reads;
    CachedBlock* oldest = &cache.Slots[0];
    for (CachedBlock& slot : cache.Slots) {
        if (slot.Generation == m_generation && slot.Block == block) {
            slot.LastRead = cache.Reads;
            return { slot.Bytes.get() + skip, length - skip };
        }
        if (slot.LastRead < oldest->LastRead) {
            oldest = &slot;
        }
    }
    if (oldest->Capacity < length + 1) {
        // If this allocation throws, the slot still holds its old block under its old key.
        oldest->Bytes.reset(new char[length + 1]);
        oldest->Capacity = length + 1;
    }
    Unpack(held, oldest->Bytes.get());
    oldest->Bytes[length] = '\0';
    oldest->Generation = m_generation;
    oldest->Block = block;
    oldest->LastRead = cache.Reads;
    return { oldest->Bytes.get() + skip, length - skip };
}

void CPackedBlocks::CopyOut(std::int64_t from, std::int64_t length, char* out) const
{
    const std::int64_t to = from + length;
    const std::size_t first = BlockAt(from);
    const std::size_t count = BlockAt(to - 1) - first + 1;
    // A few blocks go through the cache: a search reads the next block again on its next step.
    const bool cached = count <= CACHED_BLOCKS / 2;
    RunEach(count, cached ? 0 : static_cast<std::size_t>(length), [&](std::size_t i) {
        const std::size_t block = first + i;
        const Block& held = m_blocks[block];
        // Unpack writes from the block's physical beginning, so a block with a dropped head would
        // spill in front of its place in out. Such blocks, and those cut by either end of the
        // range, take the clipped copy below.
        if (!cached && held.Skip == 0 && held.Start >= from && held.Start + held.Length <= to) {
            Unpack(held, out + (held.Start - from));
            return;
        }
        const std::int64_t begin = std::max(from, held.Start);
        const std::int64_t end = std::min(to, held.Start + held.Length);
        std::memcpy(out + (begin - from), View(block).data() + (begin - held.Start),
            static_cast<std::size_t>(end - begin));
    });
}

bool CPackedBlocks::Append(const char* text, const std::vector<Cut>& cuts)
{
    std::vector<Block> made;
    try {
        // Both allocations come before any packing, so the moves at the end need no memory and
        // cannot fail halfway.
        made.resize(cuts.size());
        m_blocks.reserve(m_blocks.size() + cuts.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::atomic<bool> failed { false };
    const std::int64_t base = End();
    RunEach(cuts.size(), static_cast<std::size_t>(cuts.empty() ? 0 : cuts.back().End),
        [&](std::size_t i) {
            const std::int64_t begin = i == 0 ? 0 : cuts[i - 1].End;
            made[i].Start = base + begin;
            // Each call writes only its own element of made, so the threads need no lock; the flag
            // is read after all have finished.
            if (!Pack(text + begin, cuts[i].End - begin, cuts[i].Raw, made[i])) {
                failed = true;
            }
        });
    if (failed) {
        return false;
    }
    // Existing blocks keep their numbers and contents, so cached copies stay right and the
    // generation is kept.
    for (Block& block : made) {
        m_blocks.push_back(std::move(block));
    }
    return true;
}

void CPackedBlocks::DropFront(std::int64_t bytes)
{
    if (bytes <= 0) {
        return;
    }
    if (bytes >= End()) {
        Clear();
        return;
    }
    const std::size_t cut = BlockAt(bytes);
    Block& holder = m_blocks[cut];
    // The dropped head of a block stays in it, out of reach: cutting it out would cost a block's
    // compression and could fail.
    const std::int64_t head = bytes - holder.Start;
    // With blocks [0, 100) and [100, 250), dropping 120 leaves the second with Skip 20 and Length
    // 130; its Start becomes 120 here and 0 after the shift below.
    holder.Skip += head;
    holder.Start = bytes;
    holder.Length -= head;
    // Erasing moves the elements, so holder must not be used after this.
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + static_cast<std::ptrdiff_t>(cut));
    for (Block& block : m_blocks) {
        block.Start -= bytes;
    }
    Renew();
}

void CPackedBlocks::Clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    Renew();
}

std::int64_t CPackedBlocks::HeldBytes() const
{
    // Capacity is counted rather than size, as reserved entries take memory too.
    std::int64_t held = static_cast<std::int64_t>(m_blocks.capacity() * sizeof(Block));
    for (const Block& block : m_blocks) {
        held += static_cast<std::int64_t>(block.Stored + (block.Raw ? 1 : 0));
    }
    return held;
}

void CPackedBlocks::Swap(CPackedBlocks& other) noexcept
{
    m_blocks.swap(other.m_blocks);
    // The generation travels with its blocks, so copies already cached stay valid under the new
    // owner.
    std::swap(m_generation, other.m_generation);
}

} // namespace textstore

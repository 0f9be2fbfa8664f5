#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace textstore {

// The older text of a store in blocks of whole lines, each compressed (zstd) or, when that
// does not pay, kept raw. Positions run from 0 at the first byte of the first block; the blocks
// follow each other without a gap up to End().
//
// Reading a compressed block decompresses it into a small cache of the calling thread (the last
// CACHED_BLOCKS blocks it read), so that a view of it stays valid until the same thread has read
// CACHED_BLOCKS other blocks, or until the blocks change. A raw block is read where it lies.
// The view of a block is followed by a zero byte. Readers on several threads may read at once;
// nothing may change the blocks meanwhile.
class CPackedBlocks
{
public:
    static constexpr std::size_t CACHED_BLOCKS = 4;

    CPackedBlocks();
    ~CPackedBlocks();
    CPackedBlocks(const CPackedBlocks&) = delete;
    CPackedBlocks& operator=(const CPackedBlocks&) = delete;

    std::int64_t End() const
    {
        return m_blocks.empty() ? 0 : m_blocks.back().Start + m_blocks.back().Length;
    }
    std::size_t Count() const { return m_blocks.size(); }
    // The block that holds pos (0 <= pos < End()).
    std::size_t BlockAt(std::int64_t pos) const;
    std::int64_t BlockStart(std::size_t block) const { return m_blocks[block].Start; }
    std::int64_t BlockEnd(std::size_t block) const
    {
        return m_blocks[block].Start + m_blocks[block].Length;
    }
    // The text of a block; see above for how long it stays valid.
    std::string_view View(std::size_t block) const;
    // Copies [from, from + length) of the blocks (within End()) to out, decompressing whole
    // blocks straight into it on the machine's cores.
    void CopyOut(std::int64_t from, std::int64_t length, char* out) const;

    // Where a block to be made ends in the text handed to Append, and whether it stays raw
    // whatever compression would save.
    struct Cut
    {
        std::int64_t End;
        bool Raw;
    };
    // Adds text as blocks after End(): block i holds [cuts[i - 1].End, cuts[i].End) of it
    // (from 0 for the first), each compressed unless it is to stay raw or compression saves less
    // than a tenth. The blocks are made on the machine's cores. False, changing nothing, when
    // memory runs out.
    bool Append(const char* text, const std::vector<Cut>& cuts);
    // Forgets the first `bytes` bytes (bytes <= End()): the blocks before the cut go, the one
    // that holds it keeps only its tail in reach, and positions move down by bytes. Needs no
    // memory, so it cannot fail.
    void DropFront(std::int64_t bytes);
    void Clear();
    // The blocks' bytes as held, compressed or raw, with their table.
    std::int64_t HeldBytes() const;
    void Swap(CPackedBlocks& other) noexcept;

private:
    struct Block
    {
        std::int64_t Start;
        std::int64_t Length; // of the text in reach
        std::int64_t Skip; // bytes before it, of text that was dropped
        std::unique_ptr<char[]> Bytes; // compressed, or raw and followed by a zero byte
        std::size_t Stored; // bytes of Bytes that hold the block, zero byte excluded
        bool Raw;
    };

    static bool Pack(const char* text, std::int64_t length, bool raw, Block& out);
    // Decompresses the whole of a block, Skip included, to out.
    static void Unpack(const Block& block, char* out);
    void Renew();

    std::vector<Block> m_blocks;
    // Names these blocks in the threads' caches: a fresh one whenever block numbers change.
    std::uint64_t m_generation;
};

} // namespace textstore

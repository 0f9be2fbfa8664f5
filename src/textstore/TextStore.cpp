#include "textstore/TextStore.h"

#include "textstore/BlockGrowth.h"
#include "textstore/TerminatorScan.h"
#include "textstore/ZeroedBlock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::int32_t FADE_START = 99;
// An append this large has its line index built with the machine's cores, in parts of at least
// INDEX_PART bytes.
constexpr std::int32_t PARALLEL_INDEX = 8 << 20;
constexpr std::size_t INDEX_PART = std::size_t { 1 } << 20;
// Clearing a range this large gives its whole pages back to the kernel instead of writing them.
constexpr std::int64_t DISCARD_AT_LEAST = 256 << 10;

bool NoAttributes(bool* selected, std::int32_t* countdown)
{
    if (selected != nullptr) {
        *selected = false;
    }
    if (countdown != nullptr) {
        *countdown = 0;
    }
    return false;
}

std::size_t Size(std::int64_t bytes)
{
    return static_cast<std::size_t>(bytes);
}

// Grows a block by the store's rule: only when needed reaches its capacity.
template <typename T>
bool GrowBlock(T*& block, std::int32_t& capacity, std::int32_t used, std::int64_t needed)
{
    if (needed < capacity) {
        return true;
    }
    const std::int32_t grown = textstore::GrownCapacity(needed);
    void* resized = grown > 0
        ? textstore::ResizeZeroed(block, Size(capacity), Size(used), Size(grown))
        : nullptr;
    if (resized == nullptr) {
        return false;
    }
    block = static_cast<T*>(resized);
    capacity = grown;
    return true;
}

// Puts a block back to an earlier, smaller capacity, or leaves it as it is if that fails.
template <typename T>
void ShrinkBlock(T*& block, std::int32_t& capacity, std::int32_t used, std::int32_t earlier)
{
    if (earlier >= capacity) {
        return;
    }
    if (earlier == 0) {
        textstore::ReleaseZeroed(block, Size(capacity));
        block = nullptr;
        capacity = 0;
        return;
    }
    if (void* shrunk = textstore::ResizeZeroed(block, Size(capacity), Size(used), Size(earlier))) {
        block = static_cast<T*>(shrunk);
        capacity = earlier;
    }
}

// Zeroes [from, to) of a block. The whole pages of a large range are given back instead: they
// read as zero again, and a page the caller never touched is not made resident.
void ClearBytes(char* block, std::int64_t from, std::int64_t to)
{
    if (to <= from) {
        return;
    }
    if (to - from >= DISCARD_AT_LEAST) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(block + from);
        const auto end = reinterpret_cast<std::uintptr_t>(block + to);
        const std::uintptr_t first = (begin + page - 1) / page * page;
        const std::uintptr_t last = end / page * page;
        if (last > first
            && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
            std::memset(block + from, 0, first - begin);
            std::memset(reinterpret_cast<char*>(last), 0, end - last);
            return;
        }
    }
    std::memset(block + from, 0, Size(to - from));
}

} // namespace

// What an append must put back when it cannot finish: the fields as they were before it.
struct CTextStore::AppendUndo
{
    std::int32_t Length;
    std::int32_t TextCapacity;
    std::int32_t LineCount;
    std::int32_t LongestLine;
    std::int32_t TermOffset;
    std::int32_t TermLength;
    bool TermOffsetStale;
};

CTextStore::~CTextStore()
{
    textstore::ReleaseZeroed(Text, Size(TextCapacity));
}

bool CTextStore::Append(const char* data, std::int32_t length)
{
    char* room = ReserveAppend(length);
    if (room == nullptr) {
        return false;
    }
    std::memcpy(room, data, static_cast<std::size_t>(length));
    return CommitAppend(length);
}

char* CTextStore::ReserveAppend(std::int32_t length)
{
    if (length < 1 || length > MAX_TEXT_LENGTH - TextSize()) {
        return nullptr;
    }
    EndReservation();
    const std::int32_t before = TextCapacity;
    if (!GrowText(TextLength + length)) {
        return nullptr;
    }
    CapacityBeforeReserve = before;
    ReservedLength = length;
    return Text + TextLength;
}

bool CTextStore::CommitAppend(std::int32_t length)
{
    if (length < 1 || length > ReservedLength) {
        return false;
    }
    const std::int32_t old = TextLength;
    ClearText(old + length, old + ReservedLength);
    ReservedLength = 0;
    const AppendUndo undo { length, CapacityBeforeReserve, LineCount, LongestLine, TermOffset,
        TermLength, TermOffsetStale };
    if (!SplitLines(old, old + length)) {
        Rollback(undo);
        return false;
    }
    AddFadeSlot(static_cast<std::int32_t>(m_plainBase + old), length);
    TextLength = old + length;
    PackOldText();
    return true;
}

void CTextStore::CancelAppend()
{
    EndReservation();
}

void CTextStore::EndReservation()
{
    if (ReservedLength > 0) {
        ClearText(TextLength, TextLength + ReservedLength);
        ReservedLength = 0;
    }
}

void CTextStore::ClearText(std::int32_t from, std::int32_t to)
{
    ClearBytes(Text, from, to);
}

void CTextStore::Swap(CTextStore& other) noexcept
{
    std::swap(TextLength, other.TextLength);
    std::swap(TextCapacity, other.TextCapacity);
    std::swap(Text, other.Text);
    std::swap(m_plainBase, other.m_plainBase);
    m_packed.Swap(other.m_packed);
    std::swap(m_tuning, other.m_tuning);
    m_starts.Swap(other.m_starts);
    m_marks.Swap(other.m_marks);
    m_unterminated.Swap(other.m_unterminated);
    std::swap(LineCount, other.LineCount);
    std::swap(LongestLine, other.LongestLine);
    std::swap(SelStart, other.SelStart);
    std::swap(SelExtent, other.SelExtent);
    std::swap(FadeSlots, other.FadeSlots);
    std::swap(FadeSlotCount, other.FadeSlotCount);
    std::swap(TermOffset, other.TermOffset);
    std::swap(TermLength, other.TermLength);
    std::swap(DroppedBytes, other.DroppedBytes);
    std::swap(DroppedLines, other.DroppedLines);
    std::swap(LearnedTerminator, other.LearnedTerminator);
    std::swap(TermOffsetStale, other.TermOffsetStale);
    std::swap(ReservedLength, other.ReservedLength);
    std::swap(CapacityBeforeReserve, other.CapacityBeforeReserve);
}

bool CTextStore::EndsInOpenCr(std::int64_t end) const
{
    // Only a CR LF terminator, or one not yet known, can start with a CR that awaits its LF. The
    // last line is always plain: a byte before the plain text ends a line that ended for good.
    return end > m_plainBase && Text[end - m_plainBase - 1] == '\r'
        && (TermLength == 0 || TermLength == 2);
}

bool CTextStore::IsListedUnterminated(std::int32_t line) const
{
    const std::int32_t* begin = m_unterminated.Data();
    return std::binary_search(begin, begin + m_unterminated.Size(), line);
}

std::int32_t CTextStore::SettledLength(std::int32_t line, std::int64_t end) const
{
    // An open CR at the end of the last line may yet turn out to be a terminator's first byte.
    const std::int32_t length = LineLength(line);
    return length > 0 && LineStart(line) + length == end && EndsInOpenCr(end) ? length - 1 : length;
}

void CTextStore::LearnTerminator(std::int32_t from, std::int32_t to)
{
    textstore::Terminator learned;
    const char* first = textstore::FirstLineBreak(Text + from, Text + to, &learned);
    if (learned.Length == 0) {
        return;
    }
    LearnedTerminator = learned;
    TermLength = learned.Length;
    TermOffset = static_cast<std::int32_t>(m_plainBase + (first - Text));
    TermOffsetStale = false;
}

bool CTextStore::GrowText(std::int32_t needed)
{
    return GrowBlock(Text, TextCapacity, TextLength, needed);
}

bool CTextStore::SplitLines(std::int32_t from, std::int32_t to)
{
    const bool continues = LineCount > 0;
    std::int32_t cur = from;
    // A CR that ended the text may be the first half of a CR LF: read it again with what follows.
    if (continues && LineLength(LineCount - 1) > 0 && EndsInOpenCr(m_plainBase + from)) {
        --cur;
    }
    if (TermLength == 0) {
        LearnTerminator(cur, to);
    }
    if (!continues && !m_starts.Push(m_plainBase + cur)) {
        return false;
    }
    const std::int32_t termLength = LearnedTerminator.Length;
    std::int64_t lastStart = m_starts.Start(m_starts.Count() - 1);
    std::int64_t reached = LongestLine;
    bool failed = false;
    // Each terminator ends the last line and starts the next.
    const auto addBreak = [&](std::int64_t pos) {
        if (failed) {
            return;
        }
        if (TermOffsetStale) {
            TermOffset = static_cast<std::int32_t>(pos);
            TermOffsetStale = false;
        }
        reached = std::max(reached, pos - lastStart);
        lastStart = pos + termLength;
        failed = m_starts.Count() >= MAX_LINES || !m_starts.Push(lastStart);
    };
    if (TermLength > 0) {
        if (to - cur >= PARALLEL_INDEX) {
            failed = !SplitInParts(cur, to, lastStart, reached);
        } else {
            textstore::ForEachTerminator(Text + cur, Text + to, Text + to, LearnedTerminator,
                [&](const char* p) { addBreak(m_plainBase + (p - Text)); });
        }
    }
    if (failed) {
        return false;
    }
    // An open CR at the end of the last line may yet turn out to be a terminator's first byte.
    const std::int64_t last = m_plainBase + to - lastStart;
    LongestLine = static_cast<std::int32_t>(
        std::max(reached, last > 0 && EndsInOpenCr(m_plainBase + to) ? last - 1 : last));
    LineCount = m_starts.Count();
    return true;
}

bool CTextStore::SplitInParts(
    std::int32_t cur, std::int32_t to, std::int64_t& lastStart, std::int64_t& longest)
{
    const textstore::Terminator& term = LearnedTerminator;
    const char* end = Text + to;
    const auto length = static_cast<std::size_t>(to - cur);
    const std::size_t parts = textstore::PartCount(length, INDEX_PART);
    auto partBegin
        = [&](std::size_t i) { return Text + cur + textstore::PartBegin(length, parts, i); };

    // First count, so that every part knows where its terminators go.
    std::array<std::int64_t, textstore::MAX_PARTS> counts; // only the first `parts` are used
    textstore::RunParts(parts, [&](std::size_t i) {
        std::int64_t count = 0;
        textstore::ForEachTerminator(
            partBegin(i), partBegin(i + 1), end, term, [&count](const char*) { ++count; });
        counts[i] = count;
    });
    std::array<std::int64_t, textstore::MAX_PARTS + 1> first;
    first[0] = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        first[i + 1] = first[i] + counts[i];
    }
    if (first[parts] == 0) {
        return true;
    }
    if (first[parts] > MAX_LINES - LineCount) {
        return false;
    }
    // Where each line after a terminator starts, from cur on, with the longest line that each
    // part holds whole; then the index takes them in one pass.
    textstore::CZeroedArray<std::uint32_t> starts;
    if (!starts.Resize(static_cast<std::size_t>(first[parts]))) {
        return false;
    }
    std::array<std::int64_t, textstore::MAX_PARTS> partLongest;
    textstore::RunParts(parts, [&](std::size_t i) {
        auto at = static_cast<std::size_t>(first[i]);
        const char* base = Text + cur;
        std::int64_t reached = 0;
        textstore::ForEachTerminator(partBegin(i), partBegin(i + 1), end, term, [&](const char* p) {
            const auto start = static_cast<std::uint32_t>(p - base + term.Length);
            if (at > static_cast<std::size_t>(first[i])) {
                reached = std::max(reached, std::int64_t { start } - starts[at - 1] - term.Length);
            }
            starts[at++] = start;
        });
        partLongest[i] = reached;
    });
    // The line open at each part's start ends at the part's first terminator.
    for (std::size_t i = 0; i < parts; ++i) {
        if (counts[i] == 0) {
            continue;
        }
        const std::int64_t firstStart
            = m_plainBase + cur + std::int64_t { starts[static_cast<std::size_t>(first[i])] };
        longest = std::max({ longest, partLongest[i], firstStart - term.Length - lastStart });
        lastStart = m_plainBase + cur
            + std::int64_t { starts[static_cast<std::size_t>(first[i + 1] - 1)] };
    }
    if (TermOffsetStale) {
        TermOffset = static_cast<std::int32_t>(m_plainBase + cur + starts[0] - term.Length);
        TermOffsetStale = false;
    }
    return m_starts.PushAll(starts.Data(), starts.Size(), m_plainBase + cur);
}

void CTextStore::PackOldText()
{
    if (TextLength <= m_tuning.PlainKeep + m_tuning.PlainStep || LineCount < 2) {
        return;
    }
    // The last line may still grow: it stays plain, with every line of the newest PlainKeep.
    const std::int32_t last = LineCount - 1;
    const std::int32_t first = m_starts.FirstStartingAfter(m_plainBase - 1, 0, last);
    const std::int32_t end
        = m_starts.FirstStartingAfter(TextSize() - m_tuning.PlainKeep - 1, first, last);
    if (end <= first || !m_packed.Append(Text, BlockCuts(first, end))) {
        return; // out of memory: the text stays plain
    }
    const auto packed = static_cast<std::int32_t>(LineStart(end) - m_plainBase);
    std::memmove(Text, Text + packed, Size(TextLength - packed));
    ClearText(TextLength - packed, TextLength);
    TextLength -= packed;
    m_plainBase = m_packed.End();
    // A first read of a whole log leaves most of its room unused: give that back.
    const std::int32_t needed = textstore::GrownCapacity(TextLength);
    if (needed > 0) {
        ShrinkBlock(Text, TextCapacity, TextLength, needed);
    }
}

std::vector<textstore::CPackedBlocks::Cut> CTextStore::BlockCuts(
    std::int32_t first, std::int32_t end) const
{
    std::vector<textstore::CPackedBlocks::Cut> cuts;
    for (std::int32_t line = first; line < end;) {
        const std::int64_t start = LineStart(line);
        std::int32_t next
            = m_starts.FirstStartingAfter(start + m_tuning.BlockBytes - 1, line + 1, end);
        // A long line closes the block before it and takes one of its own.
        if (next - 1 > line && LineStart(next) - LineStart(next - 1) >= m_tuning.RawLineBytes) {
            --next;
        }
        const bool alone = next == line + 1 && LineStart(next) - start >= m_tuning.RawLineBytes;
        cuts.push_back({ LineStart(next) - m_plainBase, alone });
        line = next;
    }
    return cuts;
}

bool CTextStore::AddFadeSlot(std::int32_t start, std::int32_t n)
{
    const FadeSlot taken { FADE_START, start, n - 1 };
    if (FadeSlotCount < static_cast<std::int32_t>(std::size(FadeSlots))) {
        for (std::unique_ptr<FadeSlot>& slot : FadeSlots) {
            if (!slot) {
                try {
                    slot = std::make_unique<FadeSlot>(taken);
                } catch (const std::bad_alloc&) {
                    return false; // the text is kept, only without highlight
                }
                ++FadeSlotCount;
                return true;
            }
        }
    }
    // With every slot busy, the one closest to settling makes way, the oldest text of those:
    // the newest text is the one that must stand out.
    FadeSlot* lowest = nullptr;
    for (std::unique_ptr<FadeSlot>& slot : FadeSlots) {
        FadeSlot* busy = slot.get();
        if (busy != nullptr
            && (lowest == nullptr || busy->Countdown < lowest->Countdown
                || (busy->Countdown == lowest->Countdown && busy->Start < lowest->Start))) {
            lowest = busy;
        }
    }
    if (lowest != nullptr) {
        *lowest = taken;
    }
    return true;
}

void CTextStore::Rollback(const AppendUndo& undo)
{
    ClearText(TextLength, TextLength + undo.Length);
    m_starts.Truncate(undo.LineCount);
    LineCount = undo.LineCount;
    LongestLine = undo.LongestLine;
    TermOffset = undo.TermOffset;
    TermLength = undo.TermLength;
    TermOffsetStale = undo.TermOffsetStale;
    // Give back what the append grew; should even that fail, the larger block serves as well.
    ShrinkBlock(Text, TextCapacity, TextLength, undo.TextCapacity);
}

bool CTextStore::PresetTerminator(const textstore::Terminator& t)
{
    const std::string_view bytes(t.Bytes, t.Length == 2 ? 2 : 1);
    const bool known
        = t.Length == 2 ? bytes == "\r\n" : t.Length == 1 && bytes.find_first_of("\r\n\f") == 0;
    if (TextSize() > 0 || TermLength > 0 || !known) {
        return false;
    }
    LearnedTerminator = t;
    TermLength = t.Length;
    TermOffset = 0;
    TermOffsetStale = true;
    return true;
}

std::int32_t CTextStore::DropOldest(std::int64_t bytes)
{
    EndReservation();
    if (bytes < 1 || LineCount == 0) {
        return 0;
    }
    // The first line that starts at or past bytes; none: everything goes.
    const std::int32_t dropped = m_starts.FirstStartingAfter(bytes - 1, 1, LineCount);
    const auto cut
        = static_cast<std::int32_t>(dropped == LineCount ? TextSize() : LineStart(dropped));
    // A store left without text has no line, as a new one: the next append starts line 0.
    const std::int32_t kept = cut == TextSize() ? 0 : LineCount - dropped;
    if (kept == 0) {
        m_starts.Truncate(0);
    } else if (!m_starts.DropFront(dropped, cut)) {
        return 0; // out of memory for the smaller index: everything stays
    }
    // Every line before the cut ended in a terminator; the last one, when it goes, may not.
    DroppedLines += kept > 0 ? dropped : LineCount - 1;
    DroppedBytes += cut;

    const auto plainCut = static_cast<std::int32_t>(std::max<std::int64_t>(cut - m_plainBase, 0));
    m_packed.DropFront(std::min<std::int64_t>(cut, m_plainBase));
    m_plainBase = m_packed.End();
    std::memmove(Text, Text + plainCut, static_cast<std::size_t>(TextLength - plainCut));
    ClearText(TextLength - plainCut, TextLength);
    TextLength -= plainCut;
    LineCount = kept;
    DropUnterminated(kept > 0 ? dropped : std::numeric_limits<std::int32_t>::max());
    m_marks.DropFront(kept > 0 ? dropped : std::numeric_limits<std::int32_t>::max());
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < kept; ++i) {
        longest = std::max(longest, i == kept - 1 ? SettledLength(i, TextSize()) : LineLength(i));
    }
    LongestLine = longest;
    if (kept >= 2) {
        TermOffset = static_cast<std::int32_t>(LineStart(0)) + LineLength(0);
        TermOffsetStale = false;
    } else {
        TermOffset = 0;
        TermOffsetStale = TermLength > 0;
    }
    DropFromMarksAndSlots(cut);
    return cut;
}

void CTextStore::DropUnterminated(std::int32_t lines)
{
    std::int32_t* listed = m_unterminated.Data();
    const std::size_t count = m_unterminated.Size();
    const auto gone
        = static_cast<std::size_t>(std::lower_bound(listed, listed + count, lines) - listed);
    for (std::size_t i = gone; i < count; ++i) {
        listed[i - gone] = listed[i] - lines;
    }
    m_unterminated.Resize(count - gone);
}

bool CTextStore::EndLastLine()
{
    EndReservation();
    if (LineCount == 0 || LineLength(LineCount - 1) == 0) {
        return true;
    }
    if (LineCount >= MAX_LINES || !m_unterminated.PushBack(LineCount - 1)) {
        return false;
    }
    if (!m_starts.Push(TextSize())) {
        m_unterminated.Resize(m_unterminated.Size() - 1);
        return false;
    }
    // No byte follows an open CR any more: it counts as a cell of the line it ends.
    LongestLine = std::max(LongestLine, LineLength(LineCount - 1));
    ++LineCount;
    return true;
}

void CTextStore::DropFromMarksAndSlots(std::int32_t cut)
{
    const auto clip = [cut](std::int32_t& start, std::int32_t& extent) {
        const std::int64_t last = static_cast<std::int64_t>(start) + extent;
        if (start >= cut) {
            start -= cut;
            return true;
        }
        if (last < cut) {
            return false;
        }
        start = 0;
        extent = static_cast<std::int32_t>(last - cut);
        return true;
    };
    if (SelExtent >= 1) {
        if (!clip(SelStart, SelExtent) || SelExtent < 1) {
            SelStart = 0;
            SelExtent = 0;
        }
    } else if (SelStart >= cut) {
        SelStart -= cut;
    } else {
        SelStart = 0;
        SelExtent = 0;
    }
    for (std::unique_ptr<FadeSlot>& slot : FadeSlots) {
        if (slot && !clip(slot->Start, slot->Extent)) {
            slot.reset();
            --FadeSlotCount;
        }
    }
}

bool CTextStore::SetFadeCountdown(int slot, std::int32_t value)
{
    if (slot >= 0 && slot < static_cast<int>(std::size(FadeSlots)) && FadeSlots[slot]) {
        FadeSlots[slot]->Countdown = value;
    }
    return true;
}

bool CTextStore::SetSelection(std::int32_t start, std::int32_t extent)
{
    SelStart = start;
    SelExtent = extent;
    return true;
}

bool CTextStore::GetSelection(std::int32_t* start, std::int32_t* extent) const
{
    if (start != nullptr) {
        *start = SelStart;
    }
    if (extent != nullptr) {
        *extent = SelExtent;
    }
    return true;
}

bool CTextStore::ToggleMarks(std::int32_t line, std::uint32_t bits)
{
    if (line >= 0 && line < LineCount) {
        m_marks.Change(line, bits, (m_marks.Of(line) & bits) != bits);
    }
    return true;
}

std::int32_t CTextStore::CountMarked(std::uint32_t bits) const
{
    return bits == 0 ? LineCount : m_marks.Count(bits);
}

bool CTextStore::SetMarks(std::int32_t line, std::uint32_t bits)
{
    if (line >= 0 && line < LineCount) {
        m_marks.Change(line, bits, true);
    }
    return true;
}

bool CTextStore::ClearMarks(std::uint32_t bits)
{
    m_marks.ClearAll(bits);
    return true;
}

std::int32_t CTextStore::LineIndexFrom(std::int32_t first, std::int32_t pos) const
{
    return m_starts.FirstStartingAfter(pos, first + 1, LineCount) - 1;
}

std::optional<LineEntry> CTextStore::LineAt(std::int64_t pos) const
{
    const std::int32_t line = LineIndexAt(pos);
    if (line < 0) {
        return std::nullopt;
    }
    return Entry(line);
}

std::int32_t CTextStore::LineIndexAt(std::int64_t pos) const
{
    const std::int32_t line = LineStartingAtOrBefore(pos);
    // Both ends are included: a line also holds the first byte of the terminator after it.
    return line >= 0 && pos <= LineStart(line) + LineLength(line) ? line : -1;
}

std::int32_t CTextStore::LineStartingAtOrBefore(std::int64_t pos) const
{
    if (LineCount == 0 || pos < LineStart(0)) {
        return -1;
    }
    return LineIndexFrom(0, static_cast<std::int32_t>(std::min<std::int64_t>(pos, TextSize())));
}

std::int32_t CTextStore::FirstLineStartingAfter(
    std::int64_t pos, std::int32_t from, std::int32_t end) const
{
    return m_starts.FirstStartingAfter(pos, from, end);
}

std::int64_t CTextStore::HeldBytes() const
{
    return TextCapacity + m_packed.HeldBytes()
        + static_cast<std::int64_t>(m_starts.HeldBytes() + m_marks.HeldBytes()
            + m_unterminated.Capacity() * sizeof(std::int32_t));
}

bool CTextStore::GetCharAttributes(
    std::int32_t line, std::int32_t column, bool* selected, std::int32_t* countdown) const
{
    if (line < 0 || line >= LineCount) {
        return NoAttributes(selected, countdown);
    }
    bool result = false;
    const std::int64_t pos = LineStart(line) + column;
    if (selected != nullptr) {
        *selected = SelExtent >= 1 && SelStart <= pos
            && pos <= static_cast<std::int64_t>(SelStart) + SelExtent;
        result = *selected;
    }
    if (countdown == nullptr) {
        return result;
    }
    if (FadeSlotCount >= 1) {
        for (const std::unique_ptr<FadeSlot>& slot : FadeSlots) {
            if (slot && slot->Start <= pos
                && pos <= static_cast<std::int64_t>(slot->Start) + slot->Extent) {
                *countdown = slot->Countdown;
                return true;
            }
        }
    }
    *countdown = 0;
    return result;
}

bool CTextStore::TickFade()
{
    if (FadeSlotCount == 0) {
        return false;
    }
    for (std::unique_ptr<FadeSlot>& slot : FadeSlots) {
        if (slot && --slot->Countdown == 0) {
            slot.reset();
            --FadeSlotCount;
        }
    }
    return true;
}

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
constexpr std::int64_t ENTRY_SIZE = sizeof(LineEntry);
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
    std::int32_t LineTableUsed;
    std::int32_t LineTableCapacity;
    std::int32_t LineCount;
    std::int32_t LongestLine;
    std::int32_t LastLineLength;
    std::int32_t TermOffset;
    std::int32_t TermLength;
};

CTextStore::~CTextStore()
{
    textstore::ReleaseZeroed(Lines, Size(LineTableCapacity));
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
    if (length < 1 || length > MAX_TEXT_LENGTH - TextLength) {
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
    AppendUndo undo { length, CapacityBeforeReserve, LineTableUsed, LineTableCapacity, LineCount,
        LongestLine, LineCount > 0 ? Lines[LineCount - 1].Length : 0, TermOffset, TermLength };
    if (!SplitLines(old, old + length)) {
        Rollback(undo);
        return false;
    }
    AddFadeSlot(old, length);
    TextLength = old + length;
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
    std::swap(LineTableUsed, other.LineTableUsed);
    std::swap(LineTableCapacity, other.LineTableCapacity);
    std::swap(Lines, other.Lines);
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

bool CTextStore::EndsInOpenCr(std::int32_t end) const
{
    // Only a CR LF terminator, or one not yet known, can start with a CR that awaits its LF.
    return end > 0 && Text[end - 1] == '\r' && (TermLength == 0 || TermLength == 2);
}

std::int32_t CTextStore::SettledLength(const LineEntry& line, std::int32_t end) const
{
    // An open CR at the end of the last line may yet turn out to be a terminator's first byte.
    return line.Length > 0 && line.Offset + line.Length == end && EndsInOpenCr(end)
        ? line.Length - 1
        : line.Length;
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
    TermOffset = static_cast<std::int32_t>(first - Text);
    TermOffsetStale = false;
}

bool CTextStore::GrowText(std::int32_t needed)
{
    return GrowBlock(Text, TextCapacity, TextLength, needed);
}

bool CTextStore::GrowLineTable(std::int64_t needed)
{
    return GrowBlock(Lines, LineTableCapacity, LineTableUsed, needed);
}

bool CTextStore::SplitLines(std::int32_t from, std::int32_t to)
{
    const bool continues = LineCount > 0;
    std::int32_t cur = from;
    // A CR that ended the text may be the first half of a CR LF: read it again with what follows.
    if (continues && Lines[LineCount - 1].Length > 0 && EndsInOpenCr(from)) {
        --cur;
    }
    if (TermLength == 0) {
        LearnTerminator(cur, to);
    }
    const textstore::Terminator& term = LearnedTerminator;
    const char* end = Text + to;
    const auto length = static_cast<std::size_t>(to - cur);
    const std::size_t parts
        = to - cur >= PARALLEL_INDEX ? textstore::PartCount(length, INDEX_PART) : 1;
    auto partBegin
        = [&](std::size_t i) { return Text + cur + textstore::PartBegin(length, parts, i); };

    // First count, so that the table grows once and every part knows where its lines go.
    std::array<std::int64_t, textstore::MAX_PARTS> counts; // only the first `parts` are used
    std::fill_n(counts.begin(), parts, 0);
    if (TermLength > 0) {
        textstore::RunParts(parts, [&](std::size_t i) {
            std::int64_t count = 0;
            textstore::ForEachTerminator(
                partBegin(i), partBegin(i + 1), end, term, [&count](const char*) { ++count; });
            counts[i] = count;
        });
    }
    std::array<std::int64_t, textstore::MAX_PARTS + 1> firstIndex;
    firstIndex[0] = LineCount + (continues ? 0 : 1);
    for (std::size_t i = 0; i < parts; ++i) {
        firstIndex[i + 1] = firstIndex[i] + counts[i];
    }
    const std::int64_t lineCount = firstIndex[parts];
    if (lineCount > MAX_LINES || !GrowLineTable(lineCount * ENTRY_SIZE)) {
        return false;
    }
    if (!continues) {
        Lines[LineCount] = LineEntry { 0, cur, 0, static_cast<std::uint32_t>(LineCount) };
    }

    // Each part writes the lines that its terminators start, and the lengths it can tell.
    std::array<std::int32_t, textstore::MAX_PARTS> firstBreak;
    std::array<std::int32_t, textstore::MAX_PARTS> longest;
    std::fill_n(longest.begin(), parts, 0);
    if (TermLength > 0) {
        textstore::RunParts(parts, [&](std::size_t i) {
            auto index = static_cast<std::int32_t>(firstIndex[i]);
            std::int32_t partLongest = 0;
            textstore::ForEachTerminator(
                partBegin(i), partBegin(i + 1), end, term, [&](const char* p) {
                    const auto pos = static_cast<std::int32_t>(p - Text);
                    if (index == firstIndex[i]) {
                        firstBreak[i] = pos;
                    } else {
                        LineEntry& before = Lines[index - 1];
                        before.Length = pos - before.Offset;
                        partLongest = std::max(partLongest, before.Length);
                    }
                    Lines[index]
                        = LineEntry { 0, pos + term.Length, 0, static_cast<std::uint32_t>(index) };
                    ++index;
                });
            longest[i] = partLongest;
        });
    }

    // The line open at each part's start ends at the part's first terminator.
    std::int32_t open = continues ? LineCount - 1 : LineCount;
    std::int32_t reached = LongestLine;
    for (std::size_t i = 0; i < parts; ++i) {
        reached = std::max(reached, longest[i]);
        if (counts[i] == 0) {
            continue;
        }
        if (TermOffsetStale) {
            TermOffset = firstBreak[i];
            TermOffsetStale = false;
        }
        LineEntry& line = Lines[open];
        line.Length = firstBreak[i] - line.Offset;
        reached = std::max(reached, line.Length);
        open = static_cast<std::int32_t>(firstIndex[i + 1] - 1);
    }
    LineEntry& last = Lines[open];
    last.Length = to - last.Offset;
    LongestLine = std::max(reached, SettledLength(last, to));
    LineCount = static_cast<std::int32_t>(lineCount);
    LineTableUsed = static_cast<std::int32_t>(lineCount * ENTRY_SIZE);
    return true;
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
    if (Lines != nullptr) {
        std::memset(Lines + undo.LineCount, 0,
            static_cast<std::size_t>(LineTableUsed - undo.LineTableUsed));
    }
    LineCount = undo.LineCount;
    LineTableUsed = undo.LineTableUsed;
    LongestLine = undo.LongestLine;
    if (LineCount > 0) {
        Lines[LineCount - 1].Length = undo.LastLineLength;
    }
    TermOffset = undo.TermOffset;
    TermLength = undo.TermLength;
    // Give back what the append grew; should even that fail, the larger blocks serve as well.
    ShrinkBlock(Text, TextCapacity, TextLength, undo.TextCapacity);
    ShrinkBlock(Lines, LineTableCapacity, LineTableUsed, undo.LineTableCapacity);
}

bool CTextStore::PresetTerminator(const textstore::Terminator& t)
{
    const std::string_view bytes(t.Bytes, t.Length == 2 ? 2 : 1);
    const bool known
        = t.Length == 2 ? bytes == "\r\n" : t.Length == 1 && bytes.find_first_of("\r\n\f") == 0;
    if (TextLength > 0 || TermLength > 0 || !known) {
        return false;
    }
    LearnedTerminator = t;
    TermLength = t.Length;
    TermOffset = 0;
    TermOffsetStale = true;
    return true;
}

std::int32_t CTextStore::DropOldest(std::int32_t bytes)
{
    EndReservation();
    if (bytes < 1 || LineCount == 0) {
        return 0;
    }
    // The first line that starts at or past bytes; none: everything goes.
    const LineEntry* keep = std::lower_bound(Lines + 1, Lines + LineCount, bytes,
        [](const LineEntry& line, std::int32_t offset) { return line.Offset < offset; });
    const auto dropped = static_cast<std::int32_t>(keep - Lines);
    const std::int32_t cut = keep == Lines + LineCount ? TextLength : keep->Offset;
    // A store left without text has no line, as a new one: the next append starts line 0.
    const std::int32_t kept = cut == TextLength ? 0 : LineCount - dropped;
    // Every line before the cut ended in a terminator; the last one, when it goes, may not.
    DroppedLines += kept > 0 ? dropped : LineCount - 1;
    DroppedBytes += cut;

    std::memmove(Text, Text + cut, static_cast<std::size_t>(TextLength - cut));
    ClearText(TextLength - cut, TextLength);
    TextLength -= cut;
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < kept; ++i) {
        LineEntry line = Lines[i + dropped];
        line.Offset -= cut;
        line.Number = static_cast<std::uint32_t>(i);
        longest = std::max(longest, i == kept - 1 ? SettledLength(line, TextLength) : line.Length);
        Lines[i] = line;
    }
    ClearBytes(reinterpret_cast<char*>(Lines), kept * ENTRY_SIZE, LineTableUsed);
    LineCount = kept;
    LineTableUsed = static_cast<std::int32_t>(kept * ENTRY_SIZE);
    LongestLine = longest;
    if (kept >= 2) {
        TermOffset = Lines[0].Length + Lines[0].Offset;
        TermOffsetStale = false;
    } else {
        TermOffset = 0;
        TermOffsetStale = TermLength > 0;
    }
    DropFromMarksAndSlots(cut);
    return cut;
}

bool CTextStore::EndLastLine()
{
    EndReservation();
    if (LineCount == 0 || Lines[LineCount - 1].Length == 0) {
        return true;
    }
    const std::int64_t used = (static_cast<std::int64_t>(LineCount) + 1) * ENTRY_SIZE;
    if (LineCount == std::numeric_limits<std::int32_t>::max() || !GrowLineTable(used)) {
        return false;
    }
    // No byte follows an open CR any more: it counts as a cell of the line it ends.
    LongestLine = std::max(LongestLine, Lines[LineCount - 1].Length);
    Lines[LineCount] = LineEntry { 0, TextLength, 0, static_cast<std::uint32_t>(LineCount) };
    ++LineCount;
    LineTableUsed = static_cast<std::int32_t>(used);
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
        std::uint32_t& marks = Lines[line].Marks;
        marks = (marks & bits) == bits ? marks & ~bits : marks | bits;
    }
    return true;
}

std::int32_t CTextStore::CountMarked(std::uint32_t bits) const
{
    return static_cast<std::int32_t>(std::count_if(Lines, Lines + LineCount,
        [bits](const LineEntry& line) { return (line.Marks & bits) == bits; }));
}

bool CTextStore::SetMarks(std::int32_t line, std::uint32_t bits)
{
    if (line >= 0 && line < LineCount) {
        Lines[line].Marks |= bits;
    }
    return true;
}

bool CTextStore::ClearMarks(std::uint32_t bits)
{
    std::for_each(Lines, Lines + LineCount, [bits](LineEntry& line) { line.Marks &= ~bits; });
    return true;
}

std::int32_t CTextStore::LineIndexFrom(std::int32_t first, std::int32_t pos) const
{
    // Gallop ahead from first, then halve: cheap when pos lies a few lines on, as in a tag-all.
    std::int32_t low = first;
    std::int32_t step = 1;
    while (step < LineCount - low && Lines[low + step].Offset <= pos) {
        low += step;
        step *= 2;
    }
    const std::int32_t high = step < LineCount - low ? low + step : LineCount;
    const LineEntry* after = std::upper_bound(Lines + low + 1, Lines + high, pos,
        [](std::int32_t offset, const LineEntry& line) { return offset < line.Offset; });
    return static_cast<std::int32_t>(after - Lines) - 1;
}

const LineEntry* CTextStore::LineAt(std::int32_t pos) const
{
    const std::int32_t line = LineIndexAt(pos);
    return line >= 0 ? Lines + line : nullptr;
}

std::int32_t CTextStore::LineIndexAt(std::int64_t pos) const
{
    const std::int32_t line = LineStartingAtOrBefore(pos);
    // Both ends are included: a line also holds the first byte of the terminator after it.
    return line >= 0 && pos <= LineStart(line) + LineLength(line) ? line : -1;
}

std::int32_t CTextStore::LineStartingAtOrBefore(std::int64_t pos) const
{
    if (LineCount == 0 || pos < Lines[0].Offset) {
        return -1;
    }
    return LineIndexFrom(0, static_cast<std::int32_t>(std::min<std::int64_t>(pos, TextLength)));
}

std::int32_t CTextStore::FirstLineStartingAfter(
    std::int64_t pos, std::int32_t from, std::int32_t end) const
{
    const LineEntry* after = std::upper_bound(Lines + from, Lines + end, pos,
        [](std::int64_t at, const LineEntry& line) { return at < line.Offset; });
    return static_cast<std::int32_t>(after - Lines);
}

std::string_view CTextStore::TextRange(std::int64_t start, std::int64_t length) const
{
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, TextLength);
    const std::int64_t to
        = std::clamp<std::int64_t>(start + std::max<std::int64_t>(length, 0), from, TextLength);
    return { Text + from, Size(to - from) };
}

bool CTextStore::GetCharAttributes(
    std::int32_t line, std::int32_t column, bool* selected, std::int32_t* countdown) const
{
    if (line < 0 || line >= LineCount) {
        return NoAttributes(selected, countdown);
    }
    bool result = false;
    const std::int64_t pos = static_cast<std::int64_t>(Lines[line].Offset) + column;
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

CTextStore::Found CTextStore::FindForward(std::int32_t from, const CMatcher& matcher) const
{
    const std::string_view text(Text, static_cast<std::size_t>(TextLength));
    MatchHit hit {};
    for (auto at = static_cast<std::size_t>(from);; at = hit.Start + 1) {
        const MatchStatus status = matcher.Next(text, at, hit);
        if (status != MatchStatus::Hit) {
            return { status, -1, 0 };
        }
        // Only an empty hit starts at the end, and the forward search stops before it.
        if (hit.Start >= text.size()) {
            return { MatchStatus::NoHit, -1, 0 };
        }
        const auto pos = static_cast<std::int32_t>(hit.Start);
        if (LineAt(pos) != nullptr) {
            return { MatchStatus::Hit, pos, static_cast<std::int32_t>(hit.Length) };
        }
    }
}

CTextStore::Found CTextStore::FindBackward(std::int32_t from, const CMatcher& matcher) const
{
    // from may be TextLength itself: the zero byte after the text is examined too.
    const std::string_view text(Text, static_cast<std::size_t>(TextLength));
    MatchHit hit {};
    for (auto last = static_cast<std::size_t>(from);; last = hit.Start - 1) {
        const MatchStatus status = matcher.Previous(text, last, hit);
        if (status != MatchStatus::Hit) {
            return { status, -1, 0 };
        }
        const auto pos = static_cast<std::int32_t>(hit.Start);
        if (LineAt(pos) != nullptr) {
            return { MatchStatus::Hit, pos, static_cast<std::int32_t>(hit.Length) };
        }
        if (hit.Start == 0) {
            return { MatchStatus::NoHit, -1, 0 };
        }
    }
}

MatchStatus CTextStore::TagAll(const CMatcher& matcher)
{
    const std::string_view text(Text, static_cast<std::size_t>(TextLength));
    std::int32_t line = 0;
    MatchHit hit {};
    std::size_t at = 0;
    for (;;) {
        const MatchStatus status = matcher.Next(text, at, hit);
        if (status != MatchStatus::Hit || hit.Start >= text.size()) {
            return status == MatchStatus::Stopped ? status : MatchStatus::NoHit;
        }
        const auto pos = static_cast<std::int32_t>(hit.Start);
        line = LineIndexFrom(line, pos);
        LineEntry& holder = Lines[line];
        if (static_cast<std::int64_t>(pos)
            > static_cast<std::int64_t>(holder.Offset) + holder.Length) {
            at = hit.Start + 1; // inside a multi-byte terminator: no line holds it
            continue;
        }
        holder.Marks |= MARK_TAG;
        // Further hits on a tagged line change nothing: go on at the next line.
        if (++line == LineCount) {
            return MatchStatus::Hit;
        }
        at = static_cast<std::size_t>(Lines[line].Offset);
    }
}

std::int32_t CTextStore::FinishHit(const Found& hit, std::int32_t* column)
{
    SelStart = hit.Pos;
    SelExtent = hit.Length - 1;
    const LineEntry* line = LineAt(hit.Pos);
    if (column != nullptr) {
        *column = hit.Pos - line->Offset;
    }
    return static_cast<std::int32_t>(line->Number);
}

std::int32_t CTextStore::Search(const std::string& text, std::uint32_t flags, std::int32_t* column)
{
    return Search(CFindRulesMatcher(text), flags, column);
}

std::int32_t CTextStore::Search(const CMatcher& matcher, std::uint32_t flags, std::int32_t* column)
{
    if ((flags & FIND_TAG_ALL) != 0) {
        ClearMarks(MARK_TAG);
        const MatchStatus status = Text != nullptr ? TagAll(matcher) : MatchStatus::NoHit;
        SelStart = 0;
        SelExtent = 0;
        return status == MatchStatus::Stopped ? FIND_STOPPED : FIND_TAGGED;
    }
    if ((flags & FIND_NEXT) == 0 || Text == nullptr) {
        return FIND_NOT_FOUND;
    }
    if ((flags & FIND_FORWARD) != 0) {
        std::int64_t start = SelExtent != 0 ? static_cast<std::int64_t>(SelStart) + 1 : 0;
        if (start > TextLength || start < 0) {
            start = 0;
        }
        const Found hit = FindForward(static_cast<std::int32_t>(start), matcher);
        if (hit.Status == MatchStatus::Hit) {
            return FinishHit(hit, column);
        }
        if (hit.Status == MatchStatus::Stopped) {
            return FIND_STOPPED;
        }
    }
    if ((flags & FIND_BACKWARD) == 0) {
        return FIND_NOT_FOUND;
    }
    std::int64_t start = SelExtent != 0 ? static_cast<std::int64_t>(SelStart) - 1 : TextLength;
    if (start < 0 || start > TextLength) {
        start = TextLength;
    }
    const Found hit = FindBackward(static_cast<std::int32_t>(start), matcher);
    if (hit.Status == MatchStatus::Stopped) {
        return FIND_STOPPED;
    }
    return hit.Status == MatchStatus::Hit ? FinishHit(hit, column) : FIND_NOT_FOUND;
}

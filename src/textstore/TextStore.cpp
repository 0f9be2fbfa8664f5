#include "textstore/TextStore.h"

#include "textstore/BlockGrowth.h"
#include "textstore/ZeroedBlock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::int32_t FADE_START = 99;
constexpr std::int64_t ENTRY_SIZE = sizeof(LineEntry);

const char* FindByte(const char* begin, const char* end, char byte)
{
    return static_cast<const char*>(
        std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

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
    if (length < 1 || length > MAX_TEXT_LENGTH - TextLength) {
        return false;
    }
    AppendUndo undo { length, TextCapacity, LineTableUsed, LineTableCapacity, LineCount,
        LongestLine, LineCount > 0 ? Lines[LineCount - 1].Length : 0, TermOffset, TermLength };
    const std::int32_t old = TextLength;
    if (!GrowText(old + length)) {
        return false;
    }
    std::memcpy(Text + old, data, static_cast<std::size_t>(length));
    if (!SplitLines(old, old + length)) {
        Rollback(undo);
        return false;
    }
    AddFadeSlot(old, length);
    TextLength = old + length;
    return true;
}

bool CTextStore::IsLineBreak(char byte)
{
    return byte == '\r' || byte == '\n' || byte == '\f';
}

void CTextStore::DetectTerminator(std::int32_t from, std::int32_t n)
{
    const char* begin = Text + from;
    const char* end = begin + n;
    const char* run = std::find_if(begin, end, IsLineBreak);
    if (run == end) {
        TermLength = 0;
        return;
    }
    TermOffset = static_cast<std::int32_t>(run - Text);
    TermLength = static_cast<std::int32_t>(std::find_if_not(run, end, IsLineBreak) - run);
}

std::int32_t CTextStore::FindTerminator(std::int32_t from, std::int32_t n) const
{
    if (TermLength == 0) {
        return -1;
    }
    const char* terminator = Text + TermOffset;
    const char* end = Text + from + n;
    for (const char* p = Text + from; (p = FindByte(p, end, *terminator)) != nullptr; ++p) {
        if (end - p < TermLength) {
            return -1;
        }
        if (TermLength == 1
            || std::memcmp(p, terminator, static_cast<std::size_t>(TermLength)) == 0) {
            return static_cast<std::int32_t>(p - Text);
        }
    }
    return -1;
}

bool CTextStore::GrowText(std::int32_t needed)
{
    return GrowBlock(Text, TextCapacity, TextLength, needed);
}

bool CTextStore::GrowLineTable(std::int64_t needed)
{
    return GrowBlock(Lines, LineTableCapacity, LineTableUsed, needed);
}

bool CTextStore::AddLine(std::int32_t offset, std::int32_t length)
{
    if (length < 0) {
        return true;
    }
    const std::int64_t needed = LineTableUsed + ENTRY_SIZE;
    if (needed >= LineTableCapacity && !GrowLineTable(needed)) {
        return false;
    }
    Lines[LineCount] = LineEntry { length, offset, 0, static_cast<std::uint32_t>(LineCount) };
    LongestLine = std::max(LongestLine, length);
    ++LineCount;
    LineTableUsed += static_cast<std::int32_t>(ENTRY_SIZE);
    return true;
}

bool CTextStore::SplitLines(std::int32_t from, std::int32_t to)
{
    std::int32_t cur = from;
    bool first = true;
    for (;;) {
        if (TermLength == 0) {
            DetectTerminator(cur, to - cur);
        }
        const std::int32_t p = FindTerminator(cur, to - cur);
        const std::int32_t piece = (p >= 0 ? p : to) - cur;
        if (first && LineCount > 0) {
            LineEntry& last = Lines[LineCount - 1];
            last.Length += piece;
            LongestLine = std::max(LongestLine, last.Length);
        } else if (!AddLine(cur, piece)) {
            return false;
        }
        first = false;
        if (p < 0) {
            return true;
        }
        cur = p + TermLength;
    }
}

bool CTextStore::AddFadeSlot(std::int32_t start, std::int32_t n)
{
    for (std::unique_ptr<FadeSlot>& slot : FadeSlots) {
        if (slot) {
            continue;
        }
        try {
            slot = std::make_unique<FadeSlot>(FadeSlot { FADE_START, start, n - 1 });
        } catch (const std::bad_alloc&) {
            return false; // the text is kept, only without highlight
        }
        ++FadeSlotCount;
        return true;
    }
    return false;
}

void CTextStore::Rollback(const AppendUndo& undo)
{
    std::memset(Text + TextLength, 0, static_cast<std::size_t>(undo.Length));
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
    if (LineCount == 0 || pos < Lines[0].Offset) {
        return nullptr;
    }
    const LineEntry& line = Lines[LineIndexFrom(0, pos)];
    // Both ends are included: a line also holds the first byte of the terminator after it.
    return static_cast<std::int64_t>(pos) <= static_cast<std::int64_t>(line.Offset) + line.Length
        ? &line
        : nullptr;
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

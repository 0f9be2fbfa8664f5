// How a store's text is read: ranges of it, and the walks of Find over it, block by block.
#include "textstore/TextStore.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// A hit that runs past its line into the next ones is found across a block edge when it ends
// within this many bytes past the edge.
constexpr std::int64_t SEAM = 64 << 10;
// A thread's room for ranges across block edges shrinks back when it is this much larger than
// the range: one copy of a whole log must not stay held.
constexpr std::size_t KEPT_ROOM = std::size_t { 64 } << 20;

// The calling thread's room for a range of size bytes and the zero byte after it.
char* ThreadRoom(std::size_t size)
{
    thread_local std::unique_ptr<char[]> room;
    thread_local std::size_t capacity = 0;
    if (capacity < size + 1 || capacity > std::max(KEPT_ROOM, 4 * size)) {
        room.reset();
        room.reset(new char[size + 1]);
        capacity = size + 1;
    }
    room[size] = '\0';
    return room.get();
}

} // namespace

std::string_view CTextStore::TextRange(std::int64_t start, std::int64_t length) const
{
    const std::int64_t total = TextSize();
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, total);
    const std::int64_t to
        = std::clamp<std::int64_t>(start + std::max<std::int64_t>(length, 0), from, total);
    if (from >= m_plainBase) {
        return { Text + (from - m_plainBase), static_cast<std::size_t>(to - from) };
    }
    return PackedText(from, to - from);
}

std::string_view CTextStore::PackedText(std::int64_t start, std::int64_t length) const
{
    const std::size_t block = m_packed.BlockAt(start);
    const auto size = static_cast<std::size_t>(length);
    if (start + length <= m_packed.BlockEnd(block)) {
        return m_packed.View(block).substr(
            static_cast<std::size_t>(start - m_packed.BlockStart(block)), size);
    }
    char* room = ThreadRoom(size);
    const std::int64_t packed = std::min(start + length, m_plainBase) - start;
    m_packed.CopyOut(start, packed, room);
    std::memcpy(room + packed, Text, static_cast<std::size_t>(length - packed));
    return { room, size };
}

std::int64_t CTextStore::PieceEnd(std::int64_t pos) const
{
    return pos >= 0 && pos < m_plainBase ? m_packed.BlockEnd(m_packed.BlockAt(pos)) : TextSize();
}

std::size_t CTextStore::SegmentAt(std::int64_t pos) const
{
    return pos < m_plainBase ? m_packed.BlockAt(std::max<std::int64_t>(pos, 0)) : m_packed.Count();
}

CTextStore::Subject CTextStore::SubjectOf(std::size_t segment) const
{
    if (segment == m_packed.Count()) {
        return { { Text, static_cast<std::size_t>(TextLength) }, m_plainBase, TextLength };
    }
    const std::int64_t start = m_packed.BlockStart(segment);
    const std::int64_t end = m_packed.BlockEnd(segment);
    std::int64_t reach = std::min(TextSize(), end + SEAM);
    // The seam ends where a line starts, when one starts in it.
    const std::int32_t holder = LineStartingAtOrBefore(reach);
    if (reach < TextSize() && holder >= 0 && LineStart(holder) > end) {
        reach = LineStart(holder);
    }
    return { TextRange(start, reach - start), start, end - start };
}

CTextStore::Found CTextStore::FindForward(std::int32_t from, const CMatcher& matcher) const
{
    MatchHit hit {};
    for (std::size_t segment = SegmentAt(from); segment <= m_packed.Count(); ++segment) {
        const Subject subject = SubjectOf(segment);
        for (auto at = static_cast<std::size_t>(std::max<std::int64_t>(from - subject.Start, 0));;
             at = hit.Start + 1) {
            const MatchStatus status = matcher.Next(subject.Text, at, hit);
            if (status == MatchStatus::Stopped) {
                return { status, -1, 0 };
            }
            // Only an empty hit starts at the end, and the forward search stops before it.
            if (status == MatchStatus::NoHit || std::cmp_greater_equal(hit.Start, subject.Own)) {
                break;
            }
            const auto pos = static_cast<std::int32_t>(subject.Start + hit.Start);
            if (LineIndexAt(pos) >= 0) {
                return { MatchStatus::Hit, pos, static_cast<std::int32_t>(hit.Length) };
            }
        }
    }
    return { MatchStatus::NoHit, -1, 0 };
}

CTextStore::Found CTextStore::FindBackward(std::int32_t from, const CMatcher& matcher) const
{
    // from may be the text's size itself: the zero byte after the text is examined too.
    std::int64_t last = from;
    for (std::size_t segment = SegmentAt(from);; --segment) {
        const Subject subject = SubjectOf(segment);
        MatchHit hit {};
        for (auto at = static_cast<std::size_t>(last - subject.Start);; at = hit.Start - 1) {
            const MatchStatus status = matcher.Previous(subject.Text, at, hit);
            if (status == MatchStatus::Stopped) {
                return { status, -1, 0 };
            }
            if (status == MatchStatus::NoHit) {
                break;
            }
            const auto pos = static_cast<std::int32_t>(subject.Start + hit.Start);
            if (LineIndexAt(pos) >= 0) {
                return { MatchStatus::Hit, pos, static_cast<std::int32_t>(hit.Length) };
            }
            if (hit.Start == 0) {
                break;
            }
        }
        if (segment == 0) {
            return { MatchStatus::NoHit, -1, 0 };
        }
        last = subject.Start - 1;
    }
}

MatchStatus CTextStore::TagAll(const CMatcher& matcher)
{
    std::int32_t line = 0;
    std::int64_t at = 0;
    for (std::size_t segment = 0; segment <= m_packed.Count(); ++segment) {
        const Subject subject = SubjectOf(segment);
        MatchHit hit {};
        at = std::max(at, subject.Start); // no hit started in the segments before
        while (at < subject.Start + subject.Own || segment == m_packed.Count()) {
            const MatchStatus status
                = matcher.Next(subject.Text, static_cast<std::size_t>(at - subject.Start), hit);
            if (status == MatchStatus::Stopped) {
                return status;
            }
            if (status != MatchStatus::Hit || std::cmp_greater_equal(hit.Start, subject.Own)) {
                break;
            }
            const std::int64_t pos = subject.Start + static_cast<std::int64_t>(hit.Start);
            line = LineIndexFrom(line, static_cast<std::int32_t>(pos));
            if (pos > LineStart(line) + LineLength(line)) {
                at = pos + 1; // inside a multi-byte terminator: no line holds it
                continue;
            }
            m_marks.Change(line, MARK_TAG, true);
            // Further hits on a tagged line change nothing: go on at the next line.
            if (++line == LineCount) {
                return MatchStatus::Hit;
            }
            at = LineStart(line);
        }
    }
    return MatchStatus::NoHit;
}

std::int32_t CTextStore::FinishHit(const Found& hit, std::int32_t* column)
{
    SelStart = hit.Pos;
    SelExtent = hit.Length - 1;
    const std::int32_t line = LineIndexAt(hit.Pos);
    if (column != nullptr) {
        *column = static_cast<std::int32_t>(hit.Pos - LineStart(line));
    }
    return line;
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
        if (start > TextSize() || start < 0) {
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
    std::int64_t start = SelExtent != 0 ? static_cast<std::int64_t>(SelStart) - 1 : TextSize();
    if (start < 0 || start > TextSize()) {
        start = TextSize();
    }
    const Found hit = FindBackward(static_cast<std::int32_t>(start), matcher);
    if (hit.Status == MatchStatus::Stopped) {
        return FIND_STOPPED;
    }
    return hit.Status == MatchStatus::Hit ? FinishHit(hit, column) : FIND_NOT_FOUND;
}

#pragma once

#include "textstore/Matcher.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

// The mark bit of a tagged line.
inline constexpr std::uint32_t MARK_TAG = 1;

// Search flags, one bit per choice of the Find dialog.
inline constexpr std::uint32_t FIND_NEXT = 1;
inline constexpr std::uint32_t FIND_TAG_ALL = 2;
inline constexpr std::uint32_t FIND_FORWARD = 4;
inline constexpr std::uint32_t FIND_BACKWARD = 8;

// Search results that are not line numbers.
inline constexpr std::int32_t FIND_TAGGED = -1;
inline constexpr std::int32_t FIND_NOT_FOUND = -2;
// The regex engine gave up (its match limit): nothing was selected; tags may be partial.
inline constexpr std::int32_t FIND_STOPPED = -3;

// One line of the index: its text is Text + Offset, Length bytes, terminator excluded.
struct LineEntry
{
    std::int32_t Length;
    std::int32_t Offset;
    std::uint32_t Marks;
    std::uint32_t Number;
};

// The highlight of one append: offsets Start through Start + Extent (both included).
struct FadeSlot
{
    std::int32_t Countdown;
    std::int32_t Start;
    std::int32_t Extent;
};

// The text of one log with its line index, terminator, selection, marks and fade slots.
// Owns Text, Lines and the busy fade slots; held by value by its owner and never copied.
// Any append may move Text and Lines, so no address into them is kept across one.
class CTextStore
{
public:
    // The longest text a store holds: the zero byte after it must still fit a 32-bit block.
    static constexpr std::int32_t MAX_TEXT_LENGTH = std::numeric_limits<std::int32_t>::max() - 1;

    CTextStore() = default;
    ~CTextStore();
    CTextStore(const CTextStore&) = delete;
    CTextStore& operator=(const CTextStore&) = delete;

    // False, changing nothing, for length < 1, past MAX_TEXT_LENGTH or when memory runs out.
    bool Append(const char* data, std::int32_t length);

    bool SetFadeCountdown(int slot, std::int32_t value);
    bool SetSelection(std::int32_t start, std::int32_t extent);
    bool GetSelection(std::int32_t* start, std::int32_t* extent) const; // either may be null
    bool ToggleMarks(std::int32_t line, std::uint32_t bits);
    std::int32_t CountMarked(std::uint32_t bits) const;
    bool SetMarks(std::int32_t line, std::uint32_t bits);
    bool ClearMarks(std::uint32_t bits);
    const LineEntry* LineAt(std::int32_t pos) const; // null: the offset belongs to no line
    bool GetCharAttributes(std::int32_t line, std::int32_t column, bool* selected,
        std::int32_t* countdown) const; // either may be null
    bool TickFade();

    // A line number, FIND_TAGGED or FIND_NOT_FOUND; column (may be null) gets the hit's column.
    std::int32_t Search(const std::string& text, std::uint32_t flags, std::int32_t* column);
    // The same walk with any matcher; a hit selects its own length. FIND_STOPPED when the
    // engine gives up.
    std::int32_t Search(const CMatcher& matcher, std::uint32_t flags, std::int32_t* column);

    std::int32_t TextLength = 0;
    std::int32_t TextCapacity = 0;
    char* Text = nullptr;
    std::int32_t LineTableUsed = 0;
    std::int32_t LineTableCapacity = 0;
    LineEntry* Lines = nullptr;
    std::int32_t LineCount = 0;
    std::int32_t LongestLine = 0;
    std::int32_t SelStart = 0;
    std::int32_t SelExtent = 0;
    std::unique_ptr<FadeSlot> FadeSlots[32];
    std::int32_t FadeSlotCount = 0;
    std::int32_t TermOffset = 0;
    std::int32_t TermLength = 0;
    // What of the log lies before Text[0]: the oldest text, dropped to stay within a cap.
    std::int64_t DroppedBytes = 0;
    std::int64_t DroppedLines = 0;

private:
    struct AppendUndo;

    static bool IsLineBreak(char byte);
    void DetectTerminator(std::int32_t from, std::int32_t n);
    std::int32_t FindTerminator(std::int32_t from, std::int32_t n) const;
    bool GrowText(std::int32_t needed);
    bool GrowLineTable(std::int64_t needed);
    bool AddLine(std::int32_t offset, std::int32_t length);
    bool SplitLines(std::int32_t from, std::int32_t to);
    bool AddFadeSlot(std::int32_t start, std::int32_t n);
    void Rollback(const AppendUndo& undo);

    struct Found
    {
        MatchStatus Status;
        std::int32_t Pos;
        std::int32_t Length;
    };
    Found FindForward(std::int32_t from, const CMatcher& matcher) const;
    Found FindBackward(std::int32_t from, const CMatcher& matcher) const;
    // The last line from first on that starts at or before pos (first itself must).
    std::int32_t LineIndexFrom(std::int32_t first, std::int32_t pos) const;
    MatchStatus TagAll(const CMatcher& matcher);
    std::int32_t FinishHit(const Found& hit, std::int32_t* column);
};

#pragma once

#include "textstore/LineBreaks.h"
#include "textstore/LineIndex.h"
#include "textstore/MarkedLines.h"
#include "textstore/Matcher.h"
#include "textstore/PackedBlocks.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What the store knows of one line: its text starts at position Offset, Length bytes, terminator
// excluded; Number is its index.
struct LineEntry
{
    std::int32_t Length;
    std::int64_t Offset;
    std::uint32_t Marks;
    std::uint32_t Number;
    bool operator==(const LineEntry&) const = default;
};

// The highlight of one append: offsets Start through Start + Extent (both included).
struct FadeSlot
{
    std::int32_t Countdown;
    std::int32_t Start;
    std::int32_t Extent;
};

// How a store keeps its text: the newest stays plain, the older is compressed in blocks of whole
// lines. Tests make the sizes small.
struct TextStoreTuning
{
    std::int64_t PlainKeep = std::int64_t { 64 } << 20; // the newest text, kept plain
    // How far the plain text grows past PlainKeep before its oldest lines are compressed.
    std::int64_t PlainStep = std::int64_t { 64 } << 20;
    std::int64_t BlockBytes = std::int64_t { 1 } << 20; // the text of one block, about
    // A line this long (terminator included) is kept raw in a block of its own.
    std::int64_t RawLineBytes = std::int64_t { 4 } << 20;
};

// The text of one log with its line index, terminator, selection, marks and fade slots.
// Owns the text, the line index and the busy fade slots; held by value by its owner and never
// copied (two stores can swap their contents).
//
// The newest text is one plain array, what appends write to; as it grows, its oldest lines are
// compressed into blocks (textstore/PackedBlocks), all on the machine's cores. Positions do not
// change with that: 0 is the oldest byte held. Reading text (LineText, TextRange) hands out a
// view that stays valid:
//  - until the next append, drop or swap, for any view;
//  - for text in a compressed block, until the same thread has read text from CACHED_BLOCKS
//    other blocks (each thread keeps the blocks it last read decompressed);
//  - for a range across a block edge, until the same thread reads another such range (it is
//    assembled in a buffer of the thread's own).
// So a reader that holds a view while it reads more text copies what it must keep. Scans on
// worker threads read at once with the GUI thread; nothing may change the store meanwhile.
//
// A line's length is where the next one starts, less the terminator (none
// for a line ended by EndLastLine); the last line runs to the end of the text. The terminator is
// learned from the first line break alone: CR LF, or one LF, CR or FF; a CR that ends the text
// waits for the next append to tell which, and meanwhile belongs to the last line without counting
// in LongestLine.
class CTextStore
{
public:
    // The longest text a store holds: the zero byte after it must still fit a 32-bit block.
    static constexpr std::int32_t MAX_TEXT_LENGTH = std::numeric_limits<std::int32_t>::max() - 1;
    // The most lines a store indexes. Whoever feeds a store keeps below both limits.
    static constexpr std::int32_t MAX_LINES = 134'217'727;

    CTextStore() = default;
    ~CTextStore();
    CTextStore(const CTextStore&) = delete;
    CTextStore& operator=(const CTextStore&) = delete;

    // False, changing nothing, for length < 1, past MAX_TEXT_LENGTH or MAX_LINES, or when memory
    // runs out.
    bool Append(const char* data, std::int32_t length);

    // Room for length more bytes after the text; null (nothing changed) when it cannot
    // grow. Write at most length bytes there, then CommitAppend. A new reservation or a drop
    // ends the one before, whose room is cleared; a swap moves it with the text.
    char* ReserveAppend(std::int32_t length);
    // Indexes the first length bytes written after a ReserveAppend as one append (one fade
    // slot), exactly as Append would; the rest of the reserved room stays zero. False,
    // changing nothing, for length < 1, more than reserved, or when memory runs out (then the
    // reservation ends, its room cleared and the store as before ReserveAppend).
    bool CommitAppend(std::int32_t length);
    // Ends a reservation without appending: its room is cleared.
    void CancelAppend();
    // Exchanges the whole content of two stores (used to hand a store built on a worker
    // thread to the GUI thread).
    void Swap(CTextStore& other) noexcept;
    // Gives an empty store the terminator of the text before it (a file opened at its end),
    // instead of one learned from its own first line break. False, changing nothing, when the
    // store holds text or knows a terminator, or t is not CR LF, LF, CR or FF. TermOffset is 0
    // until the first line break is appended.
    bool PresetTerminator(const textstore::Terminator& t);
    // Changes how the text is kept from the next append on.
    void SetTuning(const TextStoreTuning& tuning) { m_tuning = tuning; }

    // Drops the oldest whole lines, at least `bytes` bytes: the cut is the start of the first
    // line that begins at or past position bytes (everything when none does). Returns the bytes
    // dropped. The text and the line table move down, offsets are rebased, each line's Number
    // stays its index, DroppedBytes and DroppedLines grow, tags stay on their lines, the
    // selection and fade slots stay on their text (what falls out is dropped or clipped),
    // LongestLine becomes the longest line that remains; a store left without text has no
    // line, as a new one. TermOffset points at a terminator that remains; while none does it
    // is 0, and the next line break appended sets it. Costs what remains, not what goes.
    std::int32_t DropOldest(std::int64_t bytes);
    // Ends the last line where the text ends, without a terminator, so that the next append
    // starts a line of its own (the text of another file follows). An open CR at the end stays
    // in the line it ends. Nothing to do for an empty store or when the last line is empty
    // already; false, changing nothing, when memory runs out. Ends a reservation.
    bool EndLastLine();

    bool SetFadeCountdown(int slot, std::int32_t value);
    bool SetSelection(std::int32_t start, std::int32_t extent);
    bool GetSelection(std::int32_t* start, std::int32_t* extent) const; // either may be null
    bool ToggleMarks(std::int32_t line, std::uint32_t bits);
    std::int32_t CountMarked(std::uint32_t bits) const;
    bool SetMarks(std::int32_t line, std::uint32_t bits);
    bool ClearMarks(std::uint32_t bits);
    // The line that holds pos (see LineIndexAt); none when no line does.
    std::optional<LineEntry> LineAt(std::int64_t pos) const;
    // The index of the line that holds pos (its text or the first byte of the terminator
    // after it); -1 when no line does.
    std::int32_t LineIndexAt(std::int64_t pos) const;
    // The last line that starts at or before pos; -1 when pos lies before the first line.
    std::int32_t LineStartingAtOrBefore(std::int64_t pos) const;
    // The first line of [from, end) that starts past pos; end when none does (lines from
    // from on must exist up to end).
    std::int32_t FirstLineStartingAfter(
        std::int64_t pos, std::int32_t from, std::int32_t end) const;

    // What a line (0 <= line < LineCount) holds. Inline: scans over millions of lines ask
    // them once a line.
    std::int64_t LineStart(std::int32_t line) const { return m_starts.Start(line); }
    std::int32_t LineLength(std::int32_t line) const
    {
        const std::int64_t end = line + 1 < LineCount
            ? m_starts.Start(line + 1) - (IsUnterminated(line) ? 0 : TermLength)
            : TextSize();
        return static_cast<std::int32_t>(end - m_starts.Start(line));
    }
    std::uint32_t LineMarks(std::int32_t line) const { return m_marks.Of(line); }
    // All that at once.
    LineEntry Entry(std::int32_t line) const
    {
        return { LineLength(line), LineStart(line), LineMarks(line),
            static_cast<std::uint32_t>(line) };
    }
    // The text of line, terminator excluded; valid as the class comment says.
    std::string_view LineText(std::int32_t line) const
    {
        const std::int64_t start = LineStart(line);
        const auto length = static_cast<std::size_t>(LineLength(line));
        return start >= m_plainBase ? std::string_view(Text + (start - m_plainBase), length)
                                    : PackedText(start, static_cast<std::int64_t>(length));
    }
    // The bytes held, all lines and terminators, and those of [start, start + length) of
    // them (clipped to what is held); valid as the class comment says.
    std::int64_t TextSize() const { return m_plainBase + TextLength; }
    std::string_view TextRange(std::int64_t start, std::int64_t length) const;
    // Where the stretch of text that is read as one piece and holds pos ends: the end of its
    // compressed block, or TextSize() in the plain text. A scan cut at these reads each block
    // once.
    std::int64_t PieceEnd(std::int64_t pos) const;
    // What the store holds in memory, in bytes: its plain and compressed text, its index and
    // its marks.
    std::int64_t HeldBytes() const;
    // The line break learned (or preset); Length 0 while none is known.
    const textstore::Terminator& LineTerminator() const { return LearnedTerminator; }
    bool GetCharAttributes(std::int32_t line, std::int32_t column, bool* selected,
        std::int32_t* countdown) const; // either may be null
    bool TickFade();

    // A line number, FIND_TAGGED or FIND_NOT_FOUND; column (may be null) gets the hit's column.
    // A hit may run across line breaks; across the end of a compressed block it is found when
    // it ends within 64 KiB past it.
    std::int32_t Search(const std::string& text, std::uint32_t flags, std::int32_t* column);
    // The same walk with any matcher; a hit selects its own length. FIND_STOPPED when the
    // engine gives up.
    std::int32_t Search(const CMatcher& matcher, std::uint32_t flags, std::int32_t* column);

    std::int32_t LineCount = 0;
    std::int32_t LongestLine = 0;
    std::int32_t SelStart = 0;
    std::int32_t SelExtent = 0;
    std::unique_ptr<FadeSlot> FadeSlots[32];
    std::int32_t FadeSlotCount = 0;
    std::int32_t TermOffset = 0;
    std::int32_t TermLength = 0;
    // What of the log lies before position 0: the oldest text, dropped to stay within a cap.
    std::int64_t DroppedBytes = 0;
    std::int64_t DroppedLines = 0;

private:
    friend struct StoreInternals; // what tests read of the plain text's array

    // The plain text: TextLength bytes of TextCapacity at position m_plainBase, zero after.
    std::int32_t TextLength = 0;
    std::int32_t TextCapacity = 0;
    char* Text = nullptr;
    std::int64_t m_plainBase = 0; // = m_packed.End()
    textstore::CPackedBlocks m_packed;
    TextStoreTuning m_tuning;
    textstore::Terminator LearnedTerminator; // the bytes at TermOffset, kept when they are dropped
    bool TermOffsetStale = false; // no terminator remains for TermOffset to point at
    std::int32_t ReservedLength = 0; // room reserved past TextLength, 0: no reservation open
    std::int32_t CapacityBeforeReserve = 0;
    textstore::CLineIndex m_starts;
    textstore::CMarkedLines m_marks;
    // The lines ended by EndLastLine before the last, in order: no terminator follows them.
    textstore::CZeroedArray<std::int32_t> m_unterminated;

    struct AppendUndo;

    bool IsUnterminated(std::int32_t line) const
    {
        return m_unterminated.Size() > 0 && IsListedUnterminated(line);
    }
    bool IsListedUnterminated(std::int32_t line) const;
    bool EndsInOpenCr(std::int64_t end) const;
    std::int32_t SettledLength(std::int32_t line, std::int64_t end) const;
    void LearnTerminator(std::int32_t from, std::int32_t to);
    bool GrowText(std::int32_t needed);
    bool SplitLines(std::int32_t from, std::int32_t to);
    // Indexes the terminators of [cur, to) with the machine's cores; false when memory runs
    // out. lastStart is where the last line starts, before and after; longest grows to the
    // longest line the terminators end.
    bool SplitInParts(
        std::int32_t cur, std::int32_t to, std::int64_t& lastStart, std::int64_t& longest);
    // Compresses the oldest plain lines once the plain text has grown past its keep and step.
    void PackOldText();
    // Where the blocks that lines [first, end) make end, from the plain text's start.
    std::vector<textstore::CPackedBlocks::Cut> BlockCuts(
        std::int32_t first, std::int32_t end) const;
    std::string_view PackedText(std::int64_t start, std::int64_t length) const;
    // A segment (a block, or the plain text when segment is the count of blocks) as a subject
    // for a matcher, with the lines after it up to 64 KiB: a hit that starts in it and runs a
    // little past its end is found too. Start is where it begins, Own its own length.
    struct Subject
    {
        std::string_view Text;
        std::int64_t Start;
        std::int64_t Own;
    };
    Subject SubjectOf(std::size_t segment) const;
    std::size_t SegmentAt(std::int64_t pos) const;
    bool AddFadeSlot(std::int32_t start, std::int32_t n);
    void Rollback(const AppendUndo& undo);
    void ClearText(std::int32_t from, std::int32_t to);
    void EndReservation();
    void DropFromMarksAndSlots(std::int32_t cut);
    void DropUnterminated(std::int32_t lines);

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

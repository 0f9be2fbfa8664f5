/*
 * Checks the text store's appending in place, swapping, dropping of old text and presetting of a
 * terminator. Most cases build a second store by plain appends and compare what ContentsOf reads
 * from both. A reservation gives room right after the text, and the bytes count only once they are
 * committed. The store learns its line terminator from the first one it meets and keeps it when
 * that text is dropped, which many expected line tables depend on.
 */
#include "StoreTestSupport.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using storetest::Append;

namespace {

// Every field a reader can see, the bytes after the text up to the capacity included.
struct Contents
{
    std::string text;
    // True when the bytes from the end of the text to the capacity are all zero, or when there is
    // no block at all.
    bool zeroAfter;
    std::vector<std::vector<std::int64_t>> lines;
    // The order matters: the two dropped counts come last, and a DropOldest test cuts them off by
    // position. The capacity is left out, so stores that grew in different steps can be equal.
    std::vector<std::int64_t> fields;
    // Countdown, start and extent of the slots in use; empty ones are skipped.
    std::vector<std::vector<std::int32_t>> slots;
    bool operator==(const Contents&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The zero
// check is mentioned only when it failed.
void PrintTo(const Contents& c, std::ostream* out)
{
    *out << testing::PrintToString(c.text) << " lines " << testing::PrintToString(c.lines)
         << " fields " << testing::PrintToString(c.fields) << " slots "
         << testing::PrintToString(c.slots) << (c.zeroAfter ? "" : " NOT ZERO AFTER");
}

Contents ContentsOf(const CTextStore& store)
{
    Contents c { StoreInternals::PlainText(store) != nullptr
            ? std::string(store.TextRange(0, store.TextSize()))
            : "",
        StoreInternals::PlainText(store) == nullptr
            || std::all_of(StoreInternals::PlainText(store) + store.TextSize(),
                StoreInternals::PlainText(store) + StoreInternals::PlainCapacity(store),
                [](char byte) { return byte == 0; }),
        {},
        { store.TextSize(), store.LineCount, store.LongestLine, store.SelStart, store.SelExtent,
            store.FadeSlotCount, store.TermLength, store.DroppedBytes, store.DroppedLines },
        {} };
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        const LineEntry line = store.Entry(i);
        c.lines.push_back({ line.Offset, line.Length, line.Marks, line.Number });
    }
    for (const auto& slot : store.FadeSlots) {
        if (slot) {
            c.slots.push_back({ slot->Countdown, slot->Start, slot->Extent });
        }
    }
    return c;
}

TEST(AppendInPlace, CommitIndexesWhatWasWrittenAsAppendWould)
{
    struct
    {
        const char* name;
        std::string before;
        std::string written;
        std::int32_t reserved;
        // May be less than what was written. "PartOfWhatWasWritten" commits 5 of 9 bytes, so
        // "keep\n" stays and the bytes of "drop" must be zero again.
        std::int32_t committed;
    } const cases[] = {
        { "IntoEmptyStore", "", "a\r\nb", 4, 4 },
        { "ShortOfTheReservation", "x\n", "line\nmore", 100, 9 },
        { "PartOfWhatWasWritten", "x\n", "keep\ndrop", 9, 5 },
        { "CompletesACrLf", "a\r\nb\r", "\nc", 2, 2 },
        { "LargeRoomMostlyUnused", "x\n", std::string(3u << 20, 'y'), 9u << 20, (1u << 20) + 3 },
    };
    for (const auto& c : cases) {
        CTextStore expected;
        Append(expected, c.before);
        Append(
            expected, std::string_view(c.written).substr(0, static_cast<std::size_t>(c.committed)));

        CTextStore store;
        Append(store, c.before);
        char* room = store.ReserveAppend(c.reserved);
        ASSERT_NE(room, nullptr) << c.name;
        // The room is the store's own block just past the text, so committing needs no copy.
        EXPECT_EQ(room, StoreInternals::PlainText(store) + store.TextSize()) << c.name;
        std::memcpy(room, c.written.data(), c.written.size());
        ASSERT_TRUE(store.CommitAppend(c.committed)) << c.name;
        EXPECT_EQ(ContentsOf(store), ContentsOf(expected)) << c.name;
        // At least one byte beyond the text remains, and as those bytes are zero the text is
        // always followed by a zero.
        EXPECT_GT(StoreInternals::PlainCapacity(store), store.TextSize()) << c.name;
    }
}

TEST(AppendInPlace, RefusedCallsChangeNothing)
{
    CTextStore store;
    Append(store, "a\r\nb");
    const Contents before = ContentsOf(store);

    EXPECT_FALSE(store.CommitAppend(1)); // nothing reserved
    // The last length is asked for while the store already holds 4 bytes.
    for (const std::int32_t length : { 0, -1, CTextStore::MAX_TEXT_LENGTH }) {
        EXPECT_EQ(store.ReserveAppend(length), nullptr) << length;
    }
    EXPECT_EQ(ContentsOf(store), before);

    char* room = store.ReserveAppend(4);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "c\r\nd", 4);
    // 5 is one more than was reserved. Unlike a commit that runs out of memory, a commit with a
    // bad length keeps the reservation.
    for (const std::int32_t length : { 0, -3, 5 }) {
        EXPECT_FALSE(store.CommitAppend(length)) << length;
    }
    EXPECT_TRUE(store.CommitAppend(4)); // the reservation outlived the refusals
    EXPECT_EQ(std::string(store.TextRange(0, 8)), "a\r\nbc\r\nd");
    EXPECT_FALSE(store.CommitAppend(4)); // and ended with the commit
}

TEST(AppendInPlace, CancelledOrReplacedReservationLeavesNoBytes)
{
    CTextStore store;
    Append(store, "a\n");
    const Contents before = ContentsOf(store);
    std::memset(store.ReserveAppend(6), 'z', 6);
    store.CancelAppend();
    EXPECT_EQ(ContentsOf(store), before);
    EXPECT_FALSE(store.CommitAppend(6));

    std::memset(store.ReserveAppend(6), 'z', 6);
    // The second reservation starts at the same place and only 2 of the 6 'z' are overwritten. The
    // other 4 must be gone, which the comparison checks through zeroAfter.
    std::memcpy(store.ReserveAppend(2), "b\n", 2); // the first room is cleared
    ASSERT_TRUE(store.CommitAppend(2));
    CTextStore expected;
    Append(expected, "a\n");
    Append(expected, "b\n");
    EXPECT_EQ(ContentsOf(store), ContentsOf(expected));
}

TEST(Swap, ExchangesEverythingAndEachStoreGoesOnWithItsOwnTerminator)
{
    CTextStore crlf;
    Append(crlf, "a\r\nb\r");
    crlf.SetSelection(1, 2);
    crlf.SetMarks(0, MARK_TAG);
    // Drops "a\r\n" and leaves "b\r", so the swap also has to carry dropped counts and an open CR.
    crlf.DropOldest(1);
    CTextStore lf;
    Append(lf, "x\ny\n");
    const Contents crlfBefore = ContentsOf(crlf);
    const Contents lfBefore = ContentsOf(lf);

    crlf.Swap(lf);
    EXPECT_EQ(ContentsOf(crlf), lfBefore);
    EXPECT_EQ(ContentsOf(lf), crlfBefore);

    Append(lf, "\nc\nd"); // ends the open CR LF; a lone LF is text
    Append(crlf, "z\r\n");
    CTextStore lfExpected;
    Append(lfExpected, "b\r\nc\nd");
    CTextStore crlfExpected;
    Append(crlfExpected, "x\ny\nz\r\n");
    // Only the lines are compared, since the swapped stores also carry dropped counts and fade
    // slots that the expected ones lack.
    EXPECT_EQ(ContentsOf(lf).lines, ContentsOf(lfExpected).lines);
    EXPECT_EQ(ContentsOf(crlf).lines, ContentsOf(crlfExpected).lines);

    CTextStore empty;
    // Takes the block away from crlf along with its known terminator, so the next append learns CR
    // LF although LF was in force before.
    empty.Swap(crlf);
    EXPECT_EQ(StoreInternals::PlainText(crlf), nullptr);
    EXPECT_EQ(crlf.LineCount, 0);
    Append(crlf, "fresh\r\nstore\n");
    EXPECT_EQ(crlf.TermLength, 2);
}

struct DropCase
{
    const char* name;
    std::string text;
    std::int32_t bytes;
    // In "aa\nbbb\ncccc\nd" the terminators end at 3, 7 and 12. Asking for 3 drops 3, asking for 4
    // drops 7, and asking for 13 finds no terminator that far and drops all 13.
    std::int32_t dropped;
    // Counts terminators dropped, so an unfinished last line that goes too adds nothing.
    std::int64_t droppedLines;
};

TEST(DropOldest, CutsAfterTheFirstTerminatorAtOrPastTheGivenBytes)
{
    const DropCase cases[] = {
        { "OneByteTakesTheFirstLine", "aa\nbbb\ncccc\nd", 1, 3, 1 },
        { "ExactlyOneLine", "aa\nbbb\ncccc\nd", 3, 3, 1 },
        { "IntoTheSecondLine", "aa\nbbb\ncccc\nd", 4, 7, 2 },
        { "UpToTheLastLine", "aa\nbbb\ncccc\nd", 12, 12, 3 },
        { "IntoTheUnfinishedLastLine", "aa\nbbb\ncccc\nd", 13, 13, 3 },
        { "PastTheEnd", "aa\nbbb\ncccc\nd", 1000, 13, 3 },
        { "NothingAsked", "aa\nbbb", 0, 0, 0 },
        { "NegativeAsked", "aa\nbbb", -4, 0, 0 },
        { "EndsWithTerminator", "aa\nbb\n", 4, 6, 2 },
        { "CrLf", "a\r\nbb\r\nc\r\nd", 1, 3, 1 },
        { "CrLfInsideTheCut", "a\r\nbb\r\nc\r\nd", 5, 7, 2 },
        { "NoTerminatorKnown", "abc", 1, 3, 0 },
        { "OpenCrStays", "aa\nb\r", 1, 3, 1 },
    };
    for (const DropCase& c : cases) {
        CTextStore store;
        Append(store, c.text);
        EXPECT_EQ(store.DropOldest(c.bytes), c.dropped) << c.name;
        EXPECT_EQ(store.DroppedBytes, c.dropped) << c.name;
        EXPECT_EQ(store.DroppedLines, c.droppedLines) << c.name;

        // What remains is indexed as if it had been appended alone.
        CTextStore rest;
        Append(rest, std::string_view(c.text).substr(static_cast<std::size_t>(c.dropped)));
        Contents got = ContentsOf(store);
        Contents want = ContentsOf(rest);
        got.fields.resize(got.fields.size() - 2); // the dropped counts, checked above
        want.fields.resize(want.fields.size() - 2);
        got.slots.clear(); // the slots' own test follows
        want.slots.clear();
        EXPECT_EQ(got.text, want.text) << c.name;
        EXPECT_EQ(got.lines, want.lines) << c.name;
        EXPECT_TRUE(got.zeroAfter) << c.name;
        EXPECT_EQ(store.LineCount, rest.LineCount) << c.name;
        // The store may know a terminator that the rest never saw: after "PastTheEnd" the rest is
        // empty and knows none, while the store still knows LF.
        EXPECT_EQ(store.TermLength, std::max(rest.TermLength, store.TermLength)) << c.name;
        // With a single line there is no terminator left in the text for TermOffset to point at.
        if (store.LineCount >= 2) {
            EXPECT_EQ(std::string(StoreInternals::PlainText(store) + store.TermOffset,
                          static_cast<std::size_t>(store.TermLength)),
                std::string(rest.TextRange(rest.TermOffset, rest.TermLength)))
                << c.name;
        }
    }
}

TEST(DropOldest, KeepsMarksSelectionAndSlotsOnTheirText)
{
    // An extent is the distance from the first byte to the last. Start 5 with extent 4 covers
    // bytes 5 to 9; with 7 bytes dropped, 7 to 9 remain and become start 0, extent 2.
    struct
    {
        std::int32_t start, extent, newStart, newExtent;
    } const selections[] = {
        { 9, 2, 2, 2 }, // wholly kept: moves down
        { 5, 4, 0, 2 }, // straddles the cut: clipped
        { 0, 3, 0, 0 }, // wholly dropped
        { 5, 2, 0, 0 }, // keeps only one byte: no selection left
        { 13, -1, 6, -1 }, // an empty text's hit at the end stays at the end
        { 3, 0, 0, 0 },
    };
    for (const auto& s : selections) {
        CTextStore store;
        Append(store, "aa\n");
        Append(store, "bbb\ncc");
        Append(store, "cc\nd"); // slots 0..2, 3..8, 9..12
        store.SetMarks(0, MARK_TAG);
        store.SetMarks(2, MARK_TAG);
        store.SetSelection(s.start, s.extent);

        ASSERT_EQ(store.DropOldest(4), 7);
        ASSERT_EQ(std::string(store.TextRange(0, 6)), "cccc\nd");
        EXPECT_EQ(store.LineMarks(0), MARK_TAG); // was line 2
        EXPECT_EQ(store.LineMarks(1), 0u);
        // Values no case expects, so an output that GetSelection leaves unset is noticed.
        std::int32_t start = -9;
        std::int32_t extent = -9;
        store.GetSelection(&start, &extent);
        EXPECT_EQ(start, s.newStart) << s.start << "," << s.extent;
        EXPECT_EQ(extent, s.newExtent) << s.start << "," << s.extent;
        // The first slot went with its text. The second, 3..8, keeps bytes 7 and 8 and becomes
        // 0..1; the third, 9..12, moves down to 2..5.
        EXPECT_EQ(ContentsOf(store).slots,
            (std::vector<std::vector<std::int32_t>> { { 99, 0, 1 }, { 99, 2, 3 } }));
        EXPECT_EQ(store.FadeSlotCount, 2);
    }
}

TEST(DropOldest, AppendsGoOnAfterwards)
{
    struct
    {
        const char* name;
        std::string first;
        std::int32_t drop;
        std::string then;
        std::string text;
        std::vector<std::vector<std::int64_t>> lines; // offset, length, marks, number
    } const cases[] = {
        { "AfterEverythingWentWithoutTerminator", "aa\nbb", 4, "b\ncc", "b\ncc",
            { { 0, 1, 0, 0 }, { 2, 2, 0, 1 } } },
        { "OpenCrMeetsItsLf", "aa\r\nb\r", 1, "\nc", "b\r\nc", { { 0, 1, 0, 0 }, { 3, 1, 0, 1 } } },
        { "TerminatorOutlivesTheDrop", "a\r\nb\nc", 1, "\r\nd\ne", "b\nc\r\nd\ne",
            { { 0, 3, 0, 0 }, { 5, 3, 0, 1 } } },
        { "EverythingTwice", "x\ny\n", 100, "z\n", "z\n", { { 0, 1, 0, 0 }, { 2, 0, 0, 1 } } },
    };
    for (const auto& c : cases) {
        CTextStore store;
        Append(store, c.first);
        store.DropOldest(c.drop);
        Append(store, c.then);
        const Contents got = ContentsOf(store);
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.lines, c.lines) << c.name;
        EXPECT_TRUE(got.zeroAfter) << c.name;
        // TermOffset must point at a terminator inside the text that is there now, even when the
        // one first learned was dropped.
        EXPECT_EQ(std::string(store.TextRange(store.TermOffset, store.TermLength)),
            c.first.find('\r') != std::string::npos ? "\r\n" : "\n")
            << c.name;
    }
}

TEST(DropOldest, RepeatedDropsFollowTheFileLineNumbers)
{
    // A capped log: each line's number in the file is DroppedLines + index + 1.
    CTextStore store;
    std::int64_t written = 0;
    for (int i = 1; i <= 3000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\r\n";
        Append(store, line);
        written += static_cast<std::int64_t>(line.size());
        // A line has at most 11 bytes, so the text stays within 4011 bytes, and the 31893 bytes
        // written force many drops.
        if (store.TextSize() > 4000) {
            store.DropOldest(2500);
        }
    }
    // Each byte written is either still there or counted as dropped.
    EXPECT_EQ(store.DroppedBytes + store.TextSize(), written);
    // Leaves out the last line, which is empty after the final CR LF.
    for (std::int32_t i = 0; i + 1 < store.LineCount; ++i) {
        const LineEntry line = store.Entry(i);
        ASSERT_EQ(std::string(store.TextRange(line.Offset, line.Length)),
            "line " + std::to_string(store.DroppedLines + i + 1));
        // Number restarts at 0 with the first line kept; only DroppedLines carries the distance to
        // the file's own numbering.
        ASSERT_EQ(line.Number, static_cast<std::uint32_t>(i));
    }
}

// Text taken from the middle of a file may show a lone LF first. Without the preset, "a\nb\r"
// would teach the store LF; with CR LF known, "a\nb" is one line of 3 bytes and "c" starts at 5.
TEST(PresetTerminator, AStoreOpenedAtItsEndSplitsAsTheWholeFile)
{
    CTextStore store;
    ASSERT_TRUE(store.PresetTerminator(textstore::LearnTerminator("head\r\n", 6)));
    Append(store, "a\nb\r");
    Append(store, "\nc");
    EXPECT_EQ(ContentsOf(store).lines,
        (std::vector<std::vector<std::int64_t>> { { 0, 3, 0, 0 }, { 5, 1, 0, 1 } }));
    EXPECT_EQ(store.TermOffset, 3);
    EXPECT_EQ(store.TermLength, 2);

    const textstore::Terminator lf { { '\n', 0 }, 1 };
    EXPECT_FALSE(store.PresetTerminator(lf)); // it holds text
    CTextStore fresh;
    // Refused are an empty terminator, a letter, LF before CR, and a length beyond the two bytes
    // there are.
    for (const textstore::Terminator& bad : { textstore::Terminator {},
             textstore::Terminator { { 'x', 0 }, 1 }, textstore::Terminator { { '\n', '\r' }, 2 },
             textstore::Terminator { { '\r', '\n' }, 3 } }) {
        EXPECT_FALSE(fresh.PresetTerminator(bad)) << bad.Length;
    }
    EXPECT_EQ(fresh.TermLength, 0);
    EXPECT_TRUE(fresh.PresetTerminator(textstore::Terminator { { '\f', 0 }, 1 }));
    EXPECT_FALSE(fresh.PresetTerminator(lf)); // it knows one
}

} // namespace

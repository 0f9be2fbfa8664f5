/*
 * Feeds text to a CTextStore in chosen pieces and checks the line index, buffer capacity and fade
 * slots that result. The two parameterised tables replay a list of appends and call
 * ExpectIndexIsConsistent after each one, so the states between pieces are checked as well as the
 * last. The store learns its terminator from the first break and keeps it, so where the appends
 * cut the text is part of what a case means. Snapshot gives the refusal test a comparable picture
 * of a store, and the last tests map offsets back to lines.
 */
#include "StoreTestSupport.h"
#include "textstore/BlockGrowth.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using storetest::Append;

namespace {

using Lines = std::vector<std::pair<std::int32_t, std::int32_t>>; // (offset, length)

// Gathers the index into one value, so a failed comparison prints the complete list of lines.
Lines LinesOf(const CTextStore& store)
{
    Lines lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        lines.emplace_back(store.LineStart(i), store.LineLength(i));
    }
    return lines;
}

// What must hold after every append, whatever the text.
void ExpectIndexIsConsistent(const CTextStore& store)
{
    ASSERT_GT(store.LineCount, 0);
    // Strictly greater, so at least one zero byte follows the text even when the buffer is as full
    // as it may get.
    EXPECT_GT(StoreInternals::PlainCapacity(store), store.TextSize());
    EXPECT_TRUE(std::all_of(StoreInternals::PlainText(store) + store.TextSize(),
        StoreInternals::PlainText(store) + StoreInternals::PlainCapacity(store),
        [](char byte) { return byte == 0; }));
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        const LineEntry line = store.Entry(i);
        EXPECT_EQ(line.Number, static_cast<std::uint32_t>(i));
        if (i > 0) {
            const LineEntry before = store.Entry(i - 1);
            EXPECT_EQ(line.Offset, before.Offset + before.Length + store.TermLength);
        }
        // A CR that ends the text may yet be the first byte of a CR LF: not counted as a cell.
        const bool openCr = i == store.LineCount - 1 && line.Length > 0
            && StoreInternals::PlainText(store)[store.TextSize() - 1] == '\r'
            && (store.TermLength == 0 || store.TermLength == 2);
        // Once a one-byte terminator is known, a final CR counts in full. With none known, "a\r"
        // is a line of length 2 that needs a LongestLine of just 1.
        longest = std::max(longest, openCr ? line.Length - 1 : line.Length);
    }
    EXPECT_EQ(store.LineStart(0), 0);
    const LineEntry last = store.Entry(store.LineCount - 1);
    // The last line reaches the end of the text even when it is empty: "a\nb\n" ends with the line
    // (4, 0) and has a size of 4.
    EXPECT_EQ(last.Offset + last.Length, store.TextSize());
    // A lower bound is enough between appends; the splitting table compares the exact value after
    // its last append.
    EXPECT_LE(longest, store.LongestLine);
}

// One row of the splitting table: the pieces go in order into one store, and the lines and
// terminator length are those expected after the last piece.
struct SplitCase
{
    const char* name;
    std::vector<std::string> appends;
    Lines lines;
    // 0 while no break has been learned, 1 for a one-byte terminator and 2 for CR LF.
    std::int32_t termLength;
};

class LineSplitting : public testing::TestWithParam<SplitCase>
{
};

TEST_P(LineSplitting, GivesTheExpectedLines)
{
    const SplitCase& c = GetParam();
    CTextStore store;
    for (const std::string& piece : c.appends) {
        // The size is passed explicitly, so a zero byte inside a piece is appended as text and
        // does not end it.
        ASSERT_TRUE(store.Append(piece.data(), static_cast<std::int32_t>(piece.size())));
        ExpectIndexIsConsistent(store);
    }
    EXPECT_EQ(LinesOf(store), c.lines);
    EXPECT_EQ(store.TermLength, c.termLength);
    // The longest line comes from the expected table and not from the store, so the two sides are
    // independent. No row ends in a CR, so the open CR exception does not arise here.
    std::int32_t longest = 0;
    for (const auto& line : c.lines) {
        longest = std::max(longest, line.second);
    }
    EXPECT_EQ(store.LongestLine, longest);
}

INSTANTIATE_TEST_SUITE_P(Appends, LineSplitting,
    testing::Values(
        SplitCase { "LfInOneAppend", { "a\nb\n" }, { { 0, 1 }, { 2, 1 }, { 4, 0 } }, 1 },
        SplitCase { "CrLfContinuedByNextAppend", { "a\r\nb", "c\r\n" },
            { { 0, 1 }, { 3, 2 }, { 7, 0 } }, 2 },
        SplitCase { "TerminatorLearnedInSecondAppend", { "x", "\ny\n" },
            { { 0, 1 }, { 2, 1 }, { 4, 0 } }, 1 },
        SplitCase { "AppendOfTerminatorAlone", { "a", "\n" }, { { 0, 1 }, { 2, 0 } }, 1 },
        SplitCase { "LeadingTerminatorMakesEmptyFirstLine", { "\na" }, { { 0, 0 }, { 1, 1 } }, 1 },
        SplitCase { "BlankLineAfterFirstBreakIsALine", { "a\n\nb\nc" },
            { { 0, 1 }, { 2, 0 }, { 3, 1 }, { 5, 1 } }, 1 },
        SplitCase {
            "LoneLfInsideCrLfText", { "a\r\nb\nc\r\nd" }, { { 0, 1 }, { 3, 3 }, { 8, 1 } }, 2 },
        SplitCase { "LoneCrInsideLfText", { "a\nb\r\nc" }, { { 0, 1 }, { 2, 2 }, { 5, 1 } }, 1 },
        SplitCase { "CrLfCutByAppendsStillEndsItsLine", { "a\r\n", "b\r", "\nc\r\n" },
            { { 0, 1 }, { 3, 1 }, { 6, 1 }, { 9, 0 } }, 2 },
        SplitCase { "NoLineBreakStaysOneLine", { "abc", "def" }, { { 0, 6 } }, 0 },
        SplitCase { "NulVerticalTabAreText", { std::string("a\0b\vc", 5) }, { { 0, 5 } }, 0 },
        SplitCase {
            "FirstCrLfCutByAppendIsLearnedWhole", { "a\r", "\nb" }, { { 0, 1 }, { 3, 1 } }, 2 },
        SplitCase {
            "CrAtEndThenTextLearnsLoneCr", { "a\r", "b\rc" }, { { 0, 1 }, { 2, 1 }, { 4, 1 } }, 1 },
        SplitCase { "BlankCrLfLines", { "\r\n\r\nx\r\n\r\ny" },
            { { 0, 0 }, { 2, 0 }, { 4, 1 }, { 7, 0 }, { 9, 1 } }, 2 },
        SplitCase { "LfThenCrLearnsLf", { "a\n\rb\n\rc" }, { { 0, 1 }, { 2, 2 }, { 5, 2 } }, 1 },
        SplitCase { "LoneCrAfterCrLfIsText", { "a\r\nb\r", "c\r", "\r\n" },
            { { 0, 1 }, { 3, 4 }, { 9, 0 } }, 2 },
        SplitCase { "FormFeed", { "a\fb", "\fc" }, { { 0, 1 }, { 2, 1 }, { 4, 1 } }, 1 }),
    [](const testing::TestParamInfo<SplitCase>& testCase) { return testCase.param.name; });

TEST(LineStore, PreviewSampleGivesItsLinesSlotsAndCapacity)
{
    CTextStore store;
    storetest::AppendPreviewSample(store);

    EXPECT_EQ(LinesOf(store),
        (Lines { { 0, 11 }, { 12, 11 }, { 24, 4 }, { 29, 17 }, { 47, 0 }, { 48, 8 } }));
    EXPECT_EQ(store.TermOffset, 11);
    EXPECT_EQ(store.TermLength, 1);
    EXPECT_EQ(store.TextSize(), 56);
    EXPECT_EQ(store.LongestLine, 17);
    // 48 + 4096: the capacity was set for the first 48 bytes, and the 8 that follow fit without
    // growth.
    EXPECT_EQ(StoreInternals::PlainCapacity(store), 4144);
    EXPECT_EQ(store.FadeSlotCount, 2);
    ASSERT_TRUE(store.FadeSlots[0] && store.FadeSlots[1]);
    // Extent is one less than the number of bytes, since both ends belong to the slot: 0 to 47 is
    // 48 bytes. The next slot therefore starts at 48.
    EXPECT_EQ((std::vector<std::int32_t> { store.FadeSlots[0]->Countdown, store.FadeSlots[0]->Start,
                  store.FadeSlots[0]->Extent }),
        (std::vector<std::int32_t> { 99, 0, 47 }));
    EXPECT_EQ((std::vector<std::int32_t> { store.FadeSlots[1]->Countdown, store.FadeSlots[1]->Start,
                  store.FadeSlots[1]->Extent }),
        (std::vector<std::int32_t> { 99, 48, 7 }));
    EXPECT_FALSE(store.FadeSlots[2]);
    ExpectIndexIsConsistent(store);
}

TEST(LineStore, ContinuedLineKeepsItsMarks)
{
    CTextStore store;
    Append(store, "a\nb");
    store.SetMarks(1, MARK_TAG);
    Append(store, "cd\ne");
    EXPECT_EQ(store.LineLength(1), 3);
    EXPECT_EQ(store.LineMarks(1), MARK_TAG);
    EXPECT_EQ(store.LineMarks(2), 0u);
}

// The sizes are appended in order to one store; the capacity is the one expected after the last of
// them.
struct GrowthCase
{
    const char* name;
    std::vector<std::int32_t> appendSizes;
    std::int32_t capacity;
};

class TextGrowth : public testing::TestWithParam<GrowthCase>
{
};

TEST_P(TextGrowth, GivesTheExpectedCapacity)
{
    CTextStore store;
    for (const std::int32_t size : GetParam().appendSizes) {
        const std::string bytes(static_cast<std::size_t>(size), 'x');
        const std::int64_t before = store.TextSize();
        ASSERT_TRUE(store.Append(bytes.data(), size));
        // Reads the new bytes back from where the text ended before, which also covers appends
        // that made the buffer grow.
        EXPECT_EQ(std::string(store.TextRange(before, std::ssize(bytes))), bytes);
        ExpectIndexIsConsistent(store);
    }
    EXPECT_EQ(StoreInternals::PlainCapacity(store), GetParam().capacity);
}

constexpr std::int32_t MIB = 1 << 20;

// The margin is half the needed size but at least 4096, and the buffer grows when the text would
// reach the capacity, not merely pass it. 10 bytes give 4106; 4095 more make 4105 and still fit;
// 4096 more make exactly 4106, so the capacity becomes 4106 + 4096 = 8202. From 4 MiB on the half
// is the larger: 6 MiB, and once that is reached, 9 MiB.
INSTANTIATE_TEST_SUITE_P(Appends, TextGrowth,
    testing::Values(GrowthCase { "FirstAppendAddsMargin", { 10 }, 4106 },
        GrowthCase { "OneShortOfCapacityDoesNotGrow", { 10, 4095 }, 4106 },
        GrowthCase { "ReachingCapacityGrows", { 10, 4096 }, 8202 },
        GrowthCase { "LargeBlockGetsHalfAgain", { 4 * MIB }, 6 * MIB },
        GrowthCase { "LargeBlockGrowsByHalfWhenFull", { 4 * MIB, 2 * MIB }, 9 * MIB }),
    [](const testing::TestParamInfo<GrowthCase>& testCase) { return testCase.param.name; });

TEST(LineStore, IndexHoldsAFewBytesALine)
{
    struct IndexCase
    {
        const char* name;
        std::size_t lineLength;
        // Counted per 100 lines to allow fractions in integers: 320 means 3.2 bytes a line.
        std::int64_t mostBytesPer100Lines; // blocks grow by half again, as the text does
    };
    // Blocks of ordinary lines span less than 64 KiB; those of 300-byte lines do not.
    const IndexCase cases[]
        = { { "EmptyLines", 0, 320 }, { "OrdinaryLines", 80, 320 }, { "LongLines", 300, 620 } };
    for (const IndexCase& c : cases) {
        CTextStore store;
        std::string text;
        for (int i = 0; i < 200'000; ++i) {
            text += std::string(c.lineLength, 'x') + "\n";
        }
        Append(store, text);
        ExpectIndexIsConsistent(store);
        // One more than the breaks, because the text ends in a break and so leaves an empty last
        // line.
        EXPECT_EQ(store.LineCount, 200'001) << c.name;
        // The text buffer is taken out of the total so that the bound applies to what the lines
        // cost and not to the text.
        const std::int64_t index = store.HeldBytes() - StoreInternals::PlainCapacity(store);
        // Multiplied before dividing, or the fraction would be lost. For 320 the bound is 640003
        // plus a fixed allowance of 8192.
        EXPECT_LE(index, c.mostBytesPer100Lines * store.LineCount / 100 + 8192) << c.name;
    }
}

struct CapacityCase
{
    // 64 bits wide, so that a need beyond the 32-bit range can be expressed.
    std::int64_t needed;
    std::int32_t capacity;
};

TEST(BlockGrowth, MarginIsHalfTheNeedAtLeast4096AndCapped)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // A result of 0 means refusal. 8193 has a half of 4096 after rounding down, so it gives 12289.
    // 1'500'000'000 and its half exceed the 32-bit maximum, so the result is capped there. A need
    // of max - 1 still leaves one byte spare, but a need of max cannot, and is refused.
    const CapacityCase cases[] = {
        { 0, 4096 },
        { 10, 4106 },
        { 48, 4144 },
        { 4106, 8202 },
        { 8192, 12288 },
        { 8193, 12289 },
        { 1 << 30, (1 << 30) + (1 << 29) },
        { 1'500'000'000, max },
        { max - 1, max },
        { max, 0 },
        { std::int64_t { max } + 16, 0 },
        { -1, 0 },
    };
    for (const CapacityCase& c : cases) {
        EXPECT_EQ(textstore::GrownCapacity(c.needed), c.capacity) << "needed " << c.needed;
    }
}

// Every field a refused append must leave as it was.
std::vector<std::int64_t> Snapshot(const CTextStore& store)
{
    // The final value is the length of the last line, with -1 standing for a store that has no
    // lines.
    return { store.TextSize(), StoreInternals::PlainCapacity(store), store.HeldBytes(),
        store.LineCount, store.LongestLine, store.SelStart, store.SelExtent, store.FadeSlotCount,
        store.TermOffset, store.TermLength,
        store.LineCount > 0 ? store.LineLength(store.LineCount - 1) : -1 };
}

TEST(LineStore, RefusedAppendsChangeNothing)
{
    CTextStore empty;
    const char bytes[] = "x\ny";
    EXPECT_FALSE(empty.Append(bytes, 0));
    EXPECT_FALSE(empty.Append(bytes, -1));
    EXPECT_EQ(StoreInternals::PlainText(empty), nullptr);
    // The refusals must leave the store equal to a fresh one, with no buffer allocated and no line
    // created.
    EXPECT_EQ(Snapshot(empty), Snapshot(CTextStore {}));

    // Refused before a byte is read, so a short buffer stands in for a huge one.
    CTextStore store;
    Append(store, "a\nb");
    const std::vector<std::int64_t> before = Snapshot(store);
    const char* text = StoreInternals::PlainText(store);
    // The store already holds 3 bytes, so MAX_TEXT_LENGTH - 2 more would exceed the limit by
    // exactly one.
    for (const std::int32_t length :
        { 0, -5, CTextStore::MAX_TEXT_LENGTH - 2, std::numeric_limits<std::int32_t>::max() }) {
        EXPECT_FALSE(store.Append(bytes, length)) << length;
        EXPECT_EQ(Snapshot(store), before) << length;
        // Compares addresses, not text: a refused append must not even move the buffer.
        EXPECT_EQ(StoreInternals::PlainText(store), text);
        // Slot 0 belongs to the accepted append; a refused one must not claim the next slot.
        EXPECT_EQ(store.FadeSlots[1], nullptr);
    }
    EXPECT_FALSE(empty.Append(bytes, std::numeric_limits<std::int32_t>::max()));
}

TEST(FadeSlots, WithAllBusyTheNewestAppendTakesTheSlotClosestToSettling)
{
    CTextStore store;
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(store.Append("z", 1));
        // One tick after each append gives the slots different countdowns: slot 0 has seen 32
        // ticks and stands at 99 - 32 = 67, slot 31 at 98.
        store.TickFade();
    }
    store.SetFadeCountdown(7, 3); // now the lowest, below slot 0's 67
    ASSERT_TRUE(store.Append("new", 3));
    EXPECT_EQ(store.FadeSlotCount, 32);
    ASSERT_TRUE(store.FadeSlots[7]);
    EXPECT_EQ(store.FadeSlots[7]->Start, 32);
    EXPECT_EQ(store.FadeSlots[7]->Extent, 2);
    EXPECT_EQ(store.FadeSlots[7]->Countdown, 99);
    std::int32_t countdown = -1;
    // Byte 7 lost its slot to the new append, so it reads as settled although its own countdown
    // had not run out.
    EXPECT_FALSE(store.GetCharAttributes(0, 7, nullptr, &countdown)); // settled early
    EXPECT_EQ(countdown, 0);
    EXPECT_TRUE(store.GetCharAttributes(0, 0, nullptr, &countdown));
    EXPECT_EQ(countdown, 67);
}

TEST(FadeSlots, ABurstWithoutTicksKeepsTheNewest32Highlighted)
{
    CTextStore store;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(store.Append("z", 1));
    }
    EXPECT_EQ(store.FadeSlotCount, 32);
    // Without ticks the countdowns are all 99, and the tie goes against the oldest append. 40
    // appends into 32 slots cost the first 8 bytes their highlight.
    for (std::int32_t column = 0; column < 40; ++column) {
        std::int32_t countdown = -1;
        EXPECT_EQ(store.GetCharAttributes(0, column, nullptr, &countdown), column >= 8) << column;
        EXPECT_EQ(countdown, column >= 8 ? 99 : 0) << column;
    }
}

TEST(FadeSlots, FortyFiveAppendsInTenSecondsKeepTheNewestHighlighted)
{
    CTextStore store;
    std::int32_t ticks = 0;
    for (int i = 0; i < 45; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        Append(store, line);
        // The append ended in a break, so the last line is the empty one after it and the new text
        // is one line earlier. The loop below includes the terminator byte, which belongs to the
        // append's slot too.
        const std::int32_t newest = store.LineCount - 2;
        for (std::int32_t column = 0; column <= store.LineLength(newest); ++column) {
            std::int32_t countdown = -1;
            ASSERT_TRUE(store.GetCharAttributes(newest, column, nullptr, &countdown)) << i;
            ASSERT_EQ(countdown, 99) << "append " << i << " column " << column;
        }
        ASSERT_LE(store.FadeSlotCount, 32);
        // Spreads the ticks evenly in whole numbers: 3 have run after the first append, 5 after
        // the second and 99 after the last. The first slot is still counting down when the 33rd
        // append needs one, so a busy slot has to be reused.
        for (; ticks * 45 < (i + 1) * 99; ++ticks) { // 99 ticks of 100 ms over the 45 appends
            store.TickFade();
        }
    }
    // The slots still cover the newest appends, one each, without overlap.
    std::int32_t covered = 0;
    for (std::int32_t pos = 0; pos < store.TextSize(); ++pos) {
        int holders = 0;
        for (const auto& slot : store.FadeSlots) {
            holders += slot && slot->Start <= pos && pos <= slot->Start + slot->Extent ? 1 : 0;
        }
        ASSERT_LE(holders, 1) << pos;
        covered += holders;
    }
    // Keeps the overlap check above from passing just because no slot was left.
    EXPECT_GT(covered, 0);
}

TEST(LineAt, BothEndsIncludedAndSecondTerminatorByteInNoLine)
{
    CTextStore sample;
    storetest::AppendPreviewSample(sample);
    EXPECT_EQ(sample.LineIndexAt(11), 0);
    EXPECT_EQ(sample.LineIndexAt(12), 1);
    EXPECT_EQ(sample.LineIndexAt(47), 4);
    EXPECT_EQ(sample.LineIndexAt(56), 5);
    EXPECT_EQ(sample.LineIndexAt(57), -1);
    EXPECT_EQ(sample.LineIndexAt(-1), -1);

    CTextStore crlf;
    Append(crlf, "ab\r\ncd");
    EXPECT_EQ(crlf.LineIndexAt(2), 0);
    EXPECT_EQ(crlf.LineIndexAt(3), -1);
    EXPECT_EQ(crlf.LineIndexAt(4), 1);

    EXPECT_EQ(CTextStore {}.LineIndexAt(0), -1);
}

TEST(LineAt, AgreesWithWalkingTheLinesOnRandomStores)
{
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // stores on every run and platform.
    std::mt19937 random(20240611);
    // Three of the five bytes can break lines, so short pieces give many blank lines and CR LF
    // pairs cut between appends.
    const std::string alphabet = "ab\r\n\f";
    for (int round = 0; round < 40; ++round) {
        CTextStore store;
        const int appends = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < appends; ++i) {
            std::string piece(1 + random() % 12, ' ');
            for (char& byte : piece) {
                byte = alphabet[random() % alphabet.size()];
            }
            Append(store, piece);
        }
        ExpectIndexIsConsistent(store);
        // Starts before the text and runs past its end, so offsets that belong to no line are
        // compared too.
        for (std::int32_t pos = -2; pos <= store.TextSize() + 2; ++pos) {
            ASSERT_EQ(store.LineAt(pos), storetest::LinearLineAt(store, pos))
                << "round " << round << " pos " << pos;
        }
    }
}

} // namespace

#include "StoreTestSupport.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so changes to the selection, marks or slots do
// not carry over from one to the next.
class PreviewStore : public testing::Test
{
protected:
    void SetUp() override { storetest::PreparePreview(store); }

    CTextStore store;
};

struct CharCase
{
    std::int32_t line;
    std::int32_t column;
    bool selected;
    std::int32_t countdown;
    // The return value when just the countdown is asked for. It is true at a countdown of 0 as
    // well, as long as a busy slot covers the byte.
    bool inSlot;
    bool result;
};

TEST_F(PreviewStore, CharAttributesCombineSelectionAndSlots)
{
    const CharCase cases[] = {
        { 3, 2, true, 0, true, true }, // offset 31: first selected byte, slot 0 set to 0
        { 3, 14, true, 0, true, true }, // offset 43: last selected byte
        { 3, 15, false, 0, true, true }, // offset 44: inside busy slot 0 only
        { 3, 1, false, 0, true, true }, // offset 30: just before the selection
        { 5, 0, false, 99, true, true }, // slot 1
        { 5, 7, false, 99, true, true },
        { 4, -1, false, 0, true, true }, // offset 46: before the empty line, still slot 0
        { 5, 8, false, 0, false, false }, // offset 56: past every slot
        { 0, -1, false, 0, false, false }, // offset -1
    };
    for (const CharCase& c : cases) {
        // Both outputs start with a wrong value, so a call that leaves one unwritten fails the
        // comparison.
        bool selected = !c.selected;
        std::int32_t countdown = -7;
        EXPECT_EQ(store.GetCharAttributes(c.line, c.column, &selected, &countdown), c.result)
            << c.line << "," << c.column;
        EXPECT_EQ(selected, c.selected) << c.line << "," << c.column;
        EXPECT_EQ(countdown, c.countdown) << c.line << "," << c.column;

        std::int32_t countdownOnly = -7;
        EXPECT_EQ(store.GetCharAttributes(c.line, c.column, nullptr, &countdownOnly), c.inSlot);
        EXPECT_EQ(countdownOnly, c.countdown);
    }
}

TEST_F(PreviewStore, WithoutCountdownOutputOnlyTheSelectionCounts)
{
    // An extent of 0 selects nothing, not even the byte at the start offset.
    store.SetSelection(0, 0);
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        for (std::int32_t column = -1; column <= store.LineLength(line); ++column) {
            bool selected = true;
            // Nearly all these bytes lie in a busy slot, yet the result is false: a slot counts
            // just when its countdown is asked for.
            EXPECT_FALSE(store.GetCharAttributes(line, column, &selected, nullptr));
            EXPECT_FALSE(selected);
            EXPECT_FALSE(store.GetCharAttributes(line, column, nullptr, nullptr));
        }
    }
    store.SetSelection(31, 12);
    EXPECT_FALSE(store.GetCharAttributes(3, 2, nullptr, nullptr)); // selected, but nobody asked
}

TEST_F(PreviewStore, SelectionNeedsAnExtentOfOneAndIncludesBothEnds)
{
    // The extent is the distance between the first and last selected byte, so 5 with extent 1
    // covers the two offsets 5 and 6.
    struct
    {
        std::int32_t start, extent, offset;
        bool selected;
    } const cases[] = {
        { 5, 0, 5, false },
        { 5, 1, 4, false },
        { 5, 1, 5, true },
        { 5, 1, 6, true },
        { 5, 1, 7, false },
    };
    for (const auto& c : cases) {
        store.SetSelection(c.start, c.extent);
        bool selected = !c.selected;
        store.GetCharAttributes(0, c.offset, &selected, nullptr);
        EXPECT_EQ(selected, c.selected) << c.start << "+" << c.extent << " at " << c.offset;
    }
    std::int32_t start = -1;
    std::int32_t extent = -1;
    // Either output may be null. The values read back are those of the last row in the loop above.
    EXPECT_TRUE(store.GetSelection(&start, nullptr));
    EXPECT_TRUE(store.GetSelection(nullptr, &extent));
    EXPECT_TRUE(store.GetSelection(nullptr, nullptr));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(extent, 1);
}

TEST_F(PreviewStore, MarksToggleCountAndClear)
{
    EXPECT_EQ(store.CountMarked(MARK_TAG), 1);
    store.ToggleMarks(0, MARK_TAG);
    EXPECT_EQ(store.CountMarked(MARK_TAG), 0);
    store.ToggleMarks(0, MARK_TAG);
    EXPECT_EQ(store.CountMarked(MARK_TAG), 1);
    // A mask without bits is matched by each line, marked or not.
    EXPECT_EQ(store.CountMarked(0), store.LineCount);

    // Several bits: set together unless all are already there, then cleared together.
    store.ToggleMarks(2, 3);
    EXPECT_EQ(store.LineMarks(2), 3u);
    store.ToggleMarks(2, 3);
    EXPECT_EQ(store.LineMarks(2), 0u);
    store.SetMarks(2, 3);
    EXPECT_EQ(store.CountMarked(3), 1);
    EXPECT_TRUE(store.ClearMarks(MARK_TAG));
    EXPECT_EQ(store.CountMarked(MARK_TAG), 0);
    // Clearing MARK_TAG takes bit 1 out of 3 and leaves the other bit alone.
    EXPECT_EQ(store.LineMarks(2), 2u);

    for (const std::int32_t outside : { -1, store.LineCount, 1000 }) {
        // A line index out of range is accepted and ignored; the result is still true, so it does
        // not tell whether a line changed.
        EXPECT_TRUE(store.ToggleMarks(outside, MARK_TAG));
        EXPECT_TRUE(store.SetMarks(outside, MARK_TAG));
    }
    EXPECT_EQ(store.CountMarked(MARK_TAG), 0);
    EXPECT_EQ(CTextStore {}.CountMarked(0), 0);
}

TEST_F(PreviewStore, SlotSetToZeroStaysBusyAndOthersIgnoreBadSlots)
{
    ASSERT_TRUE(store.FadeSlots[0]);
    EXPECT_EQ(store.FadeSlots[0]->Countdown, 0);
    EXPECT_EQ(store.FadeSlotCount, 2);
    // -1 and 32 lie outside the slots, 2 and 31 are free. Setting a countdown must not turn a free
    // slot into a busy one.
    for (const int slot : { -1, 2, 31, 32 }) {
        EXPECT_TRUE(store.SetFadeCountdown(slot, 50));
    }
    EXPECT_FALSE(store.FadeSlots[2]);
    EXPECT_EQ(store.FadeSlotCount, 2);
}

TEST(FadeTick, LowersEveryBusySlotAndFreesThoseReachingZero)
{
    CTextStore store;
    store.Append("a", 1);
    store.Append("b", 1);
    store.Append("c", 1);
    store.SetFadeCountdown(0, 1);
    store.SetFadeCountdown(1, 50);

    EXPECT_TRUE(store.TickFade());
    // Slot 0 went from 1 to 0 in this tick and is freed by the same tick, not by the next.
    EXPECT_FALSE(store.FadeSlots[0]);
    ASSERT_TRUE(store.FadeSlots[1] && store.FadeSlots[2]);
    EXPECT_EQ(store.FadeSlots[1]->Countdown, 49);
    EXPECT_EQ(store.FadeSlots[2]->Countdown, 98);
    EXPECT_EQ(store.FadeSlotCount, 2);

    // The freed slot is the first one the next append takes.
    store.Append("d", 1);
    ASSERT_TRUE(store.FadeSlots[0]);
    EXPECT_EQ(store.FadeSlots[0]->Start, 3);
}

TEST(FadeTick, SlotLivesExactlyNinetyNineTicks)
{
    CTextStore store;
    store.Append("abc", 3);
    // Runs 98 ticks, which takes the countdown from 99 to 1 and leaves the freeing to the tick
    // below.
    for (int tick = 1; tick < 99; ++tick) {
        EXPECT_TRUE(store.TickFade());
    }
    ASSERT_TRUE(store.FadeSlots[0]);
    EXPECT_EQ(store.FadeSlots[0]->Countdown, 1);
    EXPECT_TRUE(store.TickFade()); // frees the last slot and still asks for a repaint
    EXPECT_FALSE(store.FadeSlots[0]);
    EXPECT_EQ(store.FadeSlotCount, 0);
    // With no busy slot left before the tick there is nothing to lower, and the result turns
    // false.
    EXPECT_FALSE(store.TickFade());
    EXPECT_FALSE(CTextStore {}.TickFade());
}

} // namespace

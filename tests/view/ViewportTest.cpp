// A viewport scrolled through plain numbers, with no window: following, holding, clamping,
// the bars' scaled ranges, page steps and resizing, with and without word wrap.
#include "view/Viewport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t LINE_HEIGHT = 16;
constexpr std::int32_t CELL_WIDTH = 8;

// Lines of the given lengths in characters, wrapped into rows of as many columns as the text
// width holds.
class FakeRows final : public CRowMover
{
public:
    FakeRows(const std::vector<int>& lengths, int textWidth)
        : m_lengths(lengths)
        , m_columns(std::max(1, textWidth / CELL_WIDTH))
    {
    }

    WrapRow Snap(WrapRow row) const override
    {
        if (m_lengths.empty())
            return {};
        row.Line = std::clamp(row.Line, 0, Lines() - 1);
        return RowAt(row.Line, row.Byte / m_columns);
    }
    WrapRow Move(WrapRow from, std::int64_t rows) const override
    {
        from = Snap(from);
        std::int32_t line = from.Line;
        std::int64_t index = from.Byte / m_columns + rows;
        for (; index < 0; index += RowsOf(line)) {
            if (line == 0)
                return {};
            --line;
        }
        for (; index >= RowsOf(line); ++line) {
            if (line + 1 >= Lines())
                return RowAt(line, RowsOf(line) - 1);
            index -= RowsOf(line);
        }
        return RowAt(line, index);
    }
    WrapRow Bottom(std::int64_t visibleRows) const override
    {
        const std::int32_t last = Lines() - 1;
        return Move(RowAt(last, RowsOf(last) - 1), -(std::max<std::int64_t>(visibleRows, 1) - 1));
    }
    std::int32_t LineBelow(WrapRow from, std::int64_t rows) const override
    {
        std::int64_t index = Snap(from).Byte / m_columns + rows;
        for (std::int32_t line = Snap(from).Line; line < Lines(); index -= RowsOf(line), ++line)
            if (index < RowsOf(line))
                return line;
        return -1;
    }
    bool FitsIn(std::int64_t visibleRows) const override
    {
        std::int64_t rows = 0;
        for (std::int32_t line = 0; line < Lines(); ++line)
            rows += RowsOf(line);
        return rows <= visibleRows;
    }

private:
    std::int32_t Lines() const { return static_cast<std::int32_t>(m_lengths.size()); }
    std::int32_t RowsOf(std::int32_t line) const
    {
        return std::max(1, (m_lengths[static_cast<std::size_t>(line)] + m_columns - 1) / m_columns);
    }
    WrapRow RowAt(std::int32_t line, std::int64_t index) const
    {
        const std::int64_t row = std::clamp<std::int64_t>(index, 0, RowsOf(line) - 1);
        return { line, static_cast<std::int32_t>(row * m_columns) };
    }

    const std::vector<int>& m_lengths;
    int m_columns;
};

// A pane of 800 x 600 pixels (37 rows of 16 pixels) over lines of 100 characters.
struct Pane
{
    explicit Pane(std::int64_t lines, bool wrap = false)
        : lengths(static_cast<std::size_t>(wrap ? lines : 0), 100)
        , rows(lines)
    {
        viewport.SetWordWrap(wrap);
        LayOut();
    }

    std::int64_t LayOut() { return viewport.Layout({ rows, widest, dropped }); }
    // Rows arrive at the end, or leave from the front.
    void Arrive(std::int64_t count)
    {
        rows += count;
        lengths.resize(lengths.empty() ? 0 : static_cast<std::size_t>(rows), 100);
    }
    void Drop(std::int64_t count)
    {
        rows -= count;
        dropped += count;
        if (!lengths.empty())
            lengths.erase(lengths.begin(), lengths.begin() + count);
    }
    // The last row that shows whole.
    std::int64_t LastRowShown() const { return viewport.FirstRow() + viewport.PageRows() - 1; }

    ViewportPane size { 800, 600, 16, LINE_HEIGHT, CELL_WIDTH, 56 };
    std::vector<int> lengths;
    std::int64_t rows;
    std::int64_t widest = 0;
    std::int64_t dropped = 0;
    CViewport viewport { [this] { return size; },
        [this](int textWidth) { return std::make_unique<FakeRows>(lengths, textWidth); } };
};

struct WrapCase
{
    const char* name;
    bool wrap;
};
constexpr WrapCase WRAP_CASES[] = { { "lines", false }, { "wrapped rows", true } };

TEST(ViewportTest, FollowsTheEndWhileRowsArrive)
{
    for (const WrapCase& c : WRAP_CASES) {
        SCOPED_TRACE(c.name);
        Pane pane(1000, c.wrap);
        ASSERT_TRUE(pane.viewport.IsFollowing());
        for (int round = 0; round < 3; ++round) {
            pane.Arrive(50);
            pane.LayOut();
            EXPECT_TRUE(pane.viewport.IsFollowing());
            EXPECT_EQ(pane.viewport.VertBar().Value, pane.viewport.VertBar().Maximum);
            // Whole lines are shown without wrap; wrapped, the last line's last row is.
            EXPECT_EQ(pane.viewport.FirstRow(), c.wrap ? pane.rows - 19 : pane.rows - 37);
        }
    }
}

TEST(ViewportTest, AHeldViewKeepsItsFirstRow)
{
    const struct
    {
        const char* name;
        std::int64_t arrive;
        std::int64_t drop;
        std::int64_t firstRow;
        // How many rows the layout says were dropped from under the top row.
        std::int64_t topDropped;
    } cases[] = {
        { "rows arrive", 500, 0, 400, 0 },
        { "rows drop from the front", 0, 150, 250, 0 },
        { "the top row drops", 0, 450, 0, 450 },
    };
    for (const WrapCase& w : WRAP_CASES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            Pane pane(1000, w.wrap);
            pane.viewport.ShowRowAtTop(400);
            ASSERT_EQ(pane.viewport.FirstRow(), 400);
            pane.Arrive(c.arrive);
            pane.Drop(c.drop);
            EXPECT_EQ(pane.LayOut(), c.topDropped);
            EXPECT_EQ(pane.viewport.FirstRow(), c.firstRow);
            EXPECT_FALSE(pane.viewport.IsFollowing());
        }
    }
}

TEST(ViewportTest, AViewHeldAtTheEndStaysAsRowsArriveUntilItMovesOrFollowsAgain)
{
    const struct
    {
        const char* name;
        void (*resume)(CViewport&);
    } resumes[] = {
        { "follow the end", [](CViewport& viewport) { viewport.FollowEnd(); } },
        { "scroll down at the end", [](CViewport& viewport) { viewport.ScrollByRows(3); } },
    };
    for (const WrapCase& w : WRAP_CASES) {
        for (const auto& c : resumes) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            Pane pane(1000, w.wrap);
            const std::int64_t first = pane.viewport.FirstRow();
            pane.viewport.Hold();
            EXPECT_FALSE(pane.viewport.IsFollowing());
            pane.LayOut();
            EXPECT_FALSE(pane.viewport.IsFollowing());
            pane.Arrive(50);
            pane.LayOut();
            EXPECT_EQ(pane.viewport.FirstRow(), first);
            EXPECT_FALSE(pane.viewport.IsFollowing());

            Pane resumed(1000, w.wrap);
            resumed.viewport.Hold();
            c.resume(resumed.viewport);
            EXPECT_TRUE(resumed.viewport.IsFollowing());
            resumed.Arrive(50);
            resumed.LayOut();
            EXPECT_TRUE(resumed.viewport.IsFollowing());
            EXPECT_GT(resumed.viewport.FirstRow(), first);
        }
    }
}

TEST(ViewportTest, ClampsAtBothEnds)
{
    const struct
    {
        const char* name;
        std::int64_t delta;
        bool following;
    } cases[] = {
        { "far above the top", -1'000'000'000'000, false },
        { "a row above the top", -1, false },
        { "far below the end", 1'000'000'000'000, true },
    };
    for (const WrapCase& w : WRAP_CASES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            Pane pane(1000, w.wrap);
            pane.viewport.ShowRowAtTop(c.delta < 0 ? 0 : 900);
            pane.viewport.ScrollByRows(c.delta);
            EXPECT_EQ(pane.viewport.IsFollowing(), c.following);
            if (!c.following) {
                EXPECT_EQ(pane.viewport.FirstRow(), 0);
            }
            EXPECT_EQ(pane.viewport.Top().LineY, 0);
            EXPECT_EQ(
                pane.viewport.VertBar().Value, c.following ? pane.viewport.VertBar().Maximum : 0);
        }
    }
    // Sideways the same: never left of column 0, never past the widest line.
    Pane pane(1000);
    pane.widest = 300 * CELL_WIDTH;
    pane.LayOut();
    ASSERT_TRUE(pane.viewport.HorzBar().Shown);
    pane.viewport.ScrollByColumns(-1'000'000'000'000);
    EXPECT_EQ(pane.viewport.Top().Column, 0);
    pane.viewport.ScrollByColumns(1'000'000'000'000);
    EXPECT_EQ(pane.viewport.HorzBar().Value, pane.viewport.HorzBar().Maximum);
    // 300 columns and two of room, 91 of them shown between the gutter and the bar.
    EXPECT_EQ(pane.viewport.Top().Column, 302 - (800 + 1 - 16 - 56) / CELL_WIDTH);
}

TEST(ViewportTest, TheBarAtItsMaximumShowsTheLastRowOfMillions)
{
    Pane pane(9'000'000);
    const ScrollBarState bar = pane.viewport.VertBar();
    ASSERT_LE(bar.Maximum, 16000);
    ASSERT_GT(bar.Scale, 1.0);

    pane.viewport.ShowRowAtTop(0);
    pane.viewport.DragVertTo(bar.Maximum);
    EXPECT_TRUE(pane.viewport.IsFollowing());
    EXPECT_EQ(pane.LastRowShown(), pane.rows - 1);

    // A position short of the maximum holds the view, though it stands for thousands of rows.
    pane.viewport.DragVertTo(bar.Maximum - 1);
    EXPECT_FALSE(pane.viewport.IsFollowing());
    EXPECT_LT(pane.LastRowShown(), pane.rows - 1);
    // From there a row at a time still reaches the end.
    pane.viewport.ShowRowAtTop(pane.rows - 38);
    pane.viewport.ScrollByRows(1);
    EXPECT_TRUE(pane.viewport.IsFollowing());
}

TEST(ViewportTest, PageStepsMoveByPagesOfRows)
{
    const struct
    {
        const char* name;
        bool wrap;
        ScrollStep step;
        // Where the top is after the step from row 400 (lines of two rows when wrapped).
        WrapRow top;
    } cases[] = {
        { "the trough, down", false, ScrollStep::PageForward, { 405, 0 } },
        { "the trough, up", false, ScrollStep::PageBack, { 395, 0 } },
        { "the trough, wrapped", true, ScrollStep::PageForward, { 402, 97 } },
        { "an arrow, wrapped", true, ScrollStep::LineBack, { 399, 97 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(1000, c.wrap);
        pane.viewport.ShowRowAtTop(400);
        pane.viewport.StepVert(c.step);
        EXPECT_EQ(pane.viewport.Top().Line, c.top.Line);
        EXPECT_EQ(pane.viewport.Top().RowByte, c.top.Byte);
    }
    // A page of the keys is the rows the pane shows, which a wrapped line may fill alone.
    for (const WrapCase& w : WRAP_CASES) {
        SCOPED_TRACE(w.name);
        Pane pane(1000, w.wrap);
        pane.viewport.ShowRowAtTop(400);
        ASSERT_EQ(pane.viewport.PageRows(), 37);
        pane.viewport.ScrollByRows(pane.viewport.PageRows());
        EXPECT_EQ(pane.viewport.FirstRow(), w.wrap ? 418 : 437);
        EXPECT_EQ(pane.viewport.Top().RowByte, w.wrap ? 97 : 0);
    }
}

TEST(ViewportTest, ResizingKeepsTheTopRow)
{
    const struct
    {
        const char* name;
        ViewportPane size;
    } sizes[] = {
        { "shorter", { 800, 300, 16, LINE_HEIGHT, CELL_WIDTH, 56 } },
        { "taller", { 800, 900, 16, LINE_HEIGHT, CELL_WIDTH, 56 } },
        { "narrower", { 400, 600, 16, LINE_HEIGHT, CELL_WIDTH, 56 } },
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        Pane pane(1000);
        pane.viewport.ShowRowAtTop(500);
        pane.size = s.size;
        pane.LayOut();
        EXPECT_EQ(pane.viewport.FirstRow(), 500);
        EXPECT_FALSE(pane.viewport.IsFollowing());
    }
    // Wrapped, the top is the row that now holds the first byte of the top row: lines of 100
    // characters are two rows of 97 at 800 pixels and three of 47 at 400.
    Pane pane(1000, true);
    pane.viewport.ShowRowAtTop(500);
    pane.viewport.ScrollByRows(1);
    ASSERT_EQ(pane.viewport.Top().RowByte, 97);
    pane.size.Width = 400;
    pane.LayOut();
    EXPECT_EQ(pane.viewport.Top().Line, 500);
    EXPECT_EQ(pane.viewport.Top().RowByte, 94);
}

} // namespace

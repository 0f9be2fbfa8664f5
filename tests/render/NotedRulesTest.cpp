/*
 * Paints a small log with two kinds of horizontal rule and checks the pixel rows they land on: the
 * new-since rule above a given line, and mark rules under marked lines. A test loads the store,
 * sets the input, paints, and then scans one pixel column of the image for the rule's colour. The
 * two columns differ because each kind of rule has something drawn over it or left open elsewhere
 * along its length. Line numbers in the input go on counting past dropped lines, so expected rows
 * are worked out with DroppedLines taken off.
 */
#include "PaintTestSupport.h"
#include "render/LinePainter.h"
#include "render/RowMap.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The rows of a map: lines 1, 3, 5... of the store.
class OddLines final : public CRowMap
{
public:
    std::int32_t RowCount(const CTextStore& store) const override { return store.LineCount / 2; }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override
    {
        return 2 * row + 1;
    }
    std::int32_t RowAtOrAfter(const CTextStore&, std::int32_t line) const override
    {
        return line / 2;
    }
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
};

class NotedRules : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;

    // The heights at which the column x holds color.
    static std::vector<int> HeightsOf(const QImage& image, int x, COLORREF color)
    {
        std::vector<int> heights;
        for (int y = 0; y < image.height(); ++y) {
            if (At(image, x, y) == color)
                heights.push_back(y);
        }
        return heights;
    }
    // Where the new-since rule shows: its first dash lies at the left of the text.
    std::vector<int> NewSinceHeights(const QImage& image) const
    {
        return HeightsOf(image, renderer.GutterWidth + 1, renderer.NewTextColor);
    }
    // Where mark rules show: their stamps lie at the left, so they are looked for at the right.
    std::vector<int> MarkHeights(const QImage& image) const
    {
        return HeightsOf(image, kWidth - 3, renderer.TagColor);
    }
};

TEST_F(NotedRules, TheNewSinceRuleLiesAboveItsLineWhileTheLineIsHeld)
{
    LoadSettled("zero\none\ntwo\nthree\nfour\n");
    const OddLines oddLines;
    const struct
    {
        const char* Name;
        std::int64_t Dropped;
        std::int64_t Line;
        const CRowMap* Rows;
        // Rows whose top pixel row carries the rule; empty means that no rule may show.
        std::vector<int> RuledRows;
    } cases[] = {
        { "above its line", 0, 2, nullptr, { 2 } },
        { "numbered past dropped lines", 1'000, 1'003, nullptr, { 3 } },
        { "its line dropped", 1'000, 999, nullptr, {} },
        { "past the end", 0, 40, nullptr, {} },
        { "none", 0, -1, nullptr, {} },
        { "over a map, above the first row at or after its line", 0, 2, &oddLines, { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        store.DroppedLines = c.Dropped;
        renderer.GutterWidth = 0;
        input.Rows = c.Rows;
        input.NewSinceLine = c.Line;
        input.NewSinceNote = QStringLiteral("3 new lines since 10:32");
        const QImage image = Paint(kWidth, kHeight);
        std::vector<int> expected;
        for (const int row : c.RuledRows)
            expected.push_back(RowY(row));
        // The whole column is compared, so a second rule at some other height fails the case too.
        EXPECT_EQ(NewSinceHeights(image), expected);
        // Lighter than a start-over's rule, which covers both sides of the border.
        for (const int y : expected)
            EXPECT_FALSE(
                AllOf(image, QRect(renderer.GutterWidth, y, kWidth - renderer.GutterWidth, 1),
                    renderer.NewTextColor));
    }
}

TEST_F(NotedRules, TheNewSinceRuleOfWrappedLinesLiesAboveTheFirstRowOfItsLine)
{
    LoadSettled(std::string(300, 'x') + "\nnew\n");
    input.WordWrap = true;
    input.NewSinceLine = 1;
    // RowStarts and WrapWidth below work from the renderer's metrics, so these have to be measured
    // before the first real paint.
    Measure();
    const std::size_t rowsOfFirst
        = renderer.Wrap.RowStarts(store, 0, CellMetricsOf(renderer), renderer.WrapWidth(kWidth))
              .size();
    // With a single row the rule would lie at one LineHeight whether or not wrapping was taken
    // into account.
    ASSERT_GT(rowsOfFirst, 1u);
    const QImage image = Paint(kWidth, kHeight);
    EXPECT_EQ(NewSinceHeights(image),
        std::vector<int> { static_cast<int>(rowsOfFirst) * renderer.LineHeight });
}

TEST_F(NotedRules, AMarkLiesUnderItsLineWithItsTimeWhileTheLineIsHeld)
{
    LoadSettled("zero\none\ntwo\nthree");
    const struct
    {
        const char* Name;
        std::int64_t Dropped;
        std::vector<LineMark> Marks;
        std::vector<int> RowsBelow;
    } cases[] = {
        { "under its line", 0, { { 1, 0 } }, { 2 } },
        { "two", 0, { { 0, 0 }, { 2, 0 } }, { 1, 3 } },
        { "under the last line", 0, { { 3, 0 } }, { 4 } },
        { "numbered past dropped lines", 50, { { 51, 0 } }, { 2 } },
        { "its line dropped", 50, { { 49, 0 } }, {} },
        { "past the end", 0, { { 4, 0 } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        store.DroppedLines = c.Dropped;
        renderer.GutterWidth = 0;
        input.Marks = c.Marks;
        const QImage image = Paint(kWidth, kHeight);
        std::vector<int> expected;
        for (const int row : c.RowsBelow)
            expected.push_back(RowY(row) - 1);
        EXPECT_EQ(MarkHeights(image), expected);
        // The stamp is written over the rule's left end.
        for (const int y : expected)
            EXPECT_FALSE(AllOf(image, QRect(renderer.GutterWidth + renderer.CharWidth, y, 20, 1),
                renderer.TagColor));
    }
}

} // namespace

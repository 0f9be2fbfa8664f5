/*
 * Paints logs into images and checks the gutter left of the text: its width, the line numbers, an
 * optional extra column and the rule where a log started over. Line numbers count the dropped
 * lines too, so setting DroppedLines gives large numbers without a large text. Digits are not read
 * from the picture: a gutter is compared with another one whose numbers are known. The width is
 * measured while painting, so it is read after a paint.
 */
#include "PaintTestSupport.h"
#include "render/GutterColumn.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Gutter : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;

    // The leftmost and rightmost x of the line number's colour in a row's gutter.
    std::pair<int, int> NumberSpan(const QImage& image, int line) const
    {
        // Both stay at -1 when no pixel has the colour.
        int left = -1;
        int right = -1;
        for (int y = RowY(line); y < RowY(line) + renderer.LineHeight; ++y) {
            for (int x = 0; x < renderer.GutterWidth; ++x) {
                // Only the exact colour counts, so blended pixels at the edges of a digit are
                // passed over and the span can be a little narrower than the digits.
                if (At(image, x, y) != renderer.LineColor)
                    continue;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
        return { left, right };
    }
};

TEST_F(Gutter, IsAsWideAsTheFilesOwnLargestNumberNeedsButAtLeastSixDigits)
{
    // The largest number is the dropped lines plus the lines held: 999,998 and 2 make 1,000,000,
    // which takes seven digits, while 999,997 and 2 still fit in six.
    const struct
    {
        const char* Name;
        std::int64_t Dropped;
        const char* Text;
        int Digits;
    } cases[] = {
        { "a short log", 0, "a\nb\nc", 6 },
        { "up to 999,999", 999'997, "a\nb", 6 },
        { "at 1,000,000", 999'998, "a\nb", 7 },
        { "up to 9,999,999", 9'999'997, "a\nb", 7 },
        { "at 10,000,000", 9'999'999, "a", 8 },
        { "at 10,000,000,000", 9'999'999'999, "a", 11 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CTextStore fresh;
        fresh.DroppedLines = c.Dropped;
        fresh.Append(c.Text, static_cast<std::int32_t>(std::string(c.Text).size()));
        CLogRenderer measured;
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        measured.Paint(painter, image.rect(), fresh);
        // Two more characters and six pixels come on top of the digits, so the least width is
        // eight characters and six pixels.
        EXPECT_EQ(measured.GutterWidth, (c.Digits + 2) * measured.CharWidth + 6);
    }
}

// A column of its own after the numbers: five characters on the lines that have any.
class CClockColumn final : public CGutterColumn
{
public:
    int Chars() const override { return 5; }
    std::string TextOf(const CTextStore& /*store*/, std::int32_t line) override
    {
        return line == 1 ? "10:30" : "";
    }
};

TEST_F(Gutter, AColumnAfterTheNumbersWidensItAndShowsEachLinesText)
{
    store.Append("a\nb\nc", 5);
    store.SetFadeCountdown(0, 0);
    CClockColumn column;
    // The renderer belongs to the fixture and outlives this local column, so the pointer is
    // cleared again before the test ends.
    renderer.Column = &column;
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    const int cell = renderer.CharWidth;
    // The five characters take six cells, one of them as a gap.
    ASSERT_EQ(renderer.GutterWidth, 8 * cell + 6 + 6 * cell);
    const QRect columnArea(9 * cell, RowY(0), 5 * cell, renderer.LineHeight);
    EXPECT_TRUE(AllOf(image, columnArea, renderer.LineBackColor));
    EXPECT_FALSE(
        AllOf(image, columnArea.translated(0, renderer.LineHeight), renderer.LineBackColor));

    // Without the column the next paint must bring the gutter back to its plain width.
    renderer.Column = nullptr;
    PaintFixture::Paint(kWidth, kHeight);
    EXPECT_EQ(renderer.GutterWidth, 8 * cell + 6);
}

TEST_F(Gutter, NumbersTheLinesAsTheFileDoesAndKeepsThemClearOfTheText)
{
    // The same last line, once with every line held and once with all before it dropped.
    std::string million;
    for (int line = 0; line < 999'999; ++line)
        million += "x\n";
    // The last line has no break of its own, which makes exactly 1,000,000 lines. Its index is
    // 999,999, as the dropped count below.
    million += "x";
    store.Append(million.data(), static_cast<std::int32_t>(million.size()));
    store.SetFadeCountdown(0, 0);
    input.FirstLine = 999'999;
    const QImage held = PaintFixture::Paint(kWidth, kHeight);
    const int heldGutter = renderer.GutterWidth;

    CTextStore dropped;
    dropped.DroppedLines = 999'999;
    dropped.Append("x", 1);
    dropped.SetFadeCountdown(0, 0);
    CLogRenderer other;
    // The two pictures are compared pixel by pixel, so the second renderer needs the same gutter
    // colours as the first.
    other.LineColor = renderer.LineColor;
    other.LineBackColor = renderer.LineBackColor;
    other.ComputeFadeGradient();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        other.Paint(painter, image.rect(), dropped);
    }
    // Checked first, as the strips compared next are cut to this width.
    ASSERT_EQ(other.GutterWidth, heldGutter);
    EXPECT_EQ(image.copy(0, 0, heldGutter, other.LineHeight),
        held.copy(0, 0, heldGutter, renderer.LineHeight));

    // "1000000": seven cells from 2 x CharWidth, ending left of the two-pixel strip.
    const auto [left, right] = NumberSpan(held, 999'999);
    EXPECT_GE(left, 2 * renderer.CharWidth);
    EXPECT_GT(right, 8 * renderer.CharWidth);
    EXPECT_LT(right, renderer.GutterWidth - 2);
    EXPECT_TRUE(AllOf(
        held, QRect(renderer.GutterWidth - 2, 0, 2, renderer.LineHeight), renderer.TextBackColor));
}

// Below a start-over rule the lines are numbered as the new file does, from 1 again; the
// gutter is as wide as the largest number it shows.
TEST_F(Gutter, NumbersTheLinesOfANewFileFromOneAfterEachStartOver)
{
    LoadSettled("a\nb\nc");
    const QImage numbered = PaintFixture::Paint(kWidth, kHeight);
    const int sixDigits = renderer.GutterWidth;
    const auto gutterOf = [&](const QImage& image, int line) {
        // Leaves out the two-pixel strip, so only the number's part of the gutter is compared.
        return image.copy(0, RowY(line), sixDigits - 2, renderer.LineHeight);
    };
    const struct
    {
        const char* Name;
        std::int64_t Dropped;
        std::vector<std::int64_t> Starts;
        const char* Text;
        std::vector<int> Numbers; // of each line held; 0: not one of 1 to 3
    } cases[] = {
        { "one start-over", 0, { 2 }, "old\nold\nnew\nnew", { 1, 2, 1, 2 } },
        { "two start-overs", 0, { 1, 3 }, "a\nb\nc\nd\ne", { 1, 1, 2, 1, 2 } },
        { "after dropped lines", 1'000, { 1'002 }, "a\nb\nc\nd", { 0, 0, 1, 2 } },
        { "a start-over in the dropped part", 1'000, { 998 }, "a\nb", { 3, 0 } },
        { "six digits before the millionth line", 999'997, { 999'999 }, "a\nb\nc", { 0, 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CTextStore restarted;
        restarted.DroppedLines = c.Dropped;
        restarted.Append(c.Text, static_cast<std::int32_t>(std::string(c.Text).size()));
        restarted.SetFadeCountdown(0, 0);
        CLogRenderer other;
        other.LineColor = renderer.LineColor;
        other.LineBackColor = renderer.LineBackColor;
        other.ComputeFadeGradient();
        PaintInput restartedInput;
        restartedInput.StartOverLines = c.Starts;
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            other.Paint(painter, image.rect(), restarted, restartedInput);
        }
        // Holds for the last case too: its lines are numbered 999,998, 999,999 and then 1, so no
        // number needs a seventh digit.
        ASSERT_EQ(other.GutterWidth, sixDigits);
        for (int line = 0; line < restarted.LineCount; ++line) {
            SCOPED_TRACE(line);
            const int number = c.Numbers[static_cast<std::size_t>(line)];
            if (number > 0) {
                EXPECT_EQ(gutterOf(image, line), gutterOf(numbered, number - 1));
            }
        }
    }
}

TEST_F(Gutter, WidensWhenAGrowingLogPassesTheNextPowerOfTen)
{
    // Set before the text is loaded: with the one line "a" the largest number is 999,999, the last
    // with six digits. The second line makes it 1,000,000 and the gutter one character wider.
    store.DroppedLines = 999'998;
    LoadSettled("a");
    Measure();
    const int sixDigits = renderer.GutterWidth;
    EXPECT_EQ(sixDigits, 8 * renderer.CharWidth + 6);
    LoadSettled("\nb");
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_EQ(renderer.GutterWidth, sixDigits + renderer.CharWidth);
    // The text moved right with it, clear of the wider numbers.
    EXPECT_TRUE(AllOf(image, QRect(renderer.GutterWidth - 2, RowY(1), 2, renderer.LineHeight),
        renderer.TextBackColor));
    // The "b" must show in the first cell at its new place.
    EXPECT_FALSE(AllOf(image, CellRect(1, 0), renderer.TextBackColor));
}

TEST_F(Gutter, ARuleAcrossTheTextMarksWhereTheLogStartedOver)
{
    // A colour that antialiased text never makes.
    renderer.LineBackColor = 0x0000C0E0;
    LoadSettled("old 1\nold 2\nnew 1\nnew 2\nnew 3\nnewer 1\nnewer 2");
    // A rule belongs above the held line whose index is the start less the dropped lines: 1,002 -
    // 1,000 = 2. A start at 500 with 1,000 dropped is no longer held and draws nothing, nor does
    // one above the first line shown.
    const struct
    {
        const char* Name;
        std::int64_t Dropped;
        std::int32_t FirstLine;
        std::vector<std::int64_t> Starts;
        std::vector<int> RuledLines;
    } cases[] = {
        { "two start-overs", 0, 0, { 2, 5 }, { 2, 5 } },
        { "numbered past dropped lines", 1'000, 0, { 1'002 }, { 2 } },
        { "one scrolled above the top", 0, 3, { 2, 5 }, { 5 } },
        { "one in the dropped part", 1'000, 0, { 500, 1'005 }, { 5 } },
        { "none", 0, 0, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        store.DroppedLines = c.Dropped;
        // Cleared so that the rectangles below rest on the width this case's paint measures, not
        // on the one before.
        renderer.GutterWidth = 0;
        input.FirstLine = c.FirstLine;
        input.StartOverLines = c.Starts;
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        for (int line = c.FirstLine; line < store.LineCount; ++line) {
            SCOPED_TRACE(line);
            const bool ruled
                = std::find(c.RuledLines.begin(), c.RuledLines.end(), line) != c.RuledLines.end();
            // Across the whole text area, on the border above the line, and nowhere else.
            const QRect border(
                renderer.GutterWidth, RowY(line) - 1, kWidth - renderer.GutterWidth, 2);
            // The two pixel rows are the last of the line above and the first of this one. Both
            // must be filled from end to end for a rule, and may not be without one.
            EXPECT_EQ(AllOf(image, border, renderer.LineBackColor), ruled);
            // Leaves out the line's first and last pixel rows, as its own rule and the next line's
            // touch them.
            EXPECT_FALSE(Contains(image,
                QRect(renderer.GutterWidth, RowY(line) + 1, kWidth, renderer.LineHeight - 2),
                renderer.LineBackColor));
            // The rule begins at the text, so the strip between the numbers and the text keeps the
            // background colour even on a ruled line.
            EXPECT_TRUE(AllOf(
                image, QRect(renderer.GutterWidth - 2, RowY(line), 2, 1), renderer.TextBackColor));
        }
    }
}

} // namespace

#include "PaintTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Painting a view scrolled far to the right must give the same pixels as painting the lines
// from their first character into a picture wide enough to hold them, seen through the same
// window. The lines mix tabs, multi-byte and invalid bytes, a selection and a fade.
class VisiblePart : public ::testing::TestWithParam<std::int32_t>, public PaintFixture
{
protected:
    void SetUp() override
    {
        std::string mixed;
        for (int i = 0; i < 200; ++i)
            mixed += "abcdefghij\tK\xC3\xA9\xE2\x82\xAC\xFF\x01 xyz";
        LoadSettled(mixed + "\n" + std::string(20000, 'a') + "\nshort\n\n\t\tab\tc");
        LoadFading(std::string(3000, 'f') + "\t" + std::string(3000, 'g'), 50);
        // From column 1540 of the second line through the end of "short".
        const auto second = static_cast<std::int32_t>(mixed.size()) + 1;
        const std::int32_t start = second + 1540;
        store.SetSelection(start, second + 20000 + 1 + 4 - start);
        Measure();
    }

    QImage PaintScrolled(std::int32_t firstColumn, std::int32_t pixels, int width)
    {
        input.FirstColumn = firstColumn;
        input.FirstColumnX = pixels;
        return Paint(width, kRows * renderer.LineHeight);
    }

    static constexpr int kRows = 7;
    static constexpr int kWidth = 640;
};

TEST_P(VisiblePart, MatchesTheWholeLineDrawnAndClipped)
{
    const std::int32_t firstColumn = GetParam();
    const std::int32_t pixels = -3;
    const QImage scrolled = PaintScrolled(firstColumn, pixels, kWidth);
    const int shift = firstColumn * renderer.CharWidth - pixels;
    const QImage whole = PaintScrolled(0, 0, kWidth + shift);

    const int from = renderer.GutterWidth - 2;
    int differing = 0;
    for (int y = 0; y < scrolled.height(); ++y) {
        for (int x = from; x < kWidth; ++x) {
            if (scrolled.pixel(x, y) != whole.pixel(x + shift, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(FirstColumns, VisiblePart, ::testing::Values(1, 97, 1500, 4050, 6000));

} // namespace

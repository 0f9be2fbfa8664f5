#include "PaintTestSupport.h"
#include "render/OriginLabels.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr COLORREF FIRST_LOG = 0x00123456;
constexpr COLORREF SECOND_LOG = 0x00654321;

// Lines alternate between two logs; the line past them has no label.
class CTwoLogs final : public COriginLabels
{
public:
    explicit CTwoLogs(std::int64_t labelled)
        : m_labelled(labelled)
    {
    }
    int NameColumns() const override { return 5; }
    bool LabelOf(std::int64_t line, OriginLabel& label) const override
    {
        if (line >= m_labelled)
            return false;
        label.Color = ToQRgb(line % 2 == 0 ? FIRST_LOG : SECOND_LOG);
        label.Name = line % 2 == 0 ? "a.log" : "b.log";
        return true;
    }

private:
    std::int64_t m_labelled;
};

class OriginPaint : public testing::TestWithParam<bool>
{
};

// Each row's gutter ends in a stripe of its log's colour and names the log after the number;
// the text starts past both. A line without a label gets neither.
TEST_P(OriginPaint, EachRowShowsItsLogInTheGutter)
{
    PaintFixture plain;
    plain.LoadSettled("one\ntwo\nthree\n");
    plain.Paint(400, 100);

    PaintFixture f;
    f.input.WordWrap = GetParam();
    f.renderer.ShowOrigins(std::make_shared<CTwoLogs>(2));
    f.LoadSettled("one\ntwo\nthree\n");
    const QImage image = f.Paint(400, 100);

    ASSERT_EQ(
        f.renderer.GutterWidth, plain.renderer.GutterWidth + 6 * plain.renderer.CharWidth + 4);
    const int stripe = f.renderer.GutterWidth - 4;
    EXPECT_TRUE(
        PaintFixture::AllOf(image, QRect(stripe, f.RowY(0), 2, f.renderer.LineHeight), FIRST_LOG));
    EXPECT_TRUE(
        PaintFixture::AllOf(image, QRect(stripe, f.RowY(1), 2, f.renderer.LineHeight), SECOND_LOG));
    EXPECT_FALSE(PaintFixture::Contains(
        image, QRect(stripe, f.RowY(2), 2, f.renderer.LineHeight), FIRST_LOG));
    // The name is drawn in the line colour where the numbers end.
    const int name = plain.renderer.GutterWidth;
    EXPECT_TRUE(PaintFixture::Contains(image,
        QRect(name, f.RowY(0), 5 * f.renderer.CharWidth, f.renderer.LineHeight),
        f.renderer.LineColor));
    EXPECT_FALSE(PaintFixture::Contains(image,
        QRect(name, f.RowY(2), 5 * f.renderer.CharWidth, f.renderer.LineHeight),
        f.renderer.LineColor));
    EXPECT_TRUE(PaintFixture::Contains(image, f.CellRect(0, 0), f.renderer.TextColor));
}

INSTANTIATE_TEST_SUITE_P(Render, OriginPaint, testing::Bool(),
    [](const testing::TestParamInfo<bool>& wrap) { return wrap.param ? "Wrapped" : "Unwrapped"; });

} // namespace

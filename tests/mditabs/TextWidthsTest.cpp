// Remembered measures must be the font's own: the same as asking the font each time, in the
// font set last.
#include "mditabs/TextWidths.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

struct Text
{
    const char* name;
    QString text;
};

// The empty entry is a null QString, and the last one is the single character that elidedText
// itself puts where it cuts.
const Text kTexts[] = {
    { "empty", QString() },
    { "word", QStringLiteral("messages.log") },
    { "title", QStringLiteral("/var/log/app/messages.log, Last Modified: 17 Seconds ago") },
    { "ellipsis", QString(QChar(0x2026)) },
};

QFont FontOfSize(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

class TextWidthsTest : public testing::TestWithParam<Text>
{
};

TEST_P(TextWidthsTest, MeasuresAsTheFontDoesAndAnewAfterAFontChange)
{
    CTextWidths widths;
    // The size goes up and then back to 11, so a width kept from an earlier font shows up as a
    // mismatch on the second or third pass.
    for (const int pixels : { 11, 23, 11 }) {
        const QFont font = FontOfSize(pixels);
        widths.SetFont(font);
        const QFontMetricsF metrics(font);
        EXPECT_EQ(widths.Advance(GetParam().text), metrics.horizontalAdvance(GetParam().text))
            << pixels;
        // The same text and width are asked in both modes, so an answer remembered for ElideLeft
        // must not be given for ElideMiddle.
        for (const Qt::TextElideMode mode : { Qt::ElideLeft, Qt::ElideMiddle })
            EXPECT_EQ(widths.Elided(GetParam().text, mode, 40.0),
                metrics.elidedText(GetParam().text, mode, 40.0))
                << pixels;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextWidthsTest, testing::ValuesIn(kTexts),
    [](const testing::TestParamInfo<Text>& param) { return std::string(param.param.name); });

TEST(TextWidths, StaysRightWhenItHasForgottenForRoom)
{
    CTextWidths widths;
    const QFont font = FontOfSize(13);
    widths.SetFont(font);
    const QFontMetricsF metrics(font);
    // Each age makes a text not measured before, from "service.log, 0 s ago" to "service.log, 2999
    // s ago", so no answer here can come from an earlier one.
    for (int age = 0; age < 3000; ++age) {
        const QString text = QStringLiteral("service.log, %1 s ago").arg(age);
        ASSERT_EQ(widths.Advance(text), metrics.horizontalAdvance(text)) << age;
    }
    EXPECT_EQ(widths.Elided(QStringLiteral("/var/log/"), Qt::ElideMiddle, 20.0),
        metrics.elidedText(QStringLiteral("/var/log/"), Qt::ElideMiddle, 20.0));
}

} // namespace

#include "view/AgeCaption.h"
#include "view/ScrollRange.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ScaleScrollRange, ScalesOnlyRangesAboveTheCap)
{
    const struct
    {
        std::int64_t Pixels;
        std::int32_t Maximum;
        double Scale;
    } cases[] = {
        { 0, 0, 1.0 },
        { 16000, 16000, 1.0 },
        // 16001 / (16001 * 0.0000625) lands just below 16000.
        { 16001, 15999, 16001 * 0.0000625 },
        { 20000, 16000, 1.25 },
        // Two thousand million pixels: far past what an int holds once multiplied out.
        { std::int64_t { 1'000'000'000 } * 16, 16000, 1'000'000.0 },
    };
    for (const auto& c : cases) {
        const ScaledScrollRange range = ScaleScrollRange(c.Pixels);
        EXPECT_EQ(range.Maximum, c.Maximum) << c.Pixels;
        EXPECT_DOUBLE_EQ(range.Scale, c.Scale) << c.Pixels;
    }
}

TEST(AgeCaption, BreaksTheAgeDownIntoMinutesAndHours)
{
    const QString path = QStringLiteral("/var/log/app.log");
    const struct
    {
        long Elapsed;
        const char* Caption;
    } cases[] = {
        { 1, "/var/log/app.log, Last Modified: 1 Seconds ago" },
        { 59, "/var/log/app.log, Last Modified: 59 Seconds ago" },
        { 60, "/var/log/app.log, Last Modified: 60 Seconds ago (1 min: 0 sec)" },
        { 3599, "/var/log/app.log, Last Modified: 3599 Seconds ago (59 min: 59 sec)" },
        { 3600, "/var/log/app.log, Last Modified: 3600 Seconds ago (1 Hour: 0 min: 0 sec" },
        { 3661, "/var/log/app.log, Last Modified: 3661 Seconds ago (1 Hour: 1 min: 1 sec" },
        { 90000, "/var/log/app.log, Last Modified: 90000 Seconds ago (25 Hour: 0 min: 0 sec" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAgeCaption(path, c.Elapsed), QString::fromUtf8(c.Caption)) << c.Elapsed;
}

TEST(AgeCaption, NoAgeYetOrAClockSetBackKeepsTheCaption)
{
    for (const long elapsed : { 0L, -1L, -86400L })
        EXPECT_EQ(FormatAgeCaption(QStringLiteral("a.log"), elapsed), std::nullopt) << elapsed;
}

TEST(AgeCaption, PathsAreTakenAsTheyAre)
{
    EXPECT_EQ(NowCaption(QString()), QStringLiteral(", Last Modified: Now"));
    // A path that looks like a format must not be read as one.
    EXPECT_EQ(NowCaption(QStringLiteral("/tmp/%s %i.log")),
        QStringLiteral("/tmp/%s %i.log, Last Modified: Now"));
    EXPECT_EQ(FormatAgeCaption(QStringLiteral("/tmp/\u00e9t\u00e9.log"), 5),
        QStringLiteral("/tmp/\u00e9t\u00e9.log, Last Modified: 5 Seconds ago"));
}

} // namespace

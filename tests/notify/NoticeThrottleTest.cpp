/*
 * Offers bursts of notices to a throttle and checks, in real time on Qt's event loop, which come
 * out and when. The fixture's callback stores every notice that is let through, and the tests
 * compare the bodies in the order they came.
 */
#include "notify/NoticeThrottle.h"

#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kPeriodMs = 300;

class NoticeThrottle : public ::testing::Test
{
protected:
    static Notice Line(int n)
    {
        return { QStringLiteral("app.log"), QStringLiteral("line %1").arg(n), nullptr };
    }
    std::vector<QString> Bodies() const
    {
        std::vector<QString> bodies;
        for (const Notice& notice : shown)
            bodies.push_back(notice.Body);
        return bodies;
    }

    // Declared before the throttle and so destroyed after it, since the throttle's callback writes
    // here.
    std::vector<Notice> shown;
    CNoticeThrottle throttle { [this](const Notice& notice) { shown.push_back(notice); },
        kPeriodMs };
};

TEST_F(NoticeThrottle, ABurstIsOneNoticeAtOnceAndOneAtThePeriodsEndThatCountsTheRest)
{
    for (int n = 1; n <= 39; ++n)
        throttle.Offer(QStringLiteral("ERROR"), Line(n));
    EXPECT_EQ(Bodies(), std::vector<QString> { QStringLiteral("line 1") });
    QTest::qWait(kPeriodMs / 2);
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown.size() == 2; }, 5 * kPeriodMs));
    EXPECT_EQ(shown[1].Body, QStringLiteral("line 39\nand 37 more"));
    // Nothing more is held back: nothing more comes.
    QTest::qWait(2 * kPeriodMs);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(NoticeThrottle, EachKeyHasAPeriodOfItsOwn)
{
    throttle.Offer(QStringLiteral("ERROR"), Line(1));
    throttle.Offer(QStringLiteral("disk"), Line(2));
    throttle.Offer(QStringLiteral("ERROR"), Line(3));
    EXPECT_EQ(
        Bodies(), (std::vector<QString> { QStringLiteral("line 1"), QStringLiteral("line 2") }));
    // Five periods are only the upper limit: the wait ends as soon as the third notice is there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown.size() == 3; }, 5 * kPeriodMs));
    // One held back is named alone.
    EXPECT_EQ(shown[2].Body, QStringLiteral("line 3"));
}

TEST_F(NoticeThrottle, AfterAQuietPeriodTheNextGoesAtOnce)
{
    throttle.Offer(QStringLiteral("ERROR"), Line(1));
    QTest::qWait(kPeriodMs + 50);
    throttle.Offer(QStringLiteral("ERROR"), Line(2));
    EXPECT_EQ(
        Bodies(), (std::vector<QString> { QStringLiteral("line 1"), QStringLiteral("line 2") }));
}

} // namespace

#include "merge/TimelineMerge.h"

#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TimeMicros SECOND = 1'000'000;
// 2026-12-25 10:00:00 UTC: after every stamp of the tests, so their year is this one's.
constexpr TimeMicros REFERENCE = 1'798'192'800 * SECOND;

// Stamps without a zone read as UTC while a test runs.
class CUtcZone
{
public:
    CUtcZone()
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~CUtcZone()
    {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CUtcZone(const CUtcZone&) = delete;
    CUtcZone& operator=(const CUtcZone&) = delete;

private:
    std::optional<std::string> m_before;
};

void Append(CTextStore& store, const std::string& text)
{
    ASSERT_TRUE(store.Append(text.data(), static_cast<std::int32_t>(text.size())));
}

// A few logs, each in a store of its own, and their merge.
class CMergeFixture
{
public:
    explicit CMergeFixture(
        const std::vector<std::string>& texts, const std::vector<TimeMicros>& offsets = {})
    {
        for (std::size_t log = 0; log < texts.size(); ++log) {
            m_stores.push_back(std::make_unique<CTextStore>());
            if (!texts[log].empty())
                Append(*m_stores.back(), texts[log]);
            m_merge.AddLog(
                m_stores.back().get(), log < offsets.size() ? offsets[log] : 0, REFERENCE);
        }
    }

    CTextStore& Store(std::size_t log) { return *m_stores[log]; }
    CTimelineMerge& Merge() { return m_merge; }

    // What one Take appends, arrived at the given time.
    std::string Take(TimeMicros arrivedAt = REFERENCE)
    {
        std::string text;
        LineOrigins origins;
        m_merge.Take(arrivedAt, text, origins);
        Origins.insert(Origins.end(), origins.begin(), origins.end());
        Text += text;
        return text;
    }

    std::string Text;
    LineOrigins Origins;

private:
    std::vector<std::unique_ptr<CTextStore>> m_stores;
    CTimelineMerge m_merge;
};

struct OrderCase
{
    const char* name;
    std::vector<std::string> Logs;
    std::vector<TimeMicros> Offsets;
    std::string Merged;
};

class MergeOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(MergeOrder, LinesComeInTheOrderOfTheirTimes)
{
    const CUtcZone utc;
    const OrderCase& c = GetParam();
    CMergeFixture fixture(c.Logs, c.Offsets);
    EXPECT_EQ(fixture.Take(), c.Merged);
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeOrder,
    testing::Values(OrderCase { "Interleaved",
                        { "2026-12-24 10:00:01 a1\n2026-12-24 10:00:03 a2\n",
                            "2026-12-24 10:00:02 b1\n2026-12-24 10:00:04 b2\n" },
                        {},
                        "2026-12-24 10:00:01 a1\n2026-12-24 10:00:02 b1\n2026-12-24 10:00:03 a2\n"
                        "2026-12-24 10:00:04 b2\n" },
        OrderCase { "EqualTimesKeepTheOrderOfTheLogs",
            { "2026-12-24 10:00:01 a1\n2026-12-24 10:00:01 a2\n", "2026-12-24 10:00:01 b1\n" }, {},
            "2026-12-24 10:00:01 a1\n2026-12-24 10:00:01 a2\n2026-12-24 10:00:01 b1\n" },
        // A clock step backwards inside a log does not pull its later lines before its earlier.
        OrderCase { "TimesGoingBackwardsKeepTheirLogsOrder",
            { "2026-12-24 10:00:05 a1\n2026-12-24 10:00:01 a2\n", "2026-12-24 10:00:03 b1\n" }, {},
            "2026-12-24 10:00:03 b1\n2026-12-24 10:00:05 a1\n2026-12-24 10:00:01 a2\n" },
        OrderCase { "ALineWithoutStampGoesWithTheStampBefore",
            { "2026-12-24 10:00:01 a1\n  at trace\n2026-12-24 10:00:03 a2\n",
                "2026-12-24 10:00:02 b1\n" },
            {},
            "2026-12-24 10:00:01 a1\n  at trace\n2026-12-24 10:00:02 b1\n"
            "2026-12-24 10:00:03 a2\n" },
        OrderCase { "AHeadWithoutStampGoesWithTheFirstStamp",
            { "banner\n2026-12-24 10:00:03 a1\n", "2026-12-24 10:00:02 b1\n" }, {},
            "2026-12-24 10:00:02 b1\nbanner\n2026-12-24 10:00:03 a1\n" },
        OrderCase { "ALogWithoutStampsComesAtItsArrival",
            { "plain one\nplain two\n", "2026-12-24 10:00:02 b1\n" }, {},
            "2026-12-24 10:00:02 b1\nplain one\nplain two\n" },
        // The second host's clock is 3 s behind: its 10:00:00 happened at 10:00:03.
        OrderCase { "AClockOffsetMovesALog",
            { "2026-12-24 10:00:02 a1\n2026-12-24 10:00:04 a2\n", "2026-12-24 10:00:00 b1\n" },
            { 0, 3 * SECOND },
            "2026-12-24 10:00:02 a1\n2026-12-24 10:00:00 b1\n2026-12-24 10:00:04 a2\n" },
        OrderCase { "FormatsOfTheirOwn",
            { "2026-12-24T10:00:03.5Z a1\n", "Dec 24 10:00:02 host b1\n",
                "[24/Dec/2026:10:00:04 +0000] c1\n" },
            {},
            "Dec 24 10:00:02 host b1\n2026-12-24T10:00:03.5Z a1\n"
            "[24/Dec/2026:10:00:04 +0000] c1\n" },
        OrderCase { "AnInnerLineFeedStaysInItsLine", { "a\rb\nc\r", "" }, {}, "a\nb\u23CEc\n" }),
    CaseName());

class MergeWrittenInRooms : public testing::TestWithParam<std::int64_t>
{
};

// Written straight into rooms of any size, one after the other, the lines decided are exactly
// the bytes Take appends, and their count is told before: a room may end inside a line, or
// inside the "⏎" that shows a line feed of a log with another terminator.
TEST_P(MergeWrittenInRooms, GiveTheBytesOfTake)
{
    const CUtcZone utc;
    const std::vector<std::string> logs {
        "2026-12-24 10:00:02 a1\rinner\nfeed\n\r2026-12-24 10:00:04 a2\r",
        "2026-12-24 10:00:01 b1\n2026-12-24 10:00:03 b2\n2026-12-24 10:00:05 b3\n",
    };
    CMergeFixture taken(logs);
    const std::string expected = taken.Take();
    CMergeFixture written(logs);
    LineOrigins origins;
    const std::int64_t bytes = written.Merge().Decide(REFERENCE, origins);
    std::string text;
    std::vector<char> room(static_cast<std::size_t>(GetParam()));
    while (std::ssize(text) < bytes) {
        const std::int64_t got = written.Merge().WriteNext(room.data(), std::ssize(room));
        // Each room is filled, but for the last.
        ASSERT_EQ(got, std::min(std::ssize(room), bytes - std::ssize(text)));
        text.append(room.data(), static_cast<std::size_t>(got));
    }
    EXPECT_EQ(written.Merge().WriteNext(room.data(), std::ssize(room)), 0);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(bytes, std::ssize(expected));
    EXPECT_EQ(origins, taken.Origins);
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeWrittenInRooms, testing::Values(1, 2, 3, 24, 4096));

// A merge of many lines, each of another log than the one before, is laid out and written whole
// and in order, in one room and in many.
TEST(Merge, ManyBytesAreWrittenInOrder)
{
    const CUtcZone utc;
    constexpr int LINES = 600'000;
    std::string logs[2];
    std::string expected;
    char line[96];
    for (int i = 0; i < LINES; ++i) {
        const int length = std::snprintf(
            line, sizeof line, "2026-12-24T10:00:00.%06dZ line %d of the log %d\n", i, i, i % 2);
        logs[i % 2].append(line, static_cast<std::size_t>(length));
        expected.append(line, static_cast<std::size_t>(length));
    }
    for (const std::int64_t roomBytes : { std::ssize(expected), std::int64_t { 5 } << 20 }) {
        CMergeFixture fixture({ logs[0], logs[1] });
        LineOrigins origins;
        ASSERT_EQ(fixture.Merge().Decide(REFERENCE, origins), std::ssize(expected));
        ASSERT_EQ(origins.size(), static_cast<std::size_t>(LINES));
        for (int i = 0; i < LINES; ++i)
            ASSERT_EQ(origins[static_cast<std::size_t>(i)],
                (LineOrigin { static_cast<std::uint32_t>(i % 2), i / 2 }))
                << "line " << i;
        std::string text(expected.size(), '\0');
        for (std::int64_t at = 0; at < std::ssize(text); at += roomBytes) {
            const std::int64_t n = std::min(roomBytes, std::ssize(text) - at);
            ASSERT_EQ(fixture.Merge().WriteNext(text.data() + at, n), n);
        }
        EXPECT_TRUE(text == expected) << "rooms of " << roomBytes << " bytes";
    }
}

// Each line of every log is in the merge once, and each log's lines keep its order: the merge
// read again log by log is the union of the logs.
TEST(Merge, KeepsEveryLineOfEveryLogOnce)
{
    CMergeFixture fixture({ "2026-12-24 10:00:09 a1\nx\n2026-12-24 10:00:01 a2\nFeb 30\n",
        "no stamp\n2026-12-24 10:00:05 b1\n2026-13-45 99:00:00 b2\n", "plain\nplain\n" });
    fixture.Take();
    Append(fixture.Store(1), "2026-12-24 09:00:00 b3\nopen");
    Append(fixture.Store(2), "more\n");
    fixture.Take(REFERENCE + SECOND);

    std::vector<std::string> merged;
    for (std::size_t at = 0; at < fixture.Text.size();) {
        const std::size_t end = fixture.Text.find('\n', at);
        merged.push_back(fixture.Text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(merged.size(), fixture.Origins.size());
    for (std::uint32_t log = 0; log < 3; ++log) {
        const CTextStore& store = fixture.Store(log);
        std::vector<std::string> expected;
        for (std::int32_t line = 0; line + 1 < store.LineCount; ++line)
            expected.emplace_back(store.LineText(line));
        std::vector<std::string> found;
        for (std::size_t line = 0; line < merged.size(); ++line) {
            if (fixture.Origins[line].Log != log)
                continue;
            EXPECT_EQ(fixture.Origins[line].Line, static_cast<std::int64_t>(found.size()));
            found.push_back(merged[line]);
        }
        EXPECT_EQ(found, expected) << "log " << log;
    }
}

// Lines arriving later are merged among themselves and follow what was taken; a line waits
// for its line break.
TEST(Merge, TakesOnlyWhatArrivedSinceTheLastTake)
{
    CMergeFixture fixture({ "2026-12-24 10:00:05 a1\n2026-12-24 10:00:0", "" });
    EXPECT_EQ(fixture.Take(), "2026-12-24 10:00:05 a1\n");
    EXPECT_EQ(fixture.Take(), "");
    Append(fixture.Store(0), "7 a2\n");
    Append(fixture.Store(1), "2026-12-24 10:00:06 b1\n");
    EXPECT_EQ(fixture.Take(), "2026-12-24 10:00:06 b1\n2026-12-24 10:00:07 a2\n");
}

// Logs without any stamp merge by arrival: what arrived first comes first.
TEST(Merge, LogsWithoutStampsMergeByArrival)
{
    CMergeFixture fixture({ "", "" });
    Append(fixture.Store(1), "b first\n");
    fixture.Take(REFERENCE);
    Append(fixture.Store(0), "a second\n");
    Append(fixture.Store(1), "b second\n");
    fixture.Take(REFERENCE + SECOND);
    EXPECT_EQ(fixture.Text, "b first\na second\nb second\n");
}

struct StartOverCase
{
    const char* name;
    void (*Change)(CTextStore& store); // what happens to the log after the first take
    std::string Merged; // the whole merge after a second take
};

class MergeOfALogThatChanges : public testing::TestWithParam<StartOverCase>
{
};

// A log that drops its oldest lines, starts over below its old text, or is emptied and read
// again from its start gives each line it holds once.
TEST_P(MergeOfALogThatChanges, TakesEachLineItHoldsOnce)
{
    const StartOverCase& c = GetParam();
    CMergeFixture fixture({ "one\ntwo\n" });
    fixture.Take();
    c.Change(fixture.Store(0));
    fixture.Take();
    EXPECT_EQ(fixture.Text, c.Merged);
}

INSTANTIATE_TEST_SUITE_P(Merge, MergeOfALogThatChanges,
    testing::Values(StartOverCase { "DropsItsOldestLines",
                        [](CTextStore& store) {
                            store.DropOldest(4);
                            Append(store, "three\n");
                        },
                        "one\ntwo\nthree\n" },
        StartOverCase { "StartsOverBelowItsOldText",
            [](CTextStore& store) {
                store.EndLastLine();
                Append(store, "new one\n");
            },
            "one\ntwo\nnew one\n" },
        StartOverCase { "EndsALineWithoutATerminator",
            [](CTextStore& store) {
                Append(store, "three");
                store.EndLastLine();
                Append(store, "four\n");
            },
            "one\ntwo\nthree\nfour\n" },
        StartOverCase { "IsEmptiedAndReadAgain",
            [](CTextStore& store) {
                CTextStore empty;
                store.Swap(empty);
                Append(store, "again\n");
            },
            "one\ntwo\nagain\n" }),
    CaseName());

// A log dropped from the merge gives no more lines; the others go on.
TEST(Merge, ADroppedLogGivesNoMoreLines)
{
    CMergeFixture fixture({ "a1\n", "b1\n" });
    fixture.Take();
    fixture.Merge().DropLog(0);
    Append(fixture.Store(0), "a2\n");
    Append(fixture.Store(1), "b2\n");
    EXPECT_EQ(fixture.Take(), "b2\n");
}

} // namespace

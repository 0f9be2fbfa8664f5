/*
 * Checks how a merged log's line numbers lead back to the source log and line, and how a log's
 * name is shortened for display. Origins are added in merged order and forgotten from the front,
 * while the numbers of the remaining lines do not shift.
 */
#include "merge/MergedLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The origins of the lines a merged log dropped go, whatever the steps it drops them in; those
// of the lines it holds stay where they were.
TEST(MergedLines, ForgetsTheOriginsOfDroppedLines)
{
    CMergedLines lines(std::vector<std::string> { "/var/log/a.log", "b.log" });
    LineOrigins origins;
    for (std::int64_t line = 0; line < 10; ++line)
        origins.push_back({ static_cast<std::uint32_t>(line % 2), line / 2 });
    lines.Add(std::move(origins));

    // The numbers are totals since the start, not steps: going from 3 to 7 forgets four more
    // lines.
    for (const std::int64_t dropped : { 1, 3, 7 }) {
        lines.ForgetBefore(dropped);
        EXPECT_EQ(lines.OriginOf(dropped - 1), nullptr) << dropped;
        for (std::int64_t line = dropped; line < 10; ++line) {
            const LineOrigin* origin = lines.OriginOf(line);
            ASSERT_NE(origin, nullptr) << dropped << " " << line;
            EXPECT_EQ(origin->Log, static_cast<std::uint32_t>(line % 2));
            EXPECT_EQ(origin->Line, line / 2);
        }
    }
    lines.Add({ { 1, 5 } });
    ASSERT_NE(lines.OriginOf(10), nullptr);
    EXPECT_EQ(lines.OriginOf(10)->Line, 5);
    EXPECT_EQ(lines.OriginOf(11), nullptr);
}

struct NameCase
{
    const char* name;
    std::string Log;
    std::string Shown;
};

class ShortName : public testing::TestWithParam<NameCase>
{
};

TEST_P(ShortName, IsTheLastPartOfTheLogsName)
{
    EXPECT_EQ(CMergedLines::ShortNameOf(GetParam().Log), GetParam().Shown);
}

// Names are cut at 16 characters, and the two bytes of the UTF-8 "é" become one question mark
// each.
INSTANTIATE_TEST_SUITE_P(MergedLines, ShortName,
    testing::Values(NameCase { "Path", "/var/log/app.log", "app.log" },
        NameCase { "RemoteFile", "anna@web1:/var/log/syslog", "syslog" },
        NameCase { "HostAndFile", "web1:syslog", "syslog" },
        NameCase { "Long", "/logs/a-very-long-name-of-a-log.log", "a-very-long-name" },
        NameCase { "NotAscii", "/logs/caf\xc3\xa9.log", "caf??.log" },
        NameCase { "Command", "$ kubectl logs -f web", "$ kubectl logs -" }),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

} // namespace

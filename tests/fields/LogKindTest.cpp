/*
 * Checks DetectLogKind, which judges from the start of a log whether it holds JSON lines, logfmt
 * or plain text. Each KindCase pairs a sample head, often one line repeated by Lines, with the
 * kind expected, and a single parameterised test compares them. The cases mix kinds, add blank or
 * cut lines, and push past the limits on sampled lines and bytes.
 */
#include "fields/LogKind.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Each copy ends in a newline, so a head that must end in a cut line gets its tail added by the
// case itself.
std::string Lines(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

const std::string JSON_LINE = R"({"time":"2024-06-11T10:00:00Z","level":"info","msg":"ok"})";
const std::string LOGFMT_LINE = R"(time=2024-06-11T10:00:00Z level=info msg="request done")";
const std::string TEXT_LINE = "2024-06-11 10:00:00.123 INFO [main] request done in 12 ms";

struct KindCase
{
    std::string name;
    std::string head;
    LogKind kind;
};

// GoogleTest finds this by argument lookup and prints the short name on failure instead of the raw
// bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogKindTable : public testing::TestWithParam<KindCase>
{
};

TEST_P(LogKindTable, TellsTheKindFromTheFirstLines)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(DetectLogKind(c.head), c.kind);
}

// The mixes fix the threshold from both sides: 5 JSON lines out of 10 stay Text, while 10 out of
// 11 or 5 out of 7 are JsonLines. A cut last line is ignored after whole lines but counts when it
// is the sole line. In OnlyTheFirstBytesCount the spaces and newline fill LOG_KIND_SAMPLE_BYTES
// exactly, so the JSON starts just past the sample.
INSTANTIATE_TEST_SUITE_P(Logs, LogKindTable,
    testing::Values(KindCase { "JsonLines", Lines(JSON_LINE, 20), LogKind::JsonLines },
        KindCase { "JsonWithCrLf", Lines(JSON_LINE + "\r", 20), LogKind::JsonLines },
        KindCase { "JsonAfterABanner",
            "=== service 1.2 starting ===\nconfig loaded from /etc/app\n" + Lines(JSON_LINE, 5),
            LogKind::JsonLines },
        KindCase { "JsonWithStrayTextLines",
            Lines(JSON_LINE, 10) + "panic: runtime error\n" + Lines(JSON_LINE, 10),
            LogKind::JsonLines },
        KindCase { "JsonWithBlankLines", "\n\n" + Lines(JSON_LINE + "\n", 3), LogKind::JsonLines },
        KindCase { "JsonLineTooDeepToShowStillCounts",
            Lines("{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", 3),
            LogKind::JsonLines },
        KindCase {
            "MostlyTextWithSomeJson", Lines(TEXT_LINE, 6) + Lines(JSON_LINE, 5), LogKind::Text },
        KindCase {
            "HalfJsonIsNotEnough", Lines(TEXT_LINE, 5) + Lines(JSON_LINE, 5), LogKind::Text },
        KindCase { "PrettyPrintedJsonIsText", "{\n  \"a\": 1,\n  \"b\": 2\n}\n", LogKind::Text },
        KindCase { "Logfmt", Lines(LOGFMT_LINE, 20), LogKind::Logfmt },
        KindCase { "LogfmtWithATextLine", "starting\n" + Lines(LOGFMT_LINE, 3), LogKind::Logfmt },
        KindCase { "LogfmtWithUnterminatedQuotes", Lines(R"(level=warn msg="cut short)", 4),
            LogKind::Logfmt },
        KindCase { "TextWithPairs", Lines("Connection from 10.0.0.1 user=bob id=3 status=ok", 9),
            LogKind::Text },
        KindCase { "Text", Lines(TEXT_LINE, 20), LogKind::Text },
        KindCase { "Empty", "", LogKind::Text },
        KindCase { "OnlyBlankLines", "\n \n\t\n", LogKind::Text },
        KindCase { "OneUnterminatedLine", JSON_LINE, LogKind::JsonLines },
        KindCase { "CutLastLineLeftOut", Lines(JSON_LINE, 2) + "not json, cut short here",
            LogKind::JsonLines },
        KindCase { "OnlyTheFirstHundredLinesCount",
            Lines(TEXT_LINE, LOG_KIND_SAMPLE_LINES) + Lines(JSON_LINE, 3 * LOG_KIND_SAMPLE_LINES),
            LogKind::Text },
        KindCase { "OnlyTheFirstBytesCount",
            std::string(LOG_KIND_SAMPLE_BYTES - 1, ' ') + "\n" + Lines(JSON_LINE, 10),
            LogKind::Text },
        KindCase { "HugeLineCutAtTheSampleEnd",
            "{\"msg\":\"" + std::string(2 * LOG_KIND_SAMPLE_BYTES, 'x') + "\"}\n", LogKind::Text }),
    CaseName());

} // namespace

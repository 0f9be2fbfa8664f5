/*
 * Checks which timestamp format is recognised in a log and where on the line it is expected. The
 * first table lets DetectStampLayout guess from the lines alone, and the second gives
 * ResolveStampLayout a choice that can replace the guess. The third builds a layout by hand and
 * has StampText cut the stamp out of a single line. A layout either names the column at which
 * stamps begin or leaves the place open, and the cases cover both.
 */
#include "time/StampLayout.h"

#include "TimeTestSupport.h"
#include "support/CaseName.h"
#include "time/LineSource.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// count lines made by line(i), each ended by a line feed.
template <class MakeLine> std::string Lines(int count, MakeLine line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line(i) + "\n";
    return text;
}

// Pads to two digits for values from 0 to 99; a larger value keeps all its digits.
std::string Two(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string IsoLine(int i)
{
    return "2026-12-25T10:" + Two(i / 60 % 60) + ":" + Two(i % 60) + "Z worker "
        + std::to_string(i);
}

// Gives the same clock time as IsoLine for the same i, but with no year and no zone.
std::string SyslogLine(int i)
{
    return "Dec 25 10:" + Two(i / 60 % 60) + ":" + Two(i % 60) + " host cron[" + std::to_string(i)
        + "]: job";
}

struct DetectCase
{
    std::string name;
    std::string log;
    std::string format; // empty: nothing is detected
    bool atColumn = true;
    // Compared even when atColumn is false, so a layout without a fixed place must report 0.
    std::size_t column = 0;
};

void PrintTo(const DetectCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectionTable : public testing::TestWithParam<DetectCase>
{
};

// Compares the whole layout, since a right format at a wrong column would still miss the stamps.
TEST_P(DetectionTable, GuessesTheFormatAndPlaceOfMostLines)
{
    const DetectCase& c = GetParam();
    const CTextLines lines(c.log);
    const std::optional<StampLayout> layout = DetectStampLayout(lines);
    if (c.format.empty()) {
        // gtest builds the message only if the check fails, which is just when layout holds a
        // value to read.
        EXPECT_FALSE(layout) << layout->Format->Name;
        return;
    }
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Format->Name, c.format);
    EXPECT_EQ(layout->AtColumn, c.atColumn);
    EXPECT_EQ(layout->Column, c.column);
}

// Stamped lines need not be the majority: 10 ISO lines after 21 others are enough, yet 8 spread
// among 40 are too few. Of 60 mixed lines, 40 in ISO win over 20 in syslog. A column is reported
// only where the lines agree on it: "app| " puts every stamp at 5, while the three level words put
// theirs at 7, 10 and 8. Ten digits alone do not make an epoch stamp, as the zero-padded line
// numbers show.
INSTANTIATE_TEST_SUITE_P(Logs, DetectionTable,
    testing::Values(DetectCase { "Iso", Lines(20, IsoLine), "ISO 8601" },
        DetectCase { "Syslog", Lines(20, SyslogLine), "syslog" },
        DetectCase { "JournalShortPrecise",
            Lines(5, [](int i) { return "Dec 25 10:00:4" + std::to_string(i) + ".123456 h u: m"; }),
            "journal short-precise" },
        DetectCase { "JournalShortIso",
            Lines(
                5, [](int i) { return "2026-12-25T10:00:4" + std::to_string(i) + "+0100 h u: m"; }),
            "journal short-iso" },
        DetectCase { "CommaMillisAfterAFixedPrefix",
            Lines(
                5, [](int i) { return "app| 2026-03-01 08:15:0" + std::to_string(i) + ",250 x"; }),
            "YYYY-MM-DD HH:MM:SS,mmm", true, 5 },
        DetectCase { "AfterALevelWordOfVaryingWidth",
            "[INFO] 2026-03-01 08:15:02.250 up\n[WARNING] 2026-03-01 08:15:03.250 disk\n"
            "[ERROR] 2026-03-01 08:15:04.250 down\n",
            "YYYY-MM-DD HH:MM:SS.mmm", false, 0 },
        DetectCase { "AccessLogAfterHostsOfVaryingWidth",
            "10.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET / HTTP/1.0\" 200 2326\n"
            "192.168.100.200 - anna [10/Oct/2000:13:55:37 -0700] \"GET /a HTTP/1.0\" 404 7\n",
            "common log format", false, 0 },
        DetectCase { "EpochMillis",
            Lines(5, [](int i) { return "176665684725" + std::to_string(i) + " tick"; }),
            "epoch milliseconds" },
        DetectCase { "StackTracesDoNotSpoilIt",
            Lines(70,
                [](int i) {
                    // Seven lines in ten carry a stamp, 49 of the 70; the rest look like stack
                    // frames.
                    return i % 10 < 7
                        ? IsoLine(i)
                        : "    at com.example.Worker.run(Worker.java:" + std::to_string(i) + ")";
                }),
            "ISO 8601" },
        DetectCase { "FirstLinesWithoutStamps",
            Lines(20, [](int) { return std::string("=== banner ==="); })
                + "version 2.1.7 built by ci\n" + Lines(10, IsoLine),
            "ISO 8601" },
        DetectCase { "MixedFormatsGoToTheMost",
            Lines(60, [](int i) { return i % 3 == 0 ? SyslogLine(i) : IsoLine(i); }), "ISO 8601" },
        DetectCase { "LineNumbersAreNoEpoch",
            Lines(50, [](int i) { return std::string(8, '0') + Two(i) + " started step"; }), "" },
        DetectCase { "ProcessIdsAreNoEpoch",
            Lines(50, [](int i) { return std::to_string(4'190'000 + i) + " worker ready"; }), "" },
        DetectCase { "TooFewStampedLines",
            Lines(40, [](int i) { return i % 5 == 0 ? IsoLine(i) : "value " + std::to_string(i); }),
            "" },
        DetectCase { "NoLines", "", "" }),
    CaseName {});

struct ChoiceCase
{
    std::string name;
    std::string choice;
    std::string format; // empty: no timestamps
    // Not compared when format is empty, so its value in such a case has no effect.
    bool atColumn;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChoiceTable : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ChoiceTable, AChosenFormatOverridesTheGuess)
{
    const ChoiceCase& c = GetParam();
    // The log is plain ISO 8601, so another format in the answer can only come from the choice.
    const std::string log = Lines(10, IsoLine);
    const CTextLines lines(log);
    const std::optional<StampLayout> layout = ResolveStampLayout(lines, c.choice);
    if (c.format.empty()) {
        EXPECT_FALSE(layout);
        return;
    }
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Format->Name, c.format);
    EXPECT_EQ(layout->AtColumn, c.atColumn);
}

// An empty choice and a name that no format has both fall back to the guess. Syslog is taken
// although no line shows it, and with no stamps to agree on a column the place stays open.
INSTANTIATE_TEST_SUITE_P(Choices, ChoiceTable,
    testing::Values(ChoiceCase { "NoChoiceGuesses", "", "ISO 8601", true },
        ChoiceCase { "NoTimestamps", std::string(NO_TIMESTAMPS), "", true },
        ChoiceCase { "AFormatTheLinesDoNotShow", "syslog", "syslog", false },
        ChoiceCase { "AFormatOfTheTable", "ISO 8601", "ISO 8601", true },
        ChoiceCase { "ANameTheTableLacksGuesses", "from a newer version", "ISO 8601", true }),
    CaseName {});

// The text of a line's stamp as written, which the time column shows.
struct StampTextCase
{
    std::string name;
    const char* format;
    bool atColumn;
    // Counted from 0; the cases that leave the place open pass 0.
    std::size_t column;
    std::string line;
    std::string text;
};

void PrintTo(const StampTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class StampTextTable : public testing::TestWithParam<StampTextCase>
{
};

TEST_P(StampTextTable, GivesTheStampAsTheLineWritesIt)
{
    const StampTextCase& c = GetParam();
    const StampLayout layout { FindTimeFormat(c.format), c.atColumn, c.column };
    // FindTimeFormat gives a null pointer for an unknown name, so a misspelt case stops here
    // before the layout is used.
    ASSERT_NE(layout.Format, nullptr);
    EXPECT_EQ(StampText(layout, c.line), c.text);
}

// "[1] " fills columns 0 to 3, so that stamp begins at 4. The fraction, the zone and the brackets
// of the common log format belong to the text. A stamp of the right shape with an impossible day
// gives empty text, just like a line with no stamp.
INSTANTIATE_TEST_SUITE_P(Lines, StampTextTable,
    testing::Values(StampTextCase { "AtTheStart", "ISO 8601", true, 0,
                        "2026-12-25T10:00:00.5+01:00 start", "2026-12-25T10:00:00.5+01:00" },
        StampTextCase { "AtAColumn", "YYYY-MM-DD HH:MM:SS,mmm", true, 4,
            "[1] 2026-12-25 10:00:00,123 x", "2026-12-25 10:00:00,123" },
        StampTextCase { "AfterAPrefix", "common log format", false, 0,
            "10.0.0.1 - - [25/Dec/2026:10:00:00 +0000] \"GET /\"", "[25/Dec/2026:10:00:00 +0000]" },
        StampTextCase { "NoStamp", "ISO 8601", true, 0, "    at Main.run()", "" },
        StampTextCase {
            "ADayThatDoesNotExist", "ISO 8601", true, 0, "2026-02-30T10:00:00Z x", "" }),
    CaseName {});

} // namespace

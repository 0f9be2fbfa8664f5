/*
 * Checks how a logfmt line is split into fields and how such a line is told from prose that merely
 * contains pairs. ParseLogfmtLine fills a CFieldTree, and DescribeFields flattens it to one
 * string, so keys, values and order are compared together. The shape cases need no tree:
 * LooksLikeLogfmt judges what MeasureLogfmt returns.
 */
#include "fields/LogfmtLine.h"

#include "FieldsTestSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct LogfmtCase
{
    std::string name;
    std::string line;
    std::string fields;
};

void PrintTo(const LogfmtCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogfmtLineTable : public testing::TestWithParam<LogfmtCase>
{
};

TEST_P(LogfmtLineTable, ReadsThePairsInOrder)
{
    const LogfmtCase& c = GetParam();
    CFieldTree tree;
    // A line without pairs must also give Parsed, with an empty description, so a failed status
    // here means refusal and not absence of fields.
    ASSERT_EQ(ParseLogfmtLine(c.line, tree), FieldsStatus::Parsed);
    EXPECT_EQ(DescribeFields(tree), c.fields);
}

// The first equals sign ends the key and a quote matters just at the start of a value, so q=a=b"c
// gives the value a=b"c. An unknown escape such as \x keeps its backslash. Digits get the same s:
// mark as words.
INSTANTIATE_TEST_SUITE_P(Lines, LogfmtLineTable,
    testing::Values(
        LogfmtCase { "BareAndQuotedValues",
            R"(time=2024-06-11T10:00:00Z level=info msg="started server" port=8080)",
            "time=s:2024-06-11T10:00:00Z | level=s:info | msg=s:started server | port=s:8080" },
        LogfmtCase { "EscapesInQuotes", R"(msg="say \"hi\"\n\\ \x" next=1)",
            "msg=s:say \"hi\"\n\\ \\x | next=s:1" },
        LogfmtCase { "UnterminatedQuoteRunsToTheEnd", R"(level=warn msg="cut short a=b)",
            "level=s:warn | msg=s:cut short a=b" },
        LogfmtCase { "UnterminatedQuoteEndingInAnEscapedQuote", R"(msg="half\")", "msg=s:half\"" },
        LogfmtCase { "EmptyValues", R"(a= b="" c=1)", "a=s: | b=s: | c=s:1" },
        LogfmtCase { "ValueHoldingEqualsAndQuotes", R"(q=a=b"c d=1)", "q=s:a=b\"c | d=s:1" },
        LogfmtCase { "DuplicateKeysKept", "a=1 a=2", "a=s:1 | a=s:2" },
        LogfmtCase { "BareWordsAreNotFields", R"(2024-06-11 10:00:00 "quoted words" level=error)",
            "level=s:error" },
        LogfmtCase { "SpacesAndTabsBetweenPairs", "  a=1\t\tb=2 \r", "a=s:1 | b=s:2" },
        LogfmtCase { "NoPairs", "just some words", "" },
        LogfmtCase { "EqualsWithoutAKey", "=x a=1", "a=s:1" }),
    CaseName());

TEST(LogfmtLine, LineOverTheSizeLimitIsTooLarge)
{
    CFieldTree tree;
    // The key and equals sign put the line two bytes over FIELDS_MAX_LINE_BYTES.
    EXPECT_EQ(ParseLogfmtLine("a=" + std::string(FIELDS_MAX_LINE_BYTES, 'x'), tree),
        FieldsStatus::TooLarge);
}

TEST(LogfmtLine, MorePairsThanTheLimitIsTooLarge)
{
    std::string line;
    // One key serves for all pairs because duplicates are kept as separate fields;
    // FIELDS_MAX_COUNT of them already give TooLarge.
    for (int i = 0; i < FIELDS_MAX_COUNT; ++i)
        line += "k=v ";
    CFieldTree tree;
    EXPECT_EQ(ParseLogfmtLine(line, tree), FieldsStatus::TooLarge);
}

struct ShapeCase
{
    std::string name;
    std::string line;
    bool looksLikeLogfmt;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogfmtShapeTable : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(LogfmtShapeTable, TellsLogfmtFromTextWithPairs)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(LooksLikeLogfmt(MeasureLogfmt(c.line)), c.looksLikeLogfmt);
}

// Two pairs pass if one key is well known, otherwise three are needed. Bare words count against a
// line: two before three pairs still pass, three before three do not.
INSTANTIATE_TEST_SUITE_P(Lines, LogfmtShapeTable,
    testing::Values(ShapeCase { "TwoPairsOneWellKnown", R"(level=info msg="ready")", true },
        ShapeCase { "ThreeOrdinaryPairs", "a=1 b=2 c=3", true },
        ShapeCase { "TwoOrdinaryPairs", "a=1 b=2", false },
        ShapeCase { "WellKnownKeyAnyCase", "LEVEL=info x=1", true },
        ShapeCase { "TimestampInFront", "2024-06-11 10:00:00 level=info msg=ok user=anna", true },
        ShapeCase { "ProseWithPairs", "Connection from 10.0.0.1 user=bob id=3 status=ok", false },
        ShapeCase { "OnePair", "level=info", false },
        ShapeCase { "PlainText", "2024-06-11 10:00:00 INFO started", false },
        ShapeCase { "QuotedEqualsIsNotAPair", R"("a=1 b=2 c=3")", false },
        ShapeCase { "JsonObject", R"({"level":"info","a":"b=c"})", false }),
    CaseName());

} // namespace

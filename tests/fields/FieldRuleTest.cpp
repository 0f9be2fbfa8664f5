/*
 * Builds a regular expression from a field's key, value and kind with FieldRulePattern, compiles
 * it with MakeMatcher and searches a raw log line for it. The rule works on the line as written,
 * not on parsed fields, so the cases check that quoting, escaping and the edges of keys and values
 * are reflected in the pattern.
 */
#include "fields/FieldRule.h"

#include "support/CaseName.h"
#include "textstore/Matcher.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct FieldRuleCase
{
    std::string name;
    LogKind kind;
    std::string key;
    std::string value;
    // Decides how a JSON value is looked for: a string between quotes, a number bare.
    FieldKind valueKind;
    std::string line;
    bool matches;
};

void PrintTo(const FieldRuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldRuleTable : public testing::TestWithParam<FieldRuleCase>
{
};

TEST_P(FieldRuleTable, FindsTheFieldAsTheLineWritesIt)
{
    const FieldRuleCase& c = GetParam();
    const std::string pattern = FieldRulePattern(c.kind, c.key, c.value, c.valueKind);
    const MatcherResult made = MakeMatcher(pattern, PatternKind::Regex, true);
    // A pattern that fails to compile ends the test here, with the pattern and the error shown,
    // before the matcher is used.
    ASSERT_NE(made.Matcher, nullptr) << pattern << ": " << made.Error;
    MatchHit hit;
    // The search starts at byte 0 and a hit anywhere in the line counts, so the pattern itself has
    // to rule out longer keys and values.
    EXPECT_EQ(made.Matcher->Next(c.line, 0, hit) == MatchStatus::Hit, c.matches) << pattern;
}

constexpr LogKind JSON = LogKind::JsonLines;
constexpr LogKind LOGFMT = LogKind::Logfmt;
constexpr FieldKind STRING = FieldKind::String;
constexpr FieldKind NUMBER = FieldKind::Number;

// Keys and values are given decoded, so the quotes in say "hi" must be matched as \" in the line.
// Looking for 500 must not hit 5000, nor level hit loglevel. The value a\E.* would end a \Q...\E
// quotation early and leave .* active, which would then match "a\\Exyz". The x delimiter of some
// raw strings is needed because their text holds a parenthesis followed by a quote, which would
// end a plain one.
INSTANTIATE_TEST_SUITE_P(Lines, FieldRuleTable,
    testing::Values(FieldRuleCase { "JsonString", JSON, "level", "error", STRING,
                        R"({"ts":1,"level":"error","msg":"x"})", true },
        FieldRuleCase {
            "JsonStringWithSpace", JSON, "level", "error", STRING, R"({"level": "error"})", true },
        FieldRuleCase {
            "JsonOtherValue", JSON, "level", "error", STRING, R"({"level":"errors"})", false },
        FieldRuleCase {
            "JsonOtherKey", JSON, "level", "error", STRING, R"({"loglevel":"error"})", false },
        FieldRuleCase {
            "JsonNumber", JSON, "status", "500", NUMBER, R"({"status":500,"x":1})", true },
        FieldRuleCase {
            "JsonNumberLast", JSON, "status", "500", NUMBER, R"({"status": 500})", true },
        FieldRuleCase {
            "JsonLongerNumber", JSON, "status", "500", NUMBER, R"({"status":5000})", false },
        FieldRuleCase { "JsonEscapedQuote", JSON, "msg", "say \"hi\"", STRING,
            R"({"msg":"say \"hi\""})", true },
        FieldRuleCase { "JsonRegexCharacters", JSON, "path", "/a.b(c)*", STRING,
            R"x({"path":"/aXb(c)"})x", false },
        FieldRuleCase { "JsonRegexCharactersAsWritten", JSON, "path", "/a.b(c)*", STRING,
            R"x({"path":"/a.b(c)*"})x", true },
        FieldRuleCase { "JsonQuoteEnd", JSON, "k", "a\\E.*", STRING, R"({"k":"a\\Exyz"})", false },
        FieldRuleCase {
            "LogfmtBare", LOGFMT, "level", "error", STRING, "ts=1 level=error msg=x", true },
        FieldRuleCase {
            "LogfmtBareAtEnd", LOGFMT, "level", "error", STRING, "ts=1 level=error", true },
        FieldRuleCase {
            "LogfmtQuoted", LOGFMT, "level", "error", STRING, R"(ts=1 level="error")", true },
        FieldRuleCase {
            "LogfmtLongerKey", LOGFMT, "level", "error", STRING, "ts=1 loglevel=error", false },
        FieldRuleCase {
            "LogfmtLongerValue", LOGFMT, "level", "error", STRING, "ts=1 level=errors", false },
        FieldRuleCase { "LogfmtSpacedValue", LOGFMT, "msg", "disk full", STRING,
            R"(level=error msg="disk full" at=1)", true },
        FieldRuleCase { "LogfmtEscapedQuote", LOGFMT, "msg", "say \"hi\"", STRING,
            R"(msg="say \"hi\"")", true }),
    CaseName());

TEST(FieldRule, APlainTextLogHasNoFieldRule)
{
    // An empty pattern is the answer for a log kind without fields, so a caller has to check for
    // it before building a matcher: an empty regular expression would match in any line.
    EXPECT_EQ(FieldRulePattern(LogKind::Text, "level", "error", STRING), "");
}

} // namespace

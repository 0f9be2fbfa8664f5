/*
 * Checks that filter rules survive being written as text and read back, and that damaged text is
 * read as far as it makes sense. The text is a JSON object with a list of rules and a number of
 * context lines. Text that is no such object gives no result at all, which differs from a result
 * without rules. Inside a valid object a bad rule is left out on its own and the others stay.
 */
#include "search/FilterRulesText.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// The patterns hold what the text form has to escape or encode: a backslash, quotes and letters
// outside ASCII. The two time rules keep their time as digits in the pattern.
FilterRules MixedRules()
{
    FilterRules rules;
    rules.Rules = {
        { FilterAction::Hide, "DEBUG", PatternKind::Literal, true, true },
        { FilterAction::ShowOnly, R"(user=\d+ "quoted" ünï)", PatternKind::Regex, false, false },
        { FilterAction::Hide, "", PatternKind::Literal, false, true },
        { FilterAction::HideBefore, "1798192800000000", PatternKind::Literal, true, true },
        { FilterAction::HideAfter, "1798192860500000", PatternKind::Literal, true, false },
    };
    rules.ContextLines = 7;
    return rules;
}

TEST(FilterRulesTextTest, RulesComeBackAsTheyWent)
{
    const FilterRules rules = MixedRules();
    EXPECT_EQ(FilterRulesFromText(FilterRulesToText(rules)), rules);
    EXPECT_EQ(FilterRulesFromText(FilterRulesToText(FilterRules {})), FilterRules {});
}

TEST(FilterRulesTextTest, IsOneLine)
{
    FilterRules rules = MixedRules();
    // A line break inside a pattern must be written as an escape, and reading must turn it back
    // into a real one.
    rules.Rules[0].Pattern = "two\nlines";
    EXPECT_FALSE(FilterRulesToText(rules).contains('\n'));
    EXPECT_EQ(FilterRulesFromText(FilterRulesToText(rules)), rules);
}

struct DamagedCase
{
    const char* name;
    const char* text;
    // The rules read, or none when the text is not rules at all.
    std::optional<FilterRules> read;
};

// gtest finds this by the argument's type and prints the case's name when a test fails, instead of
// the raw bytes of the struct.
void PrintTo(const DamagedCase& param, std::ostream* out)
{
    *out << param.name;
}

// Literal, case ignored and enabled are also what the reader takes when a rule's text leaves these
// out.
FilterRules OneHide(const char* pattern, int contextLines = 0)
{
    FilterRules rules;
    rules.Rules = { { FilterAction::Hide, pattern, PatternKind::Literal, false, true } };
    rules.ContextLines = contextLines;
    return rules;
}

// A broken part does not spoil its neighbours: with "rules" not a list, the context of 2 is still
// read. An unknown action or kind drops the rule rather than falling back to a default. Context is
// brought into range, so 100000 becomes MAX_CONTEXT_LINES and -4 becomes 0.
const DamagedCase g_damagedCases[] = {
    { "Empty", "", std::nullopt },
    { "NotJson", "rules: DEBUG", std::nullopt },
    { "CutShort", R"({"rules":[{"action":"hide","pattern":"DE)", std::nullopt },
    { "AnArray", R"([1,2])", std::nullopt },
    { "RulesNotAList", R"({"rules":"DEBUG","context":2})", FilterRules { {}, 2 } },
    { "RuleNotAnObject", R"({"rules":[3,{"action":"hide","pattern":"a"}]})", OneHide("a") },
    { "RuleWithoutPattern", R"({"rules":[{"action":"hide"},{"action":"hide","pattern":"b"}]})",
        OneHide("b") },
    { "PatternNotText", R"({"rules":[{"action":"hide","pattern":5}]})", FilterRules {} },
    { "UnknownAction", R"({"rules":[{"action":"shout","pattern":"a"}]})", FilterRules {} },
    { "UnknownKind", R"({"rules":[{"action":"hide","kind":"glob","pattern":"a"}]})",
        FilterRules {} },
    { "FlagsMissingTakeTheDefaults", R"({"rules":[{"action":"hide","pattern":"a"}]})",
        OneHide("a") },
    { "ContextTooLarge", R"({"rules":[],"context":100000})",
        FilterRules { {}, MAX_CONTEXT_LINES } },
    { "ContextNegative", R"({"rules":[],"context":-4})", FilterRules {} },
    { "ContextNotANumber", R"({"rules":[],"context":"many"})", FilterRules {} },
};

class FilterRulesDamagedTest : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(FilterRulesDamagedTest, ReadsWhatIsWholeAndNoMore)
{
    EXPECT_EQ(FilterRulesFromText(GetParam().text), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FilterRulesDamagedTest, ::testing::ValuesIn(g_damagedCases), CaseName());

} // namespace

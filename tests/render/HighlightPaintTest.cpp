/*
 * Checks highlight rules twice: as data, by asking a compiled rule set which rule colours which
 * bytes and which alerts fire, and as pixels, by painting a small log and sampling it. Small
 * builder functions make the rules and can be nested. The data tests run over tables and pass in
 * results that already hold something, so leftovers would be noticed. The paint tests load text
 * into the fixture's store, hand over rules with Use, paint an image and then look at thin strips
 * without glyphs for backgrounds and at whole cells for text colours.
 */
#include "PaintTestSupport.h"
#include "render/HighlightRules.h"
#include "support/CaseName.h"
#include "support/ListedRows.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Stays outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// the argument's type. The output shows that the end is exclusive.
void PrintTo(const LineHighlight::SSpan& span, std::ostream* out)
{
    *out << "[" << span.Start << "," << span.End << ") rule " << span.Rule;
}

namespace {

constexpr COLORREF kRedBack = 0x000000C0;
constexpr COLORREF kBlueBack = 0x00C00000;
constexpr COLORREF kYellowText = 0x0000FFFF;
constexpr COLORREF kCyanText = 0x00FFFF00;

// The sixth value makes the rule colour the whole line and the seventh enables it; MatchesOnly
// differs in the sixth and in its default colours.
HighlightRule WholeLine(std::string pattern, COLORREF back = kRedBack, COLORREF text = kYellowText)
{
    return { std::move(pattern), false, false, text, back, true, true };
}
HighlightRule MatchesOnly(std::string pattern, COLORREF back = kBlueBack, COLORREF text = kCyanText)
{
    return { std::move(pattern), false, false, text, back, false, true };
}
// Takes a copy and returns it changed, as the three builders below do, so that calls nest as in
// Alerting(Regex(WholeLine("a"))).
HighlightRule Regex(HighlightRule rule)
{
    rule.Regex = true;
    return rule;
}
HighlightRule MatchingCase(HighlightRule rule)
{
    rule.MatchCase = true;
    return rule;
}
// The rule keeps its place in the list, so the rules after it keep their indices: behind one
// disabled rule, a hit is still reported as rule 1.
HighlightRule Disabled(HighlightRule rule)
{
    rule.Enabled = false;
    return rule;
}
HighlightRule Alerting(HighlightRule rule)
{
    rule.Alert = true;
    return rule;
}

struct ColourCase
{
    const char* name;
    std::vector<HighlightRule> rules;
    std::string line;
    // Index of the first whole-line rule that hits, or -1 for none.
    std::int32_t lineRule;
    // Byte ranges in ascending order without overlap, each with the index of its rule. In
    // "xabcdex" rule 0 takes bytes 2 to 4 for "bcd", so the hit of rule 1 on bytes 1 to 5 is cut
    // into [1,2) and [5,6).
    std::vector<LineHighlight::SSpan> spans;
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.name;
}

// Offsets count bytes, not characters: each "é" takes two in UTF-8, so the two in "aéé" give
// [1,5). A match rule listed after a whole-line rule that hits leaves no span, while one listed
// before it keeps its span beside the line rule.
const ColourCase kColourCases[] = {
    { "no rule hits", { WholeLine("error"), MatchesOnly("warn") }, "all is well", -1, {} },
    { "whole line without case", { WholeLine("error") }, "an ERROR here", 0, {} },
    { "whole line with case misses", { MatchingCase(WholeLine("error")) }, "an ERROR here", -1,
        {} },
    { "every hit of a rule", { MatchesOnly("ab") }, "ab-ab ab", -1,
        { { 0, 2, 0 }, { 3, 5, 0 }, { 6, 8, 0 } } },
    { "the earlier rule wins where hits overlap", { MatchesOnly("bcd"), MatchesOnly("abcde") },
        "xabcdex", -1, { { 1, 2, 1 }, { 2, 5, 0 }, { 5, 6, 1 } } },
    { "a whole line before a match rule hides it", { WholeLine("id="), MatchesOnly("42") }, "id=42",
        0, {} },
    { "a match rule before a whole line shows over it", { MatchesOnly("42"), WholeLine("id=") },
        "id=42", 1, { { 3, 5, 0 } } },
    { "the first whole line rule that hits", { WholeLine("nope"), WholeLine("b"), WholeLine("a") },
        "ab", 1, {} },
    { "a disabled rule colours nothing", { Disabled(WholeLine("a")), MatchesOnly("b") }, "ab", -1,
        { { 1, 2, 1 } } },
    { "an invalid regex colours nothing", { Regex(WholeLine("(")), MatchesOnly("a") }, "(a", -1,
        { { 1, 2, 1 } } },
    { "an empty pattern colours nothing", { WholeLine("") }, "ab", -1, {} },
    { "a regex hit of an empty line", { Regex(WholeLine("^$")) }, "", 0, {} },
    { "empty regex hits leave no span", { Regex(MatchesOnly("x*")) }, "axxb", -1, { { 1, 3, 0 } } },
    { "a regex over UTF-8 bytes", { Regex(MatchesOnly("é+")) }, "aéé", -1, { { 1, 5, 0 } } },
};

class HighlightColour : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(HighlightColour, GivesEachByteItsFirstRule)
{
    const ColourCase& c = GetParam();
    const CHighlightRules rules(c.rules);
    LineHighlight highlight;
    highlight.Spans.push_back({ 0, 99, 7 }); // left from an earlier line
    // Has to replace what the object held: the span put in above is in no expected result.
    rules.Colour(c.line, highlight);
    EXPECT_EQ(highlight.LineRule, c.lineRule);
    EXPECT_EQ(highlight.Spans, c.spans);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightColour, ::testing::ValuesIn(kColourCases), CaseName());

struct AlertCase
{
    const char* name;
    std::vector<HighlightRule> rules;
    std::string line;
    // Indices into the rule list, in list order. For "abc" rule 0 hits but does not alert, so the
    // alerting rules 1 and 2 are named, although rule 0 colours the line.
    std::vector<std::int32_t> alerts;
};

void PrintTo(const AlertCase& c, std::ostream* out)
{
    *out << c.name;
}

const AlertCase kAlertCases[] = {
    { "a rule that only colours never alerts", { WholeLine("error") }, "error", {} },
    { "an alert that hits", { WholeLine("x"), Alerting(MatchesOnly("error")) }, "an ERROR", { 1 } },
    { "an alert that misses", { Alerting(WholeLine("error")) }, "all is well", {} },
    // Colours go to the first rule; an alert tells of its line whatever colours it.
    { "every alert that hits, behind a whole line rule",
        { WholeLine("a"), Alerting(WholeLine("b")), Alerting(MatchesOnly("c")) }, "abc", { 1, 2 } },
    { "a disabled alert is silent", { Disabled(Alerting(WholeLine("a"))) }, "a", {} },
    { "an alert regex", { Alerting(Regex(WholeLine("^E[0-9]+"))) }, "E42 disk", { 0 } },
};

class HighlightAlert : public ::testing::TestWithParam<AlertCase>
{
};

TEST_P(HighlightAlert, NamesEachAlertRuleThatHitsTheLine)
{
    const AlertCase& c = GetParam();
    const CHighlightRules rules(c.rules);
    std::vector<std::int32_t> alerts { 9 }; // left from an earlier line
    rules.Alerts(c.line, alerts);
    EXPECT_EQ(alerts, c.alerts);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightAlert, ::testing::ValuesIn(kAlertCases), CaseName());

// Whoever watches new lines skips the matching when no rule can alert.
TEST(HighlightAlerts, OnlyAnEnabledUsableAlertRuleCounts)
{
    EXPECT_FALSE(CHighlightRules({ WholeLine("a") }).HasAlerts());
    EXPECT_FALSE(CHighlightRules({ Disabled(Alerting(WholeLine("a"))) }).HasAlerts());
    // An invalid regex can never hit, so it counts no more than a disabled rule.
    EXPECT_FALSE(CHighlightRules({ Alerting(Regex(WholeLine("("))) }).HasAlerts());
    EXPECT_TRUE(CHighlightRules({ WholeLine("a"), Alerting(WholeLine("b")) }).HasAlerts());
}

class HighlightPaint : public ::testing::Test, public PaintFixture
{
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 120;

    // Puts a newly built rule set in place of the earlier one, so a test can repaint the same
    // store under other rules.
    void Use(std::vector<HighlightRule> rules)
    {
        input.Highlights = std::make_shared<const CHighlightRules>(std::move(rules));
    }
    // A strip of the row's background below the glyphs of a cell.
    QRect BackOf(int line, int cell) const
    {
        return QRect(CellX(cell), RowY(line) + renderer.LineHeight - 2, renderer.CharWidth, 1);
    }
    // The last 20 pixels of the row, beyond the short texts used here, so it shows whether a
    // colour runs on past the end of the line.
    QRect RowEnd(int line) const { return QRect(kWidth - 20, RowY(line), 20, renderer.LineHeight); }
};

TEST_F(HighlightPaint, NoRulesAndRulesThatHitNothingLookAsWithout)
{
    // The tab, the two-byte character and the selection take the comparison beyond plain ASCII
    // cells; the images must match in all their pixels.
    LoadSettled("error 1\nwarn 2\n\tok é\n");
    store.SetSelection(2, 4);
    const QImage plain = PaintFixture::Paint(kWidth, kHeight);
    Use({ WholeLine("absent"), Disabled(WholeLine("error")), MatchesOnly("nothing") });
    EXPECT_EQ(PaintFixture::Paint(kWidth, kHeight), plain);
    Use({});
    EXPECT_EQ(PaintFixture::Paint(kWidth, kHeight), plain);
}

TEST_F(HighlightPaint, WholeLineColoursTheRowToTheRightEdge)
{
    // Row 2 is empty and has no glyph to colour, so its background can come only from the regex
    // that hits an empty line.
    LoadSettled("ok\nan error\n\nok");
    Use({ WholeLine("error"), Regex(WholeLine("^$", kBlueBack)) });
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, BackOf(0, 0), renderer.TextBackColor));
    EXPECT_TRUE(AllOf(image, RowEnd(0), renderer.TextBackColor));
    EXPECT_TRUE(AllOf(image, BackOf(1, 0), kRedBack));
    EXPECT_TRUE(AllOf(image, RowEnd(1), kRedBack));
    EXPECT_TRUE(Contains(image, CellRect(1, 3), kYellowText));
    EXPECT_FALSE(Contains(image, CellRect(1, 3), renderer.TextColor));
    EXPECT_TRUE(
        AllOf(image, QRect(CellX(0), RowY(2), kWidth - CellX(0), renderer.LineHeight), kBlueBack));
    // The gutter keeps its own colours.
    EXPECT_TRUE(AllOf(image, QRect(0, RowY(1), 2, renderer.LineHeight), renderer.LineBackColor));
}

TEST_F(HighlightPaint, MatchesOnlyColoursTheirCells)
{
    // The hit takes cells 5 and 6; cells 4 and 7 are sampled to show that the colour stops exactly
    // at its edges.
    LoadSettled("x id=42 y");
    Use({ MatchesOnly("42") });
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, BackOf(0, 4), renderer.TextBackColor));
    EXPECT_TRUE(AllOf(image, BackOf(0, 5), kBlueBack));
    EXPECT_TRUE(AllOf(image, BackOf(0, 6), kBlueBack));
    EXPECT_TRUE(Contains(image, CellRect(0, 5), kCyanText));
    EXPECT_TRUE(AllOf(image, BackOf(0, 7), renderer.TextBackColor));
    EXPECT_TRUE(AllOf(image, RowEnd(0), renderer.TextBackColor));
}

TEST_F(HighlightPaint, TheFirstRuleInTheListWins)
{
    LoadSettled("id=42\nid=42");
    // With the match rule first, "42" in cells 3 and 4 shows over the line's colour; the reversed
    // list further down lets the whole-line rule hide it.
    Use({ MatchesOnly("42"), WholeLine("id=") });
    const QImage matchFirst = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(matchFirst, BackOf(0, 0), kRedBack));
    EXPECT_TRUE(AllOf(matchFirst, BackOf(0, 3), kBlueBack));
    EXPECT_TRUE(AllOf(matchFirst, RowEnd(0), kRedBack));

    Use({ WholeLine("id="), MatchesOnly("42") });
    const QImage lineFirst = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(lineFirst, BackOf(1, 3), kRedBack));
    EXPECT_FALSE(Contains(lineFirst, CellRect(1, 3), kCyanText));
}

TEST_F(HighlightPaint, SelectionAndFadingAreDrawnOverRules)
{
    LoadSettled("error one\n");
    LoadFading("error two", 99);
    Use({ WholeLine("error") });
    store.SetSelection(0, 2); // "err" of the first line
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, BackOf(0, 1), renderer.SelBackColor));
    EXPECT_TRUE(Contains(image, CellRect(0, 1), renderer.SelColor));
    // Cell 4 is the last letter of "error", beyond the three selected cells, so the rule shows
    // there again.
    EXPECT_TRUE(AllOf(image, BackOf(0, 4), kRedBack));
    // New text keeps its fade colour on the rule's background.
    EXPECT_TRUE(Contains(image, CellRect(1, 0), renderer.FadeGradient[99]));
    EXPECT_FALSE(Contains(image, CellRect(1, 0), kYellowText));
    EXPECT_TRUE(AllOf(image, BackOf(1, 0), kRedBack));
}

TEST_F(HighlightPaint, ALineRecolouredWhenItsTextOrTheRulesChange)
{
    LoadSettled("ok\nerr");
    Use({ WholeLine("error") });
    EXPECT_TRUE(AllOf(PaintFixture::Paint(kWidth, kHeight), RowEnd(1), renderer.TextBackColor));
    // Continues the unfinished last line, turning "err" into "error". Colouring worked out for the
    // previous paint must not be used again, neither here nor after the rules are exchanged below.
    LoadSettled("or");
    EXPECT_TRUE(AllOf(PaintFixture::Paint(kWidth, kHeight), RowEnd(1), kRedBack));
    Use({ WholeLine("ok", kBlueBack) });
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, RowEnd(0), kBlueBack));
    EXPECT_TRUE(AllOf(image, RowEnd(1), renderer.TextBackColor));
}

TEST_F(HighlightPaint, DroppedLinesKeepTheirColouring)
{
    LoadSettled("first\nerror\nok\n");
    Use({ WholeLine("error") });
    // Painted only so that colouring worked out under the old line numbers exists before the drop.
    PaintFixture::Paint(kWidth, kHeight);
    // Six bytes are "first" and its newline, so "error" moves up from row 1 to row 0 and its
    // colour has to move with it.
    store.DropOldest(6);
    const QImage image = PaintFixture::Paint(kWidth, kHeight);
    EXPECT_TRUE(AllOf(image, RowEnd(0), kRedBack));
    EXPECT_TRUE(AllOf(image, RowEnd(1), renderer.TextBackColor));
}

TEST_F(HighlightPaint, RulesColourTheLinesEachRowOfAFilteredLogShows)
{
    LoadSettled("ok\nhidden error\nok\nan error\nok");
    CListedRows rows({ 0, 2, 3, 4 });
    input.Rows = &rows;
    Use({ WholeLine("error") });
    for (const bool wrap : { false, true }) {
        SCOPED_TRACE(wrap ? "wrapped" : "one row a line");
        input.WordWrap = wrap;
        const QImage image = PaintFixture::Paint(kWidth, kHeight);
        EXPECT_TRUE(AllOf(image, RowEnd(1), renderer.TextBackColor));
        EXPECT_TRUE(AllOf(image, RowEnd(2), kRedBack));
        EXPECT_TRUE(AllOf(image, RowEnd(3), renderer.TextBackColor));
    }
}

} // namespace

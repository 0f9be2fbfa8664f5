/*
 * Runs MakeMatcher's three pattern kinds over small subjects and checks where hits start, how long
 * they are and how failure is reported. The table drives Next from a given offset; the later tests
 * cover Previous, AllHits and the engine's messages. The StoreSearch tests pass matchers to
 * CTextStore::Search, where a hit becomes the selection or tags its line. Offsets and lengths are
 * in bytes, also for UTF-8, and a pattern that exhausts the engine's limit is reported as stopped,
 * apart from a miss.
 */
#include "textstore/Matcher.h"

#include "StoreTestSupport.h"
#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The largest value of the type, which no offset in these subjects can equal, so it can stand for
// "no hit".
constexpr std::size_t NONE = static_cast<std::size_t>(-1);
// Compares the first byte exactly and the rest without regard to case, and stops at a zero byte.
constexpr auto FIND = PatternKind::FindRules;
constexpr auto LITERAL = PatternKind::Literal;
constexpr auto REGEX = PatternKind::Regex;

// One call of Next with its expected outcome. The last two fields have defaults, so rows without a
// hit leave them out.
struct MatchCase
{
    std::string name;
    std::string pattern;
    PatternKind kind;
    bool matchCase;
    std::string subject;
    // A byte offset where the search begins; it may lie past the end of the subject, which is then
    // a miss.
    std::size_t from;
    MatchStatus status;
    std::size_t start = NONE, length = NONE;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of the raw bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatcherTable : public testing::TestWithParam<MatchCase>
{
};

TEST_P(MatcherTable, GivesTheLeftmostHitFromAnOffset)
{
    const MatchCase& c = GetParam();
    const MatcherResult made = MakeMatcher(c.pattern, c.kind, c.matchCase);
    ASSERT_NE(made.Matcher, nullptr) << made.Error;
    // The subject is followed by a zero byte, as the store's text is.
    MatchHit hit { NONE, NONE };
    // That zero byte matters to the Find rule: an empty pattern searched from 1 in "abc" hits
    // offset 3, just past the subject. An empty literal hits at the starting offset instead.
    EXPECT_EQ(made.Matcher->Next(std::string_view(c.subject), c.from, hit), c.status);
    // On a miss or a stop the contents of hit are not part of the contract checked here.
    if (c.status == MatchStatus::Hit) {
        EXPECT_EQ(hit.Start, c.start);
        EXPECT_EQ(hit.Length, c.length);
    }
}

// A long run that a nested repeat can split in very many ways, and an end that makes each of them
// fail.
const std::string RUNAWAY_SUBJECT = std::string(40, 'a') + "!";

// Find "text" passes over "Text" because the first byte must be equal, and hits at 5. The accented
// UTF-8 literal folds case and starts at 3 with a length of 5 bytes, two of its characters taking
// two bytes each. The pattern holding the lone byte E9 is not UTF-8, so just its ASCII letter
// folds: C9 at 0 does not match, E9 at 3 does. The starting offset is not treated as the start of
// the subject: "^ab" from 1 misses in "ab ab", and a lookbehind may read the bytes before it.
INSTANTIATE_TEST_SUITE_P(Patterns, MatcherTable,
    testing::Values(
        // The Find dialog's rule.
        MatchCase {
            "FindFirstByteExact", "text", FIND, false, "Text text", 0, MatchStatus::Hit, 5, 4 },
        MatchCase {
            "FindRestWithoutCase", "tEXT", FIND, false, "a tExt", 0, MatchStatus::Hit, 2, 4 },
        MatchCase {
            "FindCapitalNeverMatchesSmall", "Text", FIND, false, "text", 0, MatchStatus::NoHit },
        MatchCase { "FindStopsAtZeroByte", std::string("a\0b", 3), FIND, false,
            std::string("a\0b", 3), 0, MatchStatus::NoHit },
        MatchCase { "FindHitMustFitTheSubject", "abc", FIND, false, "xab", 0, MatchStatus::NoHit },
        MatchCase {
            "FindEmptyHitsTheZeroAfter", "", FIND, false, "abc", 1, MatchStatus::Hit, 3, 0 },
        MatchCase {
            "FindFromSkipsEarlierHits", "ab", FIND, false, "abab", 1, MatchStatus::Hit, 2, 2 },
        // Literals.
        MatchCase { "LiteralWithCase", "slow query", LITERAL, true, "a Slow query, a slow query", 0,
            MatchStatus::Hit, 16, 10 },
        MatchCase { "LiteralRareByteLast", "aZ", LITERAL, true, "aaZ", 0, MatchStatus::Hit, 1, 2 },
        MatchCase { "LiteralRareByteFirstFalseStart", "Za", LITERAL, true, "Z Za", 0,
            MatchStatus::Hit, 2, 2 },
        MatchCase { "LiteralRareByteBeforeFrom", "xyz", LITERAL, true, "xyzxyz", 1,
            MatchStatus::Hit, 3, 3 },
        MatchCase {
            "LiteralRareByteAtTheEnd", "QQ", LITERAL, true, "abQQ", 0, MatchStatus::Hit, 2, 2 },
        MatchCase {
            "LiteralRareByteTooNearTheEnd", "qx", LITERAL, true, "aq", 0, MatchStatus::NoHit },
        MatchCase { "LiteralOneRareByte", "q", LITERAL, true, "aqa", 0, MatchStatus::Hit, 1, 1 },
        MatchCase {
            "LiteralOfCommonBytes", "eat", LITERAL, true, "ea beat", 0, MatchStatus::Hit, 4, 3 },
        MatchCase {
            "LiteralWithCaseMisses", "Slow", LITERAL, true, "slow SLOW", 0, MatchStatus::NoHit },
        MatchCase { "LiteralWithoutCase", "SLOW query", LITERAL, false, "a sLoW QUERY", 0,
            MatchStatus::Hit, 2, 10 },
        MatchCase { "LiteralWithoutCaseFirstByteToo", "Abc", LITERAL, false, "xaBC", 0,
            MatchStatus::Hit, 1, 3 },
        MatchCase { "LiteralWithoutCaseRepeatedTail", "abab", LITERAL, false, "abaABABab", 0,
            MatchStatus::Hit, 3, 4 },
        MatchCase {
            "LiteralWithoutCaseFrom", "ab", LITERAL, false, "ab_AB", 1, MatchStatus::Hit, 3, 2 },
        MatchCase { "LiteralMetaCharactersArePlain", "a.b", LITERAL, false, "axb a.b", 0,
            MatchStatus::Hit, 4, 3 },
        MatchCase {
            "LiteralAtTheVeryEnd", "end", LITERAL, false, "the END", 0, MatchStatus::Hit, 4, 3 },
        MatchCase {
            "LiteralLongerThanSubject", "abcd", LITERAL, false, "abc", 0, MatchStatus::NoHit },
        MatchCase { "LiteralEmptyHitsAtFrom", "", LITERAL, true, "abc", 2, MatchStatus::Hit, 2, 0 },
        MatchCase { "LiteralUtf8FoldsWithoutCase", "\xC3\x89t\xC3\xA9", LITERAL, false,
            "un \xC3\xA9T\xC3\x89", 0, MatchStatus::Hit, 3, 5 },
        MatchCase { "LiteralUtf8KeepsCase", "\xC3\x89t\xC3\xA9", LITERAL, true,
            "un \xC3\xA9t\xC3\xA9", 0, MatchStatus::NoHit },
        MatchCase { "LiteralNotUtf8FoldsAsciiOnly", "\xE9T", LITERAL, false, "\xC9t \xE9t", 0,
            MatchStatus::Hit, 3, 2 },
        // Regular expressions.
        MatchCase { "RegexGroupsAndAlternation", "ERROR.*(queue|slow)", REGEX, true,
            "x ERROR in queue 7", 0, MatchStatus::Hit, 2, 14 },
        MatchCase { "RegexDotStopsAtLineBreak", "ERROR.*slow", REGEX, true, "ERROR\nslow", 0,
            MatchStatus::NoHit },
        MatchCase { "RegexWithoutCase", "error.*(QUEUE)", REGEX, false, "ERROR queue", 0,
            MatchStatus::Hit, 0, 11 },
        MatchCase {
            "RegexBackReference", "(\\w)\\1", REGEX, true, "abccd", 0, MatchStatus::Hit, 2, 2 },
        MatchCase {
            "RegexCaretAtSubjectStart", "^ab", REGEX, true, "ab ab", 1, MatchStatus::NoHit },
        MatchCase { "RegexCaretAfterLf", "^ab", REGEX, true, "x\nab", 0, MatchStatus::Hit, 2, 2 },
        MatchCase {
            "RegexDollarBeforeCrLf", "b$", REGEX, true, "ab\r\ncb", 0, MatchStatus::Hit, 1, 1 },
        MatchCase {
            "RegexWordBoundary", "\\bid\\b", REGEX, true, "pid id", 0, MatchStatus::Hit, 4, 2 },
        MatchCase { "RegexLookbehindSeesBeforeFrom", "(?<=a)b", REGEX, true, "ab", 1,
            MatchStatus::Hit, 1, 1 },
        MatchCase { "RegexEmptyMatch", "x*", REGEX, true, "abc", 1, MatchStatus::Hit, 1, 0 },
        MatchCase {
            "RegexEmptyMatchAtTheEnd", "x*$", REGEX, true, "abc", 0, MatchStatus::Hit, 3, 0 },
        MatchCase { "RegexDotIsOneUtf8Character", "^caf.$", REGEX, true, "caf\xC3\xA9", 0,
            MatchStatus::Hit, 0, 5 },
        MatchCase { "RegexUtf8WithoutCase", "\xC3\x89T\xC3\x89", REGEX, false,
            "l'\xC3\xA9t\xC3\xA9", 0, MatchStatus::Hit, 2, 5 },
        MatchCase { "RegexInvalidBytesDoNotStopIt", "b+", REGEX, true, "\xFF\xFE\xC3(bb", 0,
            MatchStatus::Hit, 4, 2 },
        MatchCase { "RegexInvalidByteMatchesNothing", "a.b", REGEX, true,
            "a\xFF"
            "b",
            0, MatchStatus::NoHit },
        MatchCase { "RegexRunawayIsStopped", "(a+)+$", REGEX, true, RUNAWAY_SUBJECT, 0,
            MatchStatus::Stopped },
        MatchCase { "RegexFromPastTheEnd", "a", REGEX, true, "a", 2, MatchStatus::NoHit }),
    CaseName());

TEST(Matcher, RunawayPatternSaysTheEngineLimit)
{
    // The pattern is valid, so it compiles; the trouble appears on matching, when the closing bang
    // defeats each way of dividing the words among the repeats.
    const MatcherResult made = MakeMatcher("^(\\w+\\s?)*$", REGEX, true);
    ASSERT_NE(made.Matcher, nullptr);
    MatchHit hit {};
    const std::string line = "an ordinary line of words that ends badly with a bang!";
    EXPECT_EQ(made.Matcher->Next(line, 0, hit), MatchStatus::Stopped);
    EXPECT_EQ(StoppedMessage(), "match limit exceeded");
}

// The offset is a byte position in the pattern and appears twice, at the end of the message and in
// ErrorOffset. "ab(c" is found incomplete at its end, 4, while the faulty lookbehind is reported
// where its group opens, at 0.
TEST(Matcher, InvalidPatternsGiveTheEngineMessageAndOffset)
{
    struct
    {
        std::string pattern;
        std::string error;
        std::size_t offset;
    } const cases[] = {
        { "ab(c", "missing closing parenthesis at offset 4", 4 },
        { "a[b", "missing terminating ] for character class at offset 3", 3 },
        { "*a", "quantifier does not follow a repeatable item at offset 0", 0 },
        { "a{2,1}", "numbers out of order in {} quantifier at offset 5", 5 },
        { "x\\", "\\ at end of pattern at offset 2", 2 },
        { "(?<=a+)b", "lookbehind assertion is not fixed length at offset 0", 0 },
        { "\xFF", "UTF-8 error: illegal byte (0xfe or 0xff) at offset 0", 0 },
    };
    for (const auto& c : cases) {
        const MatcherResult made = MakeMatcher(c.pattern, REGEX, true);
        // A failed compile gives no matcher, so callers must test for null before using the
        // result.
        EXPECT_EQ(made.Matcher, nullptr) << c.pattern;
        EXPECT_EQ(made.Error, c.error) << c.pattern;
        EXPECT_EQ(made.ErrorOffset, c.offset) << c.pattern;
    }
    // The same bytes are fine as literals.
    for (const auto& c : cases) {
        // A literal has no syntax to break, and bytes that are not UTF-8 are accepted as well,
        // even when case is ignored.
        EXPECT_NE(MakeMatcher(c.pattern, LITERAL, false).Matcher, nullptr) << c.pattern;
    }
}

// The answer is true when the bytes of a hit alone decide the match. Line anchors, word
// boundaries, lookarounds and \K make it false, since they depend on text outside the reported
// hit. The true rows hold lookalikes: "$" and "^" inside a class or after a backslash are plain
// characters, a "]" placed first in a class does not close it, and "(?<name>" opens a named group
// and not a lookbehind.
TEST(Matcher, KnowsWhenAHitDependsOnItsSurroundings)
{
    struct
    {
        std::string pattern;
        // What SeesOnlyItsHit must return for the pattern.
        bool onlyItsHit;
    } const cases[] = {
        { "ERROR.*(queue|slow)", true },
        { "user=[^ ]+", true },
        { "[]$^]x", true },
        { "\\$\\^", true },
        { "(?<name>a)(?:b)(?i)c", true },
        { "^a", false },
        { "a$", false },
        { "\\bword", false },
        { "a\\z", false },
        { "a(?=b)", false },
        { "(?<!a)b", false },
        { "a\\Kb", false },
        { "(*positive_lookahead:a)a", false },
    };
    for (const auto& c : cases) {
        const MatcherResult made = MakeMatcher(c.pattern, REGEX, true);
        ASSERT_NE(made.Matcher, nullptr) << c.pattern << ": " << made.Error;
        EXPECT_EQ(made.Matcher->SeesOnlyItsHit(), c.onlyItsHit) << c.pattern;
    }
}

TEST(Matcher, PreviousFindsTheLastHitAtOrBeforeAnOffset)
{
    // Long enough, with hits far apart, that a backward search has to look well beyond the text
    // next to its starting offset.
    std::string far(20000, '.');
    far[5] = 'a';
    far[12000] = 'a';
    struct
    {
        std::string pattern;
        PatternKind kind;
        std::string subject;
        // The offset to search back from. It may equal the size of the subject, where an empty hit
        // can still lie.
        std::size_t last;
        std::size_t start; // NONE: no hit
        std::size_t length;
    } const cases[] = {
        { "a.", REGEX, "a_a_a_", 3, 2, 2 }, { "a.", REGEX, "a_a_a_", 1, 0, 2 },
        { "a.", REGEX, "_a_a_", 0, NONE, 0 },
        { "a_a", REGEX, "a_a_a", 4, 2, 3 }, // overlapping hits are all seen
        { "a", REGEX, far, far.size(), 12000, 1 },
        { "a", REGEX, far, 11999, 5, 1 }, // beyond the first windows
        { "x*", REGEX, "abc", 3, 3, 0 }, { "AB", LITERAL, "ab_ab", 4, 3, 2 },
        { "Ab", FIND, "Ab_AB_ab", 7, 3, 2 },
        { "", FIND, "abc", 3, 3, 0 }, // the zero byte after the subject
    };
    // Case is ignored here, but the Find rule keeps its exact first byte: from 7 in "Ab_AB_ab",
    // "Ab" passes over "ab" at 6 and hits "AB" at 3. For "a_a" in "a_a_a" the answer is 2,
    // although a walk that skips past each hit would go from 0 to 3 and miss it.
    for (const auto& c : cases) {
        const MatcherResult made = MakeMatcher(c.pattern, c.kind, false);
        ASSERT_NE(made.Matcher, nullptr) << c.pattern;
        MatchHit hit { NONE, NONE };
        const MatchStatus status = made.Matcher->Previous(c.subject, c.last, hit);
        if (c.start == NONE) {
            EXPECT_EQ(status, MatchStatus::NoHit) << c.pattern << " " << c.last;
            // Without a hit there is no start or length to compare.
            continue;
        }
        EXPECT_EQ(status, MatchStatus::Hit) << c.pattern << " " << c.last;
        EXPECT_EQ(hit.Start, c.start) << c.pattern << " " << c.last;
        EXPECT_EQ(hit.Length, c.length) << c.pattern << " " << c.last;
    }
}

TEST(Matcher, AllHitsStepsPastEachHitAndPastEmptyOnesByACharacter)
{
    // After a hit with bytes the search goes on at its end: "aa" in "aaaaa" gives 0 and 2, and the
    // single "a" left over is no hit. After an empty hit it moves on by one character, which is 2
    // bytes and then 3 in the accented row, giving 0, 2 and 5. An empty hit is kept where the
    // previous hit ended, and also at the very end of the subject, as "x*" in "xa" shows.
    struct
    {
        std::string pattern;
        PatternKind kind;
        std::string subject;
        std::vector<std::pair<std::size_t, std::size_t>> hits; // start, length
    } const cases[] = {
        { "\\d+", REGEX, "a12b345", { { 1, 2 }, { 4, 3 } } },
        { "aa", REGEX, "aaaaa", { { 0, 2 }, { 2, 2 } } }, // no overlaps
        { "x*", REGEX, "xa", { { 0, 1 }, { 1, 0 }, { 2, 0 } } },
        { "x*", REGEX, "\xC3\xA9\xE2\x82\xAC", { { 0, 0 }, { 2, 0 }, { 5, 0 } } }, // é €
        { "", LITERAL, "ab", { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { "AB", LITERAL, "abAbx", { { 0, 2 }, { 2, 2 } } },
        { "z", REGEX, "abc", {} },
    };
    for (const auto& c : cases) {
        const MatcherResult made = MakeMatcher(c.pattern, c.kind, false);
        ASSERT_NE(made.Matcher, nullptr) << c.pattern;
        std::vector<MatchHit> hits;
        // An empty list must come with NoHit, so the status alone tells whether there were hits.
        EXPECT_EQ(AllHits(*made.Matcher, c.subject, hits),
            c.hits.empty() ? MatchStatus::NoHit : MatchStatus::Hit)
            << c.pattern;
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const MatchHit& hit : hits) {
            got.emplace_back(hit.Start, hit.Length);
        }
        EXPECT_EQ(got, c.hits) << c.pattern << " in " << c.subject;
    }
    const MatcherResult runaway = MakeMatcher("(a+)+$", REGEX, true);
    std::vector<MatchHit> hits;
    // A stop must be reported as such and not pass for a subject without hits.
    EXPECT_EQ(AllHits(*runaway.Matcher, RUNAWAY_SUBJECT, hits), MatchStatus::Stopped);
}

TEST(StoreSearch, AnyMatcherSelectsItsOwnHitLength)
{
    CTextStore store;
    storetest::AppendPreviewSample(store);
    const MatcherResult made = MakeMatcher("N.w|S[a-z]+d", REGEX, true);
    ASSERT_NE(made.Matcher, nullptr);
    std::int32_t column = -1;
    EXPECT_EQ(store.Search(*made.Matcher, FIND_NEXT | FIND_FORWARD, &column), 3);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(store.SelStart, 31);
    // The extent is one less than the length of the hit, because both ends are selected: 8 bytes
    // give 7 here, and the 3 bytes of the next hit give 2.
    EXPECT_EQ(store.SelExtent, 7);
    EXPECT_EQ(store.Search(*made.Matcher, FIND_NEXT | FIND_FORWARD, &column), 5);
    EXPECT_EQ(store.SelStart, 48);
    EXPECT_EQ(store.SelExtent, 2);
    // The search starts from the selection left by the call before, so going back from 48 returns
    // to the hit at 31.
    EXPECT_EQ(store.Search(*made.Matcher, FIND_NEXT | FIND_BACKWARD, &column), 3);
    EXPECT_EQ(store.SelStart, 31);

    const MatcherResult lines = MakeMatcher("^\\w+ line$", REGEX, false);
    ASSERT_NE(lines.Matcher, nullptr);
    EXPECT_EQ(store.Search(*lines.Matcher, FIND_TAG_ALL, nullptr), FIND_TAGGED);
    EXPECT_EQ(store.LineMarks(0), MARK_TAG);
    EXPECT_EQ(store.LineMarks(1), MARK_TAG);
    // The sample was appended without preset marks, so a count of 2 shows that no other line was
    // tagged.
    EXPECT_EQ(store.CountMarked(MARK_TAG), 2);
}

TEST(StoreSearch, RunawayPatternStopsWithoutChangingTheSelection)
{
    CTextStore store;
    storetest::Append(store, "ok\n" + RUNAWAY_SUBJECT + "\n");
    // Starts with a real selection, and the column with an unlikely value, so that a change to
    // either would show after a stopped search.
    store.SetSelection(0, 1);
    const MatcherResult made = MakeMatcher("(a+)+$", REGEX, true);
    ASSERT_NE(made.Matcher, nullptr);
    std::int32_t column = -99;
    EXPECT_EQ(store.Search(*made.Matcher, FIND_NEXT | FIND_FORWARD, &column), FIND_STOPPED);
    EXPECT_EQ(store.Search(*made.Matcher, FIND_NEXT | FIND_BACKWARD, &column), FIND_STOPPED);
    EXPECT_EQ(column, -99);
    EXPECT_EQ(store.SelStart, 0);
    EXPECT_EQ(store.SelExtent, 1);
    // The stop code applies to tagging as well, so callers must tell it apart from FIND_TAGGED.
    EXPECT_EQ(store.Search(*made.Matcher, FIND_TAG_ALL, nullptr), FIND_STOPPED);
}

} // namespace

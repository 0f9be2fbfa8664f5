/*
 * Tests the search of a store for matching lines against one simple reference: every line matched
 * alone, in order. Scans with different thread counts, piece sizes and line ranges must all give
 * that answer. Other tests cover what a scan reports when it is cancelled, when the engine gives
 * up on a line and when progress is asked for. ScanAppended is tested as the way to go on from an
 * earlier result: it takes the line count reached before and updates the lists of matching and
 * skipped lines in place.
 */
#include "textstore/LineScan.h"

#include "StoreTestSupport.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CMatcher> Make(const std::string& pattern, PatternKind kind, bool matchCase = true)
{
    MatcherResult made = MakeMatcher(pattern, kind, matchCase);
    // This check does not stop the test, so a null matcher can be returned; a caller that would
    // use it over many cases asserts first.
    EXPECT_NE(made.Matcher, nullptr) << pattern << ": " << made.Error;
    // The move has to be written out, because a member of a local object is not moved by itself on
    // return.
    return std::move(made.Matcher);
}

// The lines that hold a hit, each matched alone: what every scan must agree with.
std::vector<std::int32_t> EachLineAlone(
    const CTextStore& store, const CMatcher& matcher, std::int32_t first, std::int32_t end)
{
    std::vector<std::int32_t> lines;
    for (std::int32_t i = first; i < end; ++i) {
        const LineEntry line = store.Entry(i);
        MatchHit hit {};
        // The subject is the line's range alone, so anchors, lookarounds and \s can see nothing of
        // the neighbouring lines.
        const std::string_view text(store.TextRange(line.Offset, line.Length));
        // Any status but Hit counts as no match, including that of a line the engine gives up on,
        // which is how ScanLines treats such lines too.
        if (matcher.Next(text, 0, hit) == MatchStatus::Hit) {
            lines.push_back(i);
        }
    }
    return lines;
}

// Random short lines of letters the patterns look for, stray CR and LF bytes, UTF-8 and bytes
// that are not UTF-8, cut into appends at random places.
void AppendRandomLog(CTextStore& store, const std::string& terminator, unsigned seed, int lines)
{
    // A drawn CR or LF can itself be a line break, so the store may hold more lines than were
    // asked for, and the tests go by its LineCount.
    static const std::vector<std::string> pieces { "a", "b", "ab", "AB", " ", "x", "\r", "\n",
        "\xC3\xA9", "\xFF", "ERROR", "queue", "slow", "slow query", "\t" };
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // From 0 to 8 pieces, so empty lines occur, which "^$" and "x*" need.
        const int length = static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k) {
            text += pieces[random() % pieces.size()];
        }
        text += terminator;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        // Appends of 1 to 300 bytes can end inside a UTF-8 sequence or between a CR and its LF.
        const std::size_t piece = std::min<std::size_t>(text.size() - at, 1 + random() % 300);
        storetest::Append(store, std::string_view(text).substr(at, piece));
        at += piece;
    }
}

struct PatternCase
{
    std::string pattern;
    PatternKind kind;
    bool matchCase;
};

// Many of these would give another answer if several lines were matched as one text and the hits
// not checked against line ends. The bytes C3 89 are a capital E with acute; without case they
// must find the small one, C3 A9, which the random log holds.
const PatternCase SCAN_PATTERNS[] = {
    { "ab", PatternKind::Literal, true },
    { "AB", PatternKind::Literal, false },
    { "slow query", PatternKind::Literal, true },
    { "\xC3\x89", PatternKind::Literal, false },
    { "Ab", PatternKind::FindRules, false },
    { "ERROR.*(queue|slow)", PatternKind::Regex, true },
    { "a\\s*b", PatternKind::Regex, true }, // hits that run on into the next line
    { "\\s", PatternKind::Regex, true }, // hits on terminator bytes
    { "\\sx", PatternKind::Regex, true }, // LF x at the start of a line after a CR
    { "[^ab]+x", PatternKind::Regex, true },
    { "x*", PatternKind::Regex, true }, // an empty hit on every line
    { "^a", PatternKind::Regex, true },
    { "b$", PatternKind::Regex, true },
    { "^$", PatternKind::Regex, true },
    { "^\\s*$", PatternKind::Regex, true },
    { "\\bx\\b", PatternKind::Regex, false },
    { "(?<=a)b", PatternKind::Regex, true },
    { "a(?!\\s)", PatternKind::Regex, true }, // looks past the end of its line
    { "\\Ab", PatternKind::Regex, true },
    { "a\\z", PatternKind::Regex, true },
    { "\xC3\xA9.", PatternKind::Regex, true },
};

TEST(LineScan, EveryWayOfCuttingTheWorkAgreesWithMatchingEachLineAlone)
{
    for (const std::string terminator : { "\n", "\r\n", "\r", "\f" }) {
        CTextStore store;
        AppendRandomLog(store, terminator, 7, 2000);
        for (const PatternCase& p : SCAN_PATTERNS) {
            const std::unique_ptr<CMatcher> matcher = Make(p.pattern, p.kind, p.matchCase);
            ASSERT_NE(matcher, nullptr);
            // The whole store, a range that starts and ends inside it, and a single line.
            for (const auto& [first, end] : { std::pair { 0, store.LineCount },
                     std::pair { 17, store.LineCount - 5 }, std::pair { 100, 101 } }) {
                const std::vector<std::int32_t> expected
                    = EachLineAlone(store, *matcher, first, end);
                // The first pair does everything on one thread in a piece larger than the whole
                // log, which stays under 164 KB. Piece sizes of 1 and 97 bytes force many joins
                // between pieces, where a line could be lost, doubled or put out of order.
                for (const auto& [threads, pieceBytes] :
                    { std::pair { 1u, std::size_t { 1 } << 20 },
                        std::pair { 3u, std::size_t { 1 } }, std::pair { 8u, std::size_t { 97 } },
                        std::pair { 0u, std::size_t { 4096 } } }) {
                    LineScanControl control;
                    control.Threads = threads;
                    control.PieceBytes = pieceBytes;
                    const LineScanResult result = ScanLines(store, *matcher, first, end, control);
                    const std::string where = p.pattern + " term "
                        + std::to_string(terminator.size()) + " range " + std::to_string(first)
                        + ".." + std::to_string(end) + " threads " + std::to_string(threads)
                        + " piece " + std::to_string(pieceBytes);
                    EXPECT_EQ(result.Status, LineScanStatus::Done) << where;
                    // A finished scan reports the end of its range, even when the last lines hold
                    // no hit.
                    EXPECT_EQ(result.ScannedTo, end) << where;
                    EXPECT_EQ(result.Lines, expected) << where;
                }
            }
        }
    }
}

TEST(LineScan, EmptyAndOutOfRangeRangesScanNothing)
{
    CTextStore empty;
    const std::unique_ptr<CMatcher> matcher = Make("a", PatternKind::Literal);
    EXPECT_TRUE(ScanLines(empty, *matcher, 0, 10).Lines.empty());

    CTextStore store;
    storetest::Append(store, "a\na\na");
    // The range is cut to the lines there are: -5 to 99 becomes 0 to 3.
    LineScanResult result = ScanLines(store, *matcher, -5, 99);
    EXPECT_EQ(result.Lines, (std::vector<std::int32_t> { 0, 1, 2 }));
    EXPECT_EQ(result.ScannedTo, 3);
    // An end before the first line is an empty range and counts as done, not as an error.
    result = ScanLines(store, *matcher, 2, 1);
    EXPECT_TRUE(result.Lines.empty());
    EXPECT_EQ(result.Status, LineScanStatus::Done);
}

// Hands its work to another matcher, and raises a cancel flag when it meets a given byte.
class CCancellingMatcher final : public CMatcher
{
public:
    // Both arguments are kept by reference, so the inner matcher and the flag must outlive this
    // object.
    CCancellingMatcher(const CMatcher& inner, std::atomic<bool>& cancel)
        : m_inner(inner)
        , m_cancel(cancel)
    {
    }
    // Several workers may call this at once. The flag is atomic and nothing else here changes, so
    // no lock is needed.
    MatchStatus Next(std::string_view subject, std::size_t from, MatchHit& hit) const override
    {
        if (subject.substr(from).find('!') != std::string_view::npos) {
            m_cancel = true;
        }
        // The line with the '!' is still matched after the flag is raised, so it counts as
        // decided.
        return m_inner.Next(subject, from, hit);
    }
    bool SeesOnlyItsHit() const override { return false; }

private:
    const CMatcher& m_inner;
    std::atomic<bool>& m_cancel;
};

TEST(LineScan, CancelStopsSoonAndKeepsWhatIsDecided)
{
    CTextStore store;
    AppendRandomLog(store, "\n", 11, 20000);
    const std::unique_ptr<CMatcher> inner = Make("ab", PatternKind::Literal, false);

    // The flag is up before the scan begins, so nothing is decided and ScannedTo stays at the
    // first line, 10.
    std::atomic<bool> cancel { true };
    LineScanControl control;
    control.Cancel = &cancel;
    LineScanResult result = ScanLines(store, *inner, 10, store.LineCount, control);
    EXPECT_EQ(result.Status, LineScanStatus::Cancelled);
    EXPECT_EQ(result.ScannedTo, 10);
    EXPECT_TRUE(result.Lines.empty());

    // A cancel that arrives while the workers run, at line 3000.
    CTextStore marked;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += i == 3000 ? "!\n" : (i % 3 == 0 ? "ab\n" : "cd\n");
    }
    storetest::Append(marked, text);
    for (const unsigned threads : { 1u, 4u }) {
        // The round before left the flag raised, and the scan would stop at once.
        cancel = false;
        const CCancellingMatcher cancelling(*inner, cancel);
        control.Threads = threads;
        control.PieceBytes = 600;
        result = ScanLines(marked, cancelling, 0, marked.LineCount, control);
        EXPECT_EQ(result.Status, LineScanStatus::Cancelled) << threads;
        // One worker stops right after the line; with several, an earlier piece may stop first.
        if (threads == 1) {
            EXPECT_EQ(result.ScannedTo, 3001);
        }
        EXPECT_LT(result.ScannedTo, 20000) << threads;
        // Up to ScannedTo the answer has no gaps. Hits that other workers found beyond it must not
        // be in the list.
        EXPECT_EQ(result.Lines, EachLineAlone(marked, *inner, 0, result.ScannedTo)) << threads;
    }
    // Resuming where it stopped completes the same answer as one uninterrupted scan.
    std::vector<std::int32_t> matching = result.Lines;
    std::vector<std::int32_t> skipped;
    // The plain inner matcher is used without a control, since the flag is still raised from the
    // last round. The lists go in with what was decided so far and come out complete.
    const LineScanResult rest = ScanAppended(marked, *inner, result.ScannedTo, matching, skipped);
    EXPECT_EQ(rest.Status, LineScanStatus::Done);
    EXPECT_EQ(matching, EachLineAlone(marked, *inner, 0, marked.LineCount));
}

// A line the engine gives up on counts as not matching and is listed; the scan goes on.
TEST(LineScan, RunawayLinesAreSkippedAndListedAndTheScanGoesOn)
{
    CTextStore store;
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        // After 40 letters a the '!' keeps $ from matching, and the nested + can split the letters
        // in a number of ways that doubles with each one, so the engine reaches its limit.
        const bool runaway = i == 17 || i == 4321;
        text += runaway ? std::string(40, 'a') + "!\n" : (i % 2 == 0 ? "aa\n" : "b!\n");
    }
    storetest::Append(store, text);
    const std::unique_ptr<CMatcher> matcher = Make("(a+)+$", PatternKind::Regex);
    for (const unsigned threads : { 1u, 6u }) {
        LineScanControl control;
        control.Threads = threads;
        control.PieceBytes = 1000;
        const LineScanResult result = ScanLines(store, *matcher, 0, store.LineCount, control);
        EXPECT_EQ(result.Status, LineScanStatus::Done) << threads;
        EXPECT_EQ(result.ScannedTo, store.LineCount) << threads;
        EXPECT_EQ(result.Skipped, (std::vector<std::int32_t> { 17, 4321 })) << threads;
        EXPECT_EQ(result.Lines, EachLineAlone(store, *matcher, 0, store.LineCount)) << threads;
    }
    // Rescanning the last line and what was appended keeps the lines skipped before it.
    std::vector<std::int32_t> matching;
    std::vector<std::int32_t> skipped { 17 };
    // The store ended in an LF, so its last line, 5000, was empty. It now becomes a runaway line,
    // with "aa" after it as 5001.
    storetest::Append(store, std::string(40, 'a') + "!\naa\n");
    // With 4322 lines given as known, the scan starts again at the last of them, 4321, because it
    // might have grown. It finds 4321 and 5000 and adds them after 17.
    const LineScanResult rest = ScanAppended(store, *matcher, 4322, matching, skipped);
    EXPECT_EQ(rest.Status, LineScanStatus::Done);
    EXPECT_EQ(skipped, (std::vector<std::int32_t> { 17, 4321, 5000 }));
}

TEST(LineScan, LimitMetOnManyLinesAtOnceIsRetriedLineByLine)
{
    // Each line alone fails at once (it has no y), but a run of them with a y at the end makes
    // the engine backtrack at every start and run into its limit.
    CTextStore store;
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += std::string(24, 'x') + " b\n";
    }
    storetest::Append(store, text + "xxy");
    const std::unique_ptr<CMatcher> matcher = Make("(x+x+)+y", PatternKind::Regex);
    // Only a matcher that sees no more than its hit may be run over many lines at once, so without
    // this the test would not reach the case it is for.
    ASSERT_TRUE(matcher->SeesOnlyItsHit());
    const LineScanResult result = ScanLines(store, *matcher, 0, store.LineCount);
    EXPECT_EQ(result.Status, LineScanStatus::Done);
    // Meeting the limit on a run of lines must neither lose the hit in the last line nor end the
    // scan early.
    EXPECT_EQ(result.Lines, (std::vector<std::int32_t> { 2000 }));
}

TEST(LineScan, ProgressRisesToOneHundredOnTheCallingThread)
{
    CTextStore store;
    AppendRandomLog(store, "\n", 3, 50000);
    const std::unique_ptr<CMatcher> matcher = Make("a.b", PatternKind::Regex);
    std::vector<int> seen;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    LineScanControl control;
    control.Threads = 4;
    control.PieceBytes = 1024;
    // The callback writes to locals without a lock, which is right only while it runs on the
    // calling thread; onCaller records whether it did.
    control.Progress = [&](int percent) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        seen.push_back(percent);
    };
    ScanLines(store, *matcher, 0, store.LineCount, control);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Sorted and without equal neighbours together mean that each report is higher than the one
    // before.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()); // only changes
    EXPECT_EQ(seen.back(), 100);
}

TEST(LineScan, AppendedLinesAloneKeepTheAnswerOfAFullScan)
{
    const std::unique_ptr<CMatcher> literal = Make("slow query", PatternKind::Literal);
    // Unlike the literal, this pattern depends on where the line ends, so a growing last line can
    // change its answer either way.
    const std::unique_ptr<CMatcher> anchored = Make("^ERROR.*y$", PatternKind::Regex);
    for (const CMatcher* matcher : { literal.get(), anchored.get() }) {
        CTextStore store;
        std::vector<std::int32_t> matching;
        std::vector<std::int32_t> skipped;
        std::int32_t linesBefore = 0;
        // The last line grows across appends, into a hit and then on past it.
        for (const std::string piece : { "ERROR slow", " query\nINFO ok\nERROR sl", "ow", " quer",
                 "y", "\n", "ERROR slow query\nERROR x", "\nINFO slow query" }) {
            storetest::Append(store, piece);
            const LineScanResult result
                = ScanAppended(store, *matcher, linesBefore, matching, skipped);
            EXPECT_EQ(result.Status, LineScanStatus::Done);
            EXPECT_EQ(matching, EachLineAlone(store, *matcher, 0, store.LineCount)) << piece;
            // Taken after the scan, so the next round again begins with the line that is still
            // open.
            linesBefore = store.LineCount;
        }
    }
}

} // namespace

/*
 * Checks that line breaks are learned, indexed and counted alike however the bytes arrive. The
 * terminator is learned from the first line break in a text, and all later splitting and counting
 * goes by it. A store filled by one append serves as the expected answer for stores filled in
 * pieces, compared through a snapshot of lines, terminator and widest line. The free functions for
 * counting and for finding the last lines are tested on small texts with known answers, then on
 * texts of 40 MiB with a regular pattern, whose answers follow from arithmetic.
 */
#include "textstore/LineBreaks.h"

#include "StoreTestSupport.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct LearnCase
{
    std::string bytes;
    std::string terminator; // empty: none known yet
};

// The first break decides alone: in CR CR LF the byte after the first CR is another CR, so the
// terminator is CR, although a CR LF follows. A CR at the very end leaves the question open, since
// an LF might still come, and the result is empty.
TEST(LearnTerminator, TakesTheFirstLineBreakAlone)
{
    const LearnCase cases[] = {
        { "a\nb", "\n" }, { "a\r\nb", "\r\n" }, { "a\rb", "\r" }, { "a\fb", "\f" },
        { "a\n\nb", "\n" }, // a blank line after the first break
        { "\r\n\r\n", "\r\n" }, { "\n\r", "\n" }, { "\r\r\n", "\r" }, { "\f\n", "\f" },
        { "abc\r", "" }, // the byte after the CR is still to come
        { "\r", "" }, { "abc", "" }, { "", "" },
        { std::string("a\vb\0c\n", 6), "\n" }, // vertical tab and NUL are text
    };
    for (const LearnCase& c : cases) {
        const textstore::Terminator t = textstore::LearnTerminator(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(std::string(t.Bytes, static_cast<std::size_t>(t.Length)), c.terminator)
            << testing::PrintToString(c.bytes);
    }
}

using Lines = std::vector<std::pair<std::int32_t, std::int32_t>>; // (offset, length)

// What the reader sees of a store: its lines, its terminator and its widest line.
struct Index
{
    Lines lines;
    std::int32_t termLength;
    std::string terminator;
    std::int32_t longest;
    // All four fields take part, so two stores with the same lines still differ if one learned
    // another terminator.
    bool operator==(const Index&) const = default;
};

// GoogleTest finds this by its name and prints the index readably when a comparison fails, in
// place of raw bytes.
void PrintTo(const Index& index, std::ostream* out)
{
    *out << testing::PrintToString(index.lines) << " term "
         << testing::PrintToString(index.terminator) << " longest " << index.longest;
}

Index IndexOf(const CTextStore& store)
{
    // TermOffset is read only when a terminator is known; with TermLength 0 the snapshot holds an
    // empty string instead.
    Index index { {}, store.TermLength,
        store.TermLength > 0 ? std::string(store.TextRange(store.TermOffset, store.TermLength))
                             : std::string(),
        store.LongestLine };
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        index.lines.emplace_back(store.LineStart(i), store.LineLength(i));
    }
    return index;
}

// The cuts are offsets into text in rising order, each the end of one append. For "a\r\nb" with
// cuts { 2 } the store gets "a\r" and then "\nb"; with no cuts it gets the whole text at once.
Index IndexOfAppends(const std::string& text, const std::vector<std::size_t>& cuts)
{
    CTextStore store;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        storetest::Append(store, std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    // The rest after the last cut, or the whole text when there are no cuts.
    storetest::Append(store, std::string_view(text).substr(from));
    return IndexOf(store);
}

// Logs whose first lines hold every way a terminator can be learned or cut.
const char* const CUT_LOGS[] = {
    "=== start ===\n\nA\nB\nC\n",
    "head\r\n\r\nA\r\nB\nstill B\r\nC\r\n",
    "\r\nx\r\r\n\r\n",
    "one\rtwo\r\rthree\n\r",
    "\n\nlf\r\nwith cr\n",
    "page\fnext\f\fend",
    "no break at all",
    "trailing cr\r",
};

TEST(LineBreaks, AppendsCutAnywhereGiveTheLinesOfOneAppend)
{
    for (const std::string text : CUT_LOGS) {
        const Index whole = IndexOfAppends(text, {});
        // Cuts run from 1 to size - 1, so no append is empty. Among them are those that part a CR
        // from its LF, where the store must settle the break only when the next byte is there.
        for (std::size_t i = 1; i < text.size(); ++i) {
            ASSERT_EQ(IndexOfAppends(text, { i }), whole)
                << testing::PrintToString(text) << " cut at " << i;
            for (std::size_t j = i + 1; j < text.size(); ++j) {
                ASSERT_EQ(IndexOfAppends(text, { i, j }), whole)
                    << testing::PrintToString(text) << " cut at " << i << " and " << j;
            }
        }
        // One byte an append is the hardest case, as no append ever shows a two-byte terminator
        // whole.
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < text.size(); ++i) {
            everyByte.push_back(i);
        }
        EXPECT_EQ(IndexOfAppends(text, everyByte), whole) << testing::PrintToString(text);
    }
}

// A log of short lines from a small alphabet, rich in CR, LF and CR LF, learned as given.
std::string NoisyLog(std::size_t size, const char* first, unsigned seed)
{
    // CR and LF each fill two of the eight places in the alphabet, so about half the bytes are
    // break bytes, and lone ones mix with pairs. The same seed gives the same log.
    std::mt19937 random(seed);
    const std::string alphabet = "ab\r\n\r\n\f ";
    std::string log = first;
    log.reserve(size);
    while (log.size() < size) {
        log += alphabet[random() % alphabet.size()];
    }
    return log;
}

TEST(LineBreaks, BigAppendIndexedInPartsEqualsSmallAppends)
{
    constexpr std::size_t SIZE = 24u << 20;
    for (const char* first : { "x\r\n", "x\n", "x\r", "x\f" }) {
        const std::string log = NoisyLog(SIZE, first, 7);
        CTextStore whole;
        ASSERT_TRUE(whole.Append(log.data(), static_cast<std::int32_t>(log.size())));

        CTextStore pieces;
        std::mt19937 random(11);
        for (std::size_t from = 0; from < log.size();) {
            // Pieces of 1 byte to 3 MiB, cut without regard to line breaks.
            const std::size_t piece
                = std::min<std::size_t>(1 + random() % (3u << 20), log.size() - from);
            ASSERT_TRUE(pieces.Append(log.data() + from, static_cast<std::int32_t>(piece)));
            from += piece;
        }
        // The counts must agree before the loop below, which reads both stores up to the line
        // count of one.
        ASSERT_EQ(whole.LineCount, pieces.LineCount) << first;
        ASSERT_EQ(whole.TermLength, pieces.TermLength);
        EXPECT_EQ(whole.LongestLine, pieces.LongestLine);
        for (std::int32_t line = 0; line < whole.LineCount; ++line) {
            ASSERT_EQ(whole.Entry(line), pieces.Entry(line)) << first << " line " << line;
        }

        textstore::Terminator t;
        // The terminator is taken from the store's own text, so the count below uses the one the
        // store really learned.
        std::memcpy(t.Bytes, whole.TextRange(whole.TermOffset, whole.TermLength).data(),
            static_cast<std::size_t>(whole.TermLength));
        t.Length = whole.TermLength;
        // Each terminator ends one line and the text after the last one is a line too, so there is
        // one terminator fewer than lines.
        EXPECT_EQ(textstore::CountTerminators(log.data(), log.size(), t), whole.LineCount - 1)
            << first;
    }
}

// With CR LF as terminator both bytes must stand together, while with LF alone the LF inside a CR
// LF counts as well: "a\nb\r\n\n" holds three. An unknown terminator counts nothing.
TEST(CountTerminators, CountsWholeSequencesOnly)
{
    const textstore::Terminator crlf { { '\r', '\n' }, 2 };
    const textstore::Terminator lf { { '\n', 0 }, 1 };
    struct
    {
        std::string bytes;
        textstore::Terminator t;
        std::int64_t count;
    } const cases[] = {
        { "a\r\nb\r\n", crlf, 2 },
        { "\n\r\n\r", crlf, 1 }, // a lone LF and a CR cut off at the end are not terminators
        { "\r\n", crlf, 1 },
        { "a\nb\r\n\n", lf, 3 },
        { "", lf, 0 },
        { "a\nb", textstore::Terminator {}, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textstore::CountTerminators(c.bytes.data(), c.bytes.size(), c.t), c.count)
            << testing::PrintToString(c.bytes);
    }
    // Sequences that straddle the parts of a parallel count are counted once.
    std::string big;
    // Three bytes do not divide the 40 MiB evenly, so the loop stops at 41943042 bytes, which is
    // 13981014 repeats. Each repeat holds one CR LF and one LF; its closing CR meets the next
    // repeat's CR and makes no pair, so both counts are size / 3.
    while (big.size() < (40u << 20)) {
        big += "\r\n\r";
    }
    EXPECT_EQ(textstore::CountTerminators(big.data(), big.size(), crlf),
        static_cast<std::int64_t>(big.size() / 3));
    EXPECT_EQ(textstore::CountTerminators(big.data(), big.size(), lf),
        static_cast<std::int64_t>(big.size() / 3));
}

TEST(CountTerminators, PiecesCountAsTheWhole)
{
    for (const std::string text : CUT_LOGS) {
        const textstore::Terminator t = textstore::LearnTerminator(text.data(), text.size());
        const std::int64_t whole = textstore::CountTerminators(text.data(), text.size(), t);
        // Here i and j run from 0 to the size and may be equal, so empty pieces come first, last
        // and in between. An empty piece between a CR and its LF must not make the counter forget
        // the CR.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            for (std::size_t j = i; j <= text.size(); ++j) {
                textstore::CTerminatorCounter counter(t);
                counter.Add(text.data(), i);
                counter.Add(text.data() + i, j - i);
                counter.Add(text.data() + j, text.size() - j);
                ASSERT_EQ(counter.Count(), whole)
                    << testing::PrintToString(text) << " cut at " << i << " and " << j;
            }
        }
    }
}

// The result is the offset of the first byte to keep. "a\nb\n" has three lines, the last one
// empty: asking for two gives 2, the start of b, and asking for one gives 4, the end of the text.
// Asking for more lines than there are, or having no terminator, keeps everything from 0.
TEST(StartOfLastLines, KeepsTheLastLinesFromALineBoundary)
{
    const textstore::Terminator crlf { { '\r', '\n' }, 2 };
    const textstore::Terminator lf { { '\n', 0 }, 1 };
    struct
    {
        const char* Name;
        std::string Bytes;
        textstore::Terminator T;
        std::int64_t Lines;
        std::size_t Start;
    } const cases[] = {
        { "fewer lines than asked", "a\nb\n", lf, 5, 0 },
        { "exactly as many, the empty last line counting", "a\nb\n", lf, 3, 0 },
        { "one line too many", "a\nb\n", lf, 2, 2 },
        { "only the open last line", "a\nb\nc", lf, 1, 4 },
        { "only the empty last line", "a\nb\n", lf, 1, 4 },
        { "CR LF", "one\r\ntwo\r\nthree", crlf, 2, 5 },
        { "a lone LF inside a CR LF line", "a\nb\r\nc\r\n", crlf, 2, 5 },
        { "no terminator known", "a\nb\n", textstore::Terminator {}, 1, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            textstore::StartOfLastLines(c.Bytes.data(), c.Bytes.size(), c.T, c.Lines), c.Start)
            << c.Name;
    }
    // A text counted in parts: the start is found in whichever part holds it.
    std::string big;
    while (big.size() < (40u << 20)) {
        big += "0123456\n";
    }
    // Lines are 8 bytes long and the empty last line counts as one, so lines - 1 full ones are
    // kept before the end. For 12345 the start lies 12344 * 8 = 98752 bytes before the end; for
    // size / 8 it is 8, the second line, in the first bytes of the text.
    for (const std::int64_t lines :
        { std::int64_t { 1 }, std::int64_t { 12345 }, static_cast<std::int64_t>(big.size() / 8) }) {
        EXPECT_EQ(textstore::StartOfLastLines(big.data(), big.size(), lf, lines),
            big.size() - static_cast<std::size_t>(lines - 1) * 8)
            << lines;
    }
}

} // namespace

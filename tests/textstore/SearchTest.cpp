/*
 * Checks how CTextStore::Search finds, selects and tags hits. A search for the next hit starts
 * from the store's selection and moves the selection to what it finds, so each call depends on the
 * one before and the tests set the selection first where that matters. Tagging covers the whole
 * text instead, and TaggedLines reads its result back from the line marks. Tables of fixed cases
 * pin down case folding, terminators, zero bytes and wrapping. The last test then compares the
 * store with ReferenceSearch, a slow walk over the offsets, on random text.
 */
#include "StoreTestSupport.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using storetest::Append;

namespace {

// A search for the next hit needs both bits: the rows NoDirection and NoKind below each leave one
// out and expect no hit.
constexpr std::uint32_t FORWARD = FIND_NEXT | FIND_FORWARD;
constexpr std::uint32_t BACKWARD = FIND_NEXT | FIND_BACKWARD;

// Tests the tag bit alone, so other marks on a line do not count. Lines come out in ascending
// order, which lets callers compare with a plain list.
std::vector<std::int32_t> TaggedLines(const CTextStore& store)
{
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        if ((store.LineMarks(i) & MARK_TAG) != 0) {
            lines.push_back(i);
        }
    }
    return lines;
}

struct SearchCase
{
    // Becomes part of the gtest name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::uint32_t flags;
    std::int32_t selStart, selExtent; // before the search
    // The line of the hit, or -2 when there is none.
    std::int32_t result;
    std::int32_t column; // -99: left untouched
    // After a hit the extent is the text's length minus one, so "Line" gives 3 and an empty text
    // -1. After a miss both values equal those before the search.
    std::int32_t newStart, newExtent;
};

class SearchPreview : public testing::TestWithParam<SearchCase>
{
};

TEST_P(SearchPreview, FindsTheExpectedHit)
{
    const SearchCase& c = GetParam();
    CTextStore store;
    storetest::AppendPreviewSample(store);
    store.SetSelection(c.selStart, c.selExtent);
    // A value no hit can produce, so a miss that wrote to the column would show.
    std::int32_t column = -99;
    EXPECT_EQ(store.Search(c.text, c.flags, &column), c.result);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(store.SelStart, c.newStart);
    EXPECT_EQ(store.SelExtent, c.newExtent);
    EXPECT_TRUE(TaggedLines(store).empty());
}

INSTANTIATE_TEST_SUITE_P(Sample, SearchPreview,
    testing::Values(SearchCase { "FirstByteIsExact", "text", FORWARD, 0, 0, -2, -99, 0, 0 },
        SearchCase { "RestIgnoresCase", "TEXT", FORWARD, 0, 0, 3, 11, 40, 3 },
        SearchCase { "CapitalisedWord", "Text", FORWARD, 0, 0, 3, 11, 40, 3 },
        SearchCase { "SmallFirstByteNeverMatchesCapital", "tEXT", FORWARD, 0, 0, -2, -99, 0, 0 },
        SearchCase { "FirstSelected", "Selected", FORWARD, 0, 0, 3, 2, 31, 7 },
        SearchCase { "NoSecondSelected", "Selected", FORWARD, 31, 7, -2, -99, 31, 7 },
        SearchCase { "OneByteHitHasExtentZero", "e", FORWARD, 0, 0, 0, 4, 4, 0 },
        SearchCase { "ExtentZeroRestartsAtZero", "e", FORWARD, 4, 0, 0, 4, 4, 0 },
        SearchCase { "AcrossTheTerminator", "Line\nNormal", FORWARD, 0, 0, 0, 7, 7, 10 },
        SearchCase { "BackwardFromTheEnd", "New", BACKWARD, 0, 0, 5, 0, 48, 2 },
        SearchCase { "BackwardBeforeZeroWraps", "Tagged", BACKWARD, 0, 5, 0, 0, 0, 5 },
        SearchCase { "BackwardFromSelection", "Line", BACKWARD, 19, 3, 0, 7, 7, 3 },
        SearchCase { "ForwardThenBackward", "Tagged", FORWARD | FIND_BACKWARD, 31, 7, 0, 0, 0, 5 },
        SearchCase { "ForwardWinsWhenItHits", "Line", FORWARD | FIND_BACKWARD, 7, 3, 1, 7, 19, 3 },
        SearchCase { "NoDirection", "Line", FIND_NEXT, 0, 0, -2, -99, 0, 0 },
        SearchCase { "NoKind", "Line", FIND_FORWARD, 0, 0, -2, -99, 0, 0 },
        SearchCase { "EmptyTextForward", "", FORWARD, 0, 0, -2, -99, 0, 0 },
        SearchCase { "EmptyTextBackwardHitsTheEnd", "", BACKWARD, 0, 0, 5, 8, 56, -1 },
        SearchCase { "PastTheEndReachesNothing", "Text!", FORWARD, 0, 0, -2, -99, 0, 0 }),
    [](const testing::TestParamInfo<SearchCase>& testCase) { return testCase.param.name; });

TEST(TagAll, TagsEveryLineWithAHitAfterClearingOldTags)
{
    CTextStore store;
    storetest::AppendPreviewSample(store);
    // A tag left from before, on a line without a hit, shows that tagging clears old tags even
    // when it finds nothing: "line" misses "Line" because the first byte must match exactly.
    store.SetMarks(5, MARK_TAG);
    store.SetSelection(31, 7);

    EXPECT_EQ(store.Search("line", FIND_TAG_ALL, nullptr), FIND_TAGGED);
    EXPECT_TRUE(TaggedLines(store).empty());
    EXPECT_EQ(store.SelExtent, 0);

    store.SetSelection(31, 7);
    // Tagging takes precedence when the flags also ask for the next hit: the call returns
    // FIND_TAGGED and resets the selection to 0, 0 rather than moving it to a hit.
    EXPECT_EQ(store.Search("Line", FIND_TAG_ALL | FIND_NEXT | FIND_BACKWARD, nullptr), FIND_TAGGED);
    EXPECT_EQ(TaggedLines(store), (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(store.SelStart, 0);
    EXPECT_EQ(store.SelExtent, 0);

    // Each line break is the end of the line before it.
    EXPECT_EQ(store.Search("\n", FIND_TAG_ALL, nullptr), FIND_TAGGED);
    EXPECT_EQ(TaggedLines(store), (std::vector<std::int32_t> { 0, 1, 2, 3, 4 }));

    // Overlapping hits at 0 and 2 share a byte and tag two lines.
    CTextStore overlap;
    Append(overlap, "a\na\na\nb");
    EXPECT_EQ(overlap.Search("a\nA", FIND_TAG_ALL, nullptr), FIND_TAGGED);
    EXPECT_EQ(TaggedLines(overlap), (std::vector<std::int32_t> { 0, 1 }));
}

TEST(Search, SecondByteOfATwoByteTerminatorBelongsToNoLine)
{
    CTextStore store;
    Append(store, "ab\r\ncd\r\n");
    EXPECT_EQ(store.Search("\ncd", FORWARD, nullptr), FIND_NOT_FOUND);
    EXPECT_EQ(store.Search("\n", BACKWARD, nullptr), FIND_NOT_FOUND);
    EXPECT_EQ(store.Search("\n", FIND_TAG_ALL, nullptr), FIND_TAGGED);
    EXPECT_TRUE(TaggedLines(store).empty());
    std::int32_t column = -1;
    EXPECT_EQ(store.Search("\r\nc", FORWARD, &column), 0);
    EXPECT_EQ(column, 2);
}

TEST(Search, UpperHalfBytesMatchExactly)
{
    CTextStore store;
    // Offsets: \xE9 is at 3, the line break at 4, the second line's first word at 5 to 7 and its
    // last word at 9 to 11.
    Append(store, "caf\xE9\n\xC9t\xE9 \xC9T\xC9");
    struct
    {
        std::string text;
        std::int32_t hit; // -1: none
    } const cases[] = {
        { "\xE9", 3 },
        { "\xC9t\xE9", 5 },
        { "\xC9T\xE9", 5 }, // only the ASCII letter folds
        { "\xC9t\xC9", 9 },
        { "\xE9T\xE9", -1 },
        { "\xC9\xE9", -1 },
    };
    for (const auto& c : cases) {
        store.SetSelection(0, 0);
        const std::int32_t result = store.Search(c.text, FORWARD, nullptr);
        EXPECT_EQ(result == FIND_NOT_FOUND ? -1 : store.SelStart, c.hit) << c.text;
    }
}

TEST(Search, RepeatedSearchesStepThroughTheHits)
{
    CTextStore store;
    // Hits lie at 0, 3 and 6. Forwards, the miss after 6 leaves the selection there, so the fifth
    // search misses too.
    Append(store, "ab\nab\nab");
    std::vector<std::int32_t> forward;
    std::vector<std::int32_t> backward;
    for (int i = 0; i < 5; ++i) {
        forward.push_back(
            store.Search("ab", FORWARD, nullptr) == FIND_NOT_FOUND ? -1 : store.SelStart);
    }
    store.SetSelection(0, 0);
    for (int i = 0; i < 5; ++i) {
        backward.push_back(
            store.Search("ab", BACKWARD, nullptr) == FIND_NOT_FOUND ? -1 : store.SelStart);
    }
    EXPECT_EQ(forward, (std::vector<std::int32_t> { 0, 3, 6, -1, -1 }));
    EXPECT_EQ(backward, (std::vector<std::int32_t> { 6, 3, 0, 6, 3 })); // a hit at 0 wraps
}

TEST(Search, EmptyStoreHasNoHits)
{
    CTextStore store;
    // Tagging reports FIND_TAGGED even with no hits. The empty text, which backwards can hit the
    // end of a text, finds nothing here because there is no line to hold that offset.
    for (const std::string& text : { std::string(), std::string("a") }) {
        EXPECT_EQ(store.Search(text, FIND_TAG_ALL, nullptr), FIND_TAGGED);
        EXPECT_EQ(store.Search(text, FORWARD, nullptr), FIND_NOT_FOUND);
        EXPECT_EQ(store.Search(text, BACKWARD, nullptr), FIND_NOT_FOUND);
    }
}

TEST(Search, NulBytesEndAComparison)
{
    CTextStore store;
    // The length is passed because the bytes include zeros, at offsets 2 and 7; without it the
    // string would stop after "ab".
    Append(store, std::string("ab\0ab\nx\0", 8));
    struct
    {
        std::string text;
        std::uint32_t flags;
        std::int32_t hit;
    } const cases[] = {
        { "", FORWARD, 2 }, // a zero byte of the text
        { "", BACKWARD, 8 }, // the zero byte after the text
        { std::string("b\0", 2), FORWARD, -1 },
        { std::string("\0a", 2), FORWARD, -1 },
        { "ab", BACKWARD, 3 },
    };
    for (const auto& c : cases) {
        store.SetSelection(0, 0);
        const std::int32_t result = store.Search(c.text, c.flags, nullptr);
        EXPECT_EQ(result == FIND_NOT_FOUND ? -1 : store.SelStart, c.hit) << c.text.size();
    }
}

// The search written as the plain walk over every offset, to compare the real one with.
class ReferenceSearch
{
public:
    explicit ReferenceSearch(const CTextStore& store)
        : m_store(store)
    {
    }

    // An empty text looks for a zero byte. Otherwise the first byte must be equal and the rest
    // equal after folding, and a zero byte in the store ends the comparison as a mismatch. That
    // also stops it at the zero after the text, so it reads no further, and a text containing a
    // zero byte never matches.
    bool IsHit(std::int32_t i, const std::string& s) const
    {
        const auto* t = reinterpret_cast<const unsigned char*>(StoreInternals::PlainText(m_store));
        const unsigned char first = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
        if (t[i] != first) {
            return false;
        }
        for (std::size_t k = 0; k < s.size(); ++k) {
            const unsigned char a = t[static_cast<std::size_t>(i) + k];
            if (a == 0 || Fold(a) != Fold(static_cast<unsigned char>(s[k]))) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::int32_t> Tagged(const std::string& s) const
    {
        std::vector<bool> tagged(static_cast<std::size_t>(m_store.LineCount));
        // Stops before the zero that follows the text, so an empty text tags just lines that
        // contain a zero byte. Trying each offset in turn also counts overlapping hits.
        for (std::int32_t i = 0; i < m_store.TextSize(); ++i) {
            const std::optional<LineEntry> line = storetest::LinearLineAt(m_store, i);
            if (IsHit(i, s) && line.has_value()) {
                tagged[line->Number] = true;
            }
        }
        std::vector<std::int32_t> lines;
        for (std::size_t i = 0; i < tagged.size(); ++i) {
            if (tagged[i]) {
                lines.push_back(static_cast<std::int32_t>(i));
            }
        }
        return lines;
    }

    // The offset of the hit a search from the store's selection would select, or -1.
    std::int32_t Next(const std::string& s, std::uint32_t flags) const
    {
        const auto length = static_cast<std::int32_t>(m_store.TextSize());
        if ((flags & FIND_FORWARD) != 0) {
            // Extent 0 means no selection, so the walk starts at 0; a one-byte hit has extent 0
            // too and is therefore found again. Extent -1 counts as a selection.
            std::int32_t start = m_store.SelExtent != 0 ? m_store.SelStart + 1 : 0;
            start = start > length ? 0 : start;
            for (std::int32_t i = start; i < length; ++i) {
                if (Counts(i, s)) {
                    return i;
                }
            }
        }
        // Reached with both directions set only when the forward walk missed. It starts from the
        // same selection: from 31 with extent 7, forwards tries 32 onwards, then backwards tries
        // 30 down to 0.
        if ((flags & FIND_BACKWARD) != 0) {
            std::int32_t start = m_store.SelExtent != 0 ? m_store.SelStart - 1 : length;
            // Wraps to the zero after the text, so a hit at 0 is followed by the last one. Nothing
            // wraps when a walk runs out.
            start = start < 0 ? length : start;
            for (std::int32_t i = start; i >= 0; --i) {
                if (Counts(i, s)) {
                    return i;
                }
            }
        }
        return -1;
    }

private:
    // Folds ASCII capitals alone: 'A' (65) becomes 'a' (97), while \xC9 stays as it is.
    static unsigned char Fold(unsigned char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }

    // Leaves out offsets that belong to no line, such as the line feed of a CR LF pair.
    bool Counts(std::int32_t i, const std::string& s) const
    {
        return IsHit(i, s) && storetest::LinearLineAt(m_store, i).has_value();
    }

    // Read afresh on each call, selection included, so the store must outlive this object.
    const CTextStore& m_store;
};

TEST(Search, AgreesWithExaminingEveryOffset)
{
    std::mt19937 random(77);
    // Few distinct bytes make hits, line breaks and near misses frequent. The length 9 keeps the
    // zero byte and the two after it.
    const std::string alphabet("aAbB\r\n\0\xE9\xC9", 9);
    const auto pick = [&](std::size_t length) {
        std::string bytes(length, ' ');
        for (char& byte : bytes) {
            byte = alphabet[random() % alphabet.size()];
        }
        return bytes;
    };
    const std::uint32_t directions[] = { FORWARD, BACKWARD, FORWARD | FIND_BACKWARD };
    for (int round = 0; round < 60; ++round) {
        CTextStore store;
        for (int i = 0, appends = 1 + static_cast<int>(random() % 8); i < appends; ++i) {
            Append(store, pick(1 + random() % 60));
        }
        const ReferenceSearch reference(store);
        for (int trial = 0; trial < 30; ++trial) {
            const std::string text = pick(random() % 4);
            ASSERT_EQ(store.Search(text, FIND_TAG_ALL, nullptr), FIND_TAGGED);
            ASSERT_EQ(TaggedLines(store), reference.Tagged(text)) << round << "/" << trial;

            const std::uint32_t flags = directions[random() % 3];
            // Asks for starts from -1 to the text's size and extents from -1 to 1, to reach both
            // wraps and the restart at extent 0.
            store.SetSelection(static_cast<std::int32_t>(random() % (store.TextSize() + 2)) - 1,
                static_cast<std::int32_t>(random() % 3) - 1);
            const std::int32_t before = store.SelStart;
            // Must come before Search, which moves the selection that Next starts from.
            const std::int32_t expected = reference.Next(text, flags);
            std::int32_t column = -99;
            const std::int32_t result = store.Search(text, flags, &column);
            if (expected < 0) {
                ASSERT_EQ(result, FIND_NOT_FOUND) << round << "/" << trial;
                ASSERT_EQ(store.SelStart, before);
                ASSERT_EQ(column, -99);
            } else {
                // Next returns just offsets that lie in a line, so the entry is present.
                const std::optional<LineEntry> line = storetest::LinearLineAt(store, expected);
                ASSERT_EQ(result, static_cast<std::int32_t>(line->Number)) << round << "/" << trial;
                ASSERT_EQ(store.SelStart, expected);
                ASSERT_EQ(store.SelExtent, static_cast<std::int32_t>(text.size()) - 1);
                ASSERT_EQ(column, expected - line->Offset);
            }
        }
    }
}

} // namespace

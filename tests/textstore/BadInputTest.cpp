// Text no log should hold, held all the same: every byte in a line, whether it arrives whole
// or in the pieces a poll brings, in parts for the cores or not.
#include "StoreTestSupport.h"
#include "textstore/LineBreaks.h"
#include "textstore/TextStore.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines of text split at its first line break's bytes wherever they recur.
std::vector<std::string_view> SplitNaively(std::string_view text)
{
    // The same function the store's own terminator comes from is not enough to trust the store, so
    // the splitting below is done with a plain find.
    const textstore::Terminator t = textstore::LearnTerminator(text.data(), text.size());
    const std::string_view term(t.Bytes, static_cast<std::size_t>(t.Length));
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    // The check for an empty term comes first: find with an empty string succeeds at from without
    // moving on, and the loop would never end. Text with no line break, such as the run of x, so
    // stays one line.
    for (std::size_t at; !term.empty() && (at = text.find(term, from)) != std::string_view::npos;
         from = at + term.size()) {
        lines.push_back(text.substr(from, at - from));
    }
    // What follows the last break is a line even when it is empty, so 9 MiB of LF give 9437184
    // empty lines and one more.
    lines.push_back(text.substr(from));
    return lines;
}

// The result holds views and no copies, so it is compared while the store is still alive and
// unchanged.
std::vector<std::string_view> LinesOf(const CTextStore& store)
{
    std::vector<std::string_view> lines;
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        lines.push_back(store.LineText(i));
    }
    return lines;
}

std::string RandomBytes(std::size_t size)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(99);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

struct BadInputCase
{
    const char* name;
    std::string text;
};

TEST(BadInput, EveryByteIsHeldInTheLinesItsLineBreaksMake)
{
    constexpr std::size_t MIB = std::size_t { 1 } << 20;
    const BadInputCase cases[] = {
        { "RandomBytes", RandomBytes(12 * MIB) },
        { "OneLongLine", std::string(40 * MIB, 'x') },
        { "OneLongLineBetweenShortOnes", "a\nb\n" + std::string(20 * MIB, 'y') + "\nc\n" },
        { "OnlyLineBreaks", std::string(9 * MIB, '\n') },
    };
    for (const BadInputCase& c : cases) {
        const std::vector<std::string_view> expected = SplitNaively(c.text);
        CTextStore whole;
        ASSERT_TRUE(whole.Append(c.text.data(), static_cast<std::int32_t>(c.text.size())))
            << c.name;
        ASSERT_EQ(LinesOf(whole), expected) << c.name;

        CTextStore pieces;
        std::mt19937 random(5);
        for (std::size_t at = 0; at < c.text.size();) {
            // At least one byte is taken, so the loop ends, and the cap at what is left keeps the
            // last piece inside the text.
            const std::size_t piece = std::min<std::size_t>(1 + random() % MIB, c.text.size() - at);
            ASSERT_TRUE(pieces.Append(c.text.data() + at, static_cast<std::int32_t>(piece)));
            at += piece;
        }
        ASSERT_EQ(LinesOf(pieces), expected) << c.name << " in pieces";
        EXPECT_EQ(pieces.LongestLine, whole.LongestLine) << c.name;
    }
}

} // namespace

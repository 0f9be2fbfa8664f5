#include "document/HeldBudget.h"

#include "textstore/TextStore.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
constexpr std::int64_t MOST = CTextStore::MAX_TEXT_LENGTH;

// The text a budget holds follows what the store holds for its text: a store that compresses
// holds a file many times its budget whole; one that keeps its text plain holds the budget's
// worth, as a cap in bytes did.
TEST(HeldBudgetTest, TextWithinTheBudgetFollowsTheHeldBytes)
{
    const struct
    {
        const char* Name;
        std::int64_t Budget;
        std::int64_t Held;
        std::int64_t Text;
        std::int64_t Within;
    } cases[] = {
        { "an empty store: the budget", 100 * MIB, 0, 0, 100 * MIB },
        { "plain text and its room", 100 * MIB, 150 * MIB, 100 * MIB, 100 * MIB },
        { "text held in an eighth of its bytes", 100 * MIB, 10 * MIB, 80 * MIB, 800 * MIB },
        { "compressed text past what a store holds", 1024 * MIB, 64 * MIB, 1024 * MIB, MOST },
        { "a budget past what a store holds", 4096 * MIB, 150 * MIB, 100 * MIB, MOST },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TextWithinBudget(c.Budget, c.Held, c.Text), c.Within);
    }
}

// A first read plans to fill seven eighths of the budget at the estimated cost, never less
// than the budget's worth of text, never past text held in a 32nd of its bytes and never more
// than a store holds.
TEST(HeldBudgetTest, FirstReadPlansWhatFitsWithAMargin)
{
    const struct
    {
        const char* Name;
        double HeldPerTextByte;
        std::int64_t Planned;
    } cases[] = {
        { "text that compresses to a quarter", 0.25, 8 * 7 / 2 * MIB },
        { "text that does not compress", 1.01, 8 * MIB },
        { "empty lines, their index above their text", 2.0, 8 * MIB },
        { "text that compresses past belief", 0.001, 8 * 7 * 4 * MIB },
        { "no estimate", 0.0, 8 * 7 * 4 * MIB },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TextToReadWithinBudget(8 * MIB, c.HeldPerTextByte), c.Planned);
    }
    EXPECT_EQ(TextToReadWithinBudget(1024 * MIB, 0.1), MOST) << "past what a store holds";
}

} // namespace

/*
 * Checks how a command is looked up in a list of tables, where the first one that holds it settles
 * both its state and whether it runs. Each table writes the ids it runs to a list of its own,
 * which shows which table acted. The second test asks a single table about a command added without
 * a state handler and about one it does not hold.
 */
#include "command/CommandHandlers.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A table whose commands are each enabled or not, and record their runs.
CCommandHandlers TableOf(std::vector<std::pair<int, bool>> commands, std::vector<int>* ran)
{
    CCommandHandlers handlers;
    for (const auto& [id, enabled] : commands) {
        // The id and the flag are copied into the handlers, but ran stays a plain pointer, so the
        // list has to outlive the returned table.
        handlers.Add(
            id, [ran, id] { ran->push_back(id); },
            [enabled](CommandState& state) { state.Enabled = enabled; });
    }
    return handlers;
}

TEST(CommandHandlersTest, TheFirstTableThatHoldsACommandDecidesIt)
{
    std::vector<int> ranFirst;
    std::vector<int> ranLast;
    const CCommandHandlers first = TableOf({ { 1, true }, { 2, false } }, &ranFirst);
    const CCommandHandlers last = TableOf({ { 1, true }, { 2, true }, { 3, true } }, &ranLast);
    // The null entries are gaps that the lookup has to step over, at the front as well as between
    // two tables.
    const CommandScope scope { nullptr, &first, nullptr, &last };

    const struct
    {
        int id;
        bool handled;
        bool enabled;
        bool runs;
        std::vector<int> first;
        std::vector<int> last;
    } cases[] = {
        { 1, true, true, true, { 1 }, {} }, // held first, not passed on
        { 2, true, false, false, {}, {} }, // disabled first: not passed on either
        { 3, true, true, true, {}, { 3 } }, // skips the table without it and the gaps
        { 4, false, false, false, {}, {} }, // nobody: disabled, nothing runs
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.id);
        ranFirst.clear();
        ranLast.clear();
        const std::optional<CommandState> state = CommandStateIn(scope, expected.id);
        EXPECT_EQ(state.has_value(), expected.handled);
        // A command that no table holds has no state, and reading that as disabled lets id 4 be
        // compared like the others.
        EXPECT_EQ(state.value_or(CommandState { false }).Enabled, expected.enabled);
        EXPECT_EQ(RunCommandIn(scope, expected.id), expected.runs);
        EXPECT_EQ(ranFirst, expected.first);
        EXPECT_EQ(ranLast, expected.last);
    }
}

TEST(CommandHandlersTest, ACommandWithoutAStateHandlerIsEnabledAndUnchecked)
{
    bool ran = false;
    CCommandHandlers handlers;
    handlers.Add(7, [&ran] { ran = true; });
    const std::optional<CommandState> state = handlers.StateOf(7);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Enabled);
    EXPECT_FALSE(state->Checked);
    EXPECT_FALSE(handlers.StateOf(8));
    EXPECT_FALSE(handlers.Run(8));
    EXPECT_TRUE(handlers.Run(7));
    EXPECT_TRUE(ran);
}

} // namespace

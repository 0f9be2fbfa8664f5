#include "command/CommandRoute.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A target with a table of its own: each command enabled or not.
class TableTarget : public CCmdTarget
{
public:
    TableTarget(std::vector<std::pair<int, bool>> commands, std::vector<int>* ran)
    {
        for (const auto& [id, enabled] : commands) {
            AddCommand(
                id, [ran, id] { ran->push_back(id); },
                [enabled](CommandState& state) { state.Enabled = enabled; });
        }
    }
};

TEST(CommandRouteTest, TheFirstTargetThatHandlesACommandDecidesIt)
{
    std::vector<int> ranFirst;
    std::vector<int> ranLast;
    TableTarget first({ { 1, true }, { 2, false } }, &ranFirst);
    TableTarget last({ { 1, true }, { 2, true }, { 3, true } }, &ranLast);
    const CommandRoute route { nullptr, &first, nullptr, &last };

    const struct
    {
        int id;
        bool handled;
        bool enabled;
        bool runs;
        std::vector<int> first;
        std::vector<int> last;
    } cases[] = {
        { 1, true, true, true, { 1 }, {} }, // handled first, not passed on
        { 2, true, false, false, {}, {} }, // disabled first: not passed on either
        { 3, true, true, true, {}, { 3 } }, // skips the target without it and the gaps
        { 4, false, false, false, {}, {} }, // nobody: disabled, nothing runs
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.id);
        ranFirst.clear();
        ranLast.clear();
        const std::optional<CommandState> state = RouteCommandState(route, expected.id);
        EXPECT_EQ(state.has_value(), expected.handled);
        EXPECT_EQ(state.value_or(CommandState { false }).Enabled, expected.enabled);
        EXPECT_EQ(RouteCommand(route, expected.id), expected.runs);
        EXPECT_EQ(ranFirst, expected.first);
        EXPECT_EQ(ranLast, expected.last);
    }
}

} // namespace

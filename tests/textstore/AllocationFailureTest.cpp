// Runs the store on blocks that can be made to run out, by defining the store's three block
// functions here: the linker then leaves the library's own versions out of this program.
#include "StoreTestSupport.h"
#include "textstore/TextStore.h"
#include "textstore/ZeroedBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

int g_growthsLeft = -1; // -1: as many as asked for

// Both block functions below draw on the same counter. With 2 left, two growths succeed and the
// third is refused, as is each one after it until the test sets the counter again.
bool GrantGrowth()
{
    if (g_growthsLeft == 0) {
        return false;
    }
    if (g_growthsLeft > 0) {
        --g_growthsLeft;
    }
    return true;
}

} // namespace

namespace textstore {

void* AllocateZeroed(std::size_t size)
{
    return GrantGrowth() ? std::calloc(size, 1) : nullptr;
}

// Growth moves to a fresh calloc block, so the bytes after the copied ones are zero. On failure
// the old block is neither changed nor freed and still belongs to the caller. Shrinking does not
// use up a growth, and a null block makes this a plain allocation.
void* ResizeZeroed(void* block, std::size_t size, std::size_t used, std::size_t newSize)
{
    if (newSize > size && !GrantGrowth()) {
        return nullptr;
    }
    void* resized = std::calloc(newSize, 1);
    if (resized != nullptr && block != nullptr) {
        // The smaller of the two sizes keeps the copy inside the new block when it shrinks below
        // the used bytes.
        std::memcpy(resized, block, std::min(used, newSize));
        std::free(block);
    }
    return resized;
}

void ReleaseZeroed(void* block, std::size_t /*size*/)
{
    std::free(block);
}

} // namespace textstore

namespace {

// Everything an append may touch, the zero bytes after the text included.
struct StoreState
{
    std::vector<std::int64_t> fields;
    // Holds the block up to its capacity, not just the text, so stray bytes left behind by a
    // failed append make two states differ.
    std::string block;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::uint32_t, std::uint32_t>> lines;
    bool operator==(const StoreState&) const = default;
};

// The capacity is among the fields, so a failed append must also give back the room it had gained.
// A store without a block yields an empty string.
StoreState StateOf(const CTextStore& store)
{
    StoreState state { { store.TextSize(), StoreInternals::PlainCapacity(store), store.LineCount,
                           store.LongestLine, store.SelStart, store.SelExtent, store.FadeSlotCount,
                           store.TermOffset, store.TermLength },
        StoreInternals::PlainText(store) == nullptr
            ? std::string()
            : std::string(StoreInternals::PlainText(store),
                StoreInternals::PlainText(store) + StoreInternals::PlainCapacity(store)),
        {} };
    for (std::int32_t i = 0; i < store.LineCount; ++i) {
        const LineEntry line = store.Entry(i);
        state.lines.emplace_back(line.Length, line.Offset, line.Marks, line.Number);
    }
    return state;
}

std::string ManyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

struct FailureCase
{
    const char* name;
    std::function<void(CTextStore&)> prepare;
    std::string append;
};

TEST(AllocationFailure, AppendThatRunsOutChangesNothingAndCanBeRepeated)
{
    // The third case continues an open line: "z" and "tail" join into "ztailline 0". The last one
    // appends 10288890 bytes.
    const FailureCase cases[] = {
        { "EmptyStore", [](CTextStore&) {}, ManyLines(3000) },
        { "PreviewSample", storetest::PreparePreview, ManyLines(3000) },
        { "ContinuesALongLine",
            [](CTextStore& store) { storetest::Append(store, std::string(5000, 'y') + "\r\nz"); },
            "tail" + ManyLines(3000) },
        { "BigAppendIndexedInParts", storetest::PreparePreview, ManyLines(800'000) },
    };
    for (const FailureCase& c : cases) {
        CTextStore reference;
        c.prepare(reference);
        storetest::Append(reference, c.append);

        // Each round allows one growth more on a new store, so the refusal falls on the first
        // growth, then the second, and so on until the append gets through.
        for (int growths = 0;; ++growths) {
            CTextStore store;
            c.prepare(store);
            const StoreState before = StateOf(store);
            g_growthsLeft = growths;
            const bool appended
                = store.Append(c.append.data(), static_cast<std::int32_t>(c.append.size()));
            // Lifted at once, so the limit covers this one append and neither the preparation nor
            // the repeat below.
            g_growthsLeft = -1;
            if (appended) {
                EXPECT_GT(growths, 1) << c.name; // the case did make both blocks grow
                EXPECT_EQ(StateOf(store), StateOf(reference)) << c.name;
                break;
            }
            ASSERT_EQ(StateOf(store), before) << c.name << " with " << growths << " growths";
            // Repeating on the same store, not a new one, shows that the failed attempt left
            // nothing that changes the result.
            ASSERT_TRUE(store.Append(c.append.data(), static_cast<std::int32_t>(c.append.size())));
            ASSERT_EQ(StateOf(store), StateOf(reference)) << c.name << " repeated";
        }
    }
}

// Here the two growths fall into different calls: ReserveAppend uses the one allowed, and
// CommitAppend is refused when it needs the next. The commit must then undo the reservation as
// well, capacity included.
TEST(AllocationFailure, CommitThatRunsOutLeavesTheStoreAsBeforeTheReservation)
{
    const std::string bytes = ManyLines(3000);
    for (const auto& prepare : std::vector<std::function<void(CTextStore&)>> {
             [](CTextStore&) {}, storetest::PreparePreview }) {
        CTextStore store;
        prepare(store);
        const StoreState before = StateOf(store);
        g_growthsLeft = 1; // the text may grow, the line table may not
        char* room = store.ReserveAppend(static_cast<std::int32_t>(bytes.size()) + 100);
        ASSERT_NE(room, nullptr);
        std::memcpy(room, bytes.data(), bytes.size());
        EXPECT_FALSE(store.CommitAppend(static_cast<std::int32_t>(bytes.size())));
        g_growthsLeft = -1;
        EXPECT_EQ(StateOf(store), before);
        // Growth is unlimited again, so this refusal comes from the missing reservation.
        EXPECT_FALSE(store.CommitAppend(static_cast<std::int32_t>(bytes.size()))); // it ended
    }
}

} // namespace

/*
 * Follows an in-memory file through a feed and checks the text, state and position a document
 * would get from it. Test and feed share one FakeFile, which is changed under its lock because the
 * feed may be reading it. Each test first waits for a known state with TakeUntil, which also
 * collects the appends, and only then makes the next change. Without that order a change could
 * fall into the first read and prove nothing.
 */
#include "source/FollowFeed.h"

#include "FakeSource.h"
#include "FeedWait.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

struct ChangeCase
{
    const char* name;
    // What happens to the followed file that held "old line\n" (already read).
    void (*change)(FakeFile& file);
    // The text the document holds afterwards (of the file read now) and whether reading
    // started over.
    const char* text;
    bool startOver;
};

// Several cases keep "old line\n" at the front of the new text, so the bytes alone look like a
// plain append. There only the new identity, or having seen the file gone, can make reading start
// over.
const ChangeCase CHANGE_CASES[] = {
    { "append", [](FakeFile& f) { f.Bytes += "new line\n"; }, "old line\nnew line\n", false },
    { "truncated and written again", [](FakeFile& f) { f.Bytes = "x\n"; }, "x\n", true },
    { "rewritten in place, longer", [](FakeFile& f) { f.Bytes = "another file with more text\n"; },
        "another file with more text\n", true },
    { "rotated: another identity",
        [](FakeFile& f) {
            f.Identity = SourceIdentity { 1, 2 };
            f.Bytes = "old line\nfresh\n";
        },
        "old line\nfresh\n", true },
    { "deleted, then written anew longer",
        [](FakeFile& f) {
            f.Missing = true;
            f.Bytes = "old line\nand more\n";
        },
        "old line\nand more\n", true },
    { "connection lost, then appended, then back", [](FakeFile& f) { f.Down = true; },
        "old line\nwhile away\n", false },
};

class FollowFeedTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(FollowFeedTest, ReadsOnlyWhatIsNewAndStartsOverForAnotherFile)
{
    const ChangeCase& c = GetParam();
    auto file = std::make_shared<FakeFile>();
    file->Bytes = "old line\n";
    file->Identity = SourceIdentity { 1, 1 };
    CFollowFeed feed(std::make_unique<CFakeSource>(file), 5);
    FeedText text;
    // The old text must have arrived before the change, or the feed would read the changed file
    // first and have no reason to start over.
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text == "old line\n"; }));
    {
        std::lock_guard lock(file->Lock);
        c.change(*file);
    }
    if (file->Missing) {
        // The file comes back only after the feed has noticed its absence. If it came back sooner,
        // the same identity and the same beginning would pass for an append.
        ASSERT_TRUE(TakeUntil(feed, text, [&] { return feed.Gone(); }));
        std::lock_guard lock(file->Lock);
        file->Missing = false;
    }
    if (file->Down) {
        ASSERT_TRUE(TakeUntil(feed, text, [&] { return feed.State() == FeedState::Retrying; }));
        EXPECT_EQ(feed.Error(), "connection lost, retrying");
        // Held only to the end of this block: the feed needs the lock to read on while the test
        // waits below.
        std::lock_guard lock(file->Lock);
        file->Bytes += "while away\n";
        file->Down = false;
    }
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text == c.text; })) << text.Text;
    EXPECT_EQ(text.StartOvers, c.startOver ? 1 : 0);
    EXPECT_EQ(feed.State(), FeedState::Live);
    EXPECT_FALSE(feed.Gone());
    // Delivered() is the position in the file read now, not a total over all files: after the
    // truncation to "x\n" it is 2, not 9 + 2.
    EXPECT_EQ(feed.Delivered(), static_cast<std::int64_t>(std::string(c.text).size()));
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowFeedTest, ::testing::ValuesIn(CHANGE_CASES), CaseName());

TEST(FollowFeedOpenTest, AFileThatCannotBeOpenedFailsWithItsReason)
{
    auto file = std::make_shared<FakeFile>();
    file->Missing = true;
    CFollowFeed feed(std::make_unique<CFakeSource>(file), 5);
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return feed.State() == FeedState::Failed; }));
    EXPECT_EQ(feed.Error(), "Cannot open fake: no such file.");
    EXPECT_FALSE(feed.Grows());
}

TEST(FollowFeedOpenTest, ALargeFirstReadArrivesInPiecesWithProgress)
{
    auto file = std::make_shared<FakeFile>();
    // Three slices and 5 bytes more, so the length is not a whole number of slices.
    file->Bytes.assign(static_cast<std::size_t>(CFollowFeed::SLICE_BYTES * 3 + 5), 'a');
    CFollowFeed feed(std::make_unique<CFakeSource>(file), 5);
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text.size() == file->Bytes.size(); }));
    EXPECT_EQ(feed.Percent(), 100);
    EXPECT_EQ(text.StartOvers, 0);
}

TEST(FollowFeedOpenTest, OfAFileLargerThanWhatIsKeptOnlyItsEndIsRead)
{
    auto file = std::make_shared<FakeFile>();
    for (int i = 0; i < 100; ++i)
        file->Bytes += "line " + std::to_string(i) + "\n";
    const std::int64_t keep = 40;
    CFollowFeed feed(std::make_unique<CFakeSource>(file), 5, keep);
    std::vector<SourceAppend> appends;
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return feed.State() == FeedState::Live; }));
    // The state may turn Live just after the last take inside TakeUntil, so what came in between
    // is taken here.
    text.Take(feed);
    EXPECT_EQ(text.Text, file->Bytes.substr(file->Bytes.size() - keep));
    EXPECT_EQ(feed.Delivered(), static_cast<std::int64_t>(file->Bytes.size()))
        << "reading goes on at the file's end, not at what was kept";
    {
        std::lock_guard lock(file->Lock);
        file->Bytes += "more\n";
    }
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text.ends_with("line 99\nmore\n"); }));
    EXPECT_EQ(text.StartOvers, 0);
}

} // namespace

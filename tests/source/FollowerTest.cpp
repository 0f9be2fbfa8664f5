/*
 * Polls a follower by hand on the test's own thread, so the effect of a single poll can be checked
 * without any waiting. The follower asks the fake source about the file and passes what it reads
 * to a sink, which keeps the text and the reasons for starting over. The table first lets the
 * follower read the old text, then changes the file and polls exactly once. The remaining tests
 * cover the first poll: one that keeps only the end, one that fails and one that continues an
 * earlier read.
 */
#include "source/Follower.h"

#include "FakeSource.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes what a follower reads as a document would: the text of the file read now, and why
// reading started over each time. Gives at most RoomBytes per piece.
class CTextSink : public CAppendSink
{
public:
    std::string Text;
    std::vector<std::string> StartOvers;
    std::int64_t RoomBytes = INT64_MAX;

    void StartOver(const char* reason) override
    {
        Text.clear();
        StartOvers.emplace_back(reason);
    }
    // Lends a buffer for the next piece and may lower n to what fits. The bytes join the text only
    // in Arrived, so the buffer must stay untouched between the two calls. The offset has to equal
    // the length of the text, which catches a piece that is skipped or read twice.
    char* Room(std::int64_t offset, std::int64_t& n) override
    {
        EXPECT_EQ(offset, std::ssize(Text)) << "pieces follow one another";
        n = std::min(n, RoomBytes);
        m_room.assign(static_cast<std::size_t>(n), '\0');
        return m_room.data();
    }
    // A failed read gives -1, which is taken as 0 here so that nothing is appended; the result is
    // true only if bytes came.
    bool Arrived(std::int64_t got) override
    {
        Text.append(m_room, 0, static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        return got > 0;
    }

private:
    std::string m_room;
};

struct FollowCase
{
    const char* name;
    FollowPace pace;
    // What happens to the followed file that held "old line\n" (already read).
    void (*change)(FakeFile& file, CFollower& follower);
    // The text of the file read now after one poll, and why reading started over.
    const char* text;
    // Null when reading must go on without starting over.
    const char* startOver;
    // The file's length read 0 from the start: the first poll read it whole.
    bool sizeless = false;
};

// Where the length and the change time both stay the same, only reading old bytes again can show a
// rewrite, so the pace decides whether this one poll notices it. In the case of one piece a poll,
// 4 more bytes arrive after the 9 old ones, which ends the text at "new ".
const FollowCase FOLLOW_CASES[] = {
    { "grown", {}, [](FakeFile& f, CFollower&) { f.Bytes += "new line\n"; }, "old line\nnew line\n",
        nullptr },
    { "truncated", {}, [](FakeFile& f, CFollower&) { f.Bytes = "x\n"; }, "x\n", "truncated" },
    { "rewritten to the same length", {},
        [](FakeFile& f, CFollower&) {
            f.Bytes = "new line\n";
            // Both texts are 9 bytes long, so the change time is all that differs in what Stat
            // reports.
            ++f.ChangedNs;
        },
        "new line\n", "rewritten" },
    { "rewritten to the same length within its change time's tick, looked at again at once",
        { .IdleProbeEvery = std::chrono::milliseconds(0) },
        [](FakeFile& f, CFollower&) { f.Bytes = "new line\n"; }, "new line\n", "rewritten" },
    { "rewritten to the same length within its change time's tick, not looked at yet",
        { .IdleProbeEvery = std::chrono::hours(1) },
        [](FakeFile& f, CFollower&) { f.Bytes = "new line\n"; }, "old line\n", nullptr },
    { "rewritten longer, seen without probing idle files", { .ProbeWhenIdle = false },
        [](FakeFile& f, CFollower&) { f.Bytes = "another file\n"; }, "another file\n",
        "rewritten" },
    { "rewritten to the same length, not probed while idle", { .ProbeWhenIdle = false },
        [](FakeFile& f, CFollower&) { f.Bytes = "new line\n"; }, "old line\n", nullptr },
    { "rewritten to the same length, probed once the way back is made", { .ProbeWhenIdle = false },
        [](FakeFile& f, CFollower& follower) {
            f.Bytes = "new line\n";
            // Idle files are not probed at this pace and neither length nor change time moved, so
            // without this call the poll would keep the old text.
            follower.Recheck();
        },
        "new line\n", "rewritten" },
    { "another identity at the path", {},
        [](FakeFile& f, CFollower&) {
            // The old text stays at the front, so the identity alone tells this file from one that
            // has grown.
            f.Identity = SourceIdentity { 1, 2 };
            f.Bytes += "fresh\n";
        },
        "old line\nfresh\n", "rotated" },
    { "gone from its path, then the same bytes again", {},
        [](FakeFile& f, CFollower& follower) {
            // The identity stays the same and the bytes only grow, so without this mark the poll
            // would take it for an append.
            follower.MarkGone();
            f.Bytes += "more\n";
        },
        "old line\nmore\n", "rotated" },
    { "grown by more than one piece, one piece a poll",
        { .PieceBytes = 4, .OnePiecePerPoll = true },
        [](FakeFile& f, CFollower&) { f.Bytes += "new line\n"; }, "old line\nnew ", nullptr },
    { "grown by more than one piece, to the end", { .PieceBytes = 4 },
        [](FakeFile& f, CFollower&) { f.Bytes += "new line\n"; }, "old line\nnew line\n", nullptr },
    { "sizeless, unchanged", {}, [](FakeFile& f, CFollower&) { f.Sizeless = true; }, "old line\n",
        nullptr, true },
    { "sizeless, changed", {},
        [](FakeFile& f, CFollower&) {
            f.Sizeless = true;
            // The length still reads 0 and the change time stands still, so only reading the whole
            // file again shows the new text.
            f.Bytes = "other\n";
        },
        "other\n", "rewritten", true },
};

class FollowerTest : public ::testing::TestWithParam<FollowCase>
{
};

TEST_P(FollowerTest, ReadsWhatIsNewAndSaysWhyItStartsOver)
{
    const FollowCase& c = GetParam();
    auto file = std::make_shared<FakeFile>();
    file->Bytes = "old line\n";
    file->Identity = SourceIdentity { 1, 1 };
    CFakeSource source(file);
    CFollower follower(c.pace);
    // With no pause between whole reads, the single poll after the change is enough for a sizeless
    // file.
    follower.SetWholeReadEvery(std::chrono::milliseconds(0));
    CTextSink sink;
    std::string error;
    bool lost = false;
    file->Sizeless = c.sizeless;
    // One poll may not be enough: at one piece of 4 bytes a poll, the 9 bytes come as 4, 4 and 1.
    while (sink.Text != file->Bytes)
        ASSERT_EQ(follower.Poll(source, sink, error, lost), CFollower::Outcome::Arrived);

    c.change(*file, follower);
    // Drops what the first read may have reported, so that only the poll after the change counts.
    sink.StartOvers.clear();
    // The cases end differently, some with new bytes and some with none, so only a failed read is
    // ruled out.
    EXPECT_NE(follower.Poll(source, sink, error, lost), CFollower::Outcome::ReadFailed) << error;
    EXPECT_EQ(sink.Text, c.text);
    EXPECT_EQ(sink.StartOvers,
        c.startOver ? std::vector<std::string> { c.startOver } : std::vector<std::string> {});
    EXPECT_FALSE(follower.Gone());
    EXPECT_EQ(follower.Offset(), std::ssize(sink.Text));
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowerTest, ::testing::ValuesIn(FOLLOW_CASES), CaseName());

TEST(FollowerOpenTest, OfAFileLargerThanWhatIsKeptOnlyItsEndIsRead)
{
    auto file = std::make_shared<FakeFile>();
    file->Bytes = "0123456789";
    CFakeSource source(file);
    CFollower follower({ .KeepBytes = 4 });
    CTextSink sink;
    // Of 10 bytes the last 4 are kept, so reading begins at offset 6. The six characters stand for
    // the skipped part and satisfy the sink's check of the offset.
    sink.Text = "012345";
    std::string error;
    bool lost = false;
    EXPECT_EQ(follower.Poll(source, sink, error, lost), CFollower::Outcome::Arrived);
    EXPECT_EQ(sink.Text, "0123456789");
}

TEST(FollowerOpenTest, AFileThatCannotBeAskedAboutSaysWhy)
{
    auto file = std::make_shared<FakeFile>();
    file->Down = true;
    CFakeSource source(file);
    CFollower follower;
    CTextSink sink;
    std::string error;
    bool lost = false;
    EXPECT_EQ(follower.Poll(source, sink, error, lost), CFollower::Outcome::StatFailed);
    EXPECT_EQ(error, "connection lost, retrying");
    // A lost connection is told apart from a missing file, for which the source leaves this false.
    EXPECT_TRUE(lost);
    EXPECT_FALSE(follower.Opened());
}

TEST(FollowerOpenTest, ReadingGoesOnWhereAFirstReadEnded)
{
    auto file = std::make_shared<FakeFile>();
    file->Bytes = "first read\n";
    file->Identity = SourceIdentity { 1, 1 };
    CFakeSource source(file);
    CFollower follower;
    // Hands over the identity, the position 11 and the bytes already read, before the file grows.
    // The poll then has to fetch only the 10 new bytes and find no reason to start over.
    follower.Resume(source, file->Identity, std::ssize(file->Bytes), file->Bytes.data(),
        std::ssize(file->Bytes), false);
    file->Bytes += "then this\n";
    CTextSink sink;
    sink.Text = "first read\n";
    std::string error;
    bool lost = false;
    EXPECT_EQ(follower.Poll(source, sink, error, lost), CFollower::Outcome::Arrived);
    EXPECT_EQ(sink.Text, "first read\nthen this\n");
    EXPECT_TRUE(sink.StartOvers.empty());
}

} // namespace

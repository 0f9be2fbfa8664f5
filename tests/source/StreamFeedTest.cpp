/*
 * Checks a feed that reads a pipe or a named pipe while the test plays the writer. The first
 * fixture hands the feed the read end of an anonymous pipe, the second opens a pipe by its path.
 * Text reaches the test only when it takes it, so TakeUntil repeats the taking until a condition
 * holds. The cases cover order, silence, end of input, a writer that outruns the reader, and a
 * path that does not open.
 */
#include "source/StreamFeed.h"

#include "FeedWait.h"
#include "source/SourceKind.h"
#include "source/SourceRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class StreamFeedTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(pipe(m_pipe), 0); }
    // Runs after the test body, so a feed made there is already gone when the read end is closed.
    void TearDown() override
    {
        CloseWriter();
        close(m_pipe[0]);
    }
    // The pipe is blocking, so this waits while the pipe is full and returns once all bytes are
    // in.
    void Write(const std::string& bytes)
    {
        ASSERT_EQ(write(m_pipe[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter()
    {
        if (m_pipe[1] >= 0)
            close(m_pipe[1]);
        // The -1 lets a test close the writer early without TearDown closing the same number
        // again.
        m_pipe[1] = -1;
    }
    int Reader() const { return m_pipe[0]; }

private:
    int m_pipe[2] = { -1, -1 };
};

TEST_F(StreamFeedTest, BurstsArriveWholeAndInOrder)
{
    CStreamFeed feed(Reader());
    std::string expected;
    // The bursts add up to 119265 bytes, more than the 64 KiB a Linux pipe holds by default. The
    // writes can finish only because the feed, made before them, reads on its own meanwhile.
    for (int burst = 0; burst < 50; ++burst) {
        const std::string line
            = "burst " + std::to_string(burst) + std::string(burst * 97, 'x') + "\n";
        Write(line);
        expected += line;
    }
    FeedText text;
    // Waiting for the size rather than for equality ends the wait on wrong text too, and the
    // comparison below then shows it.
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text.size() >= expected.size(); }));
    EXPECT_EQ(text.Text, expected);
    EXPECT_EQ(feed.State(), FeedState::Live);
    EXPECT_TRUE(feed.Grows());
}

TEST_F(StreamFeedTest, SilentWriterLeavesTheFeedWaitingAndItStillEndsWhenClosed)
{
    Write("first\n");
    FeedText text;
    {
        CStreamFeed feed(Reader());
        ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text == "first\n"; }));
        // Nothing is written for a while: taking finds nothing and the feed stays live.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        text.Take(feed);
        EXPECT_EQ(text.Text, "first\n");
        EXPECT_EQ(feed.State(), FeedState::Live);
        // Closing the log while its writer is silent does not wait for the writer.
    }
    // Getting here is the check: a destructor that waited for the open writer would hang the test.
    SUCCEED();
}

TEST_F(StreamFeedTest, EndOfInputKeepsTheTextAndEnds)
{
    CStreamFeed feed(Reader());
    Write("one\ntwo");
    CloseWriter();
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return feed.State() == FeedState::Ended; }));
    // Takes once more after the end was seen, for text that arrived after the last taking. The 7
    // bytes delivered include "two", which has no line end.
    text.Take(feed);
    EXPECT_EQ(text.Text, "one\ntwo");
    EXPECT_FALSE(feed.Grows());
    EXPECT_EQ(feed.Error(), "");
    EXPECT_EQ(feed.Delivered(), 7);
}

TEST_F(StreamFeedTest, AWriterFasterThanTheWindowWaitsAndLosesNothing)
{
    // The writer sends whole blocks of 1 MiB, so the exact comparison with total below needs
    // MAX_PENDING_BYTES to be a multiple of that.
    const std::int64_t total = CSourceFeed::MAX_PENDING_BYTES + (16 << 20);
    std::thread writer([&] {
        const std::string block(1 << 20, 'w');
        for (std::int64_t written = 0; written < total;
             written += static_cast<std::int64_t>(block.size()))
            Write(block);
        CloseWriter();
    });
    CStreamFeed feed(Reader());
    // Nobody takes: what the feed holds stops near the bound, the writer waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(feed.Delivered(), CSourceFeed::MAX_PENDING_BYTES + (1 << 20));
    std::int64_t taken = 0;
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] {
        taken += static_cast<std::int64_t>(text.Text.size());
        // Counting and clearing at each step keeps the test from piling up the whole stream. Ended
        // alone is not enough, since bytes may still wait to be taken.
        text.Text.clear();
        return feed.State() == FeedState::Ended && taken == total;
    })) << taken;
    writer.join();
}

} // namespace

namespace {

// A named pipe in a folder of the test's own, opened by name as the command line opens it.
class FifoFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_EQ(mkfifo(Path().constData(), 0600), 0);
    }
    QByteArray Path() const
    {
        return QFile::encodeName(m_folder.filePath(QStringLiteral("app.fifo")));
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(FifoFeedTest, OpensBeforeItsWriterComesAndReadsUntilTheWriterCloses)
{
    const CSourceKind& kind = SourceKindOf(Path());
    // Made on the thread that opens the log: it must not wait for a writer.
    const std::unique_ptr<CSourceFeed> feed = kind.MakeFeed(Path(), {});
    ASSERT_NE(feed, nullptr);
    FeedText text;
    // A named pipe without a writer reads as end of input, which the feed must not take for the
    // end before a writer has come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    text.Take(*feed);
    EXPECT_EQ(feed->State(), FeedState::Live);

    // Opening for writing waits until a reader has the pipe open, so this returns because the feed
    // holds the other end.
    const int writer = open(Path().constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "one\n", 4), 4);
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "one\n"; })) << text.Text;
    close(writer);
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() == FeedState::Ended; }));
    EXPECT_EQ(text.Text, "one\n");
    EXPECT_EQ(kind.EndedNote(), QStringLiteral("(ended)"));
}

// The failure is known as soon as the constructor returns, so nothing has to be waited for.
TEST(FifoFeed, OneThatCannotBeOpenedFailsNamingItAndWhy)
{
    CStreamFeed feed("/nonexistent/app.fifo", "/nonexistent/app.fifo");
    EXPECT_EQ(feed.State(), FeedState::Failed);
    EXPECT_EQ(feed.Error(), "Cannot open /nonexistent/app.fifo: No such file or directory.");
}

} // namespace

/*
 * Runs real shell commands through a CCommandFeed, gathers their output in a FeedText until a
 * condition holds, and checks the text and the note on how the command ended. The other tests
 * cover the feed's life around a command: closing it while processes still run, restarting it by
 * hand, and letting it restart by itself.
 */
#include "source/CommandFeed.h"

#include "FeedWait.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Failed counts as well, so that a wait ends at once on a feed that failed and the check of the
// state can show its error.
bool Ended(const CSourceFeed& feed)
{
    return feed.State() == FeedState::Ended || feed.State() == FeedState::Failed;
}

struct EndCase
{
    const char* name;
    const char* command;
    const char* text; // what the log holds once the command ended
    const char* note;
};

class CommandFeedEndTest : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(CommandFeedEndTest, ShowsBothStreamsAndSaysHowItEnded)
{
    const EndCase& c = GetParam();
    CCommandFeed feed(c.command);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return Ended(feed); })) << got.Text;
    got.Take(feed);
    EXPECT_EQ(feed.State(), FeedState::Ended) << feed.Error();
    EXPECT_EQ(got.Text, c.text);
    EXPECT_EQ(feed.EndedNote(), c.note);
}

// In "no_such_command" sed cuts the shell's own wording down to "not found", and the explicit exit
// gives 127, since the pipeline would end with sed's status. "reads_nothing" finishes only if cat
// meets the end of its input at once.
const EndCase END_CASES[] = {
    { "output_and_errors", "echo one; echo two >&2; exit 3", "one\ntwo\n", "(ended, status 3)" },
    { "no_such_command", "no-such-command-here 2>&1 | sed 's/.*: //'; exit 127", "not found\n",
        "(ended, status 127)" },
    { "killed", "echo before; kill -9 $$", "before\n", "(ended by signal 9)" },
    // The shell is gone at once; what it left running still writes to the log.
    { "forks_and_exits", "(sleep 0.3; echo late) & echo early", "early\nlate\n",
        "(ended, status 0)" },
    { "reads_nothing", "cat; echo done", "done\n", "(ended, status 0)" },
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandFeedEndTest, ::testing::ValuesIn(END_CASES), CaseName());

TEST(CommandFeedTest, ClosingEndsTheWholeProcessGroupSoon)
{
    QTemporaryDir dir;
    const std::string pidFile = dir.path().toStdString() + "/child.pid";
    // Taken before the feed starts, so the limit of 5 seconds covers its destructor too; waiting
    // for the commands would take 30.
    const auto started = std::chrono::steady_clock::now();
    {
        // A child that ignores the polite request, under a shell that never prints.
        CCommandFeed feed("sh -c 'trap \"\" TERM; echo $$ > " + pidFile + "; sleep 30' & sleep 30");
        FeedText got;
        // The child sets its trap before it writes the file, so once there is something to read it
        // already ignores TERM. A missing or empty file reads as EOF and the wait goes on.
        ASSERT_TRUE(TakeUntil(feed, got, [&] { return std::ifstream(pidFile).peek() != EOF; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    pid_t child = 0;
    std::ifstream(pidFile) >> child;
    // A pid that could not be read leaves 0, and kill would then ask about the test's own process
    // group.
    ASSERT_GT(child, 0);
    // Killed, and reaped by init once orphaned; a zombie would still answer kill 0 briefly.
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Signal 0 is not delivered; it only tells whether the process exists.
    while (kill(child, 0) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(kill(child, 0), 0);
}

TEST(CommandFeedTest, RestartRunsItAgainBelowAStartOver)
{
    CCommandFeed feed("echo run");
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return Ended(feed); }));
    EXPECT_FALSE(CCommandFeed("sleep 5").Restart()) << "a running command is not restarted";
    ASSERT_TRUE(feed.Restart());
    // The count is needed beside Ended, which may still be true of the first run.
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return got.StartOvers == 1 && Ended(feed); }));
    got.Take(feed);
    // One "run" and not two: the start over dropped the first run's text.
    EXPECT_EQ(got.Text, "run\n");
    EXPECT_EQ(feed.EndedNote(), "(ended, status 0)");
}

TEST(CommandFeedTest, AskedToItRestartsByItselfAfterAPause)
{
    QTemporaryDir dir;
    // Each run adds a line to this file and prints how many there are, so its output is its own
    // number: after two start overs the third run prints 3.
    const std::string counter = dir.path().toStdString() + "/runs";
    CCommandFeed feed("echo x >> " + counter + "; wc -l < " + counter, true, 50ms);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return got.StartOvers >= 2; }));
    TakeUntil(feed, got, [&] { return Ended(feed); });
    got.Take(feed);
    // Each run's text replaces the last: the third run counted three.
    EXPECT_EQ(got.Text, "3\n");
}

} // namespace

/*
 * Runs commands through a real SSH server of the test's own on this machine and follows their
 * output as a log. The fixture starts the server and trusts its key, then a test makes a feed for
 * a command and takes text from it until the text or the state is as expected. Covered are how a
 * command ends, running it again, closing it early, losing the connection and sharing it with a
 * followed file. The last part needs no server: it checks how a typed line is told apart as remote
 * or local.
 */
#include "source/RemoteCommandFeed.h"

#include "FeedWait.h"
#include "SshServer.h"
#include "source/FollowFeed.h"
#include "source/SftpSource.h"
#include "support/CaseName.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts a failure as an end too, so that a wait stops at once when something goes wrong; the
// tests then check the state or the text.
bool Ended(const CSourceFeed& feed)
{
    return feed.State() == FeedState::Ended || feed.State() == FeedState::Failed;
}

bool Holds(const std::string& text, const std::string& word)
{
    return text.find(word) != std::string::npos;
}

class RemoteCommandFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_server.Start(why)) << "the test's own sshd cannot start: " << why;
        ASSERT_TRUE(m_server.TrustHostKey(why)) << why;
    }

    SshTarget Target(const std::string& path = {}) const
    {
        return SshTarget { CSshServer::UserName(), "127.0.0.1", m_server.Port(), path };
    }
    std::shared_ptr<CSshHost> Host() const
    {
        return CSshHost::Shared(Target(), SshOptions { m_server.ClientDir(), nullptr, 10 });
    }
    std::unique_ptr<CRemoteCommandFeed> Run(const std::string& command) const
    {
        return std::make_unique<CRemoteCommandFeed>(RemoteCommand { Target(), command }, Host());
    }
    std::string RemotePath(const char* name) const { return m_server.Root() + '/' + name; }

    CSshServer m_server;
};

struct EndCase
{
    const char* name;
    const char* command;
    const char* text; // what the log holds once the command ended
    const char* note;
};

class RemoteCommandEndTest : public RemoteCommandFeedTest,
                             public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(RemoteCommandEndTest, ShowsBothStreamsAndSaysHowItEnded)
{
    const EndCase& c = GetParam();
    auto feed = Run(c.command);
    FeedText got;
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return Ended(*feed); })) << got.Text;
    // Fetches output that may have come between the last take and the end of the command.
    got.Take(*feed);
    EXPECT_EQ(feed->State(), FeedState::Ended) << feed->Error();
    EXPECT_EQ(got.Text, c.text);
    EXPECT_EQ(feed->EndedNote(), c.note);
}

// The two streams have no fixed order between them, so the short sleep keeps "one" ahead of "two".
// The cat row would hang if the command's input stayed open. The printf row shows that the quoting
// reaches the remote shell untouched: both spaces stay and $HOME is not replaced.
const EndCase END_CASES[] = {
    { "output_then_errors", "echo one; sleep 0.2; echo two >&2; exit 3", "one\ntwo\n",
        "(ended, status 3)" },
    { "silent_success", "true", "", "(ended, status 0)" },
    { "reads_nothing", "cat; echo done", "done\n", "(ended, status 0)" },
    { "typed_as_given", "printf '%s|' \"a  b\" '$HOME'", "a  b|$HOME|", "(ended, status 0)" },
};

INSTANTIATE_TEST_SUITE_P(
    Commands, RemoteCommandEndTest, ::testing::ValuesIn(END_CASES), CaseName());

TEST_F(RemoteCommandFeedTest, RestartRunsItAgainBelowAStartOver)
{
    auto feed = Run("echo run");
    FeedText got;
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return Ended(*feed); }));
    ASSERT_TRUE(feed->Restart());
    // The feed is still in its ended state from the first run, so the start over must be waited
    // for as well, or the wait could end before the second run. The text is then "run" once, as
    // the start over drops the first output.
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return got.StartOvers == 1 && Ended(*feed); }));
    got.Take(*feed);
    EXPECT_EQ(got.Text, "run\n");
    EXPECT_EQ(feed->EndedNote(), "(ended, status 0)");
}

// The command is told to end (TERM); a server that refuses signals (OpenSSH serving root)
// still ends it at its next write to the closed channel.
TEST_F(RemoteCommandFeedTest, ClosingEndsTheCommandOnTheHost)
{
    const std::string pidFile = RemotePath("command.pid");
    const auto started = std::chrono::steady_clock::now();
    {
        // The shell writes its own process number and then loops without end, so only closing the
        // feed can stop it. The inner block ends the feed's life as soon as that number is in the
        // file.
        auto feed = Run("echo $$ > " + pidFile + "; while :; do echo tick; sleep 0.1; done");
        FeedText got;
        ASSERT_TRUE(TakeUntil(*feed, got, [&] { return std::ifstream(pidFile).peek() != EOF; }));
    }
    // Closing must not wait for the command, which would never finish by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    pid_t command = 0;
    std::ifstream(pidFile) >> command;
    // Zero would make the calls below ask about the test's own process group, which always exists.
    ASSERT_GT(command, 0);
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Signal 0 sends nothing and only tells whether the process is there. This works because the
    // server runs on the same machine; the process may take a moment to go, so it is asked again
    // for up to 5 seconds.
    while (kill(command, 0) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(kill(command, 0), 0);
}

TEST_F(RemoteCommandFeedTest, ALostConnectionSaysSoAndRestartsOnceTheHostIsBack)
{
    auto feed = Run("echo before; sleep 30");
    FeedText got;
    // The output must have arrived before the server is cut off, so that the loss hits a running
    // command and not the connecting.
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return got.Text == "before\n"; }));
    // Halted first, so that the server cannot tell of the command's end as it goes.
    m_server.Halt(CSshServer::HaltScope::Everything);
    m_server.Stop();
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return Ended(*feed); }));
    // A lost connection counts as ended and not as failed, with the reason in the error text, and
    // the feed can be restarted from there.
    EXPECT_EQ(feed->State(), FeedState::Ended);
    EXPECT_TRUE(Holds(feed->Error(), "connection was lost")) << feed->Error();
    EXPECT_TRUE(Holds(feed->Error(), "127.0.0.1")) << feed->Error();
    std::string why;
    ASSERT_TRUE(m_server.Restart(why)) << why;
    ASSERT_TRUE(feed->Restart());
    // The command sleeps on after its output, so this waits for the text and not for an end.
    ASSERT_TRUE(TakeUntil(*feed, got, [&] {
        return got.StartOvers == 1 && got.Text == "before\n";
    })) << feed->Error();
}

TEST_F(RemoteCommandFeedTest, RestartMakesANewConnectionWhenTheOldOneDiedMeanwhile)
{
    auto feed = Run("echo run");
    FeedText got;
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return Ended(*feed); }));
    std::string why;
    // The command is over by now, so the feed runs nothing while its connection dies. Restart has
    // to cope with that and not run the command over the dead connection.
    ASSERT_TRUE(m_server.Restart(why)) << why;
    ASSERT_TRUE(feed->Restart());
    ASSERT_TRUE(TakeUntil(*feed, got, [&] { return got.StartOvers == 1 && Ended(*feed); }));
    got.Take(*feed);
    EXPECT_EQ(got.Text, "run\n") << feed->Error();
    EXPECT_EQ(feed->EndedNote(), "(ended, status 0)");
}

TEST_F(RemoteCommandFeedTest, SharesTheConnectionWithTheHostsFiles)
{
    std::ofstream(RemotePath("app.log")) << "file line\n";
    auto host = Host();
    CRemoteCommandFeed command(
        RemoteCommand { Target(), "for i in 1 2 3; do echo $i; sleep 0.1; done; sleep 30" }, host);
    // Takes the same host object as the command, so both go through one connection.
    CFollowFeed file(std::make_unique<CSftpSource>(Target(RemotePath("app.log")), host), 20);
    FeedText commandText;
    FeedText fileText;
    ASSERT_TRUE(TakeUntil(command, commandText,
        [&] {
            // TakeUntil takes only from the command, so the file's text has to be fetched inside
            // the condition.
            fileText.Take(file);
            return commandText.Text == "1\n2\n3\n" && fileText.Text == "file line\n";
        }))
        << commandText.Text << " / " << fileText.Text;
    // By now the command has printed its three numbers and sleeps for 30 seconds. The new line
    // must come through although the command sends nothing.
    std::ofstream(RemotePath("app.log"), std::ios::app) << "more\n";
    ASSERT_TRUE(TakeUntil(file, fileText, [&] { return fileText.Text == "file line\nmore\n"; }))
        << "a silent command holds up the host's files";
    EXPECT_EQ(host->Generation(), 1u);
}

struct ParseCase
{
    const char* name;
    const char* line;
    bool remote;
    const char* user;
    const char* host;
    const char* command;
};

class RemoteCommandParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(RemoteCommandParseTest, TellsAHostFromALocalCommandLine)
{
    const ParseCase& c = GetParam();
    const std::optional<RemoteCommand> parsed = RemoteCommand::Parse(QString::fromUtf8(c.line));
    ASSERT_EQ(parsed.has_value(), c.remote);
    // For a local line there is nothing to compare; the empty user, host and command in those rows
    // are only fillers.
    if (!parsed)
        return;
    EXPECT_EQ(parsed->Host.User, c.user);
    EXPECT_EQ(parsed->Host.Host, c.host);
    EXPECT_EQ(parsed->Command, c.command);
}

// The first colon splits the line and later ones belong to the command, as in /var/log/a:b. What
// stands before it must look like a host: a space, a slash or an empty user makes the line local,
// and so does a command of spaces only. The row with a leading space is the form the command
// dialog gives to a local line that looks remote.
const ParseCase PARSE_CASES[] = {
    { "host", "web1:journalctl -f", true, "", "web1", "journalctl -f" },
    { "user_and_host", "ops@db-2.example.org:tail -f /var/log/a:b", true, "ops", "db-2.example.org",
        "tail -f /var/log/a:b" },
    { "colon_in_a_local_command", "echo a:b", false, "", "", "" },
    { "leading_space_keeps_it_local", " web1:x", false, "", "", "" },
    { "path_before_the_colon", "/usr/bin/tool:x", false, "", "", "" },
    { "assignment_before_the_colon", "PATH=/bin:/usr/bin ls", false, "", "", "" },
    { "nothing_to_run", "web1:  ", false, "", "", "" },
    { "empty_user", "@web1:ls", false, "", "", "" },
};

INSTANTIATE_TEST_SUITE_P(
    Lines, RemoteCommandParseTest, ::testing::ValuesIn(PARSE_CASES), CaseName());

} // namespace

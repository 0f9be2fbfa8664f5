/*
 * Follows logs over SFTP from an SSH server that the fixture starts for each test, and checks what
 * the feed gives when files rotate or the server restarts, hangs or refuses. Open() joins the
 * parts: target and options lead to a shared host session, a source reads one file over it, and a
 * feed polls that source on a worker while the test takes its text with TakeUntil. Questions about
 * host keys and secrets go to a scripted prompter. Trust() has to come before Open(), or the host
 * is asked about and by default declined. The last test needs no server and parses names alone.
 */
#include "source/SftpSource.h"

#include "FeedWait.h"
#include "SshServer.h"
#include "source/FollowFeed.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Answers as a test says; remembers what it was asked.
class CScriptedPrompter : public CSshPrompter
{
public:
    // The fingerprint is recorded before the answer, so a declined question counts as asked too.
    bool AcceptUnknownHost(
        const std::string&, const std::string& fingerprint, const std::atomic<bool>&) override
    {
        std::lock_guard lock(Lock);
        Fingerprints.push_back(fingerprint);
        return AcceptHost;
    }
    // Hands out Secrets from the front, one for each question, and declines once none is left,
    // without touching secret. The prompt is recorded first, with its kind ahead of it, so that a
    // test can tell a password question from one for a passphrase even when it got no answer.
    bool AskSecret(const std::string&, const std::string& prompt, bool password,
        std::string& secret, const std::atomic<bool>&) override
    {
        std::lock_guard lock(Lock);
        Prompts.push_back((password ? "password: " : "passphrase: ") + prompt);
        if (Secrets.empty())
            return false;
        secret = Secrets.front();
        Secrets.pop_front();
        return true;
    }

    std::mutex Lock;
    bool AcceptHost = false;
    std::deque<std::string> Secrets;
    std::vector<std::string> Fingerprints;
    std::vector<std::string> Prompts;
};

class SftpSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        // A fatal failure in SetUp() skips the test body, so no test runs against a server that
        // did not start.
        ASSERT_TRUE(m_server.Start(why)) << "the test's own sshd cannot start: " << why;
        m_prompter = std::make_shared<CScriptedPrompter>();
    }

    // The server runs on this machine, so the path that the client asks for is also one that the
    // test can write, rename or create on disk, with no SFTP in between.
    std::string RemotePath(const char* name) const { return m_server.Root() + '/' + name; }
    // Appending creates a missing file, so the first write after a rename starts a new log under
    // the old name.
    void Write(const char* name, const std::string& bytes, bool append = true) const
    {
        std::ofstream(RemotePath(name), append ? std::ios::app : std::ios::trunc) << bytes;
    }
    bool Trust()
    {
        std::string why;
        return m_server.TrustHostKey(why);
    }
    SshTarget Target(const char* name) const
    {
        return SshTarget { CSshServer::UserName(), "127.0.0.1", m_server.Port(), RemotePath(name) };
    }
    // The client keeps its known_hosts, config and keys in ClientDir(), where the tests place and
    // inspect them. The timeout says how long a host that does not answer is waited for.
    SshOptions Options(int timeoutSec = 10) const
    {
        return SshOptions { m_server.ClientDir(), m_prompter, timeoutSec };
    }
    // The feed owns its source, but the source only shares the host: two logs opened with the same
    // user, address and port use one session. The feed polls every 20 ms.
    std::unique_ptr<CFollowFeed> Open(const char* name, int timeoutSec = 10) const
    {
        const SshTarget target = Target(name);
        return std::make_unique<CFollowFeed>(
            std::make_unique<CSftpSource>(target, CSshHost::Shared(target, Options(timeoutSec))),
            20);
    }
    // Waits until the feed failed and gives its reason.
    static std::string FailureOf(CFollowFeed& feed)
    {
        FeedText text;
        // When the wait runs out first, the text returned holds no failure reason, so the caller's
        // check fails and prints what had been read instead.
        if (!TakeUntil(feed, text, [&] { return feed.State() == FeedState::Failed; }))
            return "not failed: " + text.Text;
        return feed.Error();
    }
    static bool Holds(const std::string& text, const std::string& word)
    {
        return text.find(word) != std::string::npos;
    }

    CSshServer m_server;
    std::shared_ptr<CScriptedPrompter> m_prompter;
};

TEST_F(SftpSourceTest, OpensAndFollowsAppendsOverOneSharedSession)
{
    ASSERT_TRUE(Trust());
    Write("a.log", "first\n");
    Write("b.log", "other\n");
    auto a = Open("a.log");
    auto b = Open("b.log");
    // The two targets differ in their path alone, and that does not split the session: both calls
    // give the same host object.
    EXPECT_EQ(
        CSshHost::Shared(Target("a.log"), Options()), CSshHost::Shared(Target("b.log"), Options()));
    FeedText textA, textB;
    ASSERT_TRUE(TakeUntil(*a, textA, [&] { return textA.Text == "first\n"; })) << a->Error();
    ASSERT_TRUE(TakeUntil(*b, textB, [&] { return textB.Text == "other\n"; })) << b->Error();
    for (int i = 0; i < 5; ++i)
        Write("a.log", "append " + std::to_string(i) + "\n");
    ASSERT_TRUE(TakeUntil(*a, textA, [&] { return Holds(textA.Text, "append 4\n"); }));
    // The wait above ended on the last append alone; comparing the whole text shows that none was
    // lost, doubled or put out of order.
    EXPECT_EQ(textA.Text, "first\nappend 0\nappend 1\nappend 2\nappend 3\nappend 4\n");
    EXPECT_EQ(a->State(), FeedState::Live);
    EXPECT_TRUE(m_prompter->Fingerprints.empty()) << "a known host is not asked about";
}

TEST_F(SftpSourceTest, RotationOnTheRemoteSideStartsOver)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "before rotation\n");
    auto feed = Open("app.log");
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "before rotation\n"; }));
    ASSERT_EQ(std::rename(RemotePath("app.log").c_str(), RemotePath("app.log.1").c_str()), 0);
    // The new file has 36 bytes where the old one had 16, so its size looks like growth. The feed
    // has to notice that another file now bears the name, or it would read on from byte 16.
    Write("app.log", "after rotation, a longer first line\n");
    ASSERT_TRUE(TakeUntil(*feed, text, [&] {
        return text.Text == "after rotation, a longer first line\n";
    })) << text.Text;
    EXPECT_EQ(text.StartOvers, 1);
}

TEST_F(SftpSourceTest, AServerRestartLosesAndDoublesNothing)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "line 0\n");
    auto feed = Open("app.log");
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "line 0\n"; }));
    m_server.Stop();
    Write("app.log", "line 1\n");
    // The loss has to be noticed before the server comes back; otherwise the restart could pass
    // unseen and the test would not cover a retry.
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return feed->State() == FeedState::Retrying; }));
    EXPECT_EQ(feed->Error(), "connection lost, retrying");
    Write("app.log", "line 2\n");
    std::string why;
    ASSERT_TRUE(m_server.Restart(why)) << why;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return Holds(text.Text, "line 2\n"); }))
        << feed->Error();
    Write("app.log", "line 3\n");
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return Holds(text.Text, "line 3\n"); }));
    EXPECT_EQ(text.Text, "line 0\nline 1\nline 2\nline 3\n");
    // Zero start overs tells a resumed read from one that dropped its text and read the file anew,
    // which would end with the same text.
    EXPECT_EQ(text.StartOvers, 0);
    EXPECT_EQ(feed->State(), FeedState::Live);
}

// One way for the host to fall silent. The name labels failures and also goes into the log's file
// name, so that each case follows a fresh file.
struct HaltCase
{
    const char* name;
    CSshServer::HaltScope scope;
};

const HaltCase HALT_CASES[] = {
    { "the connection's server", CSshServer::HaltScope::Connections },
    { "the whole server", CSshServer::HaltScope::Everything },
};

TEST_F(SftpSourceTest, AHostThatStopsAnsweringIsSlowThenLostThenBackWithNothingLost)
{
    ASSERT_TRUE(Trust());
    for (const HaltCase& c : HALT_CASES) {
        const std::string log = std::string("halt ") + c.name + ".log";
        Write(log.c_str(), "line 0\n");
        // A short timeout, so that the host is given up on soon.
        auto feed = Open(log.c_str(), 2);
        FeedText text;
        ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "line 0\n"; })) << c.name;
        m_server.Halt(c.scope);
        Write(log.c_str(), "line 1\n");
        // Either state ends the wait, and the check after it demands Slow. A feed that went
        // straight to Retrying thus fails at once with a clear message, rather than after the full
        // wait.
        const auto slowOrLost = [&] {
            return feed->State() == FeedState::Slow || feed->State() == FeedState::Retrying;
        };
        ASSERT_TRUE(TakeUntil(*feed, text, slowOrLost, std::chrono::seconds(10))) << c.name;
        EXPECT_EQ(feed->State(), FeedState::Slow) << c.name << ": slow while the request waits";
        // The session's timeout is 2 seconds, so 10 leave room for it to run out and for the feed
        // to report it.
        ASSERT_TRUE(TakeUntil(
            *feed, text, [&] { return feed->State() == FeedState::Retrying; },
            std::chrono::seconds(10)))
            << c.name << ": the timeout ends the session";
        EXPECT_EQ(feed->Error(), "connection lost, retrying") << c.name;
        Write(log.c_str(), "line 2\n");
        m_server.Resume();
        ASSERT_TRUE(TakeUntil(*feed, text, [&] { return Holds(text.Text, "line 2\n"); }))
            << c.name << ": " << feed->Error();
        Write(log.c_str(), "line 3\n");
        ASSERT_TRUE(TakeUntil(*feed, text, [&] { return Holds(text.Text, "line 3\n"); })) << c.name;
        EXPECT_EQ(text.Text, "line 0\nline 1\nline 2\nline 3\n") << c.name;
        EXPECT_EQ(text.StartOvers, 0) << c.name;
        EXPECT_EQ(feed->State(), FeedState::Live) << c.name;
    }
}

TEST_F(SftpSourceTest, ALogWhoseHostStoppedAnsweringClosesWithoutWaitingForIt)
{
    ASSERT_TRUE(Trust());
    struct Case
    {
        const char* name;
        // Whether another log holds the host too (the test holds it as one would).
        bool shared;
    };
    const Case cases[] = { { "alone on its host", false }, { "sharing its host", true } };
    for (const Case& c : cases) {
        const std::string log = std::string(c.name) + ".log";
        Write(log.c_str(), "line\n");
        // A timeout far longer than the test waits: the close may not wait for it.
        const int timeoutSec = 600;
        // In the shared case this pointer outlives the feed, so closing the feed does not release
        // the host's last holder. In the other case it is null and the feed's source is the only
        // one in the test to hold the host.
        auto other
            = c.shared ? CSshHost::Shared(Target(log.c_str()), Options(timeoutSec)) : nullptr;
        auto feed = Open(log.c_str(), timeoutSec);
        FeedText text;
        ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "line\n"; })) << c.name;
        m_server.Halt(CSshServer::HaltScope::Everything);
        // The log polls every 20 ms: by now a request waits for the halted host.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Closing on another thread lets the test time it: 10 seconds is ample for a prompt close
        // and far below the timeout of 600. The destructor of a future from std::async waits for
        // its task, so the host has to be resumed before this one goes out of scope, or a hanging
        // close would hang the test as well.
        auto closed = std::async(std::launch::async, [&feed] { feed.reset(); });
        const bool quick = closed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A close that waits for the host ends now.
        m_server.Resume();
        EXPECT_TRUE(quick) << c.name << ": the close waits for the host";
    }
}

TEST_F(SftpSourceTest, AnUnknownHostIsAskedAboutWithItsFingerprint)
{
    Write("app.log", "hello\n");
    {
        // The block closes the refused feed before the host is opened again with another answer.
        m_prompter->AcceptHost = false;
        auto feed = Open("app.log");
        EXPECT_TRUE(Holds(FailureOf(*feed), "not accepted"));
    }
    // One question and no more: a declined host ends the feed in Failed, with no retry that would
    // ask again.
    ASSERT_EQ(m_prompter->Fingerprints.size(), 1u);
    // rfind from position 0 can match only at the start, so a result of 0 means that the
    // fingerprint begins with this prefix.
    EXPECT_EQ(m_prompter->Fingerprints[0].rfind("SHA256:", 0), 0u) << m_prompter->Fingerprints[0];
    // The file may have been created, as long as it is empty.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_server.ClientDir() + "/known_hosts"))
        && QFile(QString::fromStdString(m_server.ClientDir() + "/known_hosts")).size() > 0)
        << "a declined host is not added";

    m_prompter->AcceptHost = true;
    auto accepted = Open("app.log");
    FeedText text;
    ASSERT_TRUE(TakeUntil(*accepted, text, [&] { return text.Text == "hello\n"; }))
        << accepted->Error();
    accepted.reset();

    // Once accepted the host is known: no question the next time.
    m_prompter->Fingerprints.clear();
    std::string why;
    ASSERT_TRUE(m_server.Restart(why)) << why;
    auto again = Open("app.log");
    // Waits for the state, not the text: text still holds "hello\n" from the feed before, so a
    // condition on it would be met at once.
    ASSERT_TRUE(TakeUntil(*again, text, [&] { return again->State() == FeedState::Live; }));
    EXPECT_TRUE(m_prompter->Fingerprints.empty());
}

TEST_F(SftpSourceTest, AChangedHostKeyIsRefusedWithoutAsking)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "hello\n");
    std::string why;
    // Trust() recorded the old key, and the server takes up the new one with the restart, so the
    // client now meets a key that contradicts its known_hosts.
    ASSERT_TRUE(m_server.ChangeHostKey(why)) << why;
    ASSERT_TRUE(m_server.Restart(why)) << why;
    // The prompter would say yes, so the refusal below cannot come from its answer, and the empty
    // list shows that it was not even asked.
    m_prompter->AcceptHost = true;
    auto feed = Open("app.log");
    const std::string failure = FailureOf(*feed);
    EXPECT_TRUE(Holds(failure, "WARNING")) << failure;
    EXPECT_TRUE(Holds(failure, "changed")) << failure;
    EXPECT_TRUE(m_prompter->Fingerprints.empty()) << "there is no way to click through";
}

TEST_F(SftpSourceTest, AWrongPasswordIsRefusedAndNeverKept)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "hello\n");
    // With its keys revoked the client cannot log in by key, which leaves the password.
    m_server.RevokeKeys();
    const std::string secret = "not-the-password-7f3a";
    // The same wrong answer serves up to three questions; a further one finds the list empty and
    // is declined.
    m_prompter->Secrets = { secret, secret, secret };
    auto feed = Open("app.log");
    const std::string failure = FailureOf(*feed);
    EXPECT_TRUE(Holds(failure, "permission denied")) << failure;
    ASSERT_FALSE(m_prompter->Prompts.empty());
    EXPECT_TRUE(Holds(m_prompter->Prompts[0], "password: ")) << m_prompter->Prompts[0];
    // The reason is text for the user, so it may not repeat the secret either.
    EXPECT_FALSE(Holds(failure, secret));
    // Nothing the client keeps on disk holds the password.
    for (const QString& name :
        QDir(QString::fromStdString(m_server.ClientDir())).entryList(QDir::Files)) {
        QFile file(QDir(QString::fromStdString(m_server.ClientDir())).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(secret.c_str())) << name.toStdString();
    }
}

TEST_F(SftpSourceTest, AKeyWithAPassphraseAsksForIt)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "hello\n");
    m_server.RevokeKeys();
    std::string why;
    // The key made for the client at the start goes first, both halves, which frees its name for
    // one that has a passphrase.
    QFile::remove(QString::fromStdString(m_server.ClientDir() + "/id_ed25519"));
    QFile::remove(QString::fromStdString(m_server.ClientDir() + "/id_ed25519.pub"));
    ASSERT_TRUE(m_server.AddKey(m_server.ClientDir() + "/id_ed25519", "correct horse", why)) << why;
    // There is a single answer, so the first question has to unlock the key.
    m_prompter->Secrets = { "correct horse" };
    auto feed = Open("app.log");
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "hello\n"; })) << feed->Error();
    ASSERT_FALSE(m_prompter->Prompts.empty());
    EXPECT_TRUE(Holds(m_prompter->Prompts[0], "passphrase: ")) << m_prompter->Prompts[0];
}

TEST_F(SftpSourceTest, AHostEntryOfTheSshConfigGivesHostNamePortUserAndKey)
{
    ASSERT_TRUE(Trust());
    Write("app.log", "through an alias\n");
    // Only a key that the config names can log in.
    m_server.RevokeKeys();
    std::string why;
    const std::string key = m_server.ClientDir() + "/web_key";
    ASSERT_TRUE(m_server.AddKey(key, "", why)) << why;
    std::ofstream(m_server.ClientDir() + "/config")
        << "Host web\n  HostName 127.0.0.1\n  Port " << m_server.Port() << "\n  User "
        << CSshServer::UserName() << "\n  IdentityFile " << key << "\n";
    // The target holds just the alias and the path. Address, port, user and key all have to come
    // from the config, which therefore must be on disk before the host is opened.
    const auto target = SshTarget::Parse(QString::fromStdString("web:" + RemotePath("app.log")));
    ASSERT_TRUE(target.has_value());
    CFollowFeed feed(
        std::make_unique<CSftpSource>(*target, CSshHost::Shared(*target, Options())), 20);
    FeedText text;
    ASSERT_TRUE(TakeUntil(feed, text, [&] { return text.Text == "through an alias\n"; }))
        << feed.Error();
    // The key was made with an empty passphrase, so a question here would mean that another way to
    // log in was tried.
    EXPECT_TRUE(m_prompter->Prompts.empty());
}

struct BadPathCase
{
    const char* name;
    const char* path;
    const char* reason;
};

// A bad path is final, unlike a lost connection: FailureOf() waits for Failed, so a feed that kept
// retrying would give neither the reason nor the path.
TEST_F(SftpSourceTest, APathThatIsNoFileFailsNamingIt)
{
    ASSERT_TRUE(Trust());
    QDir(QString::fromStdString(m_server.Root())).mkdir(QStringLiteral("logs"));
    const BadPathCase cases[] = {
        { "missing", "nothing.log", "no such file" },
        { "directory", "logs", "not a regular file" },
    };
    for (const BadPathCase& c : cases) {
        auto feed = Open(c.path);
        const std::string failure = FailureOf(*feed);
        EXPECT_TRUE(Holds(failure, c.reason)) << c.name << ": " << failure;
        EXPECT_TRUE(Holds(failure, RemotePath(c.path))) << c.name << ": " << failure;
    }
}

TEST_F(SftpSourceTest, AHostThatDoesNotAnswerNeverHoldsUpItsOwner)
{
    CSilentHost silent;
    const SshTarget target { CSshServer::UserName(), "127.0.0.1", silent.Port(),
        "/var/log/syslog" };
    auto feed = std::make_unique<CFollowFeed>(
        std::make_unique<CSftpSource>(target, CSshHost::Shared(target, Options(2))), 20);
    // Taking from the feed answers at once while the worker waits for the host.
    FeedText text;
    text.Take(*feed);
    // Still Connecting, not Failed: the timeout of 2 seconds has not run out, because Take() came
    // back without waiting for it.
    EXPECT_EQ(feed->State(), FeedState::Connecting);
    // A first connection that fails ends the feed, whereas one lost after it was up is retried.
    const std::string failure = FailureOf(*feed);
    EXPECT_TRUE(Holds(failure, "cannot connect")) << failure;
}

TEST(SshTargetTest, CommandLineFormsNameRemoteFiles)
{
    struct Case
    {
        const char* arg;
        bool remote;
        const char* user;
        const char* host;
        int port;
        const char* path;
    };
    // Port 0 means that none was given. The form with a colon may hold a relative path, such as
    // app.log; the sftp form takes a port and has its escapes decoded, so a%20b.log becomes "a
    // b.log". A slash before the first colon makes the name local, as in ./odd:name.log, and so
    // does a missing path, as in "host:", or nothing before the @.
    const Case cases[] = {
        { "anna@web1:/var/log/syslog", true, "anna", "web1", 0, "/var/log/syslog" },
        { "web1:app.log", true, "", "web1", 0, "app.log" },
        { "sftp://anna@web1:2222/var/log/a%20b.log", true, "anna", "web1", 2222,
            "/var/log/a b.log" },
        { "sftp://web1/var/log/x", true, "", "web1", 0, "/var/log/x" },
        { "/var/log/syslog", false, "", "", 0, "" },
        { "./odd:name.log", false, "", "", 0, "" },
        { "logs/a:b", false, "", "", 0, "" },
        { "-", false, "", "", 0, "" },
        { "host:", false, "", "", 0, "" },
        { "@host:/x", false, "", "", 0, "" },
    };
    for (const Case& c : cases) {
        const auto target = SshTarget::Parse(QString::fromUtf8(c.arg));
        ASSERT_EQ(target.has_value(), c.remote) << c.arg;
        if (!target)
            continue;
        EXPECT_EQ(target->User, c.user) << c.arg;
        EXPECT_EQ(target->Host, c.host) << c.arg;
        EXPECT_EQ(target->Port, c.port) << c.arg;
        EXPECT_EQ(target->Path, c.path) << c.arg;
        // What is shown opens the same file again.
        const auto again = SshTarget::Parse(target->Display());
        ASSERT_TRUE(again.has_value()) << target->Display().toStdString();
        // Session and path are compared apart, because targets with different paths can share a
        // session.
        EXPECT_EQ(again->SessionKey(), target->SessionKey()) << c.arg;
        EXPECT_EQ(again->Path, target->Path) << c.arg;
    }
}

} // namespace

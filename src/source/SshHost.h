#pragma once

#include "source/DeadlineWatch.h"
#include "source/HostLock.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct ssh_session_struct;
struct sftp_session_struct;
struct ssh_callbacks_struct;

// A file on another host, as the command line and File > Open Remote give it:
// user@host:/path, host:path, or sftp://user@host:port/path. User and Port may be left
// out (then ~/.ssh/config or the defaults give them).
struct SshTarget
{
    std::string User;
    std::string Host;
    int Port = 0;
    std::string Path;

    // A remote file named by arg, or nothing when arg names a local path.
    static std::optional<SshTarget> Parse(const QString& arg);
    // The form shown in captions, recent files and the session; it opens the same file.
    QString Display() const;
    // Logs of the same host, user and port share one session.
    std::string SessionKey() const;
};

// Asks the user what a connection needs. Called on a connection's worker, never on the GUI
// thread; it may wait for an answer there, and gives up when abandon becomes true. What it
// returns in secret is used at once and wiped; it is never kept or written anywhere.
class CSshPrompter
{
public:
    virtual ~CSshPrompter() = default;
    // A host not in known_hosts: connect (and add it) only when this answers true.
    virtual bool AcceptUnknownHost(
        const std::string& host, const std::string& fingerprint, const std::atomic<bool>& abandon)
        = 0;
    // A passphrase for a key or the password for the host; false: the user declined.
    virtual bool AskSecret(const std::string& host, const std::string& prompt, bool password,
        std::string& secret, const std::atomic<bool>& abandon)
        = 0;
};

// Where the user's SSH files are and who asks the questions.
struct SshOptions
{
    // known_hosts, config and the keys; empty: ~/.ssh.
    std::string SshDir;
    std::shared_ptr<CSshPrompter> Prompter;
    // How long a host may keep silent before a connect or a request counts as failed.
    int TimeoutSec = 10;
};

// One SSH connection with its SFTP channel, shared by every log of a host. Every call on it
// is made while holding Lock. Owns the libssh session.
class CSshHost
{
public:
    CSshHost(const SshTarget& target, SshOptions options);
    ~CSshHost();
    CSshHost(const CSshHost&) = delete;
    CSshHost& operator=(const CSshHost&) = delete;

    // The host of target, shared with the other logs open on it.
    static std::shared_ptr<CSshHost> Shared(const SshTarget& target, const SshOptions& options);

    CHostLock Lock;
    // Connects, checks the host key and logs in unless connected; gives up when closing
    // becomes true meanwhile. False with error set.
    bool Connect(std::string& error, const std::atomic<bool>& closing);
    // Forgets a connection that broke, so that the next Connect makes a new one.
    void Drop();
    bool IsConnected() const { return m_sftp != nullptr; }
    // Which connection it is: a new number after every Connect that made one.
    std::uint64_t Generation() const { return m_generation; }
    sftp_session_struct* Sftp() const { return m_sftp; }
    // The connection itself, for channels of its own (a command run on the host).
    ssh_session_struct* Session() const { return m_session; }
    // Makes a request that waits for the host's answer. A host that keeps silent for longer
    // than the timeout has its connection cut, so that the request fails as on a lost one.
    template <class Request> auto Ask(Request request)
    {
        m_watch.Arm(std::chrono::seconds(m_options.TimeoutSec));
        auto answer = request();
        m_watch.Disarm();
        return answer;
    }
    // Breaks the connection, so that a request blocked on it fails as on a lost connection and
    // the next Connect makes a new one; callable without Lock.
    void Cut();
    // Wakes a connect or a request blocked on the network and connects no more, once no log
    // uses the host; callable without Lock.
    void Abort();
    // Whether the last failed request failed because the connection broke.
    bool ConnectionBroken() const;
    const std::string& Name() const { return m_name; }

private:
    bool CheckHostKey(std::string& error);
    bool Authenticate(std::string& error);
    static int AskPassphrase(
        const char* prompt, char* buffer, std::size_t length, int echo, int verify, void* self);

    SshTarget m_target;
    SshOptions m_options;
    std::string m_name;
    ssh_session_struct* m_session = nullptr;
    sftp_session_struct* m_sftp = nullptr;
    std::unique_ptr<ssh_callbacks_struct> m_callbacks;
    std::uint64_t m_generation = 0;
    std::atomic<bool> m_abandon { false };
    // The socket of the connection, for Abort; guarded, so that Abort never touches a closed one.
    std::mutex m_socketLock;
    int m_socket = -1;
    // Last, so that it ends before what it cuts goes.
    CDeadlineWatch m_watch { [this] { Cut(); } };
};

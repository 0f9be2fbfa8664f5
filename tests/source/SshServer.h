#pragma once

#include <QTemporaryDir>

#include <string>

// A real OpenSSH server of the test's own on a free loopback port, with a host key and an
// authorized client key made for the run in a temporary folder. Stopped when destroyed.
class CSshServer
{
public:
    CSshServer();
    ~CSshServer();
    CSshServer(const CSshServer&) = delete;
    CSshServer& operator=(const CSshServer&) = delete;

    // False with why set (what sshd said) when the server cannot start.
    bool Start(std::string& why);
    // Ends the server and every connection it serves.
    void Stop();
    // Stops and starts again on the same port with the same keys.
    bool Restart(std::string& why);
    // Which processes Halt stops: those serving the open connections, or the listener too.
    enum class HaltScope
    {
        Connections,
        Everything,
    };
    // Stops processes of the server (SIGSTOP) as a host that hangs: connections stay open and
    // nothing answers on them.
    void Halt(HaltScope scope);
    // Lets every process of the server go on (SIGCONT).
    void Resume();
    // Gives the server a new host key (takes effect at the next start).
    bool ChangeHostKey(std::string& why);

    int Port() const { return m_port; }
    // The client's ssh folder: an authorized id_ed25519 without passphrase, no known_hosts.
    std::string ClientDir() const;
    // A folder on the "remote" side for the logs.
    std::string Root() const;
    // Writes the current host key into the client's known_hosts.
    bool TrustHostKey(std::string& why);
    // Makes a key pair at path and authorizes it; an empty passphrase leaves it plain.
    bool AddKey(const std::string& path, const std::string& passphrase, std::string& why);
    // Removes every authorized key, so that only a password could log in.
    void RevokeKeys();
    static std::string UserName();

private:
    bool Launch(std::string& why);
    std::string Path(const char* name) const;

    QTemporaryDir m_dir;
    int m_port = 0;
    long long m_pid = -1;
};

// A loopback port that accepts connections and never says a word.
class CSilentHost
{
public:
    CSilentHost();
    ~CSilentHost();
    CSilentHost(const CSilentHost&) = delete;
    CSilentHost& operator=(const CSilentHost&) = delete;
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

/*
 * Runs an OpenSSH daemon as a child process of the test and keeps its keys, configuration and log
 * in one temporary folder. Start makes the keys, picks a port and writes the configuration; Launch
 * then forks the daemon and polls the port until it answers. Restart goes straight to Launch, so
 * it relies on the files and port of an earlier Start. The process id ties the methods together:
 * it is -1 while nothing runs, and Stop, Halt and Resume find the connection processes below it
 * through /proc.
 */
#include "SshServer.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const SSHD = "/usr/sbin/sshd";
const char* const SFTP_SERVER = "/usr/lib/openssh/sftp-server";

// Binding to port 0 lets the kernel choose an unused port, which getsockname reads back. The
// socket is closed again so that sshd can bind the port itself. The result is 0 when either call
// fails.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Makes a real connection and drops it at once. A loopback port without a listener refuses
// immediately, so this is cheap to poll.
bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

std::string ReadAll(const std::string& path);

// Runs a command to its end; false with why set (what it said) when it fails.
bool Run(const std::vector<std::string>& command, std::string& why)
{
    char errors[] = "/tmp/skimtrail-ssh-XXXXXX";
    // mkstemp fills in the X's of errors in place, so the same array names the file for ReadAll
    // and unlink below.
    const int errorFd = mkstemp(errors);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errorFd, 2);
        std::vector<char*> argv;
        for (const std::string& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execvp needs a null pointer after the last argument. The other pointers lead into
        // command, which outlives them in the child.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec failed. _exit skips the exit handlers and buffered output copied
        // from the parent, and the non-zero code makes the parent report a failure.
        _exit(127);
    }
    int status = -1;
    if (pid > 0)
        waitpid(pid, &status, 0);
    close(errorFd);
    const std::string said = ReadAll(errors);
    unlink(errors);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = command[0] + " failed: " + said;
        return false;
    }
    return true;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The processes whose parent is pid, as /proc tells them.
std::vector<long long> ChildrenOf(long long pid)
{
    std::vector<long long> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const long long candidate = entry.toLongLong(&number);
        if (!number)
            continue;
        const std::string stat = ReadAll("/proc/" + entry.toStdString() + "/stat");
        // The command name stands in parentheses and may itself contain spaces or ')', so the
        // fields are counted from the last one. "42 (sshd) S 17 ..." leaves "S 17 ...", which
        // gives state S and parent 17. A process that ended since the listing gives no text and is
        // skipped.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        long long parent = 0;
        fields >> state >> parent;
        if (parent == pid)
            children.push_back(candidate);
    }
    return children;
}

// Sends signal to everything pid started, each by its own id.
void SignalDescendants(long long pid, int signal)
{
    for (long long child : ChildrenOf(pid)) {
        // Deepest first: once a child is killed, its own children pass to another parent and can
        // no longer be found through it.
        SignalDescendants(child, signal);
        kill(static_cast<pid_t>(child), signal);
    }
}

// Ends pid and everything it started.
void KillTree(long long pid)
{
    SignalDescendants(pid, SIGKILL);
    kill(static_cast<pid_t>(pid), SIGKILL);
}

} // namespace

CSshServer::CSshServer()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("client"));
    QDir(m_dir.path()).mkpath(QStringLiteral("root"));
    // Private keys are made in this folder, so only its owner may enter it.
    chmod(Path("client").c_str(), 0700);
}

CSshServer::~CSshServer()
{
    Stop();
}

std::string CSshServer::Path(const char* name) const
{
    return m_dir.path().toStdString() + '/' + name;
}

std::string CSshServer::ClientDir() const
{
    return Path("client");
}

std::string CSshServer::Root() const
{
    return Path("root");
}

std::string CSshServer::UserName()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_name : "root";
}

// Keys are made only when missing, so a second Start keeps them but takes a new port. As
// known_hosts names the port, TrustHostKey has to run again after that.
bool CSshServer::Start(std::string& why)
{
    if (access(SSHD, X_OK) != 0) {
        why = std::string("sshd is not installed at ") + SSHD + " (Debian: openssh-server)";
        return false;
    }
    if (!m_dir.isValid()) {
        why = "no temporary folder";
        return false;
    }
    // sshd's privilege separation wants this folder.
    mkdir("/run/sshd", 0755);
    if (!QFile::exists(QString::fromStdString(Path("host_ed25519")))
        && !Run({ "ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", Path("host_ed25519") }, why))
        return false;
    if (!QFile::exists(QString::fromStdString(ClientDir() + "/id_ed25519"))
        && !AddKey(ClientDir() + "/id_ed25519", "", why))
        return false;
    m_port = FreePort();
    std::ofstream config(Path("sshd_config"));
    // StrictModes no makes sshd take authorized_keys without checking the owner and mode of the
    // folders above it, which here are temporary ones.
    config << "Port " << m_port << "\nListenAddress 127.0.0.1\n"
           << "HostKey " << Path("host_ed25519") << "\nPidFile " << Path("sshd.pid") << '\n'
           << "AuthorizedKeysFile " << Path("authorized_keys") << '\n'
           << "StrictModes no\nUsePAM no\nPubkeyAuthentication yes\n"
           << "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
           << "PermitRootLogin yes\nMaxSessions 50\nMaxStartups 50\n"
           << "Subsystem sftp " << SFTP_SERVER << "\nLogLevel ERROR\n";
    // Closing flushes the text, so the file is complete before sshd reads it.
    config.close();
    return Launch(why);
}

// Needs the configuration and port that Start left. The log is appended to, so a message after a
// restart can include lines of earlier runs.
bool CSshServer::Launch(std::string& why)
{
    const std::string config = Path("sshd_config");
    const std::string log = Path("sshd.log");
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        // A test that dies does not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, 1);
        dup2(out, 2);
        // -D keeps sshd in the foreground, so the forked id remains the listener's and waitpid can
        // see it end. -e sends its messages to standard error, which is the log by now.
        execl(SSHD, SSHD, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        why = "cannot start sshd";
        return false;
    }
    m_pid = pid;
    // 200 tries with 25 ms between them give the server about 5 seconds.
    for (int i = 0; i < 200; ++i) {
        if (Accepts(m_port))
            return true;
        int status = 0;
        // WNOHANG only looks. When the server has ended, this also reaps it, and m_pid returns to
        // -1 so that Stop does not signal an id that another process may have by then.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = -1;
            why = "sshd ended at once: " + ReadAll(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    why = "sshd does not accept connections on port " + std::to_string(m_port) + ": "
        + ReadAll(log);
    Stop();
    return false;
}

// Does nothing when no server runs, so the destructor may follow an explicit call. SIGKILL also
// ends processes that Halt has stopped.
void CSshServer::Stop()
{
    if (m_pid < 0)
        return;
    KillTree(m_pid);
    waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
    m_pid = -1;
}

bool CSshServer::Restart(std::string& why)
{
    Stop();
    return Launch(why);
}

void CSshServer::Halt(HaltScope scope)
{
    if (m_pid < 0)
        return;
    // The listener first, so that it starts nothing new meanwhile.
    if (scope == HaltScope::Everything)
        kill(static_cast<pid_t>(m_pid), SIGSTOP);
    SignalDescendants(m_pid, SIGSTOP);
}

// SIGCONT leaves a running process as it is, so one Resume fits both scopes of Halt.
void CSshServer::Resume()
{
    if (m_pid < 0)
        return;
    SignalDescendants(m_pid, SIGCONT);
    kill(static_cast<pid_t>(m_pid), SIGCONT);
}

// ssh-keygen asks before it overwrites a key, so both halves are removed first. known_hosts keeps
// the old key until TrustHostKey is called.
bool CSshServer::ChangeHostKey(std::string& why)
{
    QFile::remove(QString::fromStdString(Path("host_ed25519")));
    QFile::remove(QString::fromStdString(Path("host_ed25519.pub")));
    return Run({ "ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", Path("host_ed25519") }, why);
}

bool CSshServer::TrustHostKey(std::string& why)
{
    const std::string key = ReadAll(Path("host_ed25519.pub"));
    // Finds the second space, where the comment of the key begins: "ssh-ed25519 KEY me@box" is cut
    // to "ssh-ed25519 KEY". Without a comment the position is npos and substr takes the whole
    // text.
    const std::size_t comment = key.find(' ', key.find(' ') + 1);
    if (key.empty()) {
        why = "no host key";
        return false;
    }
    // Opening truncates the file, so the new entry replaces an older one. OpenSSH writes a host in
    // brackets when its port is not 22.
    std::ofstream knownHosts(ClientDir() + "/known_hosts");
    knownHosts << "[127.0.0.1]:" << m_port << ' ' << key.substr(0, comment) << '\n';
    return true;
}

bool CSshServer::AddKey(const std::string& path, const std::string& passphrase, std::string& why)
{
    if (!Run({ "ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-f", path }, why))
        return false;
    std::ofstream keys(Path("authorized_keys"), std::ios::app);
    keys << ReadAll(path + ".pub");
    return true;
}

void CSshServer::RevokeKeys()
{
    // Opening with trunc is all it takes to empty the file. sshd reads it at each login, so no
    // restart is needed, and connections already open go on.
    std::ofstream keys(Path("authorized_keys"), std::ios::trunc);
}

// Listens but never calls accept: the kernel completes the handshake for clients in the backlog,
// so they connect and then hear nothing. The port stays 0 when a step fails.
CSilentHost::CSilentHost()
{
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && listen(m_socket, 8) == 0
        && getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

CSilentHost::~CSilentHost()
{
    close(m_socket);
}

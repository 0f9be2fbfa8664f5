/*
 * Turns remote file names into targets and runs the libssh connection that the logs of one target
 * share. Shared hands out the connection object; Connect then takes it through socket, host key,
 * login and SFTP channel, and Drop undoes whatever part of that was reached. m_sftp is filled in
 * the last stage and stays set only when that succeeds, so it marks a finished connection. The
 * session belongs to the holder of Lock, while Cut and Abort may come from another thread and
 * touch just m_abandon and, under m_socketLock, the socket.
 */
#include "source/SshHost.h"

#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret)
{
    // Writes through a volatile pointer must be carried out; plain ones could be dropped, as
    // nothing reads the bytes again.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

std::string UserSshDir()
{
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.ssh";
}

constexpr int PASSWORD_TRIES = 3;
// How often a connect that waits for its host looks whether it must end.
constexpr int CONNECT_CHECK_MS = 10;

} // namespace

std::optional<SshTarget> SshTarget::Parse(const QString& arg)
{
    SshTarget target;
    if (arg.startsWith(QLatin1String("sftp://"))) {
        const QUrl url(arg, QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        target.User = url.userName().toStdString();
        target.Host = url.host().toStdString();
        // 0 stands for no port given and leaves the choice to the ssh config or the default.
        target.Port = url.port(0);
        target.Path = url.path(QUrl::FullyDecoded).toStdString();
        if (target.Path.empty())
            return std::nullopt;
        return target;
    }
    // As scp: a colon before any slash makes it remote ("host:path", "user@host:/path").
    const qsizetype colon = arg.indexOf(QLatin1Char(':'));
    const qsizetype slash = arg.indexOf(QLatin1Char('/'));
    // "web1:app.log" passes with its colon at 4. "./a:b" is local, its slash at 1 coming before
    // the colon at 3; ":x" has no host and "web1:" no path.
    if (colon <= 0 || (slash >= 0 && slash < colon) || colon + 1 >= arg.size())
        return std::nullopt;
    QString host = arg.left(colon);
    // The last '@' splits, so a user name may hold one itself: "a@b@web1" is user "a@b" on host
    // "web1".
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        target.User = host.left(at).toStdString();
        host = host.mid(at + 1);
    }
    if (host.isEmpty() || (at >= 0 && target.User.empty()))
        return std::nullopt;
    target.Host = host.toStdString();
    target.Path = arg.mid(colon + 1).toStdString();
    return target;
}

QString SshTarget::Display() const
{
    const QString user = User.empty() ? QString() : QString::fromStdString(User) + QLatin1Char('@');
    if (Port != 0) {
        QUrl url;
        url.setScheme(QStringLiteral("sftp"));
        url.setUserName(QString::fromStdString(User));
        url.setHost(QString::fromStdString(Host));
        url.setPort(Port);
        url.setPath(QString::fromStdString(Path.empty() || Path[0] != '/' ? '/' + Path : Path));
        return url.toString();
    }
    return user + QString::fromStdString(Host) + QLatin1Char(':') + QString::fromStdString(Path);
}

std::string SshTarget::SessionKey() const
{
    // Built from the parts as given, before any config is read: "web1:/a.log" gives "@web1:0", so
    // an alias and the full name of one machine have different keys.
    return User + '@' + Host + ':' + std::to_string(Port);
}

CSshHost::CSshHost(const SshTarget& target, SshOptions options)
    : m_target(target)
    , m_options(std::move(options))
{
    if (m_options.SshDir.empty())
        m_options.SshDir = UserSshDir();
    m_name = (target.User.empty() ? std::string() : target.User + '@') + target.Host
        + (target.Port != 0 ? ':' + std::to_string(target.Port) : std::string());
    // One connection serves many files, so the path of the log that happened to come first is not
    // kept.
    m_target.Path.clear();
}

CSshHost::~CSshHost()
{
    Drop();
}

std::shared_ptr<CSshHost> CSshHost::Shared(const SshTarget& target, const SshOptions& options)
{
    static std::mutex registryLock;
    // Weak pointers, so that the registry keeps no connection open: a host goes when the last log
    // holding it lets go.
    static std::map<std::string, std::weak_ptr<CSshHost>> registry;
    std::lock_guard lock(registryLock);
    const std::string key = target.SessionKey() + '|' + options.SshDir;
    if (auto host = registry[key].lock())
        return host;
    // Clears out hosts that have ended, along with the empty entry the lookup above has just made
    // for key; that one is filled again below.
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    auto host = std::make_shared<CSshHost>(target, options);
    registry[key] = host;
    return host;
}

void CSshHost::Drop()
{
    // The SFTP channel runs over the session and must be freed before it.
    if (m_sftp) {
        sftp_free(m_sftp);
        m_sftp = nullptr;
    }
    if (m_session) {
        std::lock_guard lock(m_socketLock);
        // Forgotten under the lock before ssh_disconnect closes the socket; otherwise Cut could
        // shut down a descriptor number that the system has already given to something else.
        m_socket = -1;
        ssh_disconnect(m_session);
        ssh_free(m_session);
        m_session = nullptr;
    }
}

void CSshHost::Cut()
{
    std::lock_guard lock(m_socketLock);
    // Shuts down without closing, since the descriptor belongs to libssh. A blocked read or write
    // wakes with a failure, and the session stays allocated until Drop.
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

void CSshHost::Abort()
{
    // The flag must be set before the cut. Connect publishes its socket first and reads the flag
    // afterwards, so either Cut finds the socket here or Connect sees the flag and cuts it itself.
    // Nothing resets the flag.
    m_abandon = true;
    Cut();
}

bool CSshHost::ConnectionBroken() const
{
    if (!m_session || !ssh_is_connected(m_session))
        return true;
    // A missing SFTP channel counts as no connection. An ordinary refusal, such as a file that
    // does not exist, matches none of the codes below and leaves the connection in use.
    const int code = m_sftp ? sftp_get_error(m_sftp) : SSH_FX_NO_CONNECTION;
    return code == SSH_FX_NO_CONNECTION || code == SSH_FX_CONNECTION_LOST
        || ssh_get_error_code(m_session) == SSH_FATAL;
}

bool CSshHost::Connect(std::string& error, const std::atomic<bool>& closing)
{
    // A connection that was cut still has m_sftp set, so Drop has to come before a Connect that is
    // to make a new one.
    if (m_sftp)
        return true;
    Drop();
    if (m_abandon || closing) {
        error = "the connection to " + m_name + " was closed";
        return false;
    }
    m_session = ssh_new();
    if (!m_session) {
        error = "out of memory";
        return false;
    }
    // libssh keeps the address: the callbacks live as long as the host.
    if (!m_callbacks)
        m_callbacks = std::make_unique<ssh_callbacks_struct>();
    *m_callbacks = {};
    // libssh hands this pointer back as the last argument of AskPassphrase, which is static and
    // has no other way to the host.
    m_callbacks->userdata = this;
    m_callbacks->auth_function = &CSshHost::AskPassphrase;
    // Records the size of the struct, which libssh checks, so it has to follow the clearing and
    // precede ssh_set_callbacks.
    ssh_callbacks_init(m_callbacks.get());
    ssh_set_callbacks(m_session, m_callbacks.get());
    // libssh reads the timeout through a pointer to long, so the int option is copied into one.
    const long timeout = m_options.TimeoutSec;
    // Set before the config is parsed, because its Host entries are matched against this name.
    ssh_options_set(m_session, SSH_OPTIONS_HOST, m_target.Host.c_str());
    ssh_options_set(m_session, SSH_OPTIONS_SSH_DIR, m_options.SshDir.c_str());
    const std::string knownHosts = m_options.SshDir + "/known_hosts";
    ssh_options_set(m_session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
    // The user's Host entries (HostName, User, Port, IdentityFile); what the user typed wins.
    const std::string config = m_options.SshDir + "/config";
    ssh_options_parse_config(m_session, config.c_str());
    if (!m_target.User.empty())
        ssh_options_set(m_session, SSH_OPTIONS_USER, m_target.User.c_str());
    if (m_target.Port != 0) {
        const unsigned int port = static_cast<unsigned int>(m_target.Port);
        ssh_options_set(m_session, SSH_OPTIONS_PORT, &port);
    }
    ssh_options_set(m_session, SSH_OPTIONS_TIMEOUT, &timeout);

    // Connected without blocking, so that a log closed meanwhile need not wait for a host
    // that never answers.
    ssh_set_blocking(m_session, 0);
    // One deadline for the whole loop, not for each round.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    int rc = SSH_AGAIN;
    while ((rc = ssh_connect(m_session)) == SSH_AGAIN) {
        {
            std::lock_guard lock(m_socketLock);
            // Published every round, since the descriptor comes into being only while ssh_connect
            // runs.
            m_socket = ssh_get_fd(m_session);
        }
        const bool closed = m_abandon || closing;
        if (closed || std::chrono::steady_clock::now() > giveUp) {
            error = "cannot connect to " + m_name
                + (closed ? ": the log was closed" : ": the host does not answer");
            Drop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(CONNECT_CHECK_MS));
    }
    if (rc != SSH_OK) {
        // The message lives in the session, so it is copied before Drop frees it.
        error = "cannot connect to " + m_name + ": " + ssh_get_error(m_session);
        Drop();
        return false;
    }
    ssh_set_blocking(m_session, 1);
    {
        std::lock_guard lock(m_socketLock);
        // Published again because a connect that succeeds at the first call never enters the loop
        // body.
        m_socket = ssh_get_fd(m_session);
    }
    // Closed while the socket was not yet known to Cut.
    if (m_abandon || closing)
        Cut();
    // The host key comes first, so that no password goes to a host that was not accepted. Both
    // steps may wait for the user and must stay outside Ask, whose timer would cut the connection
    // while an answer is being typed.
    if (!CheckHostKey(error) || !Authenticate(error)) {
        Drop();
        return false;
    }
    // Under Ask, a host that falls silent here has its socket cut, and the call returns with a
    // failure instead of blocking on.
    m_sftp = Ask([this] { return sftp_new(m_session); });
    if (!m_sftp || Ask([this] { return sftp_init(m_sftp); }) != SSH_OK) {
        error = "cannot start SFTP on " + m_name + ": " + ssh_get_error(m_session);
        Drop();
        return false;
    }
    // Counted only once everything is up: 0 means never connected, and a changed number tells that
    // handles from an earlier session are no longer valid.
    ++m_generation;
    return true;
}

bool CSshHost::CheckHostKey(std::string& error)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(m_session, &key) != SSH_OK) {
        error = "cannot get the host key of " + m_name + ": " + ssh_get_error(m_session);
        return false;
    }
    unsigned char* hash = nullptr;
    std::size_t hashLength = 0;
    const int hashed = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength);
    // The hash is a separate allocation, so the key can go now, whether hashing worked or not.
    ssh_key_free(key);
    if (hashed != SSH_OK) {
        error = "cannot read the host key of " + m_name;
        return false;
    }
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    ssh_clean_pubkey_hash(&hash);
    const std::string fingerprint = text ? text : "";
    ssh_string_free_char(text);

    switch (ssh_session_is_known_server(m_session)) {
    case SSH_KNOWN_HOSTS_OK:
        return true;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        // Never clickable through: another key may mean someone is in the middle.
        error = "WARNING: the host key of " + m_name + " has changed (it is now " + fingerprint
            + "). Someone could be eavesdropping, or the host was reinstalled. The "
              "connection was refused; if the change is expected, remove the old key from "
            + m_options.SshDir + "/known_hosts";
        return false;
    // No entry for the host, or no known_hosts file at all: both are left to the user to decide.
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
        error = "cannot check the host key of " + m_name + ": " + ssh_get_error(m_session);
        return false;
    }
    // Without a prompter there is nobody to ask, and an unknown host is refused.
    if (!m_options.Prompter
        || !m_options.Prompter->AcceptUnknownHost(m_name, fingerprint, m_abandon)) {
        error = "the host key of " + m_name + " (" + fingerprint + ") was not accepted";
        return false;
    }
    // The result is ignored: the folder may exist already, and if it cannot be made, writing
    // known_hosts below reports that.
    mkdir(m_options.SshDir.c_str(), 0700);
    if (ssh_session_update_known_hosts(m_session) != SSH_OK) {
        error = "cannot add " + m_name + " to " + m_options.SshDir
            + "/known_hosts: " + ssh_get_error(m_session);
        return false;
    }
    return true;
}

// Called by libssh from within ssh_userauth_publickey_auto when a key is encrypted; -1 means no
// passphrase is given.
int CSshHost::AskPassphrase(
    const char* prompt, char* buffer, std::size_t length, int, int, void* self)
{
    auto* host = static_cast<CSshHost*>(self);
    if (!host->m_options.Prompter || length == 0)
        return -1;
    std::string secret;
    const bool given = host->m_options.Prompter->AskSecret(
        host->m_name, prompt ? prompt : "Passphrase for the key:", false, secret, host->m_abandon);
    // The terminating zero needs room too: a buffer of 8 takes at most 7 characters. A longer
    // secret is refused rather than cut short.
    if (!given || secret.size() + 1 > length) {
        Wipe(secret);
        return -1;
    }
    std::memcpy(buffer, secret.c_str(), secret.size() + 1);
    Wipe(secret);
    return 0;
}

bool CSshHost::Authenticate(std::string& error)
{
    // The agent, then the keys in the ssh folder (asking for a passphrase), then a password.
    int rc = ssh_userauth_none(m_session, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return true;
    const int methods = ssh_userauth_list(m_session, nullptr);
    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        rc = ssh_userauth_publickey_auto(m_session, nullptr, nullptr);
        if (rc == SSH_AUTH_SUCCESS)
            return true;
        // Only an error ends the login here; keys that were merely denied lead on to the password.
        if (rc == SSH_AUTH_ERROR) {
            error = "cannot log in to " + m_name + ": " + ssh_get_error(m_session);
            return false;
        }
    }
    if ((methods & SSH_AUTH_METHOD_PASSWORD) && m_options.Prompter) {
        for (int attempt = 0; attempt < PASSWORD_TRIES; ++attempt) {
            std::string password;
            const std::string prompt = attempt == 0
                ? "Password for " + m_name + ":"
                : "Permission denied, please try again. Password for " + m_name + ":";
            if (!m_options.Prompter->AskSecret(m_name, prompt, true, password, m_abandon)) {
                Wipe(password);
                break;
            }
            rc = ssh_userauth_password(m_session, nullptr, password.c_str());
            // Wiped before the result is looked at, so that no way out of the loop leaves the
            // password in memory.
            Wipe(password);
            if (rc == SSH_AUTH_SUCCESS)
                return true;
            if (rc == SSH_AUTH_ERROR)
                break;
        }
    }
    error = "cannot log in to " + m_name + ": permission denied (no key, passphrase or "
        + "password was accepted)";
    return false;
}

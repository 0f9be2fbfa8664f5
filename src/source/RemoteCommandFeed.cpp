#include "source/RemoteCommandFeed.h"

#include <QRegularExpression>

#include <libssh/libssh.h>
#include <poll.h>

namespace {

// The longest a command's new text may wait: another log of the host may have read it off
// the connection into the channel, where no socket wakes the worker.
constexpr int CHANNEL_CHECK_MS = 50;
// How long after the end of its output a command's exit status may still come.
constexpr auto EXIT_STATUS_WAIT = std::chrono::seconds(2);

// The exit status if it has come, -1 if not yet; never waits for it.
int ExitStatus(ssh_channel channel)
{
    ssh_session session = ssh_channel_get_session(channel);
    ssh_set_blocking(session, 0);
    const int status = ssh_channel_get_exit_status(channel);
    ssh_set_blocking(session, 1);
    return status;
}

} // namespace

std::optional<RemoteCommand> RemoteCommand::Parse(const QString& line)
{
    static const QRegularExpression hostPart(
        QStringLiteral("^(?:([A-Za-z0-9._-]+)@)?([A-Za-z0-9._-]+):(.*\\S.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = hostPart.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    RemoteCommand remote;
    remote.Host.User = match.captured(1).toStdString();
    remote.Host.Host = match.captured(2).toStdString();
    remote.Command = match.captured(3).toStdString();
    return remote;
}

CRemoteCommandFeed::CRemoteCommandFeed(RemoteCommand command, std::shared_ptr<CSshHost> host,
    bool autoRestart, std::chrono::milliseconds pause)
    : CRerunFeed(autoRestart, pause)
    , m_command(std::move(command))
    , m_name(host->Name() + ": " + m_command.Command)
    , m_host(std::move(host))
{
    StartWorker(m_name);
}

CRemoteCommandFeed::~CRemoteCommandFeed()
{
    // A connect or a request that waits for a host no other log uses is given up; a command
    // that runs is told to end over the connection instead.
    if (m_connecting && m_host.use_count() == 1)
        m_host->Abort();
    StopWorker();
}

bool CRemoteCommandFeed::TakeLock(std::unique_lock<CHostLock>& lock)
{
    if (!lock.mutex()->LockUnless([this] { return Stopping().load(); }))
        return false;
    lock = std::unique_lock(*lock.mutex(), std::adopt_lock);
    return true;
}

bool CRemoteCommandFeed::ChannelAlive() const
{
    return m_host->IsConnected() && m_host->Generation() == m_generation;
}

ssh_channel_struct* CRemoteCommandFeed::Start(std::string& error)
{
    std::unique_lock lock(m_host->Lock, std::defer_lock);
    if (!TakeLock(lock)) {
        error = "the log was closed";
        return nullptr;
    }
    m_connecting = true;
    ssh_channel channel = nullptr;
    // A connection that broke while no log used it is found out only now: made anew, once.
    for (int attempt = 0; attempt < 2 && !channel; ++attempt) {
        if (!m_host->Connect(error, Stopping()))
            break;
        channel = Exec(error);
        if (channel || !m_host->ConnectionBroken())
            break;
        m_host->Drop();
        error = "the connection was lost";
    }
    m_connecting = false;
    return channel;
}

ssh_channel_struct* CRemoteCommandFeed::Exec(std::string& error)
{
    m_generation = m_host->Generation();
    ssh_session session = m_host->Session();
    ssh_channel channel = ssh_channel_new(session);
    const bool started = channel
        && m_host->Ask([channel] { return ssh_channel_open_session(channel); }) == SSH_OK
        && m_host->Ask([&] { return ssh_channel_request_exec(channel, m_command.Command.c_str()); })
            == SSH_OK
        // Nothing on its standard input, as a command run here has.
        && ssh_channel_send_eof(channel) == SSH_OK;
    if (started)
        return channel;
    error = std::string("the host refused it: ") + ssh_get_error(session);
    if (channel)
        ssh_channel_free(channel);
    return nullptr;
}

CRerunFeed::RunEnd CRemoteCommandFeed::RunOnce(bool startOver)
{
    std::string error;
    ssh_channel channel = Start(error);
    if (!channel) {
        if (Stopping())
            return RunEnd::Stopped;
        const std::string message = "Cannot run " + m_name + ": " + error + ".";
        // A restart that fails may be tried again; a first run that fails says so and ends.
        SetState(startOver ? FeedState::Ended : FeedState::Failed, message);
        return startOver ? RunEnd::Ended : RunEnd::Failed;
    }
    if (startOver)
        Put({}, true);
    SetEndedNote({});
    SetState(FeedState::Live);

    Reading reading;
    while (true) {
        std::string text;
        int socket = -1;
        {
            std::unique_lock lock(m_host->Lock, std::defer_lock);
            if (!TakeLock(lock))
                break;
            switch (Read(channel, reading, text)) {
            case Step::Lost:
                SetState(FeedState::Ended,
                    "Cannot go on reading " + m_name + ": the connection was lost.");
                return RunEnd::Ended;
            case Step::Ended:
                SetEndedNote(reading.Status < 0
                        ? "(ended)"
                        : "(ended, status " + std::to_string(reading.Status) + ")");
                SetState(FeedState::Ended);
                return RunEnd::Ended;
            case Step::Quiet:
                socket = ssh_get_fd(m_host->Session());
                break;
            case Step::Text:
                break;
            }
        }
        if (!text.empty()) {
            Put(std::move(text));
            // A command faster than the window waits: its channel's window fills, and the
            // host holds its output back, without holding up the host's other logs.
            if (!WaitForRoom([this] { return Stopping().load(); }))
                break;
            continue;
        }
        pollfd fds[2] = { { WakeEnd(), POLLIN, 0 }, { socket, POLLIN, 0 } };
        poll(fds, 2, CHANNEL_CHECK_MS);
        if (fds[0].revents != 0 && Woken())
            break;
    }
    Close(channel);
    return RunEnd::Stopped;
}

CRemoteCommandFeed::Step CRemoteCommandFeed::Read(
    ssh_channel_struct* channel, Reading& reading, std::string& text)
{
    if (!ChannelAlive())
        return Step::Lost;
    bool broken = false;
    for (int stream : { 0, 1 }) {
        const int got = ssh_channel_read_nonblocking(channel, reading.Buffer.data(),
            static_cast<std::uint32_t>(reading.Buffer.size()), stream);
        if (got > 0)
            text.append(reading.Buffer.data(), static_cast<std::size_t>(got));
        broken = broken || got == SSH_ERROR;
    }
    if (broken || !ssh_is_connected(m_host->Session())) {
        // Dropping the connection frees its channels.
        m_host->Drop();
        return Step::Lost;
    }
    if (!text.empty())
        return Step::Text;
    if (!ssh_channel_is_eof(channel))
        return Step::Quiet;
    if (!reading.EndOfOutput)
        reading.EndOfOutput = std::chrono::steady_clock::now();
    reading.Status = ExitStatus(channel);
    if (reading.Status < 0 && !ssh_channel_is_closed(channel)
        && std::chrono::steady_clock::now() - *reading.EndOfOutput <= EXIT_STATUS_WAIT)
        return Step::Quiet;
    ssh_channel_free(channel);
    return Step::Ended;
}

void CRemoteCommandFeed::Close(ssh_channel_struct* channel)
{
    std::lock_guard lock(m_host->Lock);
    if (!ChannelAlive())
        return;
    // A server that does not take signals ignores the request; the closed channel then ends
    // a command at its next write.
    m_host->Ask([channel] {
        ssh_channel_request_send_signal(channel, "TERM");
        return ssh_channel_close(channel);
    });
    ssh_channel_free(channel);
}

#include "source/CommandFeed.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t READ_BYTES = 1 << 16;

std::string Reason(int error)
{
    return std::strerror(error);
}

// A shell running the command, and the ends of it the feed reads and waits on.
struct Spawned
{
    pid_t Pid = -1;
    int Output = -1;
    int Exit = -1; // readable once the shell has ended
    std::string Error;

    Spawned() = default;
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    ~Spawned()
    {
        for (int fd : { Output, Exit }) {
            if (fd >= 0)
                close(fd);
        }
    }
};

// Starts /bin/sh -c command in a process group of its own; Error says why it could not.
void Spawn(const std::string& command, Spawned& spawned)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        spawned.Error = Reason(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that closing the log ends what the command started too; and the
    // signals as a shell started from a terminal has them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
        static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    char shell[] = "/bin/sh";
    char flag[] = "-c";
    std::string line = command;
    char* arguments[] = { shell, flag, line.data(), nullptr };
    const int failed = posix_spawn(&spawned.Pid, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (failed != 0) {
        close(output[0]);
        spawned.Pid = -1;
        spawned.Error = Reason(failed);
        return;
    }
    spawned.Output = output[0];
    // Through the system call: some C libraries declare pidfd_open for C alone.
    spawned.Exit = static_cast<int>(syscall(SYS_pidfd_open, spawned.Pid, 0));
    if (spawned.Exit < 0) {
        spawned.Error = Reason(errno);
        kill(-spawned.Pid, SIGKILL);
        waitpid(spawned.Pid, nullptr, 0);
        spawned.Pid = -1;
    }
}

// "(ended, status 1)", "(ended by signal 9)".
std::string EndOf(int status)
{
    if (WIFSIGNALED(status))
        return "(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return "(ended, status " + std::to_string(WEXITSTATUS(status)) + ")";
}

bool WaitReadable(int fd, std::chrono::milliseconds limit)
{
    pollfd wait = { fd, POLLIN, 0 };
    return poll(&wait, 1, static_cast<int>(limit.count())) > 0;
}

// Tells the command's group to end, then kills what is left of it after the grace.
void EndGroup(Spawned& spawned, bool shellEnded)
{
    kill(-spawned.Pid, SIGTERM);
    if (!shellEnded)
        WaitReadable(spawned.Exit, CCommandFeed::GRACE);
    kill(-spawned.Pid, SIGKILL);
    if (!shellEnded)
        waitpid(spawned.Pid, nullptr, 0);
}

} // namespace

CCommandFeed::CCommandFeed(std::string command, bool autoRestart, std::chrono::milliseconds pause)
    : CRerunFeed(autoRestart, pause)
    , m_command(std::move(command))
{
    StartWorker(m_command);
}

CCommandFeed::~CCommandFeed()
{
    StopWorker();
}

CCommandFeed::RunEnd CCommandFeed::RunOnce(bool startOver)
{
    Spawned spawned;
    Spawn(m_command, spawned);
    if (spawned.Pid < 0) {
        SetState(FeedState::Failed, "Cannot run " + m_command + ": " + spawned.Error + ".");
        return RunEnd::Failed;
    }
    if (startOver)
        Put({}, true);
    SetEndedNote({});
    SetState(FeedState::Live);

    std::string buffer(READ_BYTES, '\0');
    bool outputOpen = true;
    bool shellEnded = false;
    int status = 0;
    while (outputOpen || !shellEnded) {
        pollfd fds[3] = { { outputOpen ? spawned.Output : -1, POLLIN, 0 },
            { shellEnded ? -1 : spawned.Exit, POLLIN, 0 }, { WakeEnd(), POLLIN, 0 } };
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            EndGroup(spawned, shellEnded);
            SetState(FeedState::Ended, "reading " + m_command + " stopped: " + Reason(errno));
            return RunEnd::Failed;
        }
        if (fds[2].revents != 0 && Woken()) {
            EndGroup(spawned, shellEnded);
            return RunEnd::Stopped;
        }
        if (fds[1].revents != 0 && waitpid(spawned.Pid, &status, WNOHANG) == spawned.Pid)
            shellEnded = true;
        if (fds[0].revents == 0)
            continue;
        const ssize_t got = read(spawned.Output, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            outputOpen = false;
            continue;
        }
        Put(buffer.substr(0, static_cast<std::size_t>(got)));
        // A command faster than the window takes its text waits, as a pipe's writer does.
        if (!WaitForRoom([this] { return Stopping().load(); })) {
            EndGroup(spawned, shellEnded);
            return RunEnd::Stopped;
        }
    }
    SetEndedNote(EndOf(status));
    SetState(FeedState::Ended);
    return RunEnd::Ended;
}
